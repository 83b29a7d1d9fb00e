#pragma once

#include <QObject>
#include <functional>

namespace kelvo {

// Calls `stop` from the event loop when the process gets SIGTERM, SIGINT or SIGHUP, while `context` lives.
// Also keeps a closed socket or pipe from killing the process. One call per program.
void OnStopSignal(QObject* context, std::function<void()> stop);

}  // namespace kelvo
