#pragma once

#include <shared_mutex>

#include "core/optolink/Driver.h"
#include "core/optolink/LinkOptions.h"
#include "core/video/camera/RequestQueue.h"

namespace kelvo {

// Shares a driver between threads, and closes it under them. Once it is closed, or when there never
// was one, everything fails.
class CameraLink {
public:
    CameraLink(std::unique_ptr<optolink::Driver> driver, const optolink::LinkOptions& options);
    ~CameraLink() { Close(); }

    // Gives the writes that wait a moment to leave, then refuses those left. No frame and no write's
    // answer comes after it.
    void Close();
    // From the start of Close on.
    bool IsClosing() const { return isClosing_; }

    // Calls an operation of the driver.
    template <class Operation, class... Arguments>
    auto Ask(Operation operation, const Arguments&... arguments) {
        using Answer = std::invoke_result_t<Operation, optolink::Driver&, const Arguments&...>;
        const std::shared_lock lock(driverMutex_);
        return driver_ ? std::invoke(operation, *driver_, arguments...) : Answer{};
    }

    // The same, after the writes that wait.
    template <class Operation, class... Arguments>
    auto Read(Operation operation, const Arguments&... arguments) {
        requests_.Flush(writeLimit_);
        return Ask(operation, arguments...);
    }

    // Queues a write; see RequestQueue for the subject. A write made within a ClickFate::Scope is the
    // click's.
    template <class Value>
    void Write(const QString& subject, bool (optolink::Driver::*operation)(const Value&), const Value& value,
               WriteDone done) {
        const auto send = [=, this] {
            const std::shared_lock lock(driverMutex_);
            if (!driver_)
                return RequestQueue::Sent::Refused;
            // The refusal is that of the write, which comes first.
            const bool taken = std::invoke(operation, *driver_, value);
            return Outcome(taken, taken ? std::nullopt : driver_->LastRefusal());
        };
        requests_.Submit({subject, send, std::move(done), ClickFate::Current(), subject.isEmpty()});
    }

    // The same, for a switch, and tells whether the write went out to the camera and, when the camera
    // refused it, why. Unanswered, it goes again only where not `isOnce`.
    using WriteTold = std::function<void(bool taken, bool isSent, const std::optional<QString>& refusal)>;
    template <class Value>
    void Write(const QString& subject, bool (optolink::Driver::*operation)(const Value&), const Value& value,
               WriteTold done, bool isOnce = true) {
        struct End {
            std::atomic<bool> isSent = false;
            std::optional<QString> refusal;  // written and read on the thread that sends
        };
        const auto end = std::make_shared<End>();
        const auto send = [=, this] {
            const std::shared_lock lock(driverMutex_);
            if (!driver_)
                return RequestQueue::Sent::Refused;
            end->isSent = true;
            const bool taken = std::invoke(operation, *driver_, value);
            end->refusal = taken ? std::nullopt : driver_->LastRefusal();
            return Outcome(taken, end->refusal);
        };
        requests_.Submit({subject, send,
                          [end, done = std::move(done)](bool taken) {
                              done(taken, end->isSent, end->isSent ? end->refusal : std::nullopt);
                          },
                          ClickFate::Current(), isOnce});
    }

private:
    static RequestQueue::Sent Outcome(bool taken, const std::optional<QString>& refusal) {
        return taken ? RequestQueue::Sent::Taken
                     : (refusal ? RequestQueue::Sent::Refused : RequestQueue::Sent::Unanswered);
    }

    const std::chrono::milliseconds writeLimit_;
    std::mutex closing_;
    std::atomic<bool> isClosing_ = false;
    std::shared_mutex driverMutex_;
    std::unique_ptr<optolink::Driver> driver_;
    RequestQueue requests_;
};

}  // namespace kelvo
