#include "core/config/files/SystemFile.h"

namespace kelvo {
namespace {

using namespace field;

constexpr int kMaxContacts = 10'000;  // so that a damaged count cannot exhaust the memory
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Older versions kept the tours here. The columns stay for them; ScreenSplitSet.ini has the tours.
constexpr std::pair<const char*, int> kTourColumnWidths[] = {
    {"Split36", 2880}, {"Split16", 1280}, {"Split9", 720}, {"Split4", 320}, {"Split1", 80}};

Fields ContactFields(contact_property& contact) {
    return {
        String("From", contact_property::kMaxLineLength, contact.From),
        String("To", contact_property::kMaxLineLength, contact.To),
        String("Subject", contact_property::kMaxLineLength, contact.Subject),
        Memo("Content", contact.Content),
        Flag("AttachImg", contact.AttachImg),
        Number("SendInterval", contact.SendInterval),
        Flag("ListEnable", contact.ListEnable).Added(kTrue),
    };
}

Fields ContactDeclaration(contact_property&& any) {
    return ContactFields(any);
}

// The one row of SystemConfig.xml.
struct SystemRow {
    system_configure settings;
    int contactCount = settings.SendMailListSize();
    contact_property oldContact;  // older versions had this one in place of the list

    Fields Bind(const Vorn4blowfish& cipher) {
        Fields fields = SiteFields();
        fields += TourFields();
        fields += OptionFields();
        fields += RebootFields();
        fields += MailFields(cipher);
        fields += DisplayFields();
        return fields;
    }

    Fields SiteFields() {
        return {
            String("SiteName", system_configure::kMaxSiteNameLength, settings.SiteName),
            String("SiteLocation", system_configure::kMaxSiteLocationLength, settings.SiteLocation),
            Flag("WebServer", settings.WebServer),
            Number("ServerPort", settings.ServerPort).Added("2222"),
            Flag("HTTPServer", settings.HTTPServer).Added(kFalse),
            Number("HTTPServerPort", settings.HTTPServerPort).Added("80"),
            Flag("RTSPServer", settings.RTSPServer).Added(kFalse),
            Number("RTSPPort", settings.RTSPPort).Added("554"),
            Flag("SystemLog", settings.SystemLog),
            Flag("SensorLog", settings.SensorLog),
            Flag("MotionLog", settings.MotionLog),
            Flag("UserLog", settings.UserLog),
        };
    }

    // Nothing reads these, so a file that lacks one is none the worse.
    static Fields TourFields() {
        Fields fields = {UnusedNumber("SplitMultiDataAmount").Added("2"),
                         UnusedString("SplitMultiDataStream", 1280).Added("")};
        for (const auto& [name, width] : kTourColumnWidths) {
            fields.push_back(UnusedNumber(QString(name) + "DataAmount").Added(""));
            fields.push_back(UnusedString(QString(name) + "DataStream", width).Added(""));
        }
        return fields;
    }

    Fields OptionFields() {
        return {
            Number("InitSplit", settings.InitSplit),
            Number("InitSplit2", settings.InitSplit2).Added("0"),
            Number("SwitchInterval", settings.SwitchInterval),
            Number("HideInterval", settings.HideInterval),
            Number("NSplit", settings.NSplit).Added("0"),
            Flag("KBLock", settings.KBLock),
            Flag("AudioAlert", settings.AudioAlert),
            Flag("SchReboot", settings.SchReboot).Added(kFalse),
            Flag("SoundRec", settings.SoundRec),
            Flag("UseEmail", settings.UseEmail),
            Flag("OverwriteDisk", settings.OverwriteDisk),
            Number("AutoLogout", settings.AutoLogout),
        };
    }

    Fields RebootFields() {
        Fields fields;
        for (int day = 0; RebootTime & time : settings.Reboot) {
            const QString name = kDayNames[day++];
            fields += {Flag(name, time.enabled), Number(name + "Hour", time.hour),
                       Number(name + "Min", time.minute)};
        }
        return fields;
    }

    Fields MailFields(const Vorn4blowfish& cipher) {
        constexpr int kWidth = system_configure::kMaxMailFieldLength;
        Fields fields = {
            Flag("RebootNotify", settings.RebootNotify),
            Flag("EventNotify", settings.EventNotify),
            String("UserID", kWidth, settings.UserID).Added(""),
            String("SMTPServerHost", kWidth, settings.SMTPServerHost).Added(""),
            Flag("SMTPVerify", settings.SMTPVerify).Added(kFalse),
            Flag("SMTPSSL", settings.SMTPSSL).Added(kFalse),
            String("SMTPAccount", kWidth, settings.SMTPAccount).Added(""),
            Secret("SMTPPassword", settings.SMTPPassword, cipher).Added(""),
            Number("Port", settings.Port),
        };
        for (Field& old : ContactFields(oldContact))
            fields.push_back(std::move(old).ReadOnly());
        fields.push_back(Number("SendMailListSize", contactCount).Added("1"));
        return fields;
    }

    Fields DisplayFields() {
        return {
            Number("DateFormat", settings.DateFormat).Added("0"),
            Number("LiveFormMon", settings.LiveFormMon).Added("0"),
            Number("PlayBackMon", settings.PlayBackMon).Added("0"),
            Number("EMapMon", settings.EMapMon).Added("0"),
            Number("MultipleLiveMon", settings.MultipleLiveMon).Added("1"),
            Flag("KeepVideoDaysEnable", settings.KeepVideoDaysEnable).Added(kFalse),
            Number("KeepVideoDays", settings.KeepVideoDays).Added("7"),
            Flag("LoginLive", settings.LoginLive).Added(kFalse),
            Flag("MinLive", settings.MinLive).Added(kFalse),
            Flag("AutoOpenEnable", settings.AutoOpenEnable).Added(kFalse),
            Flag("AutoOpenPlayback", settings.AutoOpenPlayback).Added(kFalse),
            Flag("AutoOpenEmap", settings.AutoOpenEmap).Added(kFalse),
            Flag("AutoOpenMultiLive", settings.AutoOpenMultiLive).Added(kFalse),
            Flag("FullScreen", settings.FullScreen).Added(kFalse),
            Flag("AutoTurn", settings.AutoTurn).Added(kFalse),
            Flag("FullScreen2", settings.FullScreen2).Added(kFalse),
            Flag("AutoTurn2", settings.AutoTurn2).Added(kFalse),
        };
    }

    Status CheckContactCount() const {
        if (contactCount < 0 || contactCount > kMaxContacts)
            return Status::Failure("SendMailListSize is out of range.");
        return Status::Ok();
    }

    // Into the first row, which is added when there is none.
    Status WriteTo(DataTable& table, const Vorn4blowfish& cipher) {
        if (Status counted = CheckContactCount(); !counted)
            return counted;
        return table.RowCount() == 0 ? table.Append(Bind(cipher)) : table.Write(0, Bind(cipher));
    }

    // Every file that this class writes has its row, so one without it is damaged.
    ReadStatus ReadFrom(const DataTable& table, const Vorn4blowfish& cipher) {
        if (table.RowCount() == 0)
            return Status::Failure("it has no row");
        const ReadStatus read = table.Read(0, Bind(cipher));
        return read ? CheckContactCount() : read;
    }
};

// As many as `contacts` has: further rows are ignored, and contacts without a row are empty.
ReadStatus ReadContacts(const DataTable& table, std::vector<contact_property>& contacts) {
    std::ranges::fill(contacts, contact_property());
    for (int row = 0; row < std::min<int>(table.RowCount(), contacts.size()); ++row) {
        if (ReadStatus read = table.Read(row, ContactFields(contacts[row])); !read)
            return read;
    }
    return Status::Ok();
}

}  // namespace

SystemFile::SystemFile(const SettingsFolder& folder)
    : cipher_(folder.Cipher()),
      file_(folder, "SystemConfig.xml", SystemRow().Bind(cipher_)),
      contactFile_(folder, "EMailList.xml", ContactDeclaration({})) {}

Status SystemFile::Load(system_configure& settings) {
    SystemRow row{settings};
    const auto read = [&](const DataTable& table) { return row.ReadFrom(table, cipher_); };
    const auto seed = [&](DataTable& table) { return SystemRow().WriteTo(table, cipher_); };
    if (Status loaded = file_.Load(read, seed); !loaded)
        return loaded;
    settings = row.settings;
    settings.ContactList.assign(row.contactCount, row.oldContact);
    if (row.contactCount > 0 && !contactFile_.Exists())  // the old contact serves until the next save
        return Status::Ok();
    return contactFile_.Load([&](DataTable& table) { return ReadContacts(table, settings.ContactList); });
}

Status SystemFile::Save(const system_configure& settings) {
    DataTable table = file_.Table();
    if (Status written = SystemRow{settings}.WriteTo(table, cipher_); !written)
        return written;
    DataTable contacts = contactFile_.EmptyTable();
    for (contact_property contact : settings.ContactList) {
        if (Status added = contacts.Append(ContactFields(contact)); !added)
            return added;
    }
    const Status saved = contactFile_.Save(contacts);
    return saved ? file_.Save(table) : saved;
}

}  // namespace kelvo
