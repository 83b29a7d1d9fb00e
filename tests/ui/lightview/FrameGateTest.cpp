#include "ui/lightview/FrameGate.h"

namespace kelvo::test {
namespace {

FramePtr Frame(FrameType type, int second = 0) {
    return FrameFactor::CreateFrame(type, FileTime::From(QDate(2026, 1, 1), QTime(12, 0, second)));
}

FramePtr System(VideoCodec codec, int width = 640, int height = 480) {
    return StreamInfo{.codec = codec, .width = width, .height = height}.ToFrame({});
}

class FrameGateTest : public testing::Test {
protected:
    FrameGateTest() {
        gate.SetAccess(0, true);
        gate.SetShown(0, true);
        EXPECT_TRUE(gate.Admit(0, *System(VideoCodec::H264)));
    }

    FrameGate gate{2};
};

TEST_F(FrameGateTest, StartsAtAKeyFrameAndWaitsForOneAgainAfterEachGap) {
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Predicted)));
    EXPECT_TRUE(gate.Admit(0, *Frame(FrameType::Key)));
    EXPECT_TRUE(gate.Admit(0, *Frame(FrameType::Predicted)));

    gate.SetWindowHidden(true);
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Key)));
    EXPECT_TRUE(gate.Admit(0, *System(VideoCodec::H264)));  // what describes the stream goes on
    gate.SetWindowHidden(false);
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Predicted)));
    EXPECT_TRUE(gate.Admit(0, *Frame(FrameType::Key)));

    gate.SetShown(0, false);
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Key)));
    gate.SetShown(0, true);
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Bidirectional)));
    EXPECT_TRUE(gate.Admit(0, *Frame(FrameType::Key)));

    gate.SetOverloaded(true);
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Predicted)));
    EXPECT_TRUE(gate.Admit(0, *Frame(FrameType::Key)));
}

TEST_F(FrameGateTest, MotionJpegResumesAtANewSecondAndOverloadedShowsOneASecond) {
    ASSERT_TRUE(gate.Admit(0, *System(VideoCodec::MotionJpeg)));
    EXPECT_TRUE(gate.Admit(0, *Frame(FrameType::Key, 1)));
    gate.SetOverloaded(true);
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Key, 1)));
    EXPECT_TRUE(gate.Admit(0, *Frame(FrameType::Key, 2)));
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Key, 2)));
}

TEST_F(FrameGateTest, OnlyTheWatchedChannelIsHeardAndAHiddenCameraShowsNothing) {
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Audio)));
    gate.SetAudible(0);
    EXPECT_TRUE(gate.Admit(0, *Frame(FrameType::Audio)));
    gate.SetOverloaded(true);
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Audio)));
    gate.SetOverloaded(false);

    EXPECT_TRUE(gate.Admit(0, *Frame(FrameType::Key)));
    gate.SetHiddenCamera(0, true);
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Key)));
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Audio)));
    EXPECT_TRUE(gate.Admit(0, *System(VideoCodec::H264)));
    gate.SetHiddenCamera(0, false);
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Predicted)));
    EXPECT_TRUE(gate.Admit(0, *Frame(FrameType::Key)));
}

TEST_F(FrameGateTest, DropsWhatComesForNoChannelOrDescribesNoPicture) {
    EXPECT_FALSE(gate.Admit(1, *System(VideoCodec::H264)));  // no access
    EXPECT_FALSE(gate.Admit(2, *Frame(FrameType::Key)));
    EXPECT_FALSE(gate.Admit(-1, *Frame(FrameType::Key)));
    EXPECT_FALSE(gate.Admit(0, *System(VideoCodec::H264, 0, 480)));
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::System)));  // too short for a stream's description
    EXPECT_FALSE(gate.Admit(0, *Frame(FrameType::Motion)));
}

}  // namespace
}  // namespace kelvo::test
