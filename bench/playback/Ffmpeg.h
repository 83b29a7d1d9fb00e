#pragma once

#include <QProcess>

namespace kelvo::bench {

inline void RunFfmpeg(const QStringList& arguments) {
    if (QProcess::execute("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + arguments) != 0)
        qFatal("ffmpeg failed");
}

}  // namespace kelvo::bench
