#pragma once

// The streaming server: it admits logins, fans live frames out to each channel's connections and
// carries commands and files both ways. docs/protocol.md describes the wire.
//
// Set the port and the callbacks, start, then set the connection limit. Every function may be called
// from any thread at any time; while the server is stopped it finds no connection and no channel.

#include <chrono>
#include <functional>

#include "core/protocol/Endpoint.h"
#include "core/protocol/Login.h"
#include "core/protocol/Packet.h"

namespace kelvo::VORN_NET {

// Names one connection. No later connection gets the same id, so a copy may safely outlive it.
struct ConnectionId {
    uint64_t serial = 0;
    int channel = 0;
    Endpoint peer;

    auto operator<=>(const ConnectionId&) const = default;
};

struct ServerStartInfo {
    uint16_t channelCount = 0;
    // Where uploads are stored: "E_Map" in the program's folder.
    QString mapFolder;
    // How long a new connection may take over its login.
    std::chrono::milliseconds loginTimeout = 10s;
};

// No lock of the library is held during a callback, which may call anything here but start and stop.

// The two checks run on the accept thread, one login at a time. Without an IP check every address
// passes; without a password check no login does.
using CheckIPCallBack = std::function<bool(const ConnectionId&)>;
using CheckPasswordCallBack = std::function<bool(const ConnectionId&, const LoginRequest&)>;
// Tells of each login on the accept thread, and of its end exactly once: from within
// VORN_M4_ServerReadLastCommand or VORN_M4_ServerStop, with an empty account.
using ConnectChangingCallback =
    std::function<void(const ConnectionId&, bool connected, const QString& account)>;
// Called on a network thread, once for each thing that VORN_M4_ServerReadLastCommand has to give: a
// packet, or the connection's end.
using CommandWaitingCallBack = std::function<void(const ConnectionId&)>;
// These two run within VORN_M4_ServerReadLastCommand. Without the check no upload is stored.
using CheckUploadCallBack = std::function<bool(const ConnectionId&)>;
using UploadFailedCallBack = std::function<void(const ConnectionId&, const QString& reason)>;
using CapIFrameCallBack = std::function<void(int channel)>;

extern "C" {

// Settings. They take effect at the next start and outlast a stop.

void VORN_M4_ServerSetNetPort(uint16_t port, uint16_t unusedSecondPort);
void VORN_M4_ServerSetCheckIPCallBack(CheckIPCallBack callback);
void VORN_M4_ServerSetCheckPasswordCallBack(CheckPasswordCallBack callback);
void VORN_M4_ServerSetConnectChangingCallback(ConnectChangingCallback callback);
void VORN_M4_ServerSetCommandWaitingCallBack(CommandWaitingCallBack callback);
void VORN_M4_ServerSetUploadCallBacks(CheckUploadCallBack check, UploadFailedCallBack failed);
// Reserved: these two have no effect.
void VORN_M4_ServerSetCapIFrameCallBack(CapIFrameCallBack callback);
void VORN_M4_ServerSetMessage(int first, int second);

// The server.

// Listens on all IPv4 addresses. Throws std::runtime_error, such as "BIND SOCKET_ERROR".
void VORN_M4_ServerStart(const ServerStartInfo& info);
// Sends what the sockets take without waiting, closes every connection and reports its end.
void VORN_M4_ServerStop();
// The limit of logged-in connections, 128 after every start. Raises the descriptor limit to match.
void VORN_M4_ServerSetMaxConnections(int count);
int VORN_M4_ServerGetClientNum();
int VORN_M4_ServerGetNetLibVer();

// Channels.

// Offers a live frame to the channel's connections without waiting for any. Returns how many
// refused it for lack of room.
int VORN_M4_ServerWriteFrame(int channel, const tagFrame& frame);
// Lets each queue of the channel's connections hold `count` + 1 packets; 128 after every start.
void VORN_M4_ServerSetBufNum(int channel, uint16_t count);
int VORN_M4_ServerGetChClientNum(int channel);

// Connections. False means that the connection is unknown, or that its queue is full.

// Mode 0 is the full stream; mode N gives every N-th key frame and no predicted frames.
bool VORN_M4_ServerSetCaptureSwitch(const ConnectionId& client, bool on, int mode);
bool VORN_M4_ServerSetAudioSwitch(const ConnectionId& client, bool on);
// Both queue by the packet's class: commands are sent ahead of waiting frames and files.
bool VORN_M4_ServerCommandToClient(const ConnectionId& client, SPacket packet);
bool VORN_M4_ServerWriteFrameBy_sockaddr(const ConnectionId& client, SPacket packet);
// Queues a command that must not overtake the playback frames queued before it.
bool VORN_M4_ServerCommandBehindFrames(const ConnectionId& client, SPacket packet);
// Drops the waiting playback frames, and the commands queued behind them.
bool VORN_M4_ServerDropPlayback(const ConnectionId& client);
// The number of waiting frames and files; -1 for an unknown connection.
int VORN_M4_ServerCheckStreamQueueSize(const ConnectionId& client);
// Hands out the oldest received packet, uploads first; an upload is stored beforehand. Once the
// connection has ended and all its packets are read, reports the end and forgets the connection.
bool VORN_M4_ServerReadLastCommand(const ConnectionId& client, SPacket& packet);
// Ends a connection after its waiting commands. What it has sent is not handed out any more.
bool VORN_M4_ServerDisconnect(const ConnectionId& client);
}

// Sends one answer or notice. It is lost if the connection has gone.
inline void SendReplyPacket(const ConnectionId& client, const QByteArray& payload) {
    VORN_M4_ServerCommandToClient(client, TransportPacket(payload));
}

}  // namespace kelvo::VORN_NET
