#pragma once

#include <QByteArrayList>

#include "core/protocol/Packet.h"

namespace kelvo::VORN_NET {

inline constexpr char kLoginSucceeded[] = "Ack Login successed";

// What kind of program logs in. A peer may send any other number.
enum class LoginKind : uint32_t { None = 0, FullClient = 1, LightViewer = 2, BrowserViewer = 3 };

// The first packet of every connection.
struct LoginRequest {
    QString channelId;
    QString account;
    QString password;
    LoginKind remoteId = LoginKind::None;
    QString remoteName;  // the program

    bool IsChannelCountQuery() const;
};

// "000", "007", "035"
QString GetChannelId(int channel);

class LoginoutPacket : public TypePacket {
public:
    explicit LoginoutPacket(const LoginRequest& request);
};

// Nothing when the packet is no login request. A missing field is empty.
std::optional<LoginRequest> ReadLoginRequest(const SPacket& packet);

// The server's three answers.
SPacket LoginSuccessPacket();
SPacket LoginRefusalPacket(const QByteArrayList& reasons);
SPacket ChannelCountPacket(const SPacket& query, size_t channelCount);

bool IsLoginSuccess(const SPacket& answer);

}  // namespace kelvo::VORN_NET
