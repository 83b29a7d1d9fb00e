#include <QProcess>

#include "core/codec/AudioEncoder.h"
#include "core/codec/VideoDecoder.h"
#include "core/optolink/stream/AudioTrack.h"
#include "core/optolink/stream/FrameTimer.h"
#include "core/optolink/stream/PictureAssembler.h"
#include "core/optolink/stream/RateGauge.h"
#include "core/optolink/stream/VideoTrack.h"
#include "tests/support/Clips.h"

namespace kelvo::optolink {
namespace {

using namespace test;

TEST(VideoTrack, PutsTheParameterSetsIntoKeyFramesThatLackThem) {
    const struct {
        VideoCodec codec;
        AVCodecID id;
        QByteArray pictureStart;
    } cases[] = {{VideoCodec::H264, AV_CODEC_ID_H264, QByteArray::fromHex("00000165")},
                 {VideoCodec::Mpeg4, AV_CODEC_ID_MPEG4, QByteArray::fromHex("000001b6")}};
    for (const auto& test : cases) {
        const auto split = [&](QSize size) {
            const Clip clip = MakeClip({.codec = test.codec, .size = size, .frameCount = 1});
            const QByteArray whole = ToByteArray(clip.frames[0]->Data());
            const auto at = whole.indexOf(test.pictureStart);
            return std::pair(whole.left(at), whole.mid(at));
        };
        const auto [headers, picture] = split({320, 240});
        const auto [laterHeaders, laterPicture] = split({640, 360});
        const auto sizeAlone = [&](const FramePtr& frame) {
            return frame ? VideoDecoder(test.codec).Decode(frame->Data()).Size() : QSize();
        };

        EXPECT_FALSE(VideoTrack::For(test.id, {})->ToFrame(AsBytes(picture), true, {}));

        auto track = *VideoTrack::For(test.id, AsBytes(headers));
        EXPECT_FALSE(track.ToFrame(AsBytes(picture), false, {}));
        EXPECT_EQ(sizeAlone(track.ToFrame(AsBytes(picture), true, {})), QSize(320, 240));

        const QByteArray whole = laterHeaders + laterPicture;
        EXPECT_EQ(ToByteArray(track.ToFrame(AsBytes(whole), true, {})->Data()), whole);
        EXPECT_EQ(sizeAlone(track.ToFrame(AsBytes(laterPicture), true, {})), QSize(640, 360));
        EXPECT_EQ(track.Info().PictureSize(), QSize(640, 360));
    }
}

TEST(VideoTrack, DropsAJpegThatEndsBeforeItsSize) {
    const Clip clip = MakeClip({.codec = VideoCodec::MotionJpeg, .frameCount = 1});
    const Bytes jpeg = clip.frames[0]->Data();
    auto track = *VideoTrack::For(AV_CODEC_ID_MJPEG, {});
    const auto sizeEnds = size_t(ToByteArray(jpeg).indexOf("\xFF\xC0") + 9);
    for (size_t length = 0; length <= sizeEnds; ++length)
        EXPECT_EQ(track.ToFrame(jpeg.first(length), false, {}) != nullptr, length == sizeEnds) << length;
}

// A picture as an RTSP connection hands it out unparsed: each unit from its start code on, the
// small ones of a picture together and the large ones in pieces, the first of which has the start code.
std::vector<QByteArray> Pieces(const QByteArray& picture) {
    constexpr qsizetype kLargest = 1400;
    std::vector<QByteArray> pieces;
    for (qsizetype at = 0; at < picture.size();) {
        qsizetype next = picture.indexOf(QByteArray::fromHex("000001"), at + 4);
        next = next < 0 ? picture.size() : next - (picture[next - 1] == 0);
        const QByteArray unit = picture.mid(at, next - at);
        if (!pieces.empty() && pieces.back().size() + unit.size() <= kLargest && unit.size() < kLargest / 4)
            pieces.back() += unit;
        else
            for (qsizetype piece = 0; piece < unit.size(); piece += kLargest)
                pieces.push_back(unit.mid(piece, kLargest));
        at = next;
    }
    return pieces;
}

TEST(PictureAssembler, CutsThePicturesAndFindsTheKeyFramesAsFfmpegDoes) {
    const struct {
        const char* what;
        ClipOptions options;
        int keyFrames;
    } cases[] = {
        {"plain", {.frameCount = 30, .gopLength = 10}, 3},
        {"four slices a picture", {.frameCount = 20, .encoderOptions = "-x264-params slices=4"}, 1},
        {"B-frames and delimiters",
         {.frameCount = 20, .bFrames = 2, .encoderOptions = "-x264-params aud=1"},
         1},
        {"recovery points instead of IDR pictures",
         {.frameCount = 30, .gopLength = 10, .encoderOptions = "-x264-params intra-refresh=1"},
         3},
    };
    for (const auto& test : cases) {
        const Clip clip = MakeClip(test.options);
        PictureAssembler assembler;
        std::vector<std::pair<QByteArray, bool>> pictures;
        const auto keep = [&](const std::optional<PictureAssembler::Picture>& picture, int64_t pts) {
            if (!picture)
                return;
            EXPECT_EQ(picture->pts, pts) << test.what;
            pictures.emplace_back(ToByteArray(picture->data), picture->isKey);
        };
        for (size_t index = 0; index < clip.frames.size(); ++index) {
            for (const QByteArray& piece : Pieces(ToByteArray(clip.frames[index]->Data())))
                keep(assembler.Push({.data = AsBytes(piece), .pts = int64_t(index)}), int64_t(index) - 1);
        }
        keep(assembler.Flush(), int64_t(clip.frames.size()) - 1);

        ASSERT_EQ(pictures.size(), clip.frames.size()) << test.what;
        int keyFrames = 0;
        for (size_t index = 0; index < pictures.size(); ++index) {
            EXPECT_EQ(pictures[index].first, ToByteArray(clip.frames[index]->Data())) << test.what << index;
            EXPECT_EQ(pictures[index].second, clip.frames[index]->IsKey()) << test.what << index;
            keyFrames += pictures[index].second;
        }
        EXPECT_EQ(keyFrames, test.keyFrames) << test.what;
    }
}

TEST(PictureAssembler, DropsAUnitThatNeverEnds) {
    const Clip clip = MakeClip({.frameCount = 2});
    PictureAssembler assembler;
    const QByteArray endless = QByteArray::fromHex("0000000141") + QByteArray(1 << 20, 'x');
    EXPECT_FALSE(assembler.Push({.data = AsBytes(endless)}));
    for (size_t piece = 0; piece <= PictureAssembler::kLargestPicture >> 20; ++piece)
        EXPECT_FALSE(assembler.Push({.data = AsBytes(endless).subspan(5)}));

    const QByteArray first = ToByteArray(clip.frames[0]->Data());
    for (const QByteArray& piece : Pieces(first))
        EXPECT_FALSE(assembler.Push({.data = AsBytes(piece)}));
    const auto picture = assembler.Push({.data = clip.frames[1]->Data()});
    ASSERT_TRUE(picture);
    EXPECT_EQ(ToByteArray(picture->data), first);
    EXPECT_TRUE(picture->isKey);
}

TEST(AudioTrack, KeepsAKnownTypeAndConvertsAnyOther) {
    const QByteArray second(8000, '\x40');
    const auto packet = MakeAvPacket(AsBytes(second));
    AVCodecParameters parameters{
        .codec_type = AVMEDIA_TYPE_AUDIO, .codec_id = AV_CODEC_ID_PCM_ALAW, .sample_rate = 8000};
    av_channel_layout_default(&parameters.ch_layout, 1);

    AudioTrack known(parameters);
    EXPECT_EQ(known.Format(), (AudioFormat{.type = AudioType::ALaw, .sampleRate = 8000}));
    EXPECT_EQ(ToByteArray(known.ToFrame(*packet, {})->Data()), second);

    parameters.codec_id = AV_CODEC_ID_PCM_U8;
    AudioTrack other(parameters);
    EXPECT_EQ(other.Format().type, AudioType::Pcm);
    EXPECT_NEAR(other.ToFrame(*packet, {})->Data().size(), 2 * other.Format().sampleRate, 200);
}

// Over RTSP, MPEG sound comes with the rate of the stream's clock; its frames tell their own.
TEST(AudioTrack, DescribesMpegSoundByItsFrames) {
    const auto encoded = [](const QStringList& codec) {
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-f", "lavfi", "-i", "sine=f=440:r=44100:d=0.5"} +
                                   codec + QStringList{"-"});
        EXPECT_TRUE(ffmpeg.waitForFinished());
        return ffmpeg.readAllStandardOutput();
    };
    const struct {
        const char* what;
        QStringList codec;
        AudioFormat told;
    } cases[] = {
        {"layer 2 at 16 kHz", {"-c:a", "mp2", "-ar", "16000", "-f", "mp2"}, {AudioType::Mp2, 0, 16000}},
        {"layer 2 in stereo",
         {"-c:a", "mp2", "-ac", "2", "-ar", "48000", "-f", "mp2"},
         {AudioType::Mp2, 1, 48000}},
        {"layer 3",
         {"-c:a", "libmp3lame", "-ar", "22050", "-write_xing", "0", "-id3v2_version", "0", "-f", "mp3"},
         {AudioType::Pcm, 0, 16000}},
    };
    for (const auto& test : cases) {
        const QByteArray sound = encoded(test.codec);
        AVCodecParameters parameters{
            .codec_type = AVMEDIA_TYPE_AUDIO, .codec_id = AV_CODEC_ID_MP2, .sample_rate = 90000};
        av_channel_layout_default(&parameters.ch_layout, 1);
        AudioTrack track(parameters);
        EXPECT_FALSE(track.IsDescribed()) << test.what;
        EXPECT_EQ(track.Format().type, AudioType::None) << test.what;

        EXPECT_FALSE(track.ToFrame(*MakeAvPacket(AsBytes(QByteArray(100, '\0'))), {})) << test.what;
        EXPECT_FALSE(track.IsDescribed()) << test.what;
        const FramePtr frame = track.ToFrame(*MakeAvPacket(AsBytes(sound)), {});
        EXPECT_TRUE(track.IsDescribed()) << test.what;
        EXPECT_EQ(track.Format(), test.told) << test.what;
        ASSERT_TRUE(frame) << test.what;
        if (test.told.type == AudioType::Mp2)
            EXPECT_EQ(ToByteArray(frame->Data()), sound) << test.what;
        else
            EXPECT_GT(frame->Data().size(), 0U) << test.what;
    }
}

TEST(RateGauge, TellsTheRateFromTwoPicturesAndCorrectsItWhenACountDisagrees) {
    // From each picture to the next, over three seconds; `first` replaces the first step.
    const auto steps = [](Ticks step, std::optional<Ticks> first = {}, Ticks other = {}) {
        std::vector<Ticks> all;
        for (Ticks sum{}; sum < 3s; sum += all.back())
            all.push_back(other != Ticks{} && all.size() % 2 ? other : step);
        all.front() = first.value_or(all.front());
        return all;
    };
    const struct {
        const char* what;
        std::vector<Ticks> steps;
        double second;  // the rate once the second picture has come
        double last;
    } cases[] = {
        {"a stream's clock", steps(Ticks(1s) / 15), 15, 15},
        {"whole milliseconds", steps(67ms), 15, 15},
        {"a half", steps(80ms), 12.5, 12.5},
        {"jitter around 25", steps(30ms, {}, 50ms), 33.33, 25},
        {"two pictures lost at the start", steps(Ticks(1s) / 30, Ticks(1s) / 10), 10, 29},
        {"a clock that goes back at first", steps(100ms, -1s), 0, 10},
        {"no second picture for a minute", steps(100ms, 1min), 0, 10},
    };
    for (const auto& test : cases) {
        RateGauge gauge;
        FileTime time = At("2009-12-01 10:00:00");
        gauge.Count(time);
        EXPECT_EQ(gauge.Rate(), 0) << test.what;
        gauge.Count(time += test.steps.front());
        EXPECT_EQ(gauge.Rate(), test.second) << test.what;
        for (const Ticks step : std::span(test.steps).subspan(1))
            gauge.Count(time += step);
        EXPECT_EQ(gauge.Rate(), test.last) << test.what;
    }
}

class Timing : public testing::Test {
protected:
    // Returns the distance from the stamp before.
    Ticks Next(Ticks streamStep, Ticks realStep) {
        clock.Advance(realStep);
        const FileTime before = std::exchange(last, timer.Stamp(streamTime += streamStep));
        return last - before;
    }
    Ticks Error() const { return std::chrono::abs(last - clock.Now()); }

    FakeClock clock;
    FrameTimer timer{clock};
    Ticks streamTime = 1234s;
    FileTime last = timer.Stamp(streamTime);
};

TEST_F(Timing, KeepsTheSpacingThroughAStallAndFollowsADriftingCamera) {
    EXPECT_LT(std::chrono::abs(Next(40ms, 5s) - 40ms), 1ms);
    for (int frame = 0; frame < 124; ++frame)
        ASSERT_LT(std::chrono::abs(Next(40ms, 0s) - 40ms), 1ms);

    for (const Ticks realStep : {Ticks(40'100us), Ticks(39'900us)}) {
        for (int frame = 0; frame < 100'000; ++frame)
            ASSERT_LT(std::chrono::abs(Next(40ms, realStep) - 40ms), 1ms);
        EXPECT_LT(Error(), 5ms);
    }
}

TEST_F(Timing, AConnectionWhoseFirstPictureCameLateNeverRunsAheadOfThePc) {
    // The camera sends the first second at once, then in step.
    for (int frame = 0; frame < 25; ++frame) {
        ASSERT_GT(Next(40ms, 0s), 0ms);
        ASSERT_LE(last, clock.Now() + 25ms) << frame;
    }
    for (int frame = 0; frame < 10; ++frame)
        Next(40ms, 40ms);
    EXPECT_LT(Error(), 1ms);
    for (int frame = 0; frame < 100; ++frame)
        ASSERT_LT(std::chrono::abs(Next(40ms, 40ms) - 40ms), 1ms);
}

TEST_F(Timing, AfterAPauseOrAStallPicturesKeepTheirOrderAndComeNoLaterThanTheyArrive) {
    const struct {
        const char* what;
        Ticks streamGap;  // of the stream's clock over the pause
        Ticks realGap;
        int burst;  // pictures that then come at once
    } cases[] = {
        {"a camera that pauses, its clock running on", 3s, 3s, 0},
        {"a camera that pauses, its clock held", 40ms, 3s, 0},
        {"a network stall, then what it held back", 40ms, 3s, 75},
        {"a long stall, then what it held back", 40ms, 12s, 300},
    };
    for (const auto& test : cases) {
        for (int frame = 0; frame < 50; ++frame)
            Next(40ms, 40ms);
        ASSERT_GT(Next(test.streamGap, test.realGap), 0ms) << test.what;
        for (int frame = 0; frame < test.burst; ++frame) {
            ASSERT_GT(Next(40ms, 0s), 0ms) << test.what;
            ASSERT_LE(last, clock.Now() + 1ms * (frame + 1)) << test.what;
        }
        // What a burst put ahead, a millisecond a picture, is gone within a few pictures.
        for (int frame = 0; frame < 200; ++frame) {
            ASSERT_GT(Next(40ms, 40ms), 0ms) << test.what;
            ASSERT_LE(last, clock.Now() + 1ms * (test.burst + 1)) << test.what;
        }
        EXPECT_LE(last, clock.Now()) << test.what;
    }
}

TEST_F(Timing, IgnoresJumpsOfTheStreamAndFollowsThoseOfThePc) {
    for (const Ticks jump : {Ticks(1h), Ticks(-5s), Ticks(-1h)})
        EXPECT_EQ(Next(jump, 40ms), 40ms);
    EXPECT_GT(Next(-80ms, 40ms), 0ms) << "a picture that is sent out of order";

    clock.Set(clock.Now() - 1h);
    Next(160ms, 40ms);
    EXPECT_LT(Error(), 5ms);
}

// A camera that sends two B frames after each P frame: each is shown before the P frame that came before it.
TEST(ReorderedTiming, PicturesKeepTheTimesAtWhichTheyAreShownAndLeaveTheClockAlone) {
    constexpr Ticks kSpacing = 66'667us;
    // In decoding order: I0 P3 B1 B2 P6 B4 B5 ...
    std::vector<int> shownAs{0};
    for (int group = 0; group < 100; ++group)
        shownAs.insert(shownAs.end(), {3 * group + 3, 3 * group + 1, 3 * group + 2});

    FakeClock clock;
    FrameTimer timer{clock, FrameTimer::Order::Reordered};
    std::vector<FileTime> stamps;
    for (size_t frame = 0; frame < shownAs.size(); ++frame) {
        // The first second comes in a burst, as it often does.
        clock.Advance(frame < 15 ? 0s : kSpacing);
        stamps.push_back(timer.Stamp(Ticks(1234s) + kSpacing * shownAs[frame]));
        // The frames that are shown last of those that have come keep the stamps close to the PC's clock.
        if (frame >= 30 && shownAs[frame] % 3 == 0) {
            ASSERT_LT(std::chrono::abs(stamps.back() - clock.Now()), 5ms) << frame;
        }
    }
    for (size_t frame = 30; frame < shownAs.size(); ++frame) {
        const Ticks expected = kSpacing * (shownAs[frame] - shownAs[30]);
        ASSERT_LT(std::chrono::abs((stamps[frame] - stamps[30]) - expected), 1ms) << frame;
    }
}

// A stream without B frames is stamped as before, jitter and steps of its clock included.
TEST(ReorderedTiming, AStreamInItsOwnOrderIsStampedAsSoundIs) {
    FakeClock clock;
    FrameTimer pictures{clock, FrameTimer::Order::Reordered};
    FrameTimer arrivals{clock};
    Ticks streamTime = 1234s;
    const Ticks steps[] = {40ms, 40ms, 39ms, 41ms, 40ms, -80ms, 40ms, -5s, 40ms, 1h, 40ms, 40ms, 0ms, 40ms};
    for (int round = 0; round < 50; ++round) {
        for (const Ticks step : steps) {
            clock.Advance(round % 7 == 0 ? 0ms : 40ms);
            streamTime += step;
            ASSERT_EQ(pictures.Stamp(streamTime), arrivals.Stamp(streamTime)) << round;
        }
    }
}

}  // namespace
}  // namespace kelvo::optolink
