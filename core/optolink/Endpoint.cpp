#include "core/optolink/Endpoint.h"

namespace kelvo::optolink {
namespace {

constexpr int kPlainHttpPort = 80;

QUrl AtRoot(const QString& scheme, const QString& host) {
    QUrl url;
    url.setScheme(scheme);
    url.setAuthority(host.count(':') > 1 && !host.contains('[') ? '[' + host + ']' : host, QUrl::StrictMode);
    if (!url.isValid() || !url.userInfo().isEmpty())
        return {};
    url.setPath("/");
    return url;
}

bool IsStream(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           QStringList{"rtsp", "http", "https"}.contains(url.scheme());
}

}  // namespace

std::vector<QUrl> Endpoint::StreamUrls() const {
    const QString text = address.trimmed();
    std::vector<QUrl> urls =
        IsBareHost() ? std::vector{AtRoot("rtsp", text), AtRoot("http", text)} : std::vector{QUrl(text)};
    std::erase_if(urls, std::not_fn(IsStream));

    for (QUrl& url : urls) {
        // Port 80 is where a camera's settings start, and never what https means.
        const bool takesHttpPort =
            url.scheme() == "http" || (url.scheme() == "https" && httpPort != kPlainHttpPort);
        if (takesHttpPort && url.port() < 0)
            url.setPort(httpPort);
        if (!account.isEmpty() && url.userName().isEmpty()) {
            url.setUserName(account);
            url.setPassword(password.isNull() ? QString("") : password);
        }
    }
    return urls;
}

int Endpoint::ServicePort() const {
    const QUrl root = IsBareHost() ? AtRoot("http", address.trimmed()) : QUrl();
    return root.port(httpPort);
}

}  // namespace kelvo::optolink
