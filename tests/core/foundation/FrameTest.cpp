#include "core/foundation/Frame.h"

#include "core/foundation/StreamInfo.h"
#include "tests/support/Clips.h"

namespace kelvo::test {
namespace {

TEST(Frame, IsOneBlockOfHeadDataAndZeroTail) {
    const FramePtr frame = FrameFactor::CreateFrame(FrameType::Audio, {0x0102030405060708}, AsBytes("abc"));
    EXPECT_EQ(ToByteArray({frame->Record().data(), frame->length + 8}).toHex(' '),
              "13 00 00 00 05 00 00 00 08 07 06 05 04 03 02 01 61 62 63 00 00 00 00 00 00 00 00");

    ByteReader reader(frame->Record());
    EXPECT_EQ(ToByteArray(FrameFactor::ReadFrame(reader)->Record()), ToByteArray(frame->Record()));
}

TEST(Frame, RecordWithAFalseLengthIsRefused) {
    for (const uint32_t length : {0u, 15u, 21u, 0xFFFFFFFFu}) {
        const QByteArray record = ByteWriter().Write<uint32_t>(length).WriteZeros(16).Data();
        ByteReader reader(AsBytes(record));
        EXPECT_EQ(FrameFactor::ReadFrame(reader), nullptr) << length;
        EXPECT_FALSE(reader.Ok()) << length;
    }
}

TEST(StreamInfo, HasTheStoredLayoutAndDistrustsItsSize) {
    StreamInfo info{1, VideoCodec::H264, 704, -480, 25.0, {AudioType::MuLaw, 0, 8000, 64000, 256}};
    EXPECT_EQ(ToByteArray(info.ToFrame({})->Data()).toHex(),
              "0100000005000000c002000020feffff0000000000003940"
              "0100000000000000401f000000fa00000001000000000000");
    EXPECT_EQ(StreamInfo::From(*info.ToFrame({})), info);
    EXPECT_EQ(info.PictureSize(), QSize(704, 480));

    info.width = INT32_MIN;
    EXPECT_TRUE(info.PictureSize().isEmpty());
    EXPECT_FALSE(StreamInfo::From(*FrameFactor::CreateFrame(FrameType::System, {}, size_t(47))));
}

TEST(Clips, HaveTheAskedFramesInEveryCodec) {
    for (const VideoCodec codec : {VideoCodec::H264, VideoCodec::Mpeg4, VideoCodec::MotionJpeg}) {
        const Clip clip = MakeClip({.codec = codec, .frameCount = 20, .gopLength = 10});
        EXPECT_EQ(clip.frames.size(), 20u);
        EXPECT_EQ(std::ranges::count_if(clip.frames, &tagFrame::IsKey),
                  codec == VideoCodec::MotionJpeg ? 20 : 2);
    }
}

}  // namespace
}  // namespace kelvo::test
