#include "core/commands/UserTableBlock.h"
#include "core/config/users/UserTableEditor.h"
#include "core/foundation/BackgroundWork.h"
#include "core/local/commands/Families.h"

namespace kelvo::VORN_NET {
namespace {

// Who may edit the table gets all passwords, since a save sends them back.
UserTableBlock TableFor(const CommandCall& call, UserTable table) {
    for (User_Group& row : table) {
        if (!call.Has(Right::Setting) && !row.IsGroup() && row.User != call.From().Account.User)
            row.Password.clear();
    }
    return {std::move(table)};
}

// Reads and saves share one worker, so that an answer shows the saves that were asked for before it.
void ServeUserTable(NetCommandFP& service, LocalSite& site) {
    BackgroundWork& work = service.Keep<BackgroundWork>();
    for (const Command command : {Command::GetUserGroup, Command::ServerReqRefreshUserGroup}) {
        service.On(command, [&](const CommandCall& call) {
            work.Run([&site] { return site.Accounts().Table(); },
                     [call](UserTable table) { call.Reply(TableFor(call, std::move(table))); });
        });
    }
    // The answer goes first: the new table may throw its sender off.
    service.On<UserTableBlock>(
        Command::SetUserGroup, [&](const CommandCall& call, const UserTableBlock& block) {
            if (CheckUserTable(block.rows).has_value())
                return;
            call.Reply();
            work.Run([&site, block] { return site.Accounts().ApplyRemoteUserGroups(block.rows); },
                     [&site, call](const Status& saved) {
                         if (!saved)
                             site.Logs().WriteLog(LogKind::System, saved.Message());
                     });
        });
}

}  // namespace

void ServeUsers(NetCommandFP& service, LocalSite& site) {
    ServeUserTable(service, site);
    service.On(Command::GetServerCurrentUser,
               [&site](const CommandCall& call) { call.Reply(site.CurrentUser().User); });
    service.On(Command::SetEventStart,
               [&site](const CommandCall&) { site.Server().SetRemoteEventSwitch(true); });
    service.On(Command::SetEventStop,
               [&site](const CommandCall&) { site.Server().SetRemoteEventSwitch(false); });
}

}  // namespace kelvo::VORN_NET
