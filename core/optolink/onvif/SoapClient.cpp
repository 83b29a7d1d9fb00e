#include "core/optolink/onvif/SoapClient.h"

#include <curl/curl.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QUuid>

namespace kelvo::optolink::onvif {
namespace {

constexpr Namespace wsse{"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd"};
constexpr Namespace wsu{"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd"};
constexpr char kDigestType[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
constexpr char kNonceEncoding[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary";

constexpr qsizetype kLargestAnswer = 1 << 20;
constexpr long kConnectMilliseconds = 2000;
constexpr long kUnauthorized = 401;
constexpr qint64 kClockJitterSeconds = 1;

size_t Collect(char* data, size_t, size_t size, void* body) {
    auto& bytes = *static_cast<QByteArray*>(body);
    return bytes.append(data, qsizetype(size)).size() <= kLargestAnswer ? size : 0;
}

// Like curl_easy_perform, but it gives up the moment that it is asked to.
bool Perform(CURL* transfer, const std::stop_token& stop) {
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> loop(curl_multi_init(), curl_multi_cleanup);
    const std::stop_callback wake(stop, [&] { curl_multi_wakeup(loop.get()); });
    curl_multi_add_handle(loop.get(), transfer);
    int running = 1;
    while (!stop.stop_requested() && curl_multi_perform(loop.get(), &running) == CURLM_OK && running)
        curl_multi_poll(loop.get(), nullptr, 0, 1000, nullptr);
    const CURLMsg* result = curl_multi_info_read(loop.get(), &running);
    const bool done = result && result->data.result == CURLE_OK;
    curl_multi_remove_handle(loop.get(), transfer);
    return done;
}

QByteArray Envelope(std::vector<Element> headers, const Element& request) {
    return Element(soap("Envelope"),
                   {Element(soap("Header"), std::move(headers)), Element(soap("Body"), {request})})
        .ToXml();
}

Element BodyOf(const QByteArray& xml) {
    return Element::Parse(xml).value_or(Element())[soap("Body")];
}

}  // namespace

SoapClient::SoapClient(const Endpoint& endpoint, std::chrono::milliseconds timeout, std::stop_token stop)
    : endpoint_(endpoint), timeout_(timeout), stop_(std::move(stop)) {
    deviceService_.setScheme("http");
    deviceService_.setHost(endpoint.StreamUrls().front().host());
    deviceService_.setPort(endpoint.ServicePort());
    deviceService_.setPath("/onvif/device_service");
}

QUrl SoapClient::AtOurHost(const QString& address, const QStringList& schemes) const {
    QUrl url(address);
    if (!url.isValid() || !schemes.contains(url.scheme()))
        return {};
    url.setUserInfo({});
    url.setHost(deviceService_.host());
    // A router forwards HttpPort to what the camera takes for the usual port.
    if (url.scheme() == "http" && url.port(80) == 80)
        url.setPort(deviceService_.port());
    return url;
}

bool SoapClient::Greet() {
    loginRefused_ = false;
    return ReadClock();
}

bool SoapClient::ReadClock() {
    const Response response =
        Post(deviceService_, Envelope({}, Element(tds("GetSystemDateAndTime"))), timeout_, stop_);
    const Element body = BodyOf(response.body);
    const Element& utc =
        body[tds("GetSystemDateAndTimeResponse")][tds("SystemDateAndTime")][tt("UTCDateTime")];
    const auto field = [&](const char* group, const char* name) { return utc[tt(group)][tt(name)].Number(); };
    const QDateTime cameraTime({field("Date", "Year"), field("Date", "Month"), field("Date", "Day")},
                               {field("Time", "Hour"), field("Time", "Minute"), field("Time", "Second")},
                               Qt::UTC);
    if (cameraTime.isValid())
        cameraAheadSeconds_ = QDateTime::currentDateTimeUtc().secsTo(cameraTime);
    return response.status != 0;
}

Element SoapClient::Call(const QUrl& service, const Element& request, const std::vector<Element>& headers,
                         std::chrono::milliseconds extraTime) {
    if (service.isEmpty())
        return {};
    const qint64 ahead = cameraAheadSeconds_;
    std::optional<Element> answer = TryCall(service, request, headers, timeout_ + extraTime, stop_);
    // A camera whose clock has been set since it was read takes the login for stale.
    if (!answer && ReadClock() && std::abs(cameraAheadSeconds_ - ahead) > kClockJitterSeconds)
        answer = TryCall(service, request, headers, timeout_ + extraTime, stop_);
    if (!answer)
        loginRefused_ = true;
    return std::move(answer).value_or(Element());
}

Element SoapClient::LastCall(const QUrl& service, const Element& request, std::chrono::milliseconds limit) {
    if (service.isEmpty())
        return {};
    return TryCall(service, request, {}, limit, std::stop_token()).value_or(Element());
}

namespace {

thread_local std::optional<QString> lastFault;

}  // namespace

std::optional<QString> SoapClient::LastFault() {
    return lastFault;
}

void SoapClient::TakeFault(const std::optional<QString>& fault) {
    lastFault = fault;
}

std::optional<Element> SoapClient::TryCall(const QUrl& service, const Element& request,
                                           std::vector<Element> headers, std::chrono::milliseconds timeout,
                                           const std::stop_token& stop) const {
    if (!endpoint_.account.isEmpty())
        headers.push_back(Security());
    const Response response = Post(service, Envelope(std::move(headers), request), timeout, stop);
    const Element body = BodyOf(response.body);

    const QString subcode = body[soap("Fault")][soap("Code")][soap("Subcode")][soap("Value")].text.trimmed();
    const QString fault = subcode.section(':', -1);
    if (!subcode.isEmpty())
        lastFault = "ONVIF fault " + subcode;
    else if (response.status >= 400)
        lastFault = QString("HTTP %1").arg(response.status);
    else
        lastFault.reset();
    if (response.status == kUnauthorized || fault == "NotAuthorized" || fault == "FailedAuthentication") {
        const std::lock_guard lock(refusalMutex_);
        refusal_ = fault.isEmpty() ? "HTTP 401 Unauthorized" : "ONVIF fault " + subcode;
        return std::nullopt;
    }
    return body[{request.name.space, request.name.local + "Response"}];
}

QString SoapClient::Refusal() const {
    const std::lock_guard lock(refusalMutex_);
    return refusal_;
}

Element SoapClient::Security() const {
    const QByteArray nonce = QUuid::createUuid().toRfc4122();
    const QString created =
        QDateTime::currentDateTimeUtc().addSecs(cameraAheadSeconds_).toString(Qt::ISODate);
    const QByteArray digest = QCryptographicHash::hash(nonce + created.toUtf8() + endpoint_.password.toUtf8(),
                                                       QCryptographicHash::Sha1);
    const Element token(
        wsse("UsernameToken"),
        {Element(wsse("Username"), endpoint_.account),
         Element(wsse("Password"), QString(digest.toBase64())).With("Type", kDigestType),
         Element(wsse("Nonce"), QString(nonce.toBase64())).With("EncodingType", kNonceEncoding),
         Element(wsu("Created"), created)});
    return Element(wsse("Security"), {token});
}

SoapClient::Response SoapClient::Post(const QUrl& service, const QByteArray& xml,
                                      std::chrono::milliseconds timeout, const std::stop_token& stop) const {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> transfer(curl_easy_init(), curl_easy_cleanup);
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, "Content-Type: application/soap+xml; charset=utf-8"), curl_slist_free_all);
    Response response;
    const auto set = [&](CURLoption option, auto value) { curl_easy_setopt(transfer.get(), option, value); };
    set(CURLOPT_URL, service.toEncoded().constData());
    set(CURLOPT_PROXY, "");
    set(CURLOPT_HTTPHEADER, headers.get());
    set(CURLOPT_POSTFIELDS, xml.constData());
    set(CURLOPT_USERNAME, endpoint_.account.toUtf8().constData());
    set(CURLOPT_PASSWORD, endpoint_.password.toUtf8().constData());
    // With CURLAUTH_ONLY the first request carries its content, for the cameras that ask for no HTTP login.
    set(CURLOPT_HTTPAUTH, CURLAUTH_DIGEST | CURLAUTH_ONLY);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, std::min(kConnectMilliseconds, long(timeout.count())));
    set(CURLOPT_TIMEOUT_MS, long(timeout.count()));
    set(CURLOPT_WRITEFUNCTION, Collect);
    set(CURLOPT_WRITEDATA, &response.body);
    if (!Perform(transfer.get(), stop))
        return {};
    curl_easy_getinfo(transfer.get(), CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

}  // namespace kelvo::optolink::onvif
