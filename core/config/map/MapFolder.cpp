#include "core/config/map/MapFolder.h"

#include <QDateTime>
#include <QDir>
#include <cstdio>

#include "core/foundation/IniFile.h"
#include "core/foundation/MapFileNames.h"
#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

Status Write(const QString& path, const QByteArray& content) {
    const QString folder = QFileInfo(path).path();
    return QDir().mkpath(folder) ? WriteFileAtomically(path, content) : Status::LastError(folder);
}

int NormalisedSaveTime(int hours) {
    if (hours < 0 || hours > MapSettings::kLongestSaveTime)
        return MapSettings::kLongestSaveTime;
    return hours < MapSettings::kHoursADay ? hours : hours - hours % MapSettings::kHoursADay;
}

}  // namespace

MapFolder::MapFolder(const QString& programFolder) : folder_(programFolder + '/' + kMapFolder + '/') {}

QString MapFolder::TreePath() const {
    return folder_ + kMapTreeName;
}

QString MapFolder::ReceivedTreePath() const {
    return folder_ + kReceivedMapTreeName;
}

QString MapFolder::PicturePath(const QString& name) const {
    return IsPlainFileName(name) ? folder_ + kMapPictureFolder + '/' + name : QString();
}

QString MapFolder::SettingsPath() const {
    return folder_ + "MapConfig.ini";
}

Status MapFolder::SaveTree(const MapTree& tree) const {
    PictureCodes codes;
    for (const MapId id : tree.Walk()) {
        if (const QString& name = tree[id].picture; !name.isEmpty() && !codes.contains(name))
            codes[name] = FileMD5Code(PicturePath(name));
    }
    return Write(TreePath(), MapTreeToXml(tree, codes));
}

Status MapFolder::SavePicture(const QString& name, const QByteArray& content) const {
    return IsPlainFileName(name) ? Write(PicturePath(name), content) : Status::Failure("Invalid file name");
}

Status MapFolder::AdoptReceivedTree() const {
    const QString received = ReceivedTreePath();
    if (!QFile::exists(received))
        return Status::Ok();
    if (!ParsePictureCodes(ReadFile(received).value_or(QByteArray()))) {
        QFile::remove(received);
        return DamagedFile(received);
    }
    const bool isRenamed =
        std::rename(QFile::encodeName(received).data(), QFile::encodeName(TreePath()).data()) == 0;
    return isRenamed ? Status::Ok() : Status::LastError(TreePath());
}

Status MapFolder::PromoteMapTreeBackup() const {
    const QFileInfo received(ReceivedTreePath());
    const QFileInfo tree(TreePath());
    if (received.exists() && tree.exists() && received.lastModified() <= tree.lastModified())
        QFile::remove(received.filePath());
    return AdoptReceivedTree();
}

MapSettings MapFolder::LoadSettings() const {
    const MapSettings defaults;
    if (!QFile::exists(SettingsPath()))
        (void)SaveSettings(defaults);  // they hold without the file too
    const IniFile file = IniFile::Load(SettingsPath());
    return {NormalisedSaveTime(file.ReadInteger("SaveTime", "Time", defaults.saveTime)),
            file.ReadBool("AutoPlayBack", "AutoPlay", defaults.autoPlay)};
}

Status MapFolder::SaveSettings(const MapSettings& settings) const {
    IniFile file = IniFile::Load(SettingsPath());
    file.WriteInteger("SaveTime", "Time", settings.saveTime);
    file.WriteBool("AutoPlayBack", "AutoPlay", settings.autoPlay);
    return Write(SettingsPath(), file.ToText());
}

Status DamagedFile(const QString& path) {
    return Status::Failure(path + ' ' + Translate("is damaged or cannot be read."));
}

}  // namespace kelvo
