#include "core/platform/StopSignals.h"

#include <sys/eventfd.h>

#include <QSocketNotifier>
#include <csignal>

namespace kelvo {

void OnStopSignal(QObject* context, std::function<void()> stop) {
    static const int wakeUp = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    auto* notifier = new QSocketNotifier(wakeUp, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [stop = std::move(stop)] {
        eventfd_t count = 0;
        ::eventfd_read(wakeUp, &count);
        stop();
    });
    const auto handler = [](int) { ::eventfd_write(wakeUp, 1); };
    for (const int signal : {SIGTERM, SIGINT})
        std::signal(signal, handler);
    // A closed terminal is a stop too, unless the program was started to outlive it.
    if (std::signal(SIGHUP, SIG_IGN) != SIG_IGN)
        std::signal(SIGHUP, handler);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace kelvo
