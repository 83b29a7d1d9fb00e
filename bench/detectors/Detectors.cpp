// What one analysed picture costs each detector, against decoding one 1080p picture; and what the
// recorder's motion search finds at each level in a scene with something that moves and in one without.

#include <QCoreApplication>

#include "bench/support/Measure.h"
#include "core/analytics/detectors/DetectBoundary.h"
#include "core/analytics/detectors/DetectGenericMotion.h"
#include "core/analytics/detectors/DetectStillChange.h"
#include "core/analytics/detectors/DetectTampering.h"
#include "core/codec/VideoDecoder.h"
#include "core/playback/search/MotionDecider.h"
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

// A grey room seen by a camera with sensor noise, which a 40 x 40 grey object crosses at 80 pixels a second
// from the second second on.
constexpr QSize kRoomSize(640, 480);
constexpr int kRoomRate = 15;
constexpr int kRoomPictures = 10 * kRoomRate;
const QString kRoom = QString(
    "color=0x808080:s=640x480:r=%1[room];color=0x585858:s=40x40:r=%1[thing];"
    "[room][thing]overlay=x='80*(t-1)-40':y=220:enable='gte(t,%2)',noise=alls=6:allf=t");
const QString kCrossing = kRoom.arg(kRoomRate).arg(1);
const QString kEmptyRoom = kRoom.arg(kRoomRate).arg(3600);
// The pictures in which the object is at least half in sight: from 1.25 s to 9.25 s.
constexpr int kFirstCrossing = (5 * kRoomRate + 3) / 4;
constexpr int kLastCrossing = 37 * kRoomRate / 4;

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
        SearchRoom();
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

    // Which of the pictures the recorder's motion search finds at `level`, over the whole picture.
    static std::vector<bool> Found(const std::vector<Picture>& pictures, int level) {
        const MotionDecider& decider = MotionDecider::Of(MotionSearchStyle::BlockAreas);
        const std::unique_ptr<PictureAnalyzer> analyzer = decider.make(level, std::nullopt);
        DetectionMap settings;
        settings[NormalMotion].Areas = {{{0, 0, kRoomSize.width(), kRoomSize.height()}}};
        analyzer->Configure(settings, kRoomSize);
        std::vector<bool> found;
        for (const Picture& picture : pictures)
            found.push_back(analyzer->Analyse(picture, {}).states.at(0).Detected);
        return found;
    }

    static std::vector<Picture> Decoded(const QString& scene) {
        const test::Clip clip = test::MakeClip({.size = kRoomSize,
                                                .frameRate = kRoomRate,
                                                .frameCount = kRoomPictures,
                                                .gopLength = kRoomRate,
                                                .kilobitsPerSecond = 1000,
                                                .source = scene});
        VideoDecoder decoder(clip.info.codec);
        std::vector<Picture> pictures;
        for (const FramePtr& frame : clip.frames)
            pictures.push_back(decoder.Decode(frame->Data()));
        return pictures;
    }

    void SearchRoom() {
        const MotionDecider& decider = MotionDecider::Of(MotionSearchStyle::BlockAreas);
        const std::vector<Picture> crossing = Decoded(kCrossing);
        const std::vector<Picture> empty = Decoded(kEmptyRoom);
        report_.Detail(QString("Motion search, %1 x %2 at %3 pictures a second, %4 pictures: the object is "
                               "in sight in pictures %5 to %6")
                           .arg(kRoomSize.width())
                           .arg(kRoomSize.height())
                           .arg(kRoomRate)
                           .arg(kRoomPictures)
                           .arg(kFirstCrossing)
                           .arg(kLastCrossing));
        report_.Detail("level   found with the object (while in sight)   found without it");
        const auto count = [](const std::vector<bool>& found, int from = 0, int to = kRoomPictures) {
            return int(std::count(found.begin() + from, found.begin() + to, true));
        };
        std::vector<bool> below(kRoomPictures, false);
        int lost = 0;
        int foundInEmptyRoom = 0;
        double defaultShare = 0;
        for (int level = decider.lowest; level <= decider.highest; ++level) {
            const std::vector<bool> withObject = Found(crossing, level);
            const std::vector<bool> without = Found(empty, level);
            const int inSight = count(withObject, kFirstCrossing, kLastCrossing + 1);
            report_.Detail(QString("%1   %2 (%3 of %4)   %5")
                               .arg(level, 5)
                               .arg(count(withObject), 27)
                               .arg(inSight, 3)
                               .arg(kLastCrossing + 1 - kFirstCrossing)
                               .arg(count(without), 17));
            if (level == decider.initial)
                defaultShare = double(inSight) / (kLastCrossing + 1 - kFirstCrossing);
            if (level < decider.highest)
                foundInEmptyRoom += count(without);
            for (int index = 0; index < kRoomPictures; ++index)
                lost += below[index] && !withObject[index];
            below = withObject;
        }
        report_.AtLeast("motion search, default level: share of the crossing found", defaultShare, 0.9);
        report_.AtMost("motion search, below the highest level: pictures found without the object",
                       foundInEmptyRoom, 0);
        report_.AtMost("motion search: pictures that a level finds and the one above it does not", lost, 0);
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
