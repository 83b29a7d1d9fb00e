#include "core/mail/Smtp.h"

#include <curl/curl.h>

#include <QUrl>

#include "core/foundation/Texts.h"
#include "core/mail/MailHeaders.h"

namespace kelvo {
namespace {

constexpr long kConnectSeconds = 20;
constexpr long kTotalSeconds = 120;
constexpr int kMaxReplyLines = 500;
constexpr int kImplicitTlsPort = 465;
constexpr int kStartTlsPorts[] = {25, 587};

template <class T, void (*Free)(T*)>
using Handle = std::unique_ptr<T, decltype([](T* value) { Free(value); })>;
using List = Handle<curl_slist, curl_slist_free_all>;

enum class Tls { None, Implicit, StartTls };

List ToList(const QByteArrayList& lines) {
    curl_slist* list = nullptr;
    for (const QByteArray& line : lines)
        list = curl_slist_append(list, line.constData());
    return List(list);
}

// One connection to a server.
class Session {
public:
    Session(const MailServer& server, Tls tls, std::stop_token stop) : stop_(std::move(stop)) {
        QUrl url;
        url.setScheme(tls == Tls::Implicit ? "smtps" : "smtp");
        url.setHost(server.host.trimmed());
        url.setPort(server.port);
        Set(CURLOPT_URL, url.toEncoded().constData());
        Set(CURLOPT_PROXY, "");
        Set(CURLOPT_USE_SSL, long(tls == Tls::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
        if (const QByteArray authorities = qgetenv("SSL_CERT_FILE"); !authorities.isEmpty())
            Set(CURLOPT_CAINFO, authorities.constData());
        Set(CURLOPT_NOSIGNAL, 1L);
        Set(CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
        Set(CURLOPT_TIMEOUT, kTotalSeconds);
        Set(CURLOPT_ERRORBUFFER, error_.data());
        Set(CURLOPT_HEADERFUNCTION, &OnReply);
        Set(CURLOPT_HEADERDATA, this);
        Set(CURLOPT_NOPROGRESS, 0L);
        Set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
        Set(CURLOPT_XFERINFODATA, this);
    }

    CURLcode Greet() {
        Set(CURLOPT_CONNECT_ONLY, 1L);
        return curl_easy_perform(curl_.get());
    }

    CURLcode Send(const Mail& mail) {
        if (mail.server.verify) {
            Set(CURLOPT_USERNAME, mail.server.account.toUtf8().constData());
            Set(CURLOPT_PASSWORD, mail.server.password.toUtf8().constData());
        }
        recipients_ = ToList(EnvelopeAddresses(mail.to));
        if (!recipients_)
            return CURLE_BAD_FUNCTION_ARGUMENT;
        headers_ = ToList(MailHeaders(mail));
        AddPart("text/plain; charset=UTF-8", mail.body.toUtf8().replace("\r\n", "\n").replace("\n", "\r\n"));
        if (const auto& picture = mail.attachment)
            curl_mime_filename(AddPart("image/jpeg", picture->data), OnOneLine(picture->name).constData());
        Set(CURLOPT_MAIL_FROM, EnvelopeAddresses(mail.from).value(0).constData());
        Set(CURLOPT_MAIL_RCPT, recipients_.get());
        Set(CURLOPT_HTTPHEADER, headers_.get());
        Set(CURLOPT_MIMEPOST, parts_.get());
        return curl_easy_perform(curl_.get());
    }

    SmtpResult Result(CURLcode code) const {
        using enum SmtpResult::Outcome;
        if (code == CURLE_OK)
            return {.replies = replies_};
        const auto refusal = std::find_if(replies_.rbegin(), replies_.rend(), [](const QString& line) {
            return line.startsWith('4') || line.startsWith('5');
        });
        const QString error = refusal != replies_.rend() ? *refusal
                              : error_.front()           ? error_.data()
                                                         : curl_easy_strerror(code);
        const bool untrusted = code == CURLE_SSL_CONNECT_ERROR || code == CURLE_PEER_FAILED_VERIFICATION;
        if (code == CURLE_USE_SSL_FAILED)
            return {NoTls, error, replies_};
        return {untrusted || !WasConnected() ? Unreachable : Failed, error, replies_};
    }

private:
    void Set(CURLoption option, auto value) { curl_easy_setopt(curl_.get(), option, value); }

    curl_mimepart* AddPart(const char* type, const QByteArray& data) {
        curl_mimepart* part = curl_mime_addpart(parts_.get());
        curl_mime_data(part, data.constData(), data.size());
        curl_mime_type(part, type);
        curl_mime_encoder(part, "base64");
        return part;
    }

    bool WasConnected() const {
        curl_off_t microseconds = 0;
        curl_easy_getinfo(curl_.get(), CURLINFO_CONNECT_TIME_T, &microseconds);
        return microseconds > 0 || !replies_.isEmpty();
    }

    // Ends the session at once when the peer speaks something else, or never stops.
    static size_t OnReply(char* line, size_t, size_t length, Session* session) {
        QStringList& replies = session->replies_;
        replies.append(QString::fromUtf8(line, qsizetype(length)).trimmed());
        return replies.front().startsWith("220") && replies.size() < kMaxReplyLines ? length : 0;
    }

    static int OnProgress(Session* session, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return session->stop_.stop_requested();
    }

    const std::stop_token stop_;
    std::array<char, CURL_ERROR_SIZE> error_{};
    QStringList replies_;
    List recipients_;
    List headers_;
    const Handle<CURL, curl_easy_cleanup> curl_{curl_easy_init()};
    const Handle<curl_mime, curl_mime_free> parts_{curl_mime_init(curl_.get())};
};

// On an unusual port the handshake goes first: a server that expects STARTTLS fails it at once, while
// one that expects the handshake would keep us waiting for a greeting.
std::vector<Tls> WaysToTry(const MailServer& server) {
    if (!server.ssl)
        return {Tls::None};
    if (server.port == kImplicitTlsPort)
        return {Tls::Implicit};
    if (std::ranges::count(kStartTlsPorts, server.port))
        return {Tls::StartTls};
    return {Tls::Implicit, Tls::StartTls};
}

SmtpResult Talk(const MailServer& server, std::stop_token stop,
                const std::function<CURLcode(Session&)>& talk) {
    if (server.port < 1 || server.port > UINT16_MAX)
        return {SmtpResult::Outcome::Unreachable, UiText(Text::PortIsInvalid)};
    SmtpResult result;
    for (const Tls tls : WaysToTry(server)) {
        Session session(server, tls, stop);
        const CURLcode code = talk(session);
        result = session.Result(code);
        if (code != CURLE_SSL_CONNECT_ERROR)
            break;
    }
    return result;
}

}  // namespace

SmtpResult SendMail(const Mail& mail, std::stop_token stop) {
    return Talk(mail.server, stop, [&](Session& session) { return session.Send(mail); });
}

SmtpResult GreetServer(const MailServer& server, std::stop_token stop) {
    return Talk(server, stop, &Session::Greet);
}

}  // namespace kelvo
