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
        EXPECT_EQ(Video(index), tag + " 26 75/77");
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
}

TEST_F(ExportTest, FillsAShortHoleAndCutsAtALongOneOrANewStream) {
    const Clip clip = MakeClip({.frameCount = 25});
    for (const char* start : {"10:00:00", "10:00:03", "10:00:07"})
        recorded.Record(kChannel, clip, Day(start), 1s);
    recorded.Record(kChannel,
                    MakeClip({.size = {160, 120}, .frameRate = 30, .frameCount = 30, .gopLength = 30}),
                    Day("10:00:08"), 1s);

    EXPECT_EQ(Export(Order("10:00:00", "10:00:59")), "");
    EXPECT_THAT((std::array{Video(0), Video(1), Video(2)}),
                ElementsAre("H264 26 50/103", "H264 26 25/25", "H264 30 30/30"));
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
    EXPECT_THAT((std::array{Video(0), Video(1)}), testing::Each("DIVX 26 50/51"));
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
    EXPECT_EQ(Video(), "DIVX 26 18/25");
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
    EXPECT_EQ(Video(1), "H264 26 25/25");

    sound = false;
    EXPECT_EQ(Export(Order("10:00:01", "10:00:59")), "");
    EXPECT_EQ(Streams(1).size(), 1);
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
    EXPECT_EQ(Video(), "H264 26 50/51");
    EXPECT_EQ(told.position, 51) << "what the file holds";
    EXPECT_EQ(told.length, 1s);
}

TEST(SlotPacer, SpreadsASecondsPicturesOverItsSlots) {
    const struct {
        double rate;
        int pictures;
        std::vector<int64_t> slotsTaken;
        int64_t next;
    } cases[] = {
        {6, 5, {0, 1, 2, 3, 4}, 6}, {10, 3, {0, 3, 6}, 10}, {2, 4, {0, 1, 2, 3}, 4}, {3.5, 2, {0, 1}, 3}};
    for (const auto& test : cases) {
        SlotPacer pacer(test.rate);
        for (int index = 0; index < test.pictures; ++index)
            EXPECT_THAT(pacer.Push(FrameFactor::CreateFrame(FrameType::Key, Day("10:00:00") + index * 1ms)),
                        IsEmpty());
        std::vector<int64_t> taken;
        for (const SlotPacer::Placed& placed : pacer.Flush())
            taken.push_back(placed.position);
        EXPECT_EQ(taken, test.slotsTaken);
        EXPECT_EQ(pacer.Position(), test.next);
    }
}

}  // namespace
}  // namespace kelvo::test
