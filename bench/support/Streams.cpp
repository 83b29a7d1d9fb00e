#include "bench/support/Streams.h"

#include "bench/support/Measure.h"

namespace kelvo::bench {

using test::RtspCameras;

constexpr int kStartLimitMilliseconds = 120'000;

void Tally::Count(const tagFrame& frame) {
    if (!frame.IsVideo())
        return;
    const bool gap = frame.time - last > Ticks(1500ms) / RtspCameras::kFrameRate;
    const bool shortGop = frame.IsKey() && sinceKey != RtspCameras::kFrameRate;
    lost += frames > 0 && (gap || shortGop);
    sinceKey = frame.IsKey() ? 1 : sinceKey + 1;
    last = frame.time;
    ++frames;
}

Copies::Copies(const RtspCameras& cameras, const QString& folder) {
    const QString input = "-nostdin -v fatal -progress - -rtsp_transport tcp -i %1 -c copy";
    for (int camera = 0; camera < kCameras; ++camera) {
        const QStringList output = folder.isEmpty() ? QStringList{"-f", "null", "/dev/null"}
                                                    : QStringList{folder + QString("/%1.mkv").arg(camera)};
        processes_.emplace_back().start("ffmpeg", input.arg(cameras.Url(camera)).split(' ') + output);
    }
    for (QProcess& process : processes_) {
        if (!process.waitForReadyRead(kStartLimitMilliseconds))
            qFatal("ffmpeg does not copy");
    }
}

Copies::~Copies() {
    for (QProcess& process : processes_) {
        process.kill();
        process.waitForFinished();
    }
}

double Copies::Seconds() const {
    double seconds = 0;
    for (const QProcess& process : processes_)
        seconds += ProcessorSeconds(pid_t(process.processId()));
    return seconds;
}

double Copies::MiB() const {
    double memory = 0;
    for (const QProcess& process : processes_)
        memory += MemoryMiB(pid_t(process.processId()));
    return memory;
}

}  // namespace kelvo::bench
