#pragma once

#include "core/config/SystemSettings.h"
#include "core/protocol/CommandTable.h"
#include "core/storage/StorageTypes.h"

namespace kelvo::VORN_NET {

// The system settings travel in blocks. Each holds a whole record, of which only the fields that `Of`
// names count, and knows the requests that read and write it.
template <class Block>
void CopyBlock(const Block& block, system_configure& system) {
    Block::Of(system) = Block::Of(block.system);
}

struct SystemSetBlock {
    static constexpr Command kGet = Command::GetSystemSet;
    static constexpr Command kSet = Command::SetSystemSet;
    system_configure system;

    static auto Of(auto& s) {
        return std::tie(s.SiteName, s.SiteLocation, s.WebServer, s.ServerPort, s.HTTPServer, s.HTTPServerPort,
                        s.RTSPServer, s.RTSPPort, s.SystemLog, s.SensorLog, s.MotionLog, s.UserLog,
                        s.SwitchInterval, s.HideInterval, s.KBLock, s.SchReboot, s.UseEmail, s.AutoRun,
                        s.OverwriteDisk, s.AutoLogout, s.SpareText, s.DateFormat, s.MonitorCount,
                        s.LiveFormMon, s.PlayBackMon, s.EMapMon, s.MultipleLiveMon, s.LoginLive, s.MinLive,
                        s.AutoOpenEnable, s.AutoOpenPlayback, s.AutoOpenEmap, s.AutoOpenMultiLive,
                        s.FullScreen, s.AutoTurn, s.FullScreen2, s.AutoTurn2);
    }
};

// How long recordings are kept, which travels in requests of its own.
struct KeepDaysBlock {
    static constexpr Command kGet = Command::GetKeepVideoDays;
    static constexpr Command kSet = Command::SetKeepVideoDays;
    system_configure system;

    static auto Of(auto& s) { return std::tie(s.KeepVideoDaysEnable, s.KeepVideoDays); }
};

struct MonitorBlock {
    static constexpr Command kGet = Command::GetMultiMonitor;
    static constexpr Command kSet = Command::SetMultiMonitor;
    system_configure system;

    static auto Of(auto& s) { return std::tie(s.MonitorCount, s.LiveFormMon, s.PlayBackMon, s.EMapMon); }
};

struct DateFormatBlock {
    static constexpr Command kGet = Command::GetDateFormat;
    static constexpr Command kSet = Command::SetDateFormat;
    system_configure system;

    static auto Of(auto& s) { return std::tie(s.DateFormat); }
};

struct AboutBlock {
    static constexpr Command kGet = Command::GetServerAbout;
    system_configure system;

    static auto Of(auto& s) {
        return std::tie(s.About.ProductName, s.About.Type, s.About.Version, s.About.Company, s.About.WebSite,
                        s.About.Summary);
    }
};

template <class Block>
requires MaybeConst<Block, SystemSetBlock> || MaybeConst<Block, KeepDaysBlock> ||
    MaybeConst<Block, MonitorBlock> || MaybeConst<Block, DateFormatBlock> || MaybeConst<Block, AboutBlock>
void Fields(auto& io, Block& block) {
    std::apply(io, Block::Of(block.system));
}

struct RebootBlock {
    static constexpr Command kGet = Command::GetSchedualReboot;
    static constexpr Command kSet = Command::SetSchedualReboot;
    system_configure system;

    static auto Of(auto& s) { return std::tie(s.Reboot); }
};

void Fields(auto& io, MaybeConst<RebootBlock> auto& block) {
    for (auto& day : block.system.Reboot)
        io(day.hour);
    for (auto& day : block.system.Reboot)
        io(day.minute);
    for (auto& day : block.system.Reboot)
        io(day.enabled);
}

struct EmailBlock {
    static constexpr Command kGet = Command::GetEmailProperty;
    static constexpr Command kSet = Command::SetEmailProperty;
    system_configure system;

    static auto Account(auto& s) {
        return std::tie(s.RebootNotify, s.EventNotify, s.UserID, s.SMTPServerHost, s.SMTPVerify, s.SMTPSSL,
                        s.SMTPAccount, s.SMTPPassword, s.Port);
    }
    static auto Of(auto& s) { return std::tuple_cat(Account(s), std::tie(s.ContactList)); }
};

void Fields(auto& io, MaybeConst<contact_property> auto& contact) {
    io(contact.From, contact.To, contact.Subject, contact.Content, contact.AttachImg, contact.SendInterval,
       contact.ListEnable);
}

void Fields(auto& io, MaybeConst<EmailBlock> auto& block) {
    std::apply(io, EmailBlock::Account(block.system));
    io(Counted(block.system.ContactList));
}

// Of "AckDiskInformation", the one answer in tagged values.
struct DiskBlock {
    std::vector<FolderInfo> folders;
};

// A field that travels behind a tag, as another type than its own.
template <class Wire, class T>
void TaggedAs(auto& io, T& field) {
    auto wire = Wire(field);
    io(Tagged(wire));
    if constexpr (!std::is_const_v<T>)
        field = T(wire);
}

void TaggedList(auto& io, auto& list, auto fields) {
    auto count = uint32_t(list.size());
    io(Tagged(count));
    io.Repeat(count, list, fields);
}

void Fields(auto& io, MaybeConst<DiskBlock> auto& block) {
    TaggedList(io, block.folders, [&](auto& folder) {
        io(Tagged(folder.readOnly));
        for (auto* bytes : {&folder.limit, &folder.free, &folder.used, &folder.reserve})
            TaggedAs<int64_t>(io, *bytes);
        io(Tagged(folder.path));
        TaggedList(io, folder.allowedChannels, [&](auto& number) { TaggedAs<uint32_t>(io, number); });
    });
}

}  // namespace kelvo::VORN_NET
