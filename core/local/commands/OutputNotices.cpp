#include "core/local/commands/Families.h"

#include "core/commands/Access.h"

#include <set>

namespace kelvo::VORN_NET {
namespace {

// Who shows a channel's outputs: the connections that have read them, as their logins may.
struct OutputWatchers {
    std::vector<std::optional<OutputStateBlock>> told;  // per channel, what the last notice told
    std::set<std::pair<ConnectionId, int>> reading;
};

}  // namespace

// A click, a save, another client or the camera may change the outputs: every connection that has read
// them hears of it as soon as the recorder holds it, so that the labels of every client follow without
// waiting for a read of their own. It goes on the connection of the read, in order with the answers to
// the reads and clicks made there.
void NoticeOutputs(NetCommandFP& service, LocalSite& site) {
    auto& watchers = service.Keep<OutputWatchers>();
    watchers.told.resize(size_t(site.ChannelCount()));
    QObject::connect(
        &site.Server(), &StreamingServer::CommandReceived, &service,
        [&watchers, channelCount = site.ChannelCount()](const Connect_Info& from, const QByteArray& payload) {
            const Bytes bytes = AsBytes(payload);
            const std::optional<int> channel = ReadChannel(bytes, channelCount);
            const CommandRow& read = RowOf(Command::GetCameraSet_Output_State);
            if (channel && ReadCommandName(bytes) == read.name && IsAllowed(read, from.Account.Rights))
                watchers.reading.emplace(from.Client, *channel);
        });
    QObject::connect(&site.Server(), &StreamingServer::ClientGone, &service,
                     [&watchers](const Connect_Info& gone) {
                         std::erase_if(watchers.reading,
                                       [&](const auto& reading) { return reading.first == gone.Client; });
                     });
    QObject::connect(&site.Settings(), &SettingsService::CameraChanged, &service,
                     [&site, &watchers](int channel) {
                         if (channel < 0 || channel >= int(watchers.told.size()))
                             return;
                         const OutputStateBlock held = HeldOutputs(site, channel);
                         if (std::exchange(watchers.told[size_t(channel)], held) == held)
                             return;
                         const QByteArray notice =
                             EncodeCommand(CommandKind::Answer, kOutputsNotice, int32_t(channel), held);
                         for (const auto& [client, read] : watchers.reading) {
                             if (read == channel)
                                 SendReplyPacket(client, notice);
                         }
                     });
}

}  // namespace kelvo::VORN_NET
