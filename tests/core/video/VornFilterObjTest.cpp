#include "core/video/filter/VornFilterObj.h"

#include <latch>

#include "core/video/filter/LiveFeed.h"
#include "tests/support/FakeSoundDevices.h"
#include "tests/support/Pictures.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using std::chrono::steady_clock;
using testing::ElementsAre;

class Window : public DisplayTarget {
public:
    void Present(ShownPicture picture) override {
        const std::scoped_lock lock(mutex_);
        if (!picture.image.isNull() && picture.time != last_.time) {
            times_.push_back(picture.time);
            shownAt_.push_back(steady_clock::now());
        }
        last_ = std::move(picture);
    }

    ShownPicture Last() const {
        const std::scoped_lock lock(mutex_);
        return last_;
    }

    std::vector<FileTime> Times() const {
        const std::scoped_lock lock(mutex_);
        return times_;
    }

    std::vector<steady_clock::time_point> ShownAt() const {
        const std::scoped_lock lock(mutex_);
        return shownAt_;
    }

    [[nodiscard]] bool Shows(QPoint point, QColor colour) const {
        return WaitFor([&] {
            const QImage image = Last().image;
            return image.rect().contains(point) && testing::Value(image.pixel(point), LooksLike(colour));
        });
    }

private:
    mutable std::mutex mutex_;
    ShownPicture last_;
    std::vector<FileTime> times_;
    std::vector<steady_clock::time_point> shownAt_;
};

std::vector<FileTime> TimesOf(std::span<const FramePtr> frames) {
    std::vector<FileTime> times;
    for (const FramePtr& frame : frames)
        times.push_back(frame->time);
    return times;
}

class FilterTest : public testing::Test {
protected:
    explicit FilterTest(VornFilterObj::Purpose purpose = VornFilterObj::Purpose::Viewing)
        : filter(pool, &sound, purpose) {
        filter.AttachWindow(window, {{160, 120}});
    }

    void Push(const Clip& clip, size_t from = 0) {
        filter.PushFrame(clip.info.ToFrame({}));
        for (const FramePtr& frame : std::span(clip.frames).subspan(from))
            filter.PushFrame(frame);
    }

    void Play(const Clip& clip, size_t from = 0) {
        Push(clip, from);
        ASSERT_TRUE(WaitFor([&] { return filter.IsDrained(); }));
    }

    ProcThread pool{2};
    FakeSoundDevices sound;
    Window window;
    VornFilterObj filter;
};

TEST_F(FilterTest, ShowsEveryCodecFromItsFirstKeyFrameThroughChangesOfSize) {
    filter.SetSpeed(100);
    std::vector<FileTime> expected;
    FileTime start = At("2009-01-13 12:00:00");
    for (const VideoCodec codec : {VideoCodec::Mpeg4, VideoCodec::H264, VideoCodec::MotionJpeg}) {
        ClipOptions options{
            .codec = codec, .size = {352, 240}, .frameCount = 6, .gopLength = 3, .start = start += 1s};
        const Clip small = QuartersClip(options);
        Play(small, 1);
        std::ranges::copy(TimesOf(std::span(small.frames).subspan(codec == VideoCodec::MotionJpeg ? 1 : 3)),
                          std::back_inserter(expected));

        options.size = {704, 576};
        options.start = start += 1s;
        Clip unannounced = QuartersClip(options);
        unannounced.info = small.info;
        Play(unannounced);
        std::ranges::copy(TimesOf(unannounced.frames), std::back_inserter(expected));
        EXPECT_EQ(filter.VideoSize(), QSize(704, 576));
        EXPECT_TRUE(window.Shows({150, 10}, Qt::green));
    }
    EXPECT_EQ(window.Times(), expected);
}

// Turning back must apply too: the stream that was last applied is the turned one.
TEST_F(FilterTest, ANewOrientationAppliesWithoutWaitingForAKeyFrame) {
    Clip clip = QuartersClip({.frameCount = 3});
    const std::vector<FramePtr> frames = clip.frames;
    clip.frames = {frames[0]};
    Play(clip);
    for (const auto& [frame, colour] : {std::pair(frames[1], Qt::blue), {frames[2], Qt::red}}) {
        clip.info.height = -clip.info.height;
        clip.frames = {frame};
        Play(clip);
        EXPECT_TRUE(window.Shows({10, 10}, colour));
        EXPECT_THAT(filter.SnapshotToBitmap().pixel(10, 10), LooksLike(colour));
    }
}

TEST_F(FilterTest, RefusesFramesItCannotUse) {
    const StreamInfo stream{.width = 320, .height = 240};
    EXPECT_TRUE(filter.PushFrame(stream.ToFrame({})));
    const FramePtr refused[] = {
        stream.ToFrame({}),
        StreamInfo{.width = 0, .height = 240}.ToFrame({}),
        StreamInfo{.width = INT32_MIN, .height = 240}.ToFrame({}),
        FrameFactor::CreateFrame(FrameType::System, {}, stream.ToFrame({})->Data().first(20)),
        FrameFactor::CreateFrame(FrameType::Motion, {}, size_t(1)),
        nullptr,
    };
    for (const FramePtr& frame : refused)
        EXPECT_FALSE(filter.PushFrame(frame)) << &frame - refused;
    EXPECT_FALSE(VornFilterObj(pool).PushFrame(FrameFactor::CreateFrame(FrameType::Audio, {}, size_t(160))));
}

TEST_F(FilterTest, AfterAFrameWithoutAPictureNothingShowsUntilTheNextKeyFrame) {
    Clip clip = MakeClip({.codec = VideoCodec::Mpeg4, .frameCount = 8, .gopLength = 5});
    const auto times = TimesOf(clip.frames);
    clip.frames[2] = FrameFactor::CreateFrame(FrameType::Predicted, times[2], AsBytes("garbage"));
    filter.SetSpeed(100);
    Play(clip);
    EXPECT_THAT(window.Times(), ElementsAre(times[0], times[1], times[5], times[6], times[7]));
}

// As after a reconnection or a seek: the stream described as it started, after another frame rate, drops
// what the decoder held, and pictures come again from a key frame. Another frame rate alone needs no
// flush.
TEST_F(FilterTest, TheStreamDescribedAgainAsItStartedFlushesTheDecoder) {
    const Clip clip = MakeClip({.codec = VideoCodec::Mpeg4, .frameCount = 8, .gopLength = 5});
    const auto times = TimesOf(clip.frames);
    StreamInfo faster = clip.info;
    faster.frameRate += 1;
    for (const auto& [again, shown] : {std::pair(clip.info, std::vector{0, 1, 2, 3, 5, 6, 7}),
                                       {faster, std::vector{0, 1, 2, 3, 4, 5, 6, 7}}}) {
        Window shows;
        VornFilterObj played(pool, &sound);
        played.AttachWindow(shows, {{160, 120}});
        played.SetSpeed(100);
        played.PushFrame(clip.info.ToFrame({}));
        for (size_t index = 0; index < clip.frames.size(); ++index) {
            if (index == 3)
                played.PushFrame(faster.ToFrame({}));
            if (index == 4)
                played.PushFrame(again.ToFrame({}));
            played.PushFrame(clip.frames[index]);
        }
        ASSERT_TRUE(WaitFor([&] { return played.IsDrained(); }));
        std::vector<FileTime> expected;
        for (const int index : shown)
            expected.push_back(times[index]);
        EXPECT_EQ(shows.Times(), expected) << again.frameRate;
    }
}

// The stream described again before a key frame, as where a measured frame rate moves and returns: what
// the decoder held of the frames before is shown.
TEST_F(FilterTest, WithBFramesTheStreamDescribedAgainLosesNoPicture) {
    const Clip clip = MakeClip({.frameCount = 12, .gopLength = 6, .bFrames = 2});
    StreamInfo faster = clip.info;
    faster.frameRate += 1;
    filter.SetSpeed(100);
    for (size_t index = 0; index < clip.frames.size(); ++index) {
        if (index == 6) {
            filter.PushFrame(faster.ToFrame({}));
            filter.PushFrame(clip.info.ToFrame({}));
        }
        filter.PushFrame(index == 0 ? clip.systemFrame : nullptr);
        filter.PushFrame(clip.frames[index]);
    }
    filter.DrainVideo();
    ASSERT_TRUE(WaitFor([&] { return filter.IsDrained(); }));
    std::vector<FileTime> times = TimesOf(clip.frames);
    std::ranges::sort(times);
    EXPECT_EQ(window.Times(), times);
}

TEST_F(FilterTest, WithBFramesALoneKeyFrameShowsAtOnceAndEveryPictureOnceInItsOrder) {
    const Clip clip = MakeClip({.frameCount = 20,
                                .gopLength = 10,
                                .source = "color=red,drawbox=c=blue:t=fill:enable='gte(n,10)'",
                                .bFrames = 3});
    filter.SetSpeed(100);
    filter.PushFrame(clip.systemFrame);
    for (const auto& [key, colour] : {std::pair(0, Qt::red), {10, Qt::blue}}) {
        filter.PushFrame(clip.frames[key]);
        ASSERT_TRUE(window.Shows({10, 10}, colour));
    }
    filter.FlushVideo();
    Push(clip);
    // The last pictures come out of the decoder only when the recording ends.
    filter.DrainVideo();
    ASSERT_TRUE(WaitFor([&] { return filter.IsDrained(); }));
    std::vector<FileTime> times = TimesOf(clip.frames);
    std::ranges::sort(times);
    times.insert(times.begin(), {clip.frames[0]->time, clip.frames[10]->time});
    EXPECT_EQ(window.Times(), times);
}

// The frames come in decoding order, each with its own time: the pictures come in the order they are
// shown, each at its own time.
TEST_F(FilterTest, PicturesReorderedByTheDecoderKeepTheirSpacing) {
    constexpr int kRate = 15;
    const Clip clip = MakeClip({.frameRate = kRate, .frameCount = 24, .gopLength = 12, .bFrames = 2});
    ASSERT_NE(TimesOf(clip.frames), [&] {
        std::vector<FileTime> sorted = TimesOf(clip.frames);
        std::ranges::sort(sorted);
        return sorted;
    }()) << "the clip has no B frames";
    Push(clip);
    filter.DrainVideo();
    ASSERT_TRUE(WaitFor([&] { return filter.IsDrained(); }));

    const std::vector<FileTime> times = window.Times();
    const auto shownAt = window.ShownAt();
    ASSERT_EQ(times.size(), clip.frames.size());
    ASSERT_TRUE(std::ranges::is_sorted(times));
    for (size_t index = 1; index < times.size(); ++index) {
        const auto late = (shownAt[index] - shownAt[0]) - (times[index] - times[0]);
        EXPECT_GT(late, -3ms) << "picture " << index << " came early";
        EXPECT_LT(late, 150ms) << "picture " << index << " came late";
    }
}

// Live, the pictures of a stream with B frames are held back by the decoder and come in bursts: their sound
// waits as long, so that a beep is heard with the flash that the camera made with it.
TEST_F(FilterTest, LiveSoundOfAStreamWithBFramesKeepsInStepWithItsPictures) {
    Clip clip = MakeClip({.frameRate = 15, .frameCount = 24, .gopLength = 12, .bFrames = 2});
    clip.info.audio = {AudioType::MuLaw, 0, 8000};
    std::vector<FileTime> times = TimesOf(clip.frames);
    std::ranges::sort(times);
    filter.SetSpeed(0);
    Push(clip);
    ASSERT_TRUE(WaitFor([&] { return !window.Times().empty(); }));
    filter.PushFrame(FrameFactor::CreateFrame(FrameType::Audio, times[9], std::vector<uint8_t>(160, 0x80)));
    ASSERT_TRUE(WaitFor([&] { return filter.GetQueueSizes().audio == 0; }));
    const auto heardAt = steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return !window.Times().empty() && window.Times().back() >= times[9]; }));
    // Live, some pictures of the burst may be passed over: the one before the sound tells when it is due.
    const std::vector<FileTime> shown = window.Times();
    const size_t before = std::ranges::upper_bound(shown, times[9]) - shown.begin() - 1;
    const auto offset = heardAt - (window.ShownAt()[before] + (times[9] - shown[before]));
    EXPECT_GT(offset, -80ms) << "the sound came early";
    EXPECT_LT(offset, 80ms) << "the sound came late";
}

// The control: live, a stream without B frames is shown as it comes, however its stamps are spaced, and its
// sound is played at once.
TEST_F(FilterTest, LiveAStreamWithoutBFramesIsShownAndHeardAsItComes) {
    Clip clip = MakeClip({.frameRate = 15, .frameCount = 24, .gopLength = 12});
    clip.info.audio = {AudioType::MuLaw, 0, 8000};
    filter.SetSpeed(0);
    const auto pushed = steady_clock::now();
    Push(clip);
    ASSERT_TRUE(WaitFor(
        [&] { return !window.Times().empty() && window.Times().back() == clip.frames.back()->time; }));
    EXPECT_LT(steady_clock::now() - pushed, 800ms) << "1.6 s of pictures were paced";
    EXPECT_TRUE(std::ranges::is_sorted(window.Times()));
    filter.PushFrame(FrameFactor::CreateFrame(FrameType::Audio, clip.frames.back()->time + 1s,
                                              std::vector<uint8_t>(160, 0x80)));
    const auto sent = steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return filter.GetQueueSizes().audio == 0; }));
    EXPECT_LT(steady_clock::now() - sent, 300ms) << "the sound was held back";
}

// Recordings made before pictures kept their own times hold each frame's time in decoding order: a B frame
// a millisecond after the frame before it.
TEST_F(FilterTest, AnOlderRecordingWithBFramesShowsItsPicturesAtEvenSpacing) {
    Clip clip = MakeClip({.frameCount = 24, .gopLength = 12, .bFrames = 2});
    std::vector<FileTime> shown = TimesOf(clip.frames);
    std::ranges::sort(shown);
    for (size_t index = 1; index < clip.frames.size(); ++index) {
        const FileTime stored = std::max(clip.frames[index]->time, clip.frames[index - 1]->time + 1ms);
        clip.frames[index] = Retimed(*clip.frames[index], stored);
    }
    filter.SetSpeed(100);
    Push(clip);
    filter.DrainVideo();
    ASSERT_TRUE(WaitFor([&] { return filter.IsDrained(); }));
    EXPECT_EQ(window.Times(), shown);
}

TEST_F(FilterTest, PlayShowsEveryPictureAndNoneEarly) {
    const Clip clip = MakeClip({.frameCount = 11});
    const auto start = steady_clock::now();
    Play(clip);
    EXPECT_GE(steady_clock::now() - start, 400ms);
    EXPECT_EQ(window.Times(), TimesOf(clip.frames));
}

TEST_F(FilterTest, ThreeStepsShowThreePicturesHoweverFarApart) {
    Clip clip = MakeClip({.frameCount = 6});
    for (FileTime time = clip.frames[0]->time; FramePtr & frame : clip.frames)
        frame = Retimed(*frame, time += 1h);
    filter.Pause();
    Push(clip);
    for (int step = 0; step < 3; ++step)
        filter.StepFrame();
    // The fourth picture is decoded and then waits.
    ASSERT_TRUE(WaitFor([&] { return filter.GetQueueSizes().video == 2; }));
    filter.Stop();
    EXPECT_EQ(window.Times(), TimesOf(std::span(clip.frames).first(3)));
    EXPECT_EQ(filter.GetLastFrameTime(), clip.frames[2]->time);
}

TEST_F(FilterTest, StopKeepsTheSystemFrameThatWaits) {
    filter.Pause();
    Push(MakeClip({.frameCount = 3}));
    const Clip next = QuartersClip({.codec = VideoCodec::MotionJpeg, .frameCount = 1});
    Push(next);
    filter.Stop();
    filter.PushFrame(next.frames[0]);
    filter.StepFrame();
    EXPECT_TRUE(window.Shows({10, 10}, Qt::red));
}

TEST_F(FilterTest, MasksAndEnhancementShowOnAPausedPictureAndMasksFollowTheResolution) {
    filter.AttachWindow(window, {{704, 576}});
    Play(QuartersClip({.frameCount = 1}));
    filter.Pause();
    filter.SetEnhancement({.negative = true});
    EXPECT_TRUE(window.Shows({10, 10}, Qt::cyan));
    filter.SetMaskRegions({{{true, {0, 0, 160, 120}}}});
    EXPECT_TRUE(window.Shows({10, 10}, Qt::black));

    filter.Resume();
    Play(MakeClip({.size = {704, 576}, .frameCount = 1, .source = "color=black"}));
    const QImage image = window.Last().image;
    EXPECT_THAT(image.pixel(351, 287), LooksLike(Qt::black));
    EXPECT_THAT(image.pixel(352, 287), LooksLike(Qt::white));
    EXPECT_THAT(image.pixel(351, 288), LooksLike(Qt::white));

    filter.AttachWindow(window, {.area = {100, 100}, .zoom = {{4, 4}, {1, 1, 2, 2}}});
    ASSERT_TRUE(WaitFor([&] { return window.Last().image.width() == 100; }));
    EXPECT_THAT(window.Last().image.pixel(48, 48), LooksLike(Qt::black));
    EXPECT_THAT(window.Last().image.pixel(53, 48), LooksLike(Qt::white));
}

TEST_F(FilterTest, WindowsOfOneSizeShareOneScaledPictureAndAllGoBlank) {
    Window twin;
    filter.AttachWindow(twin, {{160, 120}});
    Play(MakeClip({.frameCount = 1}));
    EXPECT_EQ(twin.Last().image.constBits(), window.Last().image.constBits());
    filter.Blank();
    EXPECT_TRUE(WaitFor([&] { return twin.Last().image.isNull() && window.Last().image.isNull(); }));
    filter.RemoveDisplayWindow(twin);
}

TEST_F(FilterTest, SoundPlaysWhenDueAndAFlushSilencesIt) {
    const FileTime start = At("2009-01-13 12:00:00");
    filter.PushFrame(
        StreamInfo{.width = 320, .height = 240, .audio = {AudioType::MuLaw, 0, 8000}}.ToFrame(start));
    for (const FileTime time : {start, start + 20ms, start + 1h})
        filter.PushFrame(FrameFactor::CreateFrame(FrameType::Audio, time, std::vector<uint8_t>(160, 0x80)));
    ASSERT_TRUE(WaitFor([&] { return filter.GetQueueSizes().audio == 1; }));
    EXPECT_EQ(sound.Listen(200).samples, std::vector<int16_t>(200, 32124));

    filter.FlushAudio();
    EXPECT_EQ(filter.GetQueueSizes().audio, 0);
    EXPECT_TRUE(sound.Listen(200).samples.empty());
    EXPECT_EQ(sound.OpenStreams(), 1u) << "kept for what follows";
}

TEST_F(FilterTest, StepsTakeTheSoundAlongSoThatPlayGoesOnAtOnce) {
    Clip clip = MakeClip({.frameCount = 3});
    clip.info.audio = {AudioType::MuLaw, 0, 8000};
    const FileTime start = clip.frames[0]->time;
    clip.frames[1] = Retimed(*clip.frames[1], start + 1h);
    clip.frames[2] = Retimed(*clip.frames[2], start + 1h + 40ms);
    filter.Pause();
    Push(clip);
    for (const FileTime time : {start, start + 1h})
        filter.PushFrame(FrameFactor::CreateFrame(FrameType::Audio, time, size_t(160)));
    filter.StepFrame();
    filter.StepFrame();
    ASSERT_TRUE(WaitFor([&] { return window.Times().size() == 2; }));
    filter.Resume();
    EXPECT_TRUE(WaitFor([&] { return filter.IsDrained() && filter.GetQueueSizes().audio == 0; }));
}

// Finds something in every picture, and writes down what it is told.
class Spy : public PictureAnalyzer {
public:
    Spy(QStringList& calls, std::optional<std::chrono::milliseconds> interval)
        : calls_(calls), interval_(interval) {}

    std::optional<std::chrono::milliseconds> Interval() const override { return interval_; }
    void Configure(const DetectionMap& settings, QSize) override {
        for (const auto& [type, detection] : settings)
            calls_ << QString("area to %1").arg(detection.Areas[0].Right);
    }
    AnalysisResult Analyse(const Picture&, FileTime time) override {
        calls_ << time.TimeOfDay().toString("s.zzz");
        return {.states = {{.Detected = true, .Time = time}},
                .events = {FrameFactor::CreateFrame(FrameType::Detection, time)},
                .changedBlocks = {{0, 0, 40, 40}}};
    }
    void ResetTimes() override { calls_ << "times reset"; }

private:
    QStringList& calls_;
    const std::optional<std::chrono::milliseconds> interval_;
};

class SearchFilterTest : public FilterTest {
protected:
    SearchFilterTest() : FilterTest(VornFilterObj::Purpose::Search) { filter.SetSpeed(0); }
    ~SearchFilterTest() override { filter.SetAnalyzer(nullptr); }

    QStringList calls;
};

TEST_F(SearchFilterTest, AnalysesAtItsIntervalThroughJumpsBackAndChangesOfSize) {
    int events = 0;
    filter.SetFrameCallback([&](const FramePtr&) { ++events; });
    filter.SetAnalyzer(std::make_unique<Spy>(calls, 100ms));
    filter.ApplyDetectSettings({{DetectType::MissingObj, {.Areas = {{{0, 0, 101, 50}}}}}});
    const Clip clip = MakeClip({.frameCount = 5});
    Play(clip);
    Play(clip);
    Play(MakeClip({.size = {176, 144}, .frameCount = 1}));
    Play(clip);

    EXPECT_EQ(
        calls.join(", "),
        "area to 101, 0.000, 0.120, times reset, 0.000, 0.120, area to 55, 0.000, area to 101, 0.000, 0.120");
    EXPECT_EQ(events, 7);
    ASSERT_EQ(filter.GetDetectStateCount(), 16);
    filter.PopDetectState();
    const auto repeated = filter.PopDetectState();
    EXPECT_EQ(repeated->Time, clip.frames[0]->time);
    EXPECT_EQ(repeated->Frame, clip.frames[1]);
}

TEST_F(SearchFilterTest, ShowsFewPicturesButLosesNoVerdictWhenNobodyCollectsThem) {
    filter.SetAnalyzer(std::make_unique<Spy>(calls, std::nullopt));
    filter.SetDetectInterval(1h);
    filter.SetSearchFlag(true);
    const Clip clip = MakeClip({.size = {80, 64}, .frameCount = 600, .source = "color=black"});
    Play(clip);
    Push(clip);
    ASSERT_TRUE(WaitFor([&] { return filter.GetDetectStateCount() == VornFilterObj::kMaxDetectStates; }));
    int verdicts = 0;
    EXPECT_TRUE(WaitFor([&] {
        while (filter.PopDetectState())
            ++verdicts;
        return verdicts == 1200;
    }));
    EXPECT_EQ(window.Times().size(), 1u);
    EXPECT_TRUE(window.Shows({10, 10}, Qt::blue));
}

TEST_F(FilterTest, AViewerWithDetectionsKeepsNoFrameOnceShown) {
    QStringList calls;
    filter.SetAnalyzer(std::make_unique<Spy>(calls, std::nullopt));
    filter.ApplyDetectSettings({{DetectType::MissingObj, {.Areas = {{{0, 0, 101, 50}}}}}});
    const Clip clip = MakeClip({.frameCount = 10, .gopLength = 5});
    const long holders = clip.frames[0].use_count();
    Play(clip);
    ASSERT_FALSE(calls.filter(".").isEmpty());
    ASSERT_EQ(filter.GetDetectStateCount(), 10);
    EXPECT_EQ(clip.frames[0].use_count(), holders) << "the frames of a GOP gone by are still held";
    filter.SetAnalyzer(nullptr);
}

// Keeps a pool's only thread busy, so that frames pile up.
class Blockade {
public:
    explicit Blockade(ProcThread& pool) : pool_(pool) {
        pool_.Wake(job_);
        began_.wait();
    }
    ~Blockade() {
        lifted_.count_down();
        pool_.RemoveJobs(job_);
    }

private:
    ProcThread& pool_;
    std::latch began_{1};
    std::latch lifted_{1};
    const ProcThread::JobId job_ = pool_.AddJob([this] {
        began_.count_down();
        lifted_.wait();
        return std::nullopt;
    });
};

// A picture that waits for its time is scaled ahead; what changes meanwhile still shows on it.
TEST(WaitingPictureTest, ShowsTheMasksAndTheSizeSetWhileItWaited) {
    ProcThread pool(1);
    Window window;
    VornFilterObj filter(pool);
    filter.AttachWindow(window, {{160, 120}});
    const Clip clip = QuartersClip({.codec = VideoCodec::MotionJpeg, .frameCount = 2});
    filter.Pause();
    filter.PushFrame(clip.info.ToFrame({}));
    for (const FramePtr& frame : clip.frames)
        filter.PushFrame(frame);
    const auto awaitScaled = [&](const FramePtr& frame) {
        ASSERT_TRUE(WaitFor([&] { return filter.NextPictureTime() == frame->time; }));
        const Blockade afterTheRunThatDecodedIt(pool);
    };

    awaitScaled(clip.frames[0]);
    filter.SetMaskRegions({{{true, {0, 0, 160, 120}}}});
    filter.StepFrame();
    ASSERT_TRUE(WaitFor([&] { return window.Times().size() == 1; }));
    EXPECT_THAT(window.Last().image.pixel(10, 10), LooksLike(Qt::black));

    awaitScaled(clip.frames[1]);
    filter.AttachWindow(window, {{80, 60}});
    filter.StepFrame();
    ASSERT_TRUE(WaitFor([&] { return window.Times().size() == 2; }));
    EXPECT_EQ(window.Last().image.width(), 80);
    EXPECT_THAT(window.Last().image.pixel(5, 5), LooksLike(Qt::black));
}

class LiveFeedTest : public testing::Test {
protected:
    LiveFeedTest() { feed.Filter()->AttachWindow(window, {{16, 12}}); }

    int Admitted(FrameType type, int count) {
        int admitted = 0;
        while (count-- > 0)
            admitted += feed.Push(FrameFactor::CreateFrame(type, {}, size_t(4)));
        return admitted;
    }

    ProcThread pool{1};
    FakeSoundDevices sound;
    Window window;
    LiveFeed feed{pool, &sound};
};

TEST_F(LiveFeedTest, DropsFromTheHighWatermarkToTheLowOneAndThenUpToAKeyFrame) {
    const Blockade blockade(pool);
    EXPECT_EQ(Admitted(FrameType::Key, 40), 31);
    // Moving the marks stands for the queue getting shorter.
    feed.SetWatermarks({50, 30});
    EXPECT_EQ(Admitted(FrameType::Key, 1), 0);
    feed.SetWatermarks({50, 31});
    EXPECT_EQ(Admitted(FrameType::Predicted, 3), 0);
    EXPECT_EQ(Admitted(FrameType::Key, 1), 1);
    EXPECT_EQ(Admitted(FrameType::Predicted, 3), 3);
    EXPECT_EQ(Admitted(FrameType::Audio, 9), 5);
}

TEST_F(LiveFeedTest, DecodesNothingWithoutAWindowAndStartsAgainAtAKeyFrame) {
    feed.Filter()->RemoveDisplayWindow(window);
    EXPECT_EQ(Admitted(FrameType::Key, 1), 0);
    EXPECT_TRUE(feed.Push(StreamInfo{.width = 320, .height = 240}.ToFrame({})));
    feed.Filter()->AttachWindow(window, {{16, 12}});
    EXPECT_EQ(Admitted(FrameType::Predicted, 1), 0);
    EXPECT_EQ(Admitted(FrameType::Key, 1), 1);
}

}  // namespace
}  // namespace kelvo::test
