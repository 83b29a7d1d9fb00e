#include <QProcess>
#include <random>

#include "core/playback/export/SaveHandleThread.h"
#include "tests/core/playback/UnsteadyRecordings.h"
#include "tests/support/AviProbe.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordedStore.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kChannel = 2;

FileTime Day(const QString& time) {
    return At("2009-12-01 " + time);
}

double Seconds(Ticks length) {
    return std::chrono::duration<double>(length).count();
}

// A camera whose picture flashes white and whose sound beeps at the same instants, every two seconds from
// `start`: 15 pictures a second with a key frame each second, and mu-law sound in frames of 128 ms, which
// may begin before the pictures. The frames come in the order of their times, after the system frame.
std::vector<FramePtr> Marks(FileTime start, Ticks length, Ticks soundLead = {}) {
    constexpr int kSampleRate = 8000;
    constexpr auto kSoundFrame = 128ms;
    Clip clip = MakeClip({.frameRate = 15,
                          .frameCount = 30,
                          .gopLength = 15,
                          .source = "color=black:s=320x240:r=15,drawbox=t=fill:c=white:enable='eq(n,0)'"});
    clip.info.audio = {.type = AudioType::MuLaw, .sampleRate = kSampleRate};
    const QString beeps = QString("aevalsrc=if(lt(mod(t+%1\\,2)\\,0.1)\\,0.7*sin(2*PI*1000*t)\\,0):s=%2:d=%3")
                              .arg(2 - soundLead / 1ms / 1000.0)
                              .arg(kSampleRate)
                              .arg((length + soundLead) / 1ms / 1000.0);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", beeps, "-c:a", "pcm_mulaw", "-f", "mulaw", "-"});
    EXPECT_TRUE(ffmpeg.waitForFinished());
    const QByteArray sound = ffmpeg.readAllStandardOutput();
    const qsizetype frameLength = kSampleRate * (kSoundFrame / 1ms) / 1000;
    std::vector<FramePtr> frames{clip.info.ToFrame(start - soundLead)};
    for (int index = 0; Ticks(1s) * index / 15 < length; ++index)
        frames.push_back(Retimed(*clip.frames[index % clip.frames.size()], start + Ticks(1s) * index / 15));
    for (qsizetype offset = 0; offset + frameLength <= sound.size(); offset += frameLength)
        frames.push_back(FrameFactor::CreateFrame(FrameType::Audio,
                                                  start - soundLead + kSoundFrame * (offset / frameLength),
                                                  AsBytes(sound.mid(offset, frameLength))));
    std::stable_sort(frames.begin() + 1, frames.end(),
                     [](const FramePtr& one, const FramePtr& other) { return one->time < other->time; });
    return frames;
}

void RecordMarks(RecordedStore& recorded, FileTime start, Ticks length, Ticks soundLead = {}) {
    recorded.Write(kChannel, Marks(start, length, soundLead));
}

class ExportTest : public testing::Test {
protected:
    ExportOrder Order(const QString& from, const QString& to) const {
        return {{kChannel, Day(from), Day(to)}, out.Path()};
    }
    // Empty on success.
    QString Export(const ExportOrder& order) {
        return SpanExport(order, sound, [](auto&) {}).Run(link, {}).Message();
    }
    QStringList Files() const { return QDir(out.Path()).entryList(QDir::Files, QDir::Name); }
    QList<QJsonObject> Streams(int file = 0) const { return ProbeStreams(out.Path(Files().value(file))); }
    // "<tag> <rate> <pictures>/<slots>"
    QString Video(int file = 0) const {
        const QJsonObject video = Streams(file).value(0);
        return QString("%1 %2 %3/%4")
            .arg(video["codec_tag_string"].toString(), video["time_base"].toString().mid(2),
                 video["nb_read_frames"].toString(), video["nb_frames"].toString());
    }

    RecordedStore recorded;
    UnsteadyRecordings link{recorded.recordings};
    TempFolder out;
    std::atomic<bool> sound = true;
};

TEST_F(ExportTest, CopiesEveryPictureOfEachCodecAndNeverOverwrites) {
    const std::pair<VideoCodec, QString> cases[] = {
        {VideoCodec::H264, "H264"}, {VideoCodec::Mpeg4, "DIVX"}, {VideoCodec::MotionJpeg, "MJPG"}};
    for (int index = 0; const auto& [codec, tag] : cases) {
        const QString minute = QString("10:1%1").arg(index);
        const Clip clip = MakeClip({.codec = codec});
        recorded.Record(kChannel, clip, Day(minute + ":00"), 4s);
        EXPECT_EQ(Export(Order(minute + ":00", minute + ":02.999")), "");
        EXPECT_EQ(Video(index), tag + " 26 75/78");
        EXPECT_EQ(Streams(index).size(), 1);
        EXPECT_TRUE(out.Read(Files().last()).contains(ToByteArray(clip.frames[7]->Data())));
        ++index;
    }
    EXPECT_EQ(Export(Order("10:10:00", "10:10:02.999")), "");
    EXPECT_TRUE(out.Has("C03_1201101000-1201101002(1).avi"));
}

TEST_F(ExportTest, CutsAtEachHourWithoutLosingAPicture) {
    const Clip clip = MakeClip({.size = {64, 48}, .frameRate = 1, .frameCount = 4, .gopLength = 4});
    recorded.Record(kChannel, clip, Day("10:14:58"), 2h + 20min);
    EXPECT_EQ(Export(Order("10:15:00", "12:30:59")), "");
    EXPECT_THAT(Files(), ElementsAre("C03_1201101500-1201110000.avi", "C03_1201110002-1201120000.avi",
                                     "C03_1201120002-1201123059.avi"));
    EXPECT_THAT((std::array{Video(0), Video(1), Video(2)}),
                ElementsAre("H264 2 2704/5407", "H264 2 3600/7199", "H264 2 1858/3715"));

    ExportOrder section = Order("10:59:58", "11:00:05");
    section.naming = ExportOrder::Naming::SpanAndHours;
    EXPECT_EQ(Export(section), "");
    EXPECT_TRUE(out.Has("C03_1201105958-1201110000.avi") && out.Has("C03_1201110000-1201110005.avi"));

    // After a hole a file still ends with its hour; the last ends where the recording stopped.
    recorded.Record(kChannel, clip, Day("13:59:40"), 5s);
    recorded.Record(kChannel, clip, Day("13:59:50"), 20s);
    EXPECT_EQ(Export(Order("13:59:40", "14:30:00")), "");
    EXPECT_THAT(Files().mid(5), ElementsAre("C03_1201135940-1201135944.avi", "C03_1201135950-1201140000.avi",
                                            "C03_1201140002-1201140009.avi"));
    // Named by span and hours, the file after the hole still begins where its pictures do.
    ExportOrder split = Order("13:59:40", "14:30:00");
    split.naming = ExportOrder::Naming::SpanAndHours;
    EXPECT_EQ(Export(split), "");
    EXPECT_TRUE(out.Has("C03_1201135940-1201135944(1).avi") && out.Has("C03_1201135950-1201140000(1).avi") &&
                out.Has("C03_1201140000-1201140009.avi"))
        << Files().join(' ').toStdString();
}

TEST_F(ExportTest, FillsAShortHoleAndCutsAtALongOneOrANewStream) {
    const Clip clip = MakeClip({.frameCount = 25});
    for (const char* start : {"10:00:00", "10:00:03", "10:00:07"})
        recorded.Record(kChannel, clip, Day(start), 1s);
    recorded.Record(kChannel,
                    MakeClip({.size = {160, 120}, .frameRate = 30, .frameCount = 30, .gopLength = 30}),
                    Day("10:00:08"), 1s);

    EXPECT_EQ(Export(Order("10:00:00", "10:00:59")), "");
    // Each is named with its own end, where the recording stopped, not with the span's.
    EXPECT_THAT(Files(), ElementsAre("C03_1201100000-1201100003.avi", "C03_1201100007-1201100007.avi",
                                     "C03_1201100008-1201100008.avi"));
    EXPECT_THAT((std::array{Video(0), Video(1), Video(2)}),
                ElementsAre("H264 26 50/104", "H264 26 25/26", "H264 30 30/30"));
    EXPECT_EQ(Streams(2)[0]["width"], 160);
}

TEST_F(ExportTest, ReencodesForMasksAndForATurnedPicture) {
    Clip clip = QuartersClip();
    recorded.Record(kChannel, clip, Day("10:00:00"), 2s);
    clip.info.height = -clip.info.height;
    recorded.Record(kChannel, clip, Day("10:01:00"), 2s);

    ExportOrder masked = Order("10:00:00", "10:00:59");
    masked.alterations.masks[1] = {true, {160, 0, 320, 120}};
    EXPECT_EQ(Export(masked), "");
    EXPECT_EQ(Export(Order("10:01:00", "10:01:59")), "");
    EXPECT_THAT((std::array{Video(0), Video(1)}), testing::Each("DIVX 26 50/52"));
    const QImage picture = FirstPicture(out.Path(Files()[0]));
    EXPECT_THAT(picture.pixel(80, 60), LooksLike(Qt::red));
    EXPECT_THAT(picture.pixel(240, 60), LooksLike(Qt::black));
    EXPECT_THAT(FirstPicture(out.Path(Files()[1])).pixel(80, 60), LooksLike(Qt::blue));
}

TEST_F(ExportTest, ReencodingGoesOnPastADamagedFrame) {
    Clip clip = MakeClip({.frameCount = 25, .gopLength = 10});
    clip.frames[3] = FrameFactor::CreateFrame(FrameType::Predicted, clip.frames[3]->time, AsBytes("garbage"));
    recorded.Record(kChannel, clip, Day("10:00:00"), 1s);
    ExportOrder order = Order("10:00:00", "10:00:59");
    order.alterations.stampTime = true;
    EXPECT_EQ(Export(order), "");
    EXPECT_EQ(Video(), "DIVX 26 18/26");
}

// The brightness of the bottom rows of each picture of a file, in the order ffmpeg plays them.
std::vector<int> Brightness(const QString& path, QSize size) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-i", path, "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "gray",
                  "-s", QString("%1x%2").arg(size.width()).arg(size.height()), "-"});
    EXPECT_TRUE(ffmpeg.waitForFinished());
    const QByteArray pixels = ffmpeg.readAllStandardOutput();
    const qsizetype area = qsizetype(size.width()) * size.height();
    const qsizetype bottom = area / 4;
    std::vector<int> brightness;
    for (qsizetype picture = 0; picture + area <= pixels.size(); picture += area) {
        int64_t sum = 0;
        for (qsizetype at = picture + area - bottom; at < picture + area; ++at)
            sum += uint8_t(pixels[at]);
        brightness.push_back(int(sum / bottom));
    }
    return brightness;
}

// A picture that stood in for one still in the decoder, or one left there at the end, shows as a step
// other than the clip's.
TEST_F(ExportTest, WithBFramesEveryPictureComesOnceInItsOrderCopiedOrWithTheTimeBurntIn) {
    constexpr int kPictures = 30;
    constexpr int kStep = 6;  // of brightness from one picture to the next
    const Clip clip =
        MakeClip({.size = {64, 48},
                  .frameRate = 15,
                  .frameCount = kPictures,
                  .gopLength = 15,
                  .kilobitsPerSecond = 2000,
                  .source = QString("color=black:r=15,geq=lum='16+N*%1':cb=128:cr=128").arg(kStep),
                  .bFrames = 2});
    std::vector<FramePtr> frames{clip.info.ToFrame(Day("10:00:00"))};
    for (const FramePtr& frame : clip.frames)
        frames.push_back(Retimed(*frame, Day("10:00:00") + (frame->time - clip.frames[0]->time)));
    recorded.Write(kChannel, frames);

    for (const bool stampTime : {false, true}) {
        ExportOrder order = Order("10:00:00", "10:00:59");
        order.alterations.stampTime = stampTime;
        const QStringList before = Files();
        ASSERT_EQ(Export(order), "");
        const QStringList after = Files();
        const QString file =
            *std::ranges::find_if(after, [&](const QString& name) { return !before.contains(name); });
        EXPECT_TRUE(Video(int(after.indexOf(file))).startsWith(stampTime ? "DIVX" : "H264"));
        const std::vector<int> brightness = Brightness(out.Path(file), clip.info.PictureSize());
        ASSERT_EQ(brightness.size(), kPictures) << "time burnt in: " << stampTime;
        for (size_t index = 1; index < brightness.size(); ++index)
            EXPECT_THAT(brightness[index] - brightness[index - 1],
                        testing::AllOf(testing::Ge(kStep / 2), testing::Le(2 * kStep)))
                << "picture " << index << ", time burnt in: " << stampTime;
    }
}

TEST_F(ExportTest, WritesSoundAsPcmInStepWithTheVideo) {
    Clip clip = MakeClip({.frameCount = 25});
    clip.info.audio = {.type = AudioType::MuLaw, .stereo = 1, .sampleRate = 8000};
    for (const FileTime start : {Day("10:00:00"), Day("10:00:03")}) {
        std::vector<FramePtr> audio;
        for (int tenth = 0; tenth < 10; ++tenth)
            audio.push_back(FrameFactor::CreateFrame(FrameType::Audio, start + tenth * 100ms,
                                                     std::vector<uint8_t>(1600, 0x20)));
        recorded.Record(kChannel, clip, start, 1s, audio);
    }
    EXPECT_EQ(Export(Order("10:00:00", "10:00:59")), "");
    const QJsonObject audio = Streams().value(1);
    EXPECT_EQ(audio["codec_name"], "pcm_s16le");
    EXPECT_EQ(audio["bit_rate"], "256000");
    EXPECT_NEAR(audio["nb_frames"].toString().toInt(), 4 * 8000, 400);

    recorded.Record(kChannel, clip, Day("10:05:00"), 1s);
    EXPECT_EQ(Export(Order("10:05:00", "10:05:59")), "");
    EXPECT_EQ(Streams(1).size(), 1) << "sound is announced, but none is recorded";
    EXPECT_EQ(Video(1), "H264 26 25/26");

    sound = false;
    EXPECT_EQ(Export(Order("10:00:01", "10:00:59")), "");
    EXPECT_EQ(Streams(1).size(), 1);
}

TEST_F(ExportTest, PictureAndSoundStayInStepWhereverTheKeyFramesLie) {
    // The first key frame lies far into its second; a short hole later goes on at another part of a
    // second; and the file ends inside a second, just after a mark.
    RecordMarks(recorded, Day("10:00:00.525"), 20s, 64ms);
    RecordMarks(recorded, Day("10:00:22.200"), 6s);
    RecordMarks(recorded, Day("10:00:29.850"), 9s);
    EXPECT_EQ(Export(Order("10:00:01", "10:00:37.900")), "");
    ASSERT_EQ(Files().size(), 1);
    const double slot = 1.0 / 16;
    const std::vector<double> offsets = SoundAgainstPicture(out.Path(Files()[0]));
    EXPECT_EQ(offsets.size(), 10 + 3 + 5);
    EXPECT_THAT(offsets, testing::Each(testing::AllOf(testing::Gt(-slot), testing::Lt(slot))));
}

TEST_F(ExportTest, ARecordingThatDoesNotKnowItsRateKeepsItsLengthAndItsSound) {
    const Clip clip = MakeClip({.frameCount = 25});
    StreamInfo unstated = clip.info;
    unstated.frameRate = 0;
    unstated.audio = {.type = AudioType::MuLaw, .sampleRate = 8000};
    std::vector<FramePtr> frames{unstated.ToFrame(Day("10:00:00"))};
    for (int picture = 0; picture < 250; ++picture) {
        const FileTime time = Day("10:00:00") + picture * 40ms;
        frames.push_back(Retimed(*clip.frames[picture % clip.frames.size()], time));
        if (picture % 5 == 0)
            frames.push_back(
                FrameFactor::CreateFrame(FrameType::Audio, time, std::vector<uint8_t>(1600, 0x20)));
    }
    recorded.Write(kChannel, frames);

    EXPECT_EQ(Export(Order("10:00:00", "10:00:59")), "");
    const QList<QJsonObject> streams = Streams();
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0]["time_base"], "1/30");
    EXPECT_NEAR(streams[0]["duration"].toString().toDouble(), 10, 1);
    EXPECT_NEAR(streams[1]["nb_frames"].toString().toDouble() / 8000, 10, 1) << "seconds of sound";
}

TEST_F(ExportTest, SaysWhyItFailedAndLeavesOnlyReadableFiles) {
    Clip clip = MakeClip();
    recorded.Record(kChannel, clip, Day("10:00:00"), 4s);
    clip.frames = {FrameFactor::CreateFrame(FrameType::Key, {}, std::vector<uint8_t>(100, 0x55))};
    recorded.Record(kChannel, clip, Day("10:05:00"), 200ms);

    EXPECT_EQ(Export(Order("10:00:04", "10:01:00")), "There is no data in ch 3");
    ExportOrder order = Order("10:05:00", "10:05:59");
    order.alterations.stampTime = true;
    EXPECT_EQ(Export(order), "The video could not be re-encoded.");
    order.folder = out.Path("absent");
    EXPECT_EQ(Export(order), "AVIFileOpen[Create] Error");
    order = Order("10:00:00", "10:00:59");
    order.diskReserve = UINT64_MAX;
    EXPECT_EQ(Export(order), "Disk is full, process abort!");
    EXPECT_THAT(Files(), IsEmpty());

    link.framesLeft = 31;
    link.afterwards = ReadResult::Kind::Error;
    EXPECT_EQ(Export(Order("10:00:00", "10:00:59")), "The recorder does not answer.");
    EXPECT_THAT(Video().toStdString(), testing::StartsWith("H264 26 30/"));
}

TEST_F(ExportTest, HaltCompletesTheFileAndSkipsTheOtherOrders) {
    recorded.Record(kChannel, MakeClip(), Day("10:00:00"), 4s);
    link.framesLeft = 51;
    SaveHandleThread worker(link);
    QStringList failures{"not finished"};
    QObject::connect(&worker, &SaveHandleThread::Finished,
                     [&](const QStringList& given) { failures = given; });
    ExportProgress told;
    QObject::connect(&worker, &SaveHandleThread::Progressed,
                     [&](const ExportProgress& given) { told = given; });
    worker.Begin({Order("10:00:00", "10:00:59"), Order("10:00:02", "10:00:59")});
    ASSERT_TRUE(WaitFor([&] { return link.framesLeft == 0; }));
    worker.Halt();
    ASSERT_TRUE(WaitFor([&] { return worker.IsIdle(); }));
    EXPECT_THAT(failures, IsEmpty());
    EXPECT_EQ(Files().size(), 1);
    EXPECT_EQ(Video(), "H264 26 50/52");
    EXPECT_EQ(told.position, 52) << "what the file holds";
    EXPECT_EQ(told.length, 2s);
}

TEST_F(ExportTest, PictureAndSoundStayInStepWhereTheClockStepsBackOrForward) {
    // After the step the sound comes before the next picture, as often as not.
    for (const Ticks back : {500ms, 2500ms}) {
        TempFolder folder;
        RecordedStore store;
        std::vector<FramePtr> frames = Marks(Day("10:00:00.3"), 10s);
        const std::vector<FramePtr> after = Marks(Day("10:00:10.3") - back, 10s, 64ms);
        frames.insert(frames.end(), after.begin() + 1, after.end());
        store.Write(kChannel, frames);
        ExportOrder order{{kChannel, Day("10:00:00"), Day("10:00:59")}, folder.Path()};
        EXPECT_EQ(SpanExport(order, sound, [](auto&) {}).Run(store.recordings, {}).Message(), "");
        const QStringList files = QDir(folder.Path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        const std::vector<double> offsets = SoundAgainstPicture(folder.Path(files[0]));
        EXPECT_EQ(offsets.size(), 9) << back / 1ms << " ms back";
        EXPECT_THAT(offsets, testing::Each(testing::AllOf(testing::Gt(-1.0 / 16), testing::Lt(1.0 / 16))))
            << back / 1ms << " ms back";
    }

    // A clock that jumps forward inside a GOP: its pictures follow on, and the file is not stretched.
    std::vector<FramePtr> frames = Marks(Day("10:00:00.3"), 10s);
    std::vector<FramePtr> after = Marks(Day("11:30:00.3"), 10s);
    after.erase(after.begin(), after.begin() + 5);
    frames.insert(frames.end(), after.begin(), after.end());
    recorded.Write(kChannel, frames);
    EXPECT_EQ(Export(Order("10:00:00", "11:59:59")), "");
    ASSERT_EQ(Files().size(), 2);
    const QList<QJsonObject> streams = Streams(0);
    ASSERT_EQ(streams.size(), 2);
    EXPECT_NEAR(streams[0]["duration"].toString().toDouble(), 10.7, 0.5);
    EXPECT_NEAR(streams[1]["nb_frames"].toString().toDouble() / 8000, 10.7, 0.5) << "seconds of sound";
    EXPECT_THAT(SoundAgainstPicture(out.Path(Files()[0])),
                testing::AllOf(testing::SizeIs(4), testing::Each(testing::DoubleNear(0, 1.0 / 16))));
}

TEST(SlotPacer, SpreadsASecondsPicturesOverTheSlotsOfTheTimeTheyCover) {
    const struct {
        const char* what;
        double rate;
        double first, spacing;  // in milliseconds of the file's second
        int pictures;
        std::vector<int64_t> slotsTaken;
        double movedOn = 0;  // milliseconds by which the file's time follows the last picture
    } cases[] = {
        {"a whole second", 16, 0, 1000 / 15.0, 15, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}},
        {"a file that begins inside a second", 16.5, 500, 1000 / 15.0, 23, {0,  1,  2,  3,  4,  5,  6,  7,
                                                                            9,  10, 11, 12, 13, 14, 15, 16,
                                                                            17, 18, 19, 20, 21, 22, 23}},
        {"more pictures than slots", 2, 0, 1, 4, {0, 1, 2, 3}, 998},
        {"a hole", 16, 0, 2000, 2, {0, 32}},
    };
    for (const auto& test : cases) {
        const FileTime start = Day("10:00:00") + Ticks(int64_t(test.first * 10'000));
        SlotPacer pacer(test.rate, start);
        std::vector<int64_t> taken;
        std::vector<double> moved;
        const auto take = [&](const std::vector<SlotPacer::Placed>& placed) {
            for (const auto& [position, at, frame] : placed) {
                taken.push_back(position);
                moved.push_back(Seconds(at - (frame->time - start)) * 1000);
            }
        };
        for (int index = 0; index < test.pictures; ++index)
            take(pacer.Push(FrameFactor::CreateFrame(FrameType::Key,
                                                     start + Ticks(int64_t(index * test.spacing * 10'000)))));
        take(pacer.Flush());
        EXPECT_EQ(taken, test.slotsTaken) << test.what;
        EXPECT_EQ(pacer.Position(), test.slotsTaken.back() + 1) << test.what;
        if (test.movedOn == 0) {
            EXPECT_THAT(moved, testing::Each(0.0)) << test.what;
        }
        EXPECT_NEAR(moved.back(), test.movedOn, 0.1) << test.what;
    }
}

// A camera on a busy network: its pictures come early and late, its sound keeps its time. Over an hour,
// every picture keeps within a slot of its time and the sound of its own: nothing drifts.
TEST(SlotPacer, PicturesThatComeEarlyAndLateKeepTheFilesTimeForAnHour) {
    const struct {
        const char* what;
        int fps;
        int earliest, latest;  // milliseconds from a picture's time
    } cases[] = {
        {"15 fps, up to 33 ms early or late", 15, -33, 33},
        {"25 fps, up to 20 ms early or late", 25, -20, 20},
        {"30 fps, without a spare slot, up to 16 ms early or late", 30, -16, 16},
    };
    constexpr auto kLength = 1h;
    constexpr auto kSoundFrame = 64ms;
    for (const auto& test : cases) {
        std::mt19937 random(test.fps);
        std::uniform_int_distribution<int> jitter(test.earliest * 10, test.latest * 10);  // in 0.1 ms
        const double rate = test.fps < 30 ? test.fps + 1 : test.fps;
        const FileTime start = Day("10:00:00.3");
        std::vector<std::pair<FramePtr, Ticks>> frames;  // and when they belong
        for (int index = 0; Ticks(1s) * index / test.fps < kLength; ++index) {
            const Ticks due = Ticks(1s) * index / test.fps;
            const Ticks off = index == 0 ? Ticks{} : Ticks(jitter(random) * 1000);
            frames.emplace_back(FrameFactor::CreateFrame(FrameType::Predicted, start + due + off), due);
        }
        for (Ticks due{}; due < kLength; due += kSoundFrame)
            frames.emplace_back(FrameFactor::CreateFrame(FrameType::Audio, start + due), due);
        std::ranges::stable_sort(frames, {}, [](const auto& frame) { return frame.first->time; });

        std::map<const tagFrame*, Ticks> dueOf;
        SlotPacer pacer(rate, start);
        double worst = 0;  // in slots
        Ticks soundMoved{};
        int64_t lastSlot = 0;
        const auto take = [&](const std::vector<SlotPacer::Placed>& placed) {
            for (const auto& [position, at, frame] : placed) {
                const Ticks due = dueOf.at(frame.get());
                if (frame->IsVideo()) {
                    worst = std::max(worst, std::abs(double(position) - Seconds(due) * rate));
                    lastSlot = position;
                } else
                    soundMoved = std::max(soundMoved, std::chrono::abs(at - due));
            }
        };
        for (auto& [frame, due] : frames) {
            dueOf[frame.get()] = due;
            take(pacer.Push(frame));
        }
        take(pacer.Flush());
        EXPECT_LE(worst, 1.0) << test.what;
        EXPECT_EQ(soundMoved, Ticks{}) << test.what;
        EXPECT_EQ(lastSlot, std::llround(Seconds(kLength - Ticks(1s) / test.fps) * rate)) << test.what;
    }
}

}  // namespace
}  // namespace kelvo::test
