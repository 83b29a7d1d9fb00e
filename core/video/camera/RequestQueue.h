#pragma once

#include <condition_variable>
#include <deque>

#include "core/foundation/TVornThread.h"
#include "core/video/camera/CCameraImpl.h"
#include "core/video/camera/ClickFate.h"

namespace kelvo {

// Sends the writes of one camera in order, on a thread of its own; one that fails is tried once more.
//
// When kLength writes wait, a new one without a subject is refused, and one with a subject takes the
// place of one that waits with the same. So the last stop and the last of each setting always arrive.
//
// A click's write that comes to the front after its client gave the click up is not sent. A click's write,
// a switch, a move or a key that the camera did not answer is not sent again, as the camera may carry it
// out yet, after a later click.
class RequestQueue {
public:
    static constexpr size_t kLength = 64;

    enum class Sent { Taken, Refused, Unanswered };
    struct Request {
        QString subject;  // what it sets; empty for a movement or a key
        std::function<Sent()> send;
        WriteDone done;
        std::shared_ptr<ClickFate> click;  // null for a write that no click makes
        // A second send would harm where the first went unanswered, as the camera may carry that out
        // yet: a switch, a move or a key.
        bool isOnce = false;
    };

    RequestQueue();
    ~RequestQueue() { Close(); }

    // Once closed, a write is refused at once, on the caller's thread.
    void Submit(Request request);
    // Waits until nothing is left to send; false when that takes longer than `limit`.
    bool Flush(std::chrono::milliseconds limit);
    // Waits for the write that is being sent, refuses the rest, and is closed. No `done` is called
    // after this returns, but by Submit.
    void Close();

private:
    void Run(std::stop_token stop);
    static void Refuse(const Request& request);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Request> waiting_;
    bool sending_ = false;
    bool closed_ = false;
    TVornThread thread_;
};

}  // namespace kelvo
