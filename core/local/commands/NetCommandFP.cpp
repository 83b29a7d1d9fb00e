#include "core/local/commands/NetCommandFP.h"

#include "core/commands/Access.h"

namespace kelvo::VORN_NET {
namespace {

void SendEventOccur(const Connect_Info& to, const ChannelEvent& event) {
    const int32_t kind = event.kind == EventKind::Motion ? 0 : 1;
    SendReplyPacket(to.Client, EncodeCommand(CommandKind::Answer, kEventNotice, int32_t(event.channel), kind,
                                             event.time.ToSystemTime(), event.on));
}

}  // namespace

NetCommandFP::NetCommandFP(const StreamingServer& server, int channelCount, CLogFileManager& logs)
    : channelCount_(channelCount), logs_(logs) {
    connect(&server, &StreamingServer::CommandReceived, this, &NetCommandFP::DispatchClientCommand);
    connect(&server, &StreamingServer::NoticeDue, this, &NetCommandFP::DispatchNotice);
    connect(&server, &StreamingServer::EventNoticeDue, this, SendEventOccur);
    connect(&server, &StreamingServer::ClientGone, this, &NetCommandFP::ClientDisconnected);
}

void NetCommandFP::DispatchClientCommand(const Connect_Info& from, const QByteArray& payload) {
    const CommandRow* row = FindCommand(ReadCommandName(AsBytes(payload)));
    if (!row)
        return;
    const std::optional<int> channel =
        row->NamesChannel() ? ReadChannel(AsBytes(payload), channelCount_) : CommandCall::kNoChannel;
    if (const auto ticket = channel ? TakeTicket(from.Client) : nullptr)
        Dispatch(*row, {*row, from, *channel, logs_, ticket}, AsBytes(payload));
}

void NetCommandFP::DispatchNotice(const Connect_Info& to, const QString& name, int channel) {
    if (const CommandRow* row = FindCommand(name.toStdString()))
        Dispatch(*row, {*row, to, channel, logs_}, AsBytes(EncodeCommand(row->kind, row->name)));
}

std::shared_ptr<void> NetCommandFP::TakeTicket(const ConnectionId& client) {
    auto& open = openRequests_[client];
    if (!open)
        open = std::make_shared<std::atomic<int>>(0);
    if (*open >= kMaxOpenRequests)
        return nullptr;
    ++*open;
    return {open.get(), [open](void*) { --*open; }};
}

void NetCommandFP::ClientDisconnected(const Connect_Info& connection) {
    openRequests_.erase(connection.Client);
    for (const auto& cleanUp : cleanUps_)
        cleanUp(connection);
}

void NetCommandFP::Dispatch(const CommandRow& row, const CommandCall& call, Bytes payload) {
    if (!IsAllowed(row, call.From().Account.Rights)) {
        if (const auto refusal = refusals_.find(row.code); refusal != refusals_.end())
            refusal->second(call);
    } else if (const auto handler = handlers_.find(row.code); handler != handlers_.end()) {
        handler->second(call, payload);
    }
}

}  // namespace kelvo::VORN_NET
