#include "tests/support/RecordedStore.h"

namespace kelvo::test {
namespace {

// "S" for a system frame, else the day and time of each key frame.
QString ReadKeys(RecordingCursor& cursor) {
    QStringList words;
    for (ReadResult read = cursor.Read(); read.frame; read = cursor.Read()) {
        if (read.frame->type == FrameType::System)
            words << "S";
        else if (read.frame->IsKey())
            words << read.frame->time.ToDateTime().toString("d.HH:mm:ss");
    }
    return words.join(' ');
}

TEST(StoreRecordingsTest, ReadsFromTheSoughtKeyFrameAcrossMidnightAndGaps) {
    RecordedStore recorded;
    const Clip clip = MakeClip({.frameRate = 5, .frameCount = 10, .gopLength = 10});
    recorded.Record(0, clip, At("2009-01-13 23:59:57"), 6s);
    recorded.Record(0, clip, At("2009-01-20 08:00:00"), 2s);
    recorded.Record(1, clip, At("2009-01-14 00:30:00"), 2s);

    const struct {
        const char* time;
        ReadMode mode;
        const char* keys;
    } cases[] = {
        {"2009-01-01 00:00:00", ReadMode::AllFrames, "S 13.23:59:57 13.23:59:59 14.00:00:01 20.08:00:00"},
        {"2009-01-13 23:59:59", ReadMode::KeyFrames, "S 13.23:59:59 14.00:00:01 20.08:00:00"},
        {"2009-01-14 00:00:00", ReadMode::AllFrames, "S 13.23:59:59 14.00:00:01 20.08:00:00"},
        {"2009-01-14 00:00:30", ReadMode::AllFrames, "S 20.08:00:00"},
        {"2009-01-20 08:00:30", ReadMode::KeyFrames, ""},
        {"2009-01-20 08:00:00", ReadMode::KeyFramesBackward,
         "S 20.08:00:00 14.00:00:01 13.23:59:59 13.23:59:57"},
        {"2009-01-20 07:59:00", ReadMode::KeyFramesBackward, "S 14.00:00:01 13.23:59:59 13.23:59:57"},
        {"2009-01-14 00:00:00", ReadMode::KeyFramesBackward, "S 13.23:59:59 13.23:59:57"},
        {"2009-01-13 23:59:56", ReadMode::KeyFramesBackward, ""},
    };
    const auto cursor = recorded.recordings.OpenCursor(0);
    for (const auto& [time, mode, keys] : cases) {
        cursor->Seek(At(time), mode);
        EXPECT_EQ(ReadKeys(*cursor), keys) << time;
    }
}

TEST(StoreRecordingsTest, MissesNothingThatIsRecordedWhileItReads) {
    RecordedStore recorded;
    const Clip clip = MakeClip({.frameRate = 5, .frameCount = 10, .gopLength = 10});
    recorded.Record(0, clip, At("2009-01-13 10:00:54"), 2s);
    const auto cursor = recorded.recordings.OpenCursor(0);
    cursor->Seek(At("2009-01-13 10:00:54"), ReadMode::AllFrames);
    recorded.Record(0, clip, At("2009-01-13 10:00:56"), 6s);
    EXPECT_EQ(ReadKeys(*cursor), "S 13.10:00:54 13.10:00:56 13.10:00:58 13.10:01:00");
}

}  // namespace
}  // namespace kelvo::test
