#include "core/protocol/socket/SocketThread.h"

#include <pthread.h>

#include <boost/asio/post.hpp>

namespace kelvo::VORN_NET {

SocketThread::SocketThread()
    : thread_([this] {
          pthread_setname_np(pthread_self(), "NetSocketThread");
          context_.run();
      }) {}

SocketThread::~SocketThread() {
    Stop();
}

void SocketThread::Stop() {
    if (!thread_.joinable())
        return;
    boost::asio::post(context_, [this] { context_.stop(); });
    thread_.join();
}

}  // namespace kelvo::VORN_NET
