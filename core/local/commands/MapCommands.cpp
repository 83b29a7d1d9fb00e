#include "core/foundation/MapFileNames.h"
#include "core/local/commands/Families.h"

namespace kelvo::VORN_NET {
namespace {

// The file alone is the answer. The reply without values says that there is none.
LocalMaps::FileAnswer SendFilePacket(const CommandCall& call, const QString& name) {
    return [=](const std::optional<QByteArray>& content) {
        if (!content || !VORN_M4_ServerWriteFrameBy_sockaddr(call.From().Client, FramePacket(name, *content)))
            call.Reply();
    };
}

}  // namespace

void ServeMaps(NetCommandFP& service, LocalSite& site) {
    LocalMaps& maps = site.Maps();

    service.On(Command::GetMapXML,
               [&maps](const CommandCall& call) { maps.ReadTreeFile(SendFilePacket(call, kMapTreeName)); });
    service.On<QString>(Command::GetMapImage, [&maps](const CommandCall& call, const QString& name) {
        maps.ReadPictureFile(name, SendFilePacket(call, name));
    });
    for (const Command read : {Command::GetMapXML, Command::GetMapImage})
        service.OnRefusal(read, [](const CommandCall& call) { call.Reply(); });

    // The streaming server stores the file. This comes both before and after it, for one upload.
    service.On(Command::SetMapXML, [&maps](const CommandCall& call) {
        maps.TakeUpload([call, &maps] {
            call.LogRemoteCommand("AckSetMapXML");
            emit maps.TreeReplaced();
        });
    });

    service.On(Command::EnterMapSetup,
               [&maps](const CommandCall& call) { call.Reply(maps.LockFor(call.From().Client)); });
    service.OnRefusal(Command::EnterMapSetup, [](const CommandCall& call) { call.Reply(false); });
    service.On(Command::LeaveMapSetup,
               [&maps](const CommandCall& call) { maps.UnlockFor(call.From().Client); });
    service.OnClientDisconnected([&maps](const Connect_Info& gone) { maps.UnlockFor(gone.Client); });
}

}  // namespace kelvo::VORN_NET
