#pragma once

#include <QUrl>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stop_token>

#include "core/optolink/Endpoint.h"
#include "core/optolink/onvif/Element.h"

namespace kelvo::optolink::onvif {

// Sends one camera its requests, logged in by WS-Security digest and, when it asks, by HTTP digest.
// An answer is bounded in size and time. Any thread may call it; no call waits for another.
class SoapClient {
public:
    SoapClient(const Endpoint& endpoint, std::chrono::milliseconds timeout, std::stop_token stop);

    // An address that the camera has named, moved to the configured host: a camera behind a router names
    // one that cannot be reached, and a hostile one could name anybody's. Empty unless it has one of
    // `schemes`.
    QUrl AtOurHost(const QString& address, const QStringList& schemes = {"http", "https"}) const;
    const QUrl& DeviceService() const { return deviceService_; }
    // How long a call waits for its answer.
    std::chrono::milliseconds Timeout() const { return timeout_; }

    // Learns the camera's clock, by which it judges a login's age. False when nothing answers.
    bool Greet();
    // The content of the answer; an absent element after a fault or a failure.
    Element Call(const QUrl& service, const Element& request, const std::vector<Element>& headers = {},
                 std::chrono::milliseconds extraTime = {});
    // The same, even once the link is closing, and within `limit`: for what must still reach the camera,
    // such as the stop of a move under way.
    Element LastCall(const QUrl& service, const Element& request, std::chrono::milliseconds limit);
    // Whether the camera has refused the login since it was last greeted.
    bool LoginRefused() const { return loginRefused_; }
    // The camera's answer to the last login that it refused, as "ONVIF fault ter:NotAuthorized".
    QString Refusal() const;
    // The fault that the last call made on this thread got, as "ONVIF fault ter:NotReady"; nothing when
    // it was answered, or not at all.
    static std::optional<QString> LastFault();
    // Makes `fault` the calling thread's last, for a call that another thread made for it.
    static void TakeFault(const std::optional<QString>& fault);

private:
    struct Response {
        long status = 0;
        QByteArray body;
    };

    bool ReadClock();
    // Nothing when the login is refused.
    std::optional<Element> TryCall(const QUrl& service, const Element& request, std::vector<Element> headers,
                                   std::chrono::milliseconds timeout, const std::stop_token& stop) const;
    Response Post(const QUrl& service, const QByteArray& xml, std::chrono::milliseconds timeout,
                  const std::stop_token& stop) const;
    Element Security() const;

    const Endpoint endpoint_;
    const std::chrono::milliseconds timeout_;
    const std::stop_token stop_;
    QUrl deviceService_;
    std::atomic<qint64> cameraAheadSeconds_ = 0;
    std::atomic<bool> loginRefused_ = false;
    mutable std::mutex refusalMutex_;
    mutable QString refusal_;
};

}  // namespace kelvo::optolink::onvif
