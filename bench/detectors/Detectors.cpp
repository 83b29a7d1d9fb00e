// What one analysed picture costs each detector, against decoding one 1080p picture.

#include <QCoreApplication>

#include "bench/support/Measure.h"
#include "core/analytics/detectors/DetectBoundary.h"
#include "core/analytics/detectors/DetectGenericMotion.h"
#include "core/analytics/detectors/DetectStillChange.h"
#include "core/analytics/detectors/DetectTampering.h"
#include "core/codec/VideoDecoder.h"
#include "tests/support/Clips.h"

namespace {

std::atomic<int64_t> allocations = 0;

}  // namespace

// Counts OpenCV's matrices too: each comes with a record that is made by `new`.
[[gnu::noinline]] void* operator new(size_t size) {
    ++allocations;
    if (void* block = std::malloc(size))
        return block;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, size_t) noexcept {
    std::free(block);
}

namespace kelvo::bench {
namespace {

using enum DetectType;

constexpr QSize kSize(1920, 1080);
constexpr int kPictures = 120;
constexpr int kRounds = 5;
constexpr auto kInterval = 50ms;
// Colour bars with sensor noise. After 30 pictures a bag appears, and a figure that paces to and fro.
const QString kScene =
    "smptehdbars=s=1920x1080:r=20[room];color=white:s=160x320:r=20[figure];"
    "[room][figure]overlay=x='880+500*sin(2*PI*n/90)':y=300:enable='gte(n,30)',"
    "drawbox=x=300:y=800:w=240:h=200:color=orange:t=fill:enable='gte(n,30)',noise=alls=6:allf=t";
constexpr int kEmptyPictures = 30;

// The fastest of several rounds, which is the one least disturbed by other programs.
double MillisecondsEach(size_t count, const std::function<void()>& round) {
    double best = WallSeconds(round);
    for (int i = 1; i < kRounds; ++i)
        best = std::min(best, WallSeconds(round));
    return best * 1000 / count;
}

class Bench {
public:
    Bench() {
        const test::Clip clip = test::MakeClip({.size = kSize,
                                                .frameRate = 20,
                                                .frameCount = kPictures,
                                                .kilobitsPerSecond = 4000,
                                                .source = kScene});
        VideoDecoder decoder(clip.info.codec);
        decodeTime_ = MillisecondsEach(kPictures, [&] {
            for (const FramePtr& frame : clip.frames)
                decoder.Decode(frame->Data());
        });
        Scaler scaler;
        double scaleSeconds = 0;
        for (const FramePtr& frame : clip.frames) {
            Picture picture = decoder.Decode(frame->Data());
            scaleSeconds += WallSeconds(
                [&] { picture = scaler.Scale(picture, AnalysisSize(kSize), PixelFormat::Rgb24); });
            const Plane plane = picture.PlaneAt(0);
            pictures_.push_back(
                cv::Mat(plane.height, picture.Size().width(), CV_8UC3, plane.data, plane.stride).clone());
        }
        report_.Note("decoding a picture", decodeTime_, "ms");
        report_.Note("reducing it, once for all detectors", scaleSeconds * 1000 / kPictures, "ms");
    }

    int Run() {
        const detect_info settings{.Areas = {{{0, 0, kSize.width(), kSize.height()}}},
                                   .Lines = {{{800, 0, 800, 1080}, {1100, 0, 1100, 1080}}}};
        const auto kinds = [&](std::initializer_list<DetectType> types) {
            DetectionMap map;
            for (const DetectType type : types)
                map[type] = settings;
            return map;
        };
        Measure("motion", DetectGenericMotion(kinds({NormalMotion}), kSize));
        Measure("missing object", DetectStillChange(kinds({MissingObj}), kSize, clock_, 1s));
        Measure("foreign object", DetectStillChange(kinds({ForeignObj}), kSize, clock_, 1s));
        Measure("tampering", DetectTampering(kinds({LossFocus, Occlusion, Redirection}), kSize));
        Measure("boundary", DetectBoundary(kinds({Boundary, Counting, ObjectTracking}), kSize, kInterval));
        return report_.ExitCode();
    }

private:
    void Measure(const QString& name, DetectParams&& detector) {
        const auto analyse = [&](std::span<const cv::Mat3b> pictures) {
            for (const cv::Mat3b& picture : pictures) {
                clock_.Advance(kInterval);
                detector.Process(picture, clock_.Now());
            }
        };
        analyse(pictures_);
        const auto busy = std::span(pictures_).subspan(kEmptyPictures);
        const std::function<void()> round = [&] { analyse(busy); };
        const int64_t before = allocations;
        const double time = MillisecondsEach(busy.size(), round);
        const int64_t made = allocations - before;
        report_.AtMost(name + ": time against decoding", time / decodeTime_, 0.5);
        report_.AtMost(name + ": allocations once warm", double(made), 0);
    }

    Report report_{"Detectors: 1080p H.264 at 4 Mbit/s"};
    test::FakeClock clock_;
    double decodeTime_ = 0;
    std::vector<cv::Mat3b> pictures_;
};

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    return kelvo::bench::Bench().Run();
}
