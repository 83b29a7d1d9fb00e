#include "core/commands/SystemBlocks.h"
#include "core/local/commands/Families.h"
#include "core/site/SettingsChecks.h"

namespace kelvo::VORN_NET {
namespace {

// The answer shows the saves that were asked for before it.
template <class Block>
void ServeRead(NetCommandFP& service, LocalSite& site, Command command = Block::kGet) {
    service.On(command, [&site](const CommandCall& call) {
        site.Settings().AfterSaves([&site, call] { call.Reply(Block{*site.Store().System()}); });
    });
}

bool EndsConnections(const system_configure& stored, const system_configure& edited) {
    return edited.WebServer != stored.WebServer || edited.ServerPort != stored.ServerPort;
}

// A save is acknowledged when it has succeeded, unless nobody would be left to hear of it.
template <class Block>
void ServeWrite(NetCommandFP& service, LocalSite& site) {
    service.On<Block>(Block::kSet, [&site](const CommandCall& call, const Block& block) {
        const auto edit = [block](system_configure& system) {
            CopyBlock(block, system);
            system.RTSPServer = false;
        };
        const auto stored = site.Store().System();
        system_configure edited = *stored;
        edit(edited);
        const bool answersFirst = EndsConnections(*stored, edited) && CheckSystem(*stored, edited);
        if (answersFirst)
            call.Reply();
        site.Settings().ApplyRemoteSystem(edit, [=](const Status& saved) {
            if (saved && !answersFirst)
                call.Reply();
        });
    });
}

template <class... Blocks>
void ServeBlocks(NetCommandFP& service, LocalSite& site) {
    (ServeRead<Blocks>(service, site), ...);
    (ServeWrite<Blocks>(service, site), ...);
}

}  // namespace

void ServeSystem(NetCommandFP& service, LocalSite& site) {
    ServeBlocks<SystemSetBlock, KeepDaysBlock, RebootBlock, EmailBlock, MonitorBlock, DateFormatBlock>(
        service, site);
    ServeRead<SystemSetBlock>(service, site, Command::ServerReqRefreshSystemSet);
    ServeRead<AboutBlock>(service, site);
    // The sizes of four lists that are always empty.
    service.On(Command::GetExportLogInfo,
               [](const CommandCall& call) { call.Reply(std::array<int32_t, 4>{}); });
}

void ServeDisks(NetCommandFP& service, LocalSite& site) {
    service.On(Command::GetDiskInformation, [&site](const CommandCall& call) {
        site.Settings().LoadFolders([call](const auto& folders) {
            if (folders)
                call.Reply(DiskBlock{*folders});
        });
    });
    // Folders are set up at the recorder alone.
    for (const Command command : {Command::SetDiskInformation, Command::GetDiskIsBusy})
        service.On(command, [](const CommandCall&) {});
}

}  // namespace kelvo::VORN_NET
