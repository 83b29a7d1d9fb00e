#include "core/commands/PlaybackBlocks.h"
#include "core/playback/calendar/PeriodCalendar.h"
#include "core/storage/pipeline/GopCutter.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/Clips.h"

namespace kelvo::test {
namespace {

using Kind = ReadResult::Kind;

constexpr int kChannel = 1;

// The type, and but for a system frame the day and time.
QString Word(const tagFrame& frame) {
    const QString time = frame.time.ToDateTime().toString("@d.HH:mm:ss.z");
    return QString::number(int(frame.type)) + (frame.type == FrameType::System ? "" : time);
}

// A connection that lists a playback's frames and its end notice in the order of their arrival.
class PlaybackWatcher {
public:
    explicit PlaybackWatcher(RemoteRecorder& recorder) {
        client_.control.OnFrame(PacketKind::PlaybackFrame, [this](int, const FramePtr& frame) {
            client_.control.Post([=, this] { seen << Word(*frame); });
        });
        client_.control.Listen(kPlaybackEndNotice, [this](int, Bytes payload) {
            client_.control.Post([this, channel = ReadChannel(payload, kChannel + 1)] {
                seen << QString("end%1").arg(channel.value_or(-1));
            });
        });
        recorder.Connect(client_);
    }

    void Ask(Command command, const auto&... values) {
        EXPECT_TRUE(OffThread([&] { return client_.control.Wait({kChannel, command, values...}); }));
    }
    void Play(const PlayVideoRequest& request, int credit) {
        Ask(Command::SetPlayVideo_New, request);
        seen.clear();
        Ask(Command::SetPlayVideo_Start, credit);
    }
    QString UntilEnd() {
        EXPECT_TRUE(WaitFor([&] { return seen.contains("end1"); }));
        return seen.join(' ');
    }
    bool StopsAt(int count) {
        return WaitFor([&] { return seen.size() >= count; }) &&
               !WaitFor([&] { return seen.size() > count; }, 200ms);
    }

    QStringList seen;

private:
    RecorderClient client_;
};

class PlaybackCommandsTest : public testing::Test {
protected:
    PlaybackCommandsTest() { recorder.Start(); }

    // Each second is a GOP of a key frame, a sound and three predicted frames.
    void Record(const QString& start, int seconds, std::vector<FramePtr> events = {}) {
        std::vector<FramePtr> frames = std::move(events);
        for (int index = 0; index < seconds * 4; ++index) {
            const FileTime time = At(start) + index * 250ms;
            frames.push_back(Retimed(*clip.frames[index % 4], time));
            if (index % 4 == 0)
                frames.push_back(FrameFactor::CreateFrame(FrameType::Audio, time + 100ms, AsBytes("pcm")));
        }
        std::ranges::stable_sort(frames, {}, [](const FramePtr& frame) { return frame->time; });
        frames.insert(frames.begin(), clip.info.ToFrame(At(start)));

        GopCutter cutter;
        const auto write = [&](const std::optional<VornGOP>& gop) {
            EXPECT_TRUE(!gop || recorder.site->Storage().WriteGOP(kChannel, *gop) == StorageError::None);
        };
        for (const FramePtr& frame : frames)
            write(cutter.Push(frame));
        write(cutter.Finish());
    }

    static FramePtr Event(FrameType type, const QString& time, bool on) {
        return FrameFactor::CreateFrame(type, At(time), std::array{uint8_t(on), uint8_t(0)});
    }

    // At most `count` frames; a failure is the word "error".
    static QStringList ReadFrom(RecordingCursor& cursor, int count = 10'000) {
        QStringList words;
        for (ReadResult read; words.size() < count && (read = cursor.Read()).kind != Kind::End;) {
            if (read.kind == Kind::Error)
                return words << "error";
            if (read.frame && !read.frame->IsEvent())
                words << Word(*read.frame);
        }
        return words;
    }
    static QStringList ReadAll(RecordingSource& source, const QString& time, ReadMode mode) {
        const auto cursor = source.OpenCursor(kChannel);
        cursor->Seek(At(time), mode);
        return ReadFrom(*cursor);
    }

    const Clip clip = MakeClip({.frameRate = 4, .frameCount = 4, .gopLength = 4});
    RemoteRecorder recorder;
    RecorderClient client;
};

TEST_F(PlaybackCommandsTest, CreditIsReplacedAndAStoppedPlaybackResumes) {
    Record("2009-01-13 10:00:00", 30);
    const QStringList recorded =
        ReadAll(recorder.site->Recordings(), "2009-01-13 10:00:00", ReadMode::AllFrames);
    PlaybackWatcher watcher(recorder);
    watcher.Play({.start = At("2009-01-13 10:00:00")}, 60);
    EXPECT_TRUE(watcher.StopsAt(60));
    watcher.Ask(Command::SetPlayVideo_Stop);
    watcher.Ask(Command::SetPlayVideo_Start, -5);
    watcher.Ask(Command::SetPlayVideo_Start, 10);
    EXPECT_TRUE(watcher.StopsAt(70));
    watcher.Ask(Command::SetPlayVideo_Start, 1000);
    EXPECT_EQ(watcher.UntilEnd(), recorded.join(' ') + " end1");
    EXPECT_EQ(recorder.LogCount("Server", "CH: 1 Command: AckSetPlayBackVideoSt"), 5);

    // Neither a deleted playback nor one in an empty hour sends anything.
    watcher.Play({.start = At("2009-01-13 10:00:00")}, 0);
    watcher.Ask(Command::SetPlayVideo_Delete);
    watcher.Ask(Command::SetPlayVideo_Start, 60);
    EXPECT_TRUE(watcher.StopsAt(0));
    watcher.Play({.start = At("2009-01-13 09:30:00")}, 60);
    EXPECT_TRUE(watcher.StopsAt(0));
}

TEST_F(PlaybackCommandsTest, PlayCrossesMidnightButNoGapBetweenHours) {
    Record("2009-01-13 22:10:00", 1);
    Record("2009-01-13 23:59:59", 2, {Event(FrameType::Motion, "2009-01-14 00:00:00", true)});
    Record("2009-01-14 00:40:00", 1);
    Record("2009-01-14 01:30:00", 1);
    const std::pair<PlayVideoRequest, QString> cases[] = {
        {{4, At("2009-01-13 23:00:00"), true}, "7 2@13.23:59:59.0 2@14.00:00:00.0 2@14.00:40:00.0"},
        {{-2, At("2009-01-14 00:50:00")}, "7 2@14.00:40:00.0 2@14.00:00:00.0 2@13.23:59:59.0"},
        {{0, At("2009-01-14 00:50:00")}, "7 2@14.00:40:00.0 2@14.00:00:00.0"},
        {{1, At("2009-01-14 01:30:00"), false, false},
         "7 2@14.01:30:00.0 3@14.01:30:00.25 3@14.01:30:00.5 3@14.01:30:00.75"},
    };
    PlaybackWatcher watcher(recorder);
    for (const auto& [request, frames] : cases) {
        watcher.Play(request, 60);
        EXPECT_EQ(watcher.UntilEnd(), frames + " end1");
    }
}

TEST_F(PlaybackCommandsTest, ListsAndSingleFramesHaveTheirBytes) {
    for (const int minute : {0, 1, 2, 3, 4, 5, 7, 8})
        Record(QString("2009-01-13 10:0%1:00").arg(minute), 2);
    Record("2009-01-13 10:09:00", 2,
           {Event(FrameType::Motion, "2009-01-13 10:09:01", true),
            Event(FrameType::Detection, "2009-01-13 10:09:01", true)});
    const auto ticks = [](const QString& time, Ticks later = {}) {
        return ByteWriter().Write<FileTime>(At("2009-01-13 " + time) + later).Data();
    };
    const auto hex = QByteArray::fromHex;

    QByteArray periods;
    for (char kind = 0; kind < 3; ++kind) {
        for (char channel = 0; channel < TestRecorder::kChannels; ++channel) {
            periods += channel + hex("000000") + kind + hex("000000");
            if (channel == kChannel && kind == 0)
                periods += hex("02000000") + ticks("10:00:00") + ticks("10:05:59", 999ms) +
                           ticks("10:07:00") + ticks("10:09:59", 999ms);
            else if (channel == kChannel && kind == 1)
                periods += hex("01000000") + ticks("10:09:00") + ticks("10:09:59", 999ms);
            else
                periods += hex("00000000");
        }
    }
    RawClient raw(recorder.LoginOf());
    EXPECT_EQ(raw.Ask(Command::GetRecTimeList).toHex(), periods.toHex());

    const auto ask = [&](Command command, const QByteArray& values) {
        raw.Send(RawRequest(command, hex("01000000") + values));
        return raw.NextValues(RowOf(command).reply);
    };
    const QByteArray day = hex("d907 0100 0200 0d00");
    EXPECT_EQ(ask(Command::SetAlarmSearch, ticks("10:00:00") + ticks("11:00:00") + hex("00000000")),
              hex("01000000") + day + hex("0a00 0900 0100 0000 01"));
    EXPECT_EQ(ask(Command::SetAlarmSearch, ticks("10:09:30") + ticks("10:09:00") + hex("06000000")),
              hex("00000000"));

    const QByteArray key = ask(Command::GetPlayBackFrame_I, day + hex("0a00 0500 0100 0100"));
    EXPECT_EQ(key.mid(4, 12), hex("02000000") + ticks("10:07:00"));
    EXPECT_EQ(key.left(4), ByteWriter().Write<uint32_t>(key.size() - 20 + 16).Data());
    EXPECT_EQ(ask(Command::GetPlayBackFrame_I, day + hex("0a00 0500 0100 0000")).mid(8, 8),
              ticks("10:05:01"));
    EXPECT_EQ(ask(Command::GetPlayBackFrame_I, day + hex("0a00 0900 0100 0100")), "");
    EXPECT_EQ(ask(Command::GetPlayBackFrame_System, day + hex("0b00 0000 0000 0000")), "");
    EXPECT_EQ(ask(Command::MinClick_Action, hex("01000000") + ticks("10:03:00") + hex("0001")).mid(4, 4),
              hex("07000000"));
}

TEST_F(PlaybackCommandsTest, TheClientReadsWhatTheRecorderItselfWould) {
    Record("2009-01-13 23:59:40", 40, {Event(FrameType::Alarm, "2009-01-14 00:00:05", true)});
    Record("2009-01-14 01:30:00", 2);
    Record("2009-01-20 08:00:00", 2);
    recorder.Connect(client);
    RecordingSource& local = recorder.site->Recordings();
    for (const ReadMode mode : {ReadMode::AllFrames, ReadMode::KeyFrames, ReadMode::KeyFramesBackward}) {
        for (const QString time :
             {"2009-01-01 00:00:00", "2009-01-14 00:00:10", "2009-01-14 00:45:00", "2009-01-21 00:00:00"}) {
            EXPECT_EQ(OffThread([&] { return ReadAll(client.recordings, time, mode); }).join(' '),
                      ReadAll(local, time, mode).join(' '))
                << time.toStdString() << " mode " << int(mode);
        }
    }
    const auto lists = [](RecordingSource& source) {
        return std::pair(
            source.Periods(kChannel, RecordKind::Alarm).value(),
            source.Events(kChannel, At("2009-01-13 00:00:00"), At("2009-01-15 00:00:00"), FrameType::Alarm)
                .value());
    };
    EXPECT_EQ(lists(local).second.size(), 1u);
    EXPECT_TRUE(OffThread([&] { return lists(client.recordings); }) == lists(local));
}

TEST_F(PlaybackCommandsTest, CursorsOfOneChannelLoseNoFrameToEachOtherAndTellOfACutLink) {
    const QString start = "2009-01-13 10:00:00";
    Record(start, 120);
    recorder.Connect(client);
    const QStringList recorded = ReadAll(recorder.site->Recordings(), start, ReadMode::AllFrames);
    const auto paused = client.recordings.OpenCursor(kChannel);
    paused->Seek(At(start), ReadMode::AllFrames);
    QStringList played = OffThread([&] { return ReadFrom(*paused, 43); });

    EXPECT_EQ(OffThread([&] { return ReadAll(client.recordings, start, ReadMode::AllFrames); }), recorded);
    played << OffThread([&] { return ReadFrom(*paused, 200); });
    EXPECT_EQ(played, recorded.first(243));

    ASSERT_TRUE(recorder.site->Server().EnableStreamingServer(false));
    EXPECT_EQ(OffThread([&] { return ReadFrom(*paused); }).last(), "error");
    EXPECT_FALSE(client.recordings.Events(kChannel, At(start), At(start), FrameType::Motion));
}

// What was known of one recorder is not shown for the next, which may be another one.
TEST_F(PlaybackCommandsTest, TheRecordedPeriodsAreAskedForAgainAtEachConnection) {
    Record("2009-01-13 10:00:00", 2);
    recorder.Connect(client);
    const auto periods = [&] {
        return OffThread(
            [&] { return client.recordings.Periods(kChannel, RecordKind::Video).value().size(); });
    };
    ASSERT_EQ(periods(), 1u);
    Record("2009-01-13 12:00:00", 2);
    EXPECT_EQ(periods(), 1u) << "for a minute";
    // A calendar that is read again, as the playback's Refresh does, shows what a recording or a purge
    // has changed since.
    EXPECT_EQ(OffThread([&] {
                  return PeriodCalendar::Load(client.recordings, {kChannel}).Periods(kChannel).size();
              }),
              2u);

    client.control.Disconnect();
    recorder.Connect(client);
    EXPECT_EQ(periods(), 2u);
}

}  // namespace
}  // namespace kelvo::test
