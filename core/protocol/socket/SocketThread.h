#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <thread>

namespace kelvo::VORN_NET {

// A thread that sleeps on the sockets of its context and runs their handlers, one at a time.
class SocketThread {
public:
    SocketThread();
    ~SocketThread();

    boost::asio::io_context& Context() { return context_; }

    // Runs what has been posted so far and ends the thread. Not to be called from the thread itself.
    void Stop();

private:
    boost::asio::io_context context_{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keepRunning_{
        context_.get_executor()};
    std::thread thread_;
};

}  // namespace kelvo::VORN_NET
