// 100 clients watch 36 channels of 256 kbit/s each, and one of them does not read. The receivers run
// in a process of their own, so that processor time and memory are the sender's alone.

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <QCoreApplication>
#include <QProcess>

#include "bench/fanout/Audience.h"
#include "bench/support/Measure.h"
#include "core/streamhub/StreamHub.h"
#include "tests/support/Sockets.h"
#include "tests/support/Wait.h"

namespace kelvo::bench {
namespace {

using namespace VORN_NET;

constexpr int kFrameRate = 25;
constexpr int kFrameCount = 12 * kFrameRate;
// One key frame and 24 predicted frames make 32,000 bytes a second.
constexpr int kKeyFrameSize = 8000;
constexpr int kPredictedFrameSize = 1000;

class AudienceProcess {
public:
    explicit AudienceProcess(uint16_t port) {
        process_.start(QCoreApplication::applicationFilePath(), {"--audience", QString::number(port)});
    }

    int64_t WaitForLostFrames() {
        process_.waitForFinished(60'000);
        bool answered = false;
        const int64_t lost = process_.readAll().trimmed().toLongLong(&answered);
        if (!answered)
            qFatal("The audience gave no result");
        return lost;
    }

private:
    QProcess process_;
};

struct Run {
    double nanosecondsPerByte = 0;
    double peakMemoryMiB = 0;
    int64_t lostFrames = 0;
};

// Gives `send` the frames in real time, the channels evenly spread over each frame interval.
Run Play(AudienceProcess& audience, const std::function<void(int channel, const tagFrame&)>& send) {
    const QByteArray data(kKeyFrameSize, 'x');
    const double processorBefore = ProcessorSeconds();
    auto due = std::chrono::steady_clock::now();
    double bytes = 0;
    Run run;
    for (int number = 0; number < kFrameCount; ++number) {
        const bool key = number % kFrameRate == 0;
        const FramePtr frame =
            FrameFactor::CreateFrame(key ? FrameType::Key : FrameType::Predicted, {number},
                                     AsBytes(data).first(key ? kKeyFrameSize : kPredictedFrameSize));
        if (key)
            run.peakMemoryMiB = std::max(run.peakMemoryMiB, MemoryMiB());
        for (int channel = 0; channel < kChannels; ++channel) {
            std::this_thread::sleep_until(due += 1'000'000us / (kFrameRate * kChannels));
            send(channel, *frame);
        }
        bytes += double(SPacket::kHeaderSize + frame->length) * kReadingConnections;
    }
    run.lostFrames = audience.WaitForLostFrames();
    run.nanosecondsPerByte = (ProcessorSeconds() - processorBefore) * 1e9 / bytes;
    return run;
}

Run RunServer(int& longestQueue) {
    std::atomic<int> watching = 0;
    ConnectionId stalled;
    VORN_M4_ServerSetCheckPasswordCallBack([](const ConnectionId&, const LoginRequest&) { return true; });
    VORN_M4_ServerSetConnectChangingCallback([&](const ConnectionId& id, bool, const QString& account) {
        if (account == "stalled")
            stalled = id;
        watching += VORN_M4_ServerSetCaptureSwitch(id, true, 0);
    });
    const uint16_t port = test::FreePort();
    VORN_M4_ServerSetNetPort(port, port);
    VORN_M4_ServerStart({kChannels});
    VORN_M4_ServerSetMaxConnections(kConnections);

    AudienceProcess audience(port);
    if (!test::WaitFor([&] { return watching == kConnections; }))
        qFatal("Only %d connections logged in", watching.load());
    const Run run = Play(audience, [&](int channel, const tagFrame& frame) {
        VORN_M4_ServerWriteFrame(channel, frame);
        if (channel == stalled.channel)
            longestQueue = std::max(longestQueue, VORN_M4_ServerCheckStreamQueueSize(stalled));
    });
    VORN_M4_ServerStop();
    return run;
}

// One blocking send for each packet and reading connection, and nothing else.
Run RunBareLoop() {
    const test::RawListener listener;
    AudienceProcess audience(listener.Port());
    std::vector<test::RawSocket> sockets;
    for (int i = 0; i < kConnections; ++i) {
        sockets.push_back(listener.Accept());
        const int on = 1;
        setsockopt(sockets.back().Descriptor(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return Play(audience, [&](int channel, const tagFrame& frame) {
        const FramePacket packet(frame, PacketKind::LiveFrame);
        for (int i = channel; i < kReadingConnections; i += kChannels)
            sockets[i].Send(packet.Wire());
    });
}

int Measure() {
    Report report("Fan-out to 3600 connections");
    int longestQueue = 0;
    const Run server = RunServer(longestQueue);  // first: it raises the descriptor limit for all
    const Run bare = RunBareLoop();

    report.Note("server: processor time per byte", server.nanosecondsPerByte, "ns");
    report.Note("bare send loop: processor time per byte", bare.nanosecondsPerByte, "ns");
    report.Note("longest queue of the client that does not read", longestQueue, "packets");
    report.AtMost("frames lost by the reading clients", server.lostFrames, 0);
    report.AtMost("frames lost by the bare send loop", bare.lostFrames, 0);
    report.AtMost("memory, MiB", server.peakMemoryMiB, 300);
    report.AtMost("processor time against the bare send loop",
                  server.nanosecondsPerByte / bare.nanosecondsPerByte, 2);
    return report.ExitCode();
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    using namespace kelvo::bench;
    const QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.value(1) != "--audience")
        return Measure();
    std::puts(QByteArray::number(qint64(RunAudience(arguments.value(2).toUShort(), kFrameCount))));
}
