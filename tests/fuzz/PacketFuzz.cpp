// A connection's received bytes, as the server and the clients cut and read them.
#include "core/protocol/CommandPayload.h"
#include "core/protocol/Login.h"
#include "core/protocol/MapFile.h"
#include "core/protocol/SPacketSpliter.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;
using namespace kelvo::VORN_NET;

namespace {

void ReadPacket(const SPacket& packet) {
    fuzz::Expect(packet.Wire().startsWith(SPacket::kMagic), "a cut packet begins with the magic");
    const std::optional<uint64_t> size = AnnouncedPacketSize(AsBytes(packet.Wire()));
    fuzz::Expect(size && *size == uint64_t(packet.Wire().size()), "a cut packet is as long as it says");
    IsValidPacketHeader(packet);
    IsValidPacketType(packet);
    if (const MutableFramePtr frame = ReadFrame(packet))
        fuzz::Expect(frame->Data().size() <= size_t(packet.Wire().size()), "a frame lies inside its packet");
    if (const std::optional<LoginRequest> login = ReadLoginRequest(packet))
        login->IsChannelCountQuery();
    if (const std::optional<MapFile> file = ReadMapFile(packet))
        fuzz::Expect(file->content.size() <= packet.Wire().size(), "a file lies inside its packet");
    const Bytes payload = packet.Payload();
    ReadCommandName(payload);
    IsAnswer(payload);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes arrive in two pieces, cut where the first byte says.
    const Bytes bytes(data, size);
    const size_t cut = size ? std::min<size_t>(data[0], size) : 0;
    SPacketSpliter spliter;
    spliter.Append(bytes.first(cut));
    while (const std::optional<SPacket> packet = spliter.Split())
        ReadPacket(*packet);
    spliter.Append(bytes.subspan(cut));
    while (const std::optional<SPacket> packet = spliter.Split())
        ReadPacket(*packet);
    spliter.IsOversized();
    return 0;
}
