#include "core/storage/StorageInfoFile.h"

#include "core/foundation/IniFile.h"

namespace kelvo::VornStorage {
namespace {

constexpr char kFileName[] = "/StorageInfo.ini";
constexpr char kDefaultFolder[] = "/Record";
constexpr uint64_t kMegabyte = 1 << 20;

QString SectionName(size_t index) {
    return QString("Folder %1").arg(index + 1);
}

// "1&2&5". The list ends at the first item that is no number.
std::vector<int> ParseChannels(const QString& text) {
    std::vector<int> channels;
    for (const QByteArray& item : text.toLatin1().split('&')) {
        const auto channel = int(std::strtol(item.constData(), nullptr, 10));
        if (channel == 0)
            break;
        channels.push_back(channel);
    }
    return channels;
}

QString FormatChannels(const std::vector<int>& channels) {
    QStringList items;
    for (const int channel : channels)
        items << QString::number(channel);
    return items.join('&');
}

FolderInfo ReadFolder(const IniFile& ini, const QString& section, int channelCount) {
    FolderInfo folder = FolderInfo::ForAllChannels(ini.ReadString(section, "Path"), channelCount);
    folder.limit = uint64_t(std::max(ini.ReadInteger(section, "Limit"), 0)) * kMegabyte;
    folder.readOnly = ini.ReadBool(section, "ReadOnly", true);
    if (const QString channels = ini.ReadString(section, "AllowedCh"); !channels.isEmpty())
        folder.allowedChannels = ParseChannels(channels);
    return folder;
}

}  // namespace

std::vector<FolderInfo> LoadFolders(const QString& programFolder, int channelCount) {
    const IniFile ini = IniFile::Load(programFolder + kFileName);
    std::vector<FolderInfo> folders;
    while (ini.HasSection(SectionName(folders.size())))
        folders.push_back(ReadFolder(ini, SectionName(folders.size()), channelCount));
    if (folders.empty())
        folders.push_back(FolderInfo::ForAllChannels(programFolder + kDefaultFolder, channelCount));
    return folders;
}

Status SaveFolders(const QString& programFolder, const std::vector<FolderInfo>& folders) {
    IniFile ini = IniFile::Load(programFolder + kFileName);
    size_t index = 0;
    for (const FolderInfo& folder : folders) {
        const QString section = SectionName(index++);
        ini.WriteString(section, "Path", folder.path);
        ini.WriteInteger(section, "Limit", int(std::min<uint64_t>(folder.limit / kMegabyte, INT32_MAX)));
        ini.WriteBool(section, "ReadOnly", folder.readOnly);
        ini.WriteString(section, "AllowedCh", FormatChannels(folder.allowedChannels));
    }
    while (ini.HasSection(SectionName(index)))
        ini.EraseSection(SectionName(index++));
    return ini.Save(programFolder + kFileName);
}

}  // namespace kelvo::VornStorage
