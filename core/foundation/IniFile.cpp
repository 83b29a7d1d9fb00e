#include "core/foundation/IniFile.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QStringDecoder>

#include "core/platform/Folders.h"

namespace kelvo {
namespace {

bool SameName(QStringView a, QStringView b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString OneLine(QString text) {
    return text.replace('\r', ' ').replace('\n', ' ').trimmed();
}

QByteArray ToUtf8(const QByteArray& text) {
    QStringDecoder decode(QStringConverter::encodingForData(text).value_or(QStringConverter::Utf8));
    return QString(decode(text)).toUtf8();
}

CSimpleIniCaseA::TNamesDepend InFileOrder(CSimpleIniCaseA::TNamesDepend names) {
    names.sort(CSimpleIniCaseA::Entry::LoadOrder());
    return names;
}

}  // namespace

IniFile IniFile::Load(const QString& path) {
    return Parse(ReadFile(path).value_or(QByteArray()));
}

// The parser matches case, so that keys which differ only in case all arrive: language files have them.
IniFile IniFile::Parse(const QByteArray& text) {
    CSimpleIniCaseA parser(/*utf8=*/true, /*repeatedKeys=*/true);
    parser.LoadData(ToUtf8(text).toStdString());

    IniFile ini;
    CSimpleIniCaseA::TNamesDepend sections, keys;
    parser.GetAllSections(sections);
    for (const auto& section : InFileOrder(sections)) {
        QList<Entry>& entries = ini.SectionToWrite(section.pItem).entries;
        parser.GetAllKeys(section.pItem, keys);
        for (const auto& key : InFileOrder(keys))
            entries.append(Entry{key.pItem, parser.GetValue(section.pItem, key.pItem, "")});
    }
    return ini;
}

IniFile IniFile::LoadAll(const QStringList& paths) {
    IniFile merged;
    for (const QString& path : paths) {
        for (const Section& section : Load(path).sections_)
            merged.SectionToWrite(section.name).entries += section.entries;
    }
    return merged;
}

IniFile IniFile::LoadResource(const QString& folder, const QString& name) {
    return LoadAll(FindResources(folder, name));
}

Status IniFile::Save(const QString& path, FileAccess access) const {
    return WriteFileAtomically(path, ToText(), access);
}

QByteArray IniFile::ToText() const {
    QString text;
    for (const Section& section : sections_) {
        text += '[' + section.name + "]\r\n";
        for (const Entry& entry : section.entries)
            text += entry.key + '=' + entry.value + "\r\n";
    }
    return text.toUtf8();
}

QStringList IniFile::Sections() const {
    QStringList names;
    for (const Section& section : sections_)
        names << section.name;
    return names;
}

QStringList IniFile::KeysOf(const QString& section) const {
    QStringList keys;
    for (const Entry& entry : Entries(section)) {
        if (!keys.contains(entry.key, Qt::CaseInsensitive))
            keys << entry.key;
    }
    return keys;
}

QList<IniFile::Entry> IniFile::Entries(const QString& section) const {
    const Section* found = FindSection(section);
    return found ? found->entries : QList<Entry>();
}

bool IniFile::HasSection(const QString& section) const {
    return FindSection(section);
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    const Entry* entry = FindEntry(section, key);
    return entry ? entry->value : fallback;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
    return ParseInteger(ReadString(section, key)).value_or(fallback);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
    return ReadInteger(section, key, fallback) != 0;
}

std::optional<int> IniFile::ParseInteger(const QString& text) {
    bool ok = false;
    const int value = text.startsWith("0x", Qt::CaseInsensitive) ? int(text.toUInt(&ok, 16))
                      : text.startsWith('$')                     ? int(text.mid(1).toUInt(&ok, 16))
                                                                 : text.toInt(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    QList<Entry>& entries = SectionToWrite(section).entries;
    const auto found =
        std::ranges::find_if(entries, [&](const Entry& entry) { return SameName(entry.key, key); });
    if (found == entries.end())
        entries.append(Entry{OneLine(key), OneLine(value)});
    else
        found->value = OneLine(value);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteInteger(section, key, value);
}

void IniFile::EraseSection(const QString& section) {
    sections_.removeIf([&](const Section& candidate) { return SameName(candidate.name, section); });
}

const IniFile::Section* IniFile::FindSection(const QString& name) const {
    const auto found =
        std::ranges::find_if(sections_, [&](const Section& s) { return SameName(s.name, name); });
    return found == sections_.end() ? nullptr : &*found;
}

const IniFile::Entry* IniFile::FindEntry(const QString& section, const QString& key) const {
    if (const Section* found = FindSection(section)) {
        for (const Entry& entry : found->entries) {
            if (SameName(entry.key, key))
                return &entry;
        }
    }
    return nullptr;
}

IniFile::Section& IniFile::SectionToWrite(const QString& name) {
    for (Section& section : sections_) {
        if (SameName(section.name, name))
            return section;
    }
    return sections_.emplace_back(Section{OneLine(name)});
}

}  // namespace kelvo
