#pragma once

#include <pthread.h>

#include <string>
#include <thread>

namespace kelvo {

// A std::jthread with a name for the debugger. `body` may take a std::stop_token; the destructor
// asks it to stop and waits, so declare the thread after the members that it uses.
class TVornThread : public std::jthread {
public:
    TVornThread() = default;

    template <class Body>
    TVornThread(const std::string& name, Body body)
        : std::jthread([name, body = std::move(body)](std::stop_token stop) mutable {
              constexpr size_t kLongestName = 15;
              pthread_setname_np(pthread_self(), name.substr(0, kLongestName).c_str());
              if constexpr (std::is_invocable_v<Body&, std::stop_token>)
                  body(stop);
              else
                  body();
          }) {}
};

}  // namespace kelvo
