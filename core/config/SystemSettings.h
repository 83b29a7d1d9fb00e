#pragma once

#include <QString>
#include <tuple>
#include <vector>

#include "core/config/RecordFields.h"
#include "core/config/SplitLayout.h"
#include "core/foundation/Product.h"
#include "core/foundation/RebootPlan.h"

namespace kelvo {

// An entry of the e-mail list: a message with its own sender, recipient and rules.
struct contact_property {
    static constexpr int kMaxLineLength = 60;  // From, To, Subject

    QString From;
    QString To;  // empty: never sent
    QString Subject;
    QString Content;
    bool AttachImg = false;
    int SendInterval = 0;  // the least seconds between two mails
    bool ListEnable = false;

    bool operator==(const contact_property&) const = default;
};

// What the About window shows. It comes from the skin.
struct AboutTexts {
    QString ProductName;
    QString Type;
    QString Version;
    QString Company;
    QString WebSite;
    QString Summary;

    bool operator==(const AboutTexts&) const = default;
};

// All settings that belong to no camera, with the values of a new installation.
struct system_configure {
    static constexpr int kMaxSiteNameLength = 128;
    static constexpr int kMaxSiteLocationLength = 256;
    static constexpr int kMaxMailFieldLength = 60;  // UserID, SMTPServerHost, SMTPAccount

    QString SiteName = kProductTitle;
    QString SiteLocation;

    // Servers
    bool WebServer = false;  // the streaming server for remote clients
    int ServerPort = 2222;
    bool HTTPServer = false;  // the built-in web server
    int HTTPServerPort = 80;
    bool RTSPServer = false;  // there is no such server: false after every load
    int RTSPPort = 554;

    // Logs
    bool SystemLog = true;
    bool SensorLog = false;
    bool MotionLog = true;
    bool UserLog = false;

    // Live windows. A name that ends in 2 is for the second monitor's.
    SplitLayoutList SplitList;  // LayoutOfKind finds a split button's layout and tour
    int InitSplit = 0;          // at start: the split button, counted from 0
    int InitSplit2 = 0;
    int NSplit = 2;          // choice of the large square layout, 0 to 3
    int SwitchInterval = 3;  // seconds between the pages of auto-turn
    int HideInterval = 5;    // seconds until the cursor is hidden in full screen
    int DateFormat = 0;      // see FormatDateTimeBySetting
    bool KBLock = false;
    int AutoLogout = 0;

    // Monitors, by index
    int MonitorCount = 0;  // the machine's; not stored
    int LiveFormMon = 0;
    int PlayBackMon = 0;
    int EMapMon = 0;
    int MultipleLiveMon = 1;

    // Video store
    bool OverwriteDisk = true;
    bool KeepVideoDaysEnable = false;
    int KeepVideoDays = 0;

    bool SchReboot = false;
    RebootPlan Reboot{};

    // E-mail
    bool UseEmail = false;
    QString SMTPServerHost;
    int Port = 25;
    bool SMTPVerify = false;  // the server needs a login
    bool SMTPSSL = false;
    QString SMTPAccount;
    QString SMTPPassword;
    std::vector<contact_property> ContactList;

    // Start-up
    bool AutoRun = false;  // start with the desktop; not stored
    bool LoginLive = false;
    bool MinLive = false;
    bool AutoOpenEnable = false;
    bool AutoOpenPlayback = false;
    bool AutoOpenEmap = false;
    bool AutoOpenMultiLive = false;
    bool FullScreen = false;
    bool AutoTurn = false;
    bool FullScreen2 = false;
    bool AutoTurn2 = false;

    // Nothing acts on these, but files or remote clients carry them.
    bool AudioAlert = false;
    bool SoundRec = false;
    bool RebootNotify = false;
    bool EventNotify = true;
    QString UserID;
    QString SpareText;  // not stored

    AboutTexts About;  // not stored

    int SendMailListSize() const { return int(ContactList.size()); }
    bool operator==(const system_configure&) const = default;
};

template <>
struct FieldsOf<contact_property> {
    static auto Of(auto& c) {
        return std::tie(c.From, c.To, c.Subject, c.Content, c.AttachImg, c.SendInterval, c.ListEnable);
    }
};
static_assert(ListsEveryField<contact_property>);

template <>
struct FieldsOf<RebootTime> {
    static auto Of(auto& time) { return std::tie(time.enabled, time.hour, time.minute); }
};
static_assert(ListsEveryField<RebootTime>);

template <>
struct FieldsOf<AboutTexts> {
    static auto Of(auto& a) {
        return std::tie(a.ProductName, a.Type, a.Version, a.Company, a.WebSite, a.Summary);
    }
};
static_assert(ListsEveryField<AboutTexts>);

// A merge of two operators' edits takes each of these on its own. The split layouts go as one value: one
// layout given to a button takes it from another.
template <>
struct FieldsOf<system_configure> {
    static auto Of(auto& s) {
        return std::tie(s.SiteName, s.SiteLocation, s.WebServer, s.ServerPort, s.HTTPServer, s.HTTPServerPort,
                        s.RTSPServer, s.RTSPPort, s.SystemLog, s.SensorLog, s.MotionLog, s.UserLog,
                        s.SplitList, s.InitSplit, s.InitSplit2, s.NSplit, s.SwitchInterval, s.HideInterval,
                        s.DateFormat, s.KBLock, s.AutoLogout, s.MonitorCount, s.LiveFormMon, s.PlayBackMon,
                        s.EMapMon, s.MultipleLiveMon, s.OverwriteDisk, s.KeepVideoDaysEnable, s.KeepVideoDays,
                        s.SchReboot, s.Reboot, s.UseEmail, s.SMTPServerHost, s.Port, s.SMTPVerify, s.SMTPSSL,
                        s.SMTPAccount, s.SMTPPassword, s.ContactList, s.AutoRun, s.LoginLive, s.MinLive,
                        s.AutoOpenEnable, s.AutoOpenPlayback, s.AutoOpenEmap, s.AutoOpenMultiLive,
                        s.FullScreen, s.AutoTurn, s.FullScreen2, s.AutoTurn2, s.AudioAlert, s.SoundRec,
                        s.RebootNotify, s.EventNotify, s.UserID, s.SpareText, s.About);
    }
};
static_assert(ListsEveryField<system_configure>);

}  // namespace kelvo
