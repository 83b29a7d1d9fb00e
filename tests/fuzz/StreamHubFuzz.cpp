// What a peer sends the streaming server: a login, then commands, frames and uploads, or anything else.
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/streamhub/StreamHub.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/LoopbackPeer.h"

using namespace kelvo;
using namespace kelvo::VORN_NET;

namespace {

constexpr int kPatienceMs = 10000;

struct Server {
    Server() {
        QDir(folder.path()).mkdir("E_Map");
        VORN_M4_ServerSetCheckPasswordCallBack([](const ConnectionId&, const LoginRequest&) { return true; });
        VORN_M4_ServerSetUploadCallBacks([](const ConnectionId&) { return true; },
                                         [](const ConnectionId&, const QString&) {});
        VORN_M4_ServerSetCommandWaitingCallBack([](const ConnectionId& client) {
            SPacket packet;
            while (VORN_M4_ServerReadLastCommand(client, packet))
                VORN_M4_ServerCommandToClient(client, packet);  // an echo, so that answers go out too
        });
        // Ports from this one on, until one is free.
        for (port = uint16_t(33000 + getpid() % 20000);; ++port) {
            VORN_M4_ServerSetNetPort(port, 0);
            try {
                VORN_M4_ServerStart(
                    {.channelCount = 4, .mapFolder = folder.filePath("E_Map"), .loginTimeout = 2s});
                break;
            } catch (const std::runtime_error&) {
            }
        }
    }

    // Its threads must end before the program's statics go.
    ~Server() { VORN_M4_ServerStop(); }

    QTemporaryDir folder;
    uint16_t port = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Server server;
    fuzz::SendAsPeer(server.port, data, size, kPatienceMs);
    // An upload's name comes from the peer: nothing may land beside the map folder.
    fuzz::Expect(
        QDir(server.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
            QStringList{"E_Map"},
        "uploads stay in the map folder");
    return 0;
}
