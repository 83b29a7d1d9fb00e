// The values of a command, read into each block that a request or an answer carries.
#include "core/commands/CameraBlocks.h"
#include "core/commands/DetectionBlocks.h"
#include "core/commands/LiveBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/commands/PerChannel.h"
#include "core/commands/PlaybackBlocks.h"
#include "core/commands/ReportBlocks.h"
#include "core/commands/SystemBlocks.h"
#include "core/commands/UserTableBlock.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;
using namespace kelvo::VORN_NET;

namespace {

constexpr int kChannels = 16;

// Read as the two ends read them, into a block sized for the channels. What is read must be written so
// that it reads back the same.
template <class Block>
void ReadBlock(Bytes payload) {
    const auto read = ReadValues<Block>(payload, false, kChannels);
    if (!read)
        return;
    const QByteArray written = EncodeCommand(CommandKind::Set, "Fuzz", std::get<0>(*read));
    const auto again = ReadValues<Block>(AsBytes(written), false, kChannels);
    fuzz::Expect(again.has_value(), "a written block reads back");
    fuzz::Expect(EncodeCommand(CommandKind::Set, "Fuzz", std::get<0>(*again)) == written,
                 "a block reads back the same");
}

template <class... Blocks>
struct BlockList {
    static void Read(uint8_t choice, Bytes payload) {
        constexpr void (*readers[])(Bytes) = {&ReadBlock<Blocks>...};
        readers[choice % sizeof...(Blocks)](payload);
    }
};

using AllBlocks =
    BlockList<SystemSetBlock, MonitorBlock, DateFormatBlock, AboutBlock, RebootBlock, EmailBlock, DiskBlock,
              GeneralBlock, MaskBlock, ScheduleBlock, MotionBlock, PtzBlock, RefreshBlock, ChoiceBlock,
              DeviceDetectBlock, DetectionBlock, ChannelActionsBlock, AlarmActionsBlock, ChannelStatusBlock,
              OutputBlock, PlayVideoRequest, AlarmSearchRequest, AlarmSearchResults, FrameBlock,
              RecordPeriodTable, ReportListBlock, ServerResourceBlock, UserTableBlock, PerChannel<uint8_t>>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the block; the rest are the values behind a request's name.
    const QByteArray payload = EncodeCommand(CommandKind::Set, "Fuzz") +
                               QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    AllBlocks::Read(data[0], AsBytes(payload));
    return 0;
}
