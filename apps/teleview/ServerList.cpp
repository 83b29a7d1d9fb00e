#include "apps/teleview/ServerList.h"

#include "core/foundation/IniFile.h"

namespace kelvo::teleview {
namespace {

constexpr char kSectionPrefix[] = "SERVER INFO ";
constexpr int kHighestPort = 65535;

QString SectionOf(int index) {
    return kSectionPrefix + QString::number(index);
}

bool IsPort(int port) {
    return port > 0 && port <= kHighestPort;
}

ServerConnect Read(const IniFile& file, const QString& section) {
    return {file.ReadString(section, "Name"), file.ReadString(section, "IP"),
            file.ReadInteger(section, "Port")};
}

// Sections that hold no usable entry are skipped, so the n-th entry need not be in the n-th section.
QStringList ServerSections(const IniFile& file) {
    QStringList sections;
    for (int index = 0; file.HasSection(SectionOf(index)); ++index)
        sections << SectionOf(index);
    return sections;
}

}  // namespace

std::optional<Text> CheckServer(const ServerConnect& server) {
    if (server.Name.isEmpty())
        return Text::ServerNameIsEmpty;
    if (server.IP.isEmpty())
        return Text::IpIsEmpty;
    if (!IsPort(server.Port))
        return Text::PortIsInvalid;
    return std::nullopt;
}

std::vector<ServerConnect> ServerList::Load() const {
    const IniFile file = IniFile::Load(path_);
    std::vector<ServerConnect> servers;
    for (const QString& section : ServerSections(file)) {
        const ServerConnect server = Read(file, section);
        if (!server.IP.isEmpty() && IsPort(server.Port))
            servers.push_back(server);
    }
    return servers;
}

Status ServerList::Save(const std::vector<ServerConnect>& servers) const {
    IniFile file = IniFile::Load(path_);
    for (const QString& section : file.Sections()) {
        if (section.startsWith(kSectionPrefix, Qt::CaseInsensitive))
            file.EraseSection(section);
    }
    for (int index = 0; index < std::ssize(servers); ++index) {
        file.WriteString(SectionOf(index), "Name", servers[index].Name);
        file.WriteString(SectionOf(index), "IP", servers[index].IP);
        file.WriteInteger(SectionOf(index), "Port", servers[index].Port);
    }
    return file.Save(path_);
}

bool ServerList::IsChanged(const std::vector<ServerConnect>& servers) const {
    const IniFile file = IniFile::Load(path_);
    const QStringList sections = ServerSections(file);
    if (sections.size() != std::ssize(servers))
        return true;
    for (int index = 0; index < std::ssize(servers); ++index) {
        if (Read(file, sections[index]) != servers[index])
            return true;
    }
    return std::ranges::count_if(file.Sections(), [](const QString& section) {
               return section.startsWith(kSectionPrefix, Qt::CaseInsensitive);
           }) != sections.size();
}

}  // namespace kelvo::teleview
