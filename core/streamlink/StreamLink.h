#pragma once

// The streaming client: each handle is one connection to a recorder. The library logs in, passes
// frames to a callback, queues commands both ways and stores the map files that were asked for.
// It does not reconnect: whoever sees a connection end stops it and starts a new one.
//
// Every function may be called from any thread.

#include <functional>

#include "core/protocol/Endpoint.h"
#include "core/protocol/Login.h"
#include "core/protocol/Packet.h"

namespace kelvo::VORN_NET {

// Never 0, and never given out twice.
using ClientHandle = int;

enum class ClientState {
    NotConnected = -1,  // no such handle
    ServerClosed = 0,
    Connecting = 1,
    Connected = 2,  // and logged in
    ClosedByError = 3,
    ClosedNormally = 4,  // by VORN_M4_ClientStop
    ConnectFailed = 5,
    Rejected = 6,  // the login was refused, or the server is full
};

struct tagCLIENT_VIDEOINFO {
    int channel = 0;
    Endpoint recorder;
    QString user;
    QString password;
    LoginKind loginKind = LoginKind::FullClient;
    QString programName;
    // Where received files are stored: "E_Map" in the program's folder.
    QString mapFolder;
};

// All are optional. They run on the library's one network thread and must return soon; they may
// call anything here but VORN_M4_ClientCleanup.
struct ClientCallbacks {
    // Live and playback frames; see ReadFrame().
    std::function<void(int channel, const SPacket& packet)> onFrame;
    // Once for each packet that VORN_M4_ClientReadLastCommandPacketByHandle has to give.
    std::function<void(ClientHandle)> onCommandWaiting;
    std::function<void(ClientHandle, ClientState)> onStateChanged;
    // A file that was asked for arrived and could not be stored. Its answer follows all the same.
    std::function<void(const QString& reason)> onFileFailed;
};

// Calls come in pairs and may nest. The last clean-up stops all connections and the network thread.
void VORN_M4_ClientStartup();
void VORN_M4_ClientCleanup();

// Connects and logs in, in the background. Returns 0 if the library is not started.
ClientHandle VORN_M4_ClientStart(const tagCLIENT_VIDEOINFO& info, ClientCallbacks callbacks = {});
// Sends what the socket takes without waiting, and closes. Waits for a callback in progress; none
// follows.
void VORN_M4_ClientStop(ClientHandle handle);
ClientState VORN_M4_ClientGetState(ClientHandle handle);

// Queues a command or a file. False unless logged in, and while too many packets wait.
bool VORN_M4_ClientCommandPackettoServerByHandle(ClientHandle handle, SPacket packet);
// The oldest received command. The first is the login answer; a stored file shows as
// "AckGetMapXML" or "AckMapImage".
std::optional<SPacket> VORN_M4_ClientReadLastCommandPacketByHandle(ClientHandle handle);

inline bool SendCommandPacket(ClientHandle handle, const QByteArray& payload) {
    return VORN_M4_ClientCommandPackettoServerByHandle(handle, TransportPacket(payload));
}

}  // namespace kelvo::VORN_NET
