// The settings files of a program's folder, whatever a user, an old version or a full disk left in them.
// Each part of an input is one file; loading must neither crash nor loop, and what is read and written
// again must read back the same.
#include <QTemporaryDir>

#include "core/config/PtzCommandSet.h"
#include "core/config/files/CameraFile.h"
#include "core/config/files/DataTable.h"
#include "core/config/files/DetectFile.h"
#include "core/config/files/ScheduleFile.h"
#include "core/config/files/SplitLayoutFile.h"
#include "core/config/files/SystemFile.h"
#include "core/config/files/UserFile.h"
#include "core/foundation/IniFile.h"
#include "core/foundation/LogFileManager.h"
#include "core/storage/StorageInfoFile.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;

namespace {

constexpr int kChannels = 4;
const char* const kFiles[] = {"GeneralCamera.xml",  "SystemConfig.xml",    "EMailList.xml",
                              "UserGroup.xml",      "CertainSchedual.xml", "DetectConfig.ini",
                              "ScreenSplitSet.ini", "PTZ_TC_Config.ini",   "StorageInfo.ini"};

void CheckIni(const QByteArray& text) {
    const IniFile ini = IniFile::Parse(text);
    const QByteArray written = ini.ToText();
    const QByteArray again = IniFile::Parse(written).ToText();
    if (again != written)
        std::fprintf(stderr, "Written:\n%s\nRead back and written:\n%s\n",
                     written.toPercentEncoding(" =[]").constData(),
                     again.toPercentEncoding(" =[]").constData());
    fuzz::Expect(again == written, "an INI file reads back the same");
}

// Once written, a table reads back as it was written. A row's attribute that no column declares is
// dropped by the first write.
void CheckTable(const QByteArray& xml) {
    const std::optional<DataTable> table = DataTable::FromXml(QString::fromUtf8(xml));
    if (!table)
        return;
    const QByteArray written = table->ToXml();
    const std::optional<DataTable> again = DataTable::FromXml(QString::fromUtf8(written));
    fuzz::Expect(again && again->ToXml() == written, "a settings table reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayList parts = fuzz::Parts(data, size, std::size(kFiles));
    for (const QByteArray& part : parts) {
        CheckIni(part);
        CheckTable(part);
    }

    QTemporaryDir folder;
    for (size_t i = 0; i < std::size(kFiles); ++i) {
        QFile file(folder.filePath(kFiles[i]));
        fuzz::Expect(parts[i].isEmpty() ||
                         (file.open(QIODevice::WriteOnly) && file.write(parts[i]) == parts[i].size()),
                     "the files can be written");
    }
    CLogFileManager logs;
    const SettingsFolder settings(folder.path(), logs);
    CameraList cameras(kChannels);
    (void)CameraFile(settings).Load(cameras);
    LoadDetectFile(settings, cameras);
    system_configure system;
    (void)SystemFile(settings).Load(system);
    UserTable users;
    (void)UserFile(settings).Load(users, [] { return QString("admin"); });
    CertainSchedules schedules;
    (void)ScheduleFile(settings, SystemClock()).Load(schedules);
    SplitLayoutList layouts;
    (void)SplitLayoutFile(folder.path(), SplitRules::Recorder(kChannels))
        .ReadScreenSplitSet({1024, 768}, layouts);
    LoadTCConfig(folder.path());
    VornStorage::LoadFolders(folder.path(), kChannels);
    return 0;
}
