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
    // The answer goes out once the new table is in force, so that a login after it meets the new
    // passwords, and before anybody is thrown off, since the new table may throw off its sender.
    service.On<UserTableBlock>(
        Command::SetUserGroup, [&](const CommandCall& call, const UserTableBlock& block) {
            if (CheckUserTable(block.rows).has_value())
                return;
            work.Run(
                [&site, block, call] {
                    return site.Accounts().ApplyRemoteUserGroups(block.rows, [&call] { call.Reply(); });
                },
                [&site](const Status& saved) {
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
