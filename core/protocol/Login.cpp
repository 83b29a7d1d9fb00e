#include "core/protocol/Login.h"

#include "core/protocol/CommandPayload.h"

namespace kelvo::VORN_NET {
namespace {

struct Tag {
    QByteArray Opening() const { return '<' + QByteArray(name) + '>'; }
    QByteArray Closing() const { return "</" + QByteArray(name) + '>'; }
    QByteArray Around(const QByteArray& value) const { return Opening() + value + Closing(); }

    // When the closing tag comes first, the value runs to the end.
    QByteArray ValueIn(const QByteArray& payload) const {
        const qsizetype opening = payload.indexOf(Opening());
        const qsizetype closing = payload.indexOf(Closing());
        if (opening < 0 || closing < 0)
            return {};
        const qsizetype start = opening + Opening().size();
        return closing < start ? payload.sliced(start) : payload.sliced(start, closing - start);
    }

    const char* name;
};

constexpr Tag kChannelId{"CHANNELID"};
constexpr Tag kAccount{"ACCOUNT"};
constexpr Tag kPassword{"PWD"};
constexpr Tag kRemoteId{"REMOTEID"};
constexpr Tag kRemoteName{"REMOTENAME"};

constexpr char kRefusalLetter = 'f';

QByteArray LoginFields(const LoginRequest& request) {
    return kChannelId.Around(request.channelId.toUtf8()) + kAccount.Around(request.account.toUtf8()) +
           kPassword.Around(request.password.toUtf8()) +
           kRemoteId.Around(ByteWriter().Write<LoginKind>(request.remoteId).Data()) +
           kRemoteName.Around(request.remoteName.toUtf8());
}

SPacket LoginAnswer(const QByteArray& payload) {
    return TransportPacket(payload, PacketClass::Login, PacketKind::Login);
}

}  // namespace

bool LoginRequest::IsChannelCountQuery() const {
    return channelId.isEmpty() && account.isEmpty() && password.isEmpty() && remoteName.isEmpty();
}

QString GetChannelId(int channel) {
    return QString::asprintf("%03d", channel);
}

LoginoutPacket::LoginoutPacket(const LoginRequest& request)
    : TypePacket(PacketClass::Login, PacketKind::Login) {
    Append(AsBytes(LoginFields(request)));
}

std::optional<LoginRequest> ReadLoginRequest(const SPacket& packet) {
    if (!IsValidPacketType(packet) || packet.Class() != PacketClass::Login ||
        packet.Kind() < PacketKind::Login)
        return std::nullopt;
    const QByteArray payload = ToByteArray(packet.Payload());
    const auto text = [&](Tag tag) { return QString::fromUtf8(QByteArrayView(tag.ValueIn(payload))); };
    const QByteArray remoteId = kRemoteId.ValueIn(payload).leftJustified(sizeof(LoginKind), '\0');
    return LoginRequest{text(kChannelId), text(kAccount), text(kPassword),
                        ByteReader(AsBytes(remoteId)).Read<LoginKind>(), text(kRemoteName)};
}

SPacket LoginSuccessPacket() {
    return LoginAnswer(EncodeCommand(CommandKind::Answer, kLoginSucceeded));
}

SPacket LoginRefusalPacket(const QByteArrayList& reasons) {
    return LoginAnswer(kRefusalLetter + reasons.join(kRefusalLetter));
}

// The answer is the query itself, with new fields in place of the old or behind whatever else it held.
SPacket ChannelCountPacket(const SPacket& query, size_t channelCount) {
    const QByteArray payload = ToByteArray(query.Payload());
    const bool hasFields = std::ranges::any_of(std::array{kChannelId, kAccount, kPassword},
                                               [&](Tag tag) { return payload.contains(tag.Opening()); });
    SPacket answer = hasFields ? SPacket(query.Wire().first(SPacket::kHeaderSize)) : query;
    answer.WriteAt(SPacket::kHeaderSize - sizeof(PacketKind), PacketKind::ChannelCount);
    answer.Append(AsBytes(LoginFields({.channelId = QString::number(channelCount)})));
    return answer;
}

bool IsLoginSuccess(const SPacket& answer) {
    return answer.Class() == PacketClass::Login && IsAnswer(answer.Payload()) &&
           ReadCommandName(answer.Payload()) == kLoginSucceeded;
}

}  // namespace kelvo::VORN_NET
