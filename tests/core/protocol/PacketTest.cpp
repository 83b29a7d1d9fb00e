#include "core/protocol/Packet.h"

#include "core/protocol/CommandPayload.h"
#include "core/protocol/Login.h"
#include "core/protocol/SPacketSpliter.h"

namespace kelvo::test {
namespace {

using namespace VORN_NET;

QByteArray Hex(const char* digits) {
    return QByteArray::fromHex(digits);
}

TEST(Packet, HasTheBytesOfTheWire) {
    const FramePtr frame = FrameFactor::CreateFrame(FrameType::Key, {0x0102030405060708}, AsBytes("abc"));
    const std::pair<SPacket, QByteArray> cases[] = {
        {TypePacket(), "Vorn" + Hex("10000000 0000 0000 00000000 ffffffff ffffffff")},
        {TransportPacket(EncodeCommand(CommandKind::Get, "GetMaxChannels")),
         "Vorn" + Hex("21000000 0100 0100 01000000 03000000 04000000 67 0e00") + "GetMaxChannels"},
        {FramePacket(*frame, PacketKind::PlaybackFrame),
         "Vorn" + Hex("23000000 0100 0100 01000000 02000000 06000000") +
             Hex("13000000 02000000 0807060504030201") + "abc"},
        {FramePacket("a.bmp", "xy"), "Vorn" + Hex("27000000 0100 0100 01000000 05000000 04000000") +
                                         Hex("02000000 00000000 0000000000000000") + "a.bmpxy"},
        {LoginoutPacket({"007", "Zoë", "p", LoginKind::LightViewer, "v"}),
         "Vorn" + Hex("80000000 0100 0100 01000000 01000000 01000000") +
             "<CHANNELID>007</CHANNELID><ACCOUNT>Zo\xC3\xAB</ACCOUNT><PWD>p</PWD><REMOTEID>" +
             Hex("02000000") + "</REMOTEID><REMOTENAME>v</REMOTENAME>"},
    };
    for (const auto& [packet, wire] : cases)
        EXPECT_EQ(packet.Wire(), wire);
    EXPECT_EQ(ToByteArray(ReadFrame(cases[2].first)->Record()), ToByteArray(frame->Record()));
}

TEST(Packet, TooShortForAFieldHasNoSuchField) {
    const SPacket cut(TransportPacket("payload").Wire().first(23));
    EXPECT_EQ(cut.Class(), PacketClass::NotSet);
    EXPECT_TRUE(cut.Payload().empty());
    EXPECT_EQ(ReadFrame(TransportPacket(QByteArray(15, 'x'), PacketClass::Frame)), nullptr);
    EXPECT_FALSE(CounterPacket().WriteAt(14, uint32_t(1)));
}

TEST(Login, FieldsAreFoundInAnyOrderAndShape) {
    const auto read = [](const QByteArray& payload) {
        return ReadLoginRequest(TransportPacket(payload, PacketClass::Login, PacketKind(2))).value();
    };
    const LoginRequest request =
        read("<PWD>p</PWD><ACCOUNT>open<REMOTEID>\1\2\3</REMOTEID></CHANNELID><CHANNELID>to the end");
    EXPECT_EQ(request.password, "p");
    EXPECT_EQ(request.account, "");
    EXPECT_EQ(request.remoteId, LoginKind(0x030201));
    EXPECT_EQ(request.channelId, "to the end");
    EXPECT_TRUE(read("<REMOTEID>1</REMOTEID>").IsChannelCountQuery());
}

TEST(Splitter, FindsEveryPacketHoweverTheBytesArrive) {
    const QByteArray first = TransportPacket("holds the magic Vorn").Wire();
    const QByteArray empty = SPacket().Wire();
    const QByteArray last = TransportPacket("last").Wire();
    const QByteArray stream =
        "garbage, long enough for a header: Vor" + first + empty + "VVo" + last + last.chopped(2);

    for (qsizetype step = 1; step <= stream.size(); ++step) {
        SPacketSpliter splitter;
        QByteArrayList found;
        for (qsizetype at = 0; at < stream.size(); at += step) {
            splitter.Append(AsBytes(stream.mid(at, step)));
            while (const auto packet = splitter.Split())
                found << packet->Wire();
            ASSERT_FALSE(splitter.IsOversized()) << step;
        }
        ASSERT_EQ(found, QByteArrayList({first, empty, last})) << step;
    }
}

TEST(Splitter, BoundsTheAnnouncedLength) {
    for (const auto& [length, oversized] :
         {std::pair(0x3FFFFF8u, false), {0x3FFFFF9u, true}, {0xFFFFFFF8u, true}}) {
        SPacketSpliter splitter;
        splitter.Append(AsBytes("Vorn" + ByteWriter().Write<uint32_t>(length).WriteZeros(16).Data()));
        EXPECT_FALSE(splitter.Split()) << length;
        EXPECT_EQ(splitter.IsOversized(), oversized) << length;
    }
}

}  // namespace
}  // namespace kelvo::test
