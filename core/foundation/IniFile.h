#pragma once

#include <QStringList>
#include <optional>

#include "core/platform/Files.h"

namespace kelvo {

// An INI text in memory. Order is kept, names match without case or outer blanks, and of two equal
// keys the first counts. Reads UTF-8 and, by its mark, UTF-16; writes UTF-8 with CR LF.
class IniFile {
public:
    struct Entry {
        QString key;
        QString value;
    };

    // A file that cannot be read is empty.
    static IniFile Load(const QString& path);
    static IniFile Parse(const QByteArray& text);
    // The files, the stronger first, overriding the weaker key by key.
    static IniFile LoadAll(const QStringList& paths);
    // The files of FindResources, the stronger overriding the weaker key by key.
    static IniFile LoadResource(const QString& folder, const QString& name);

    Status Save(const QString& path, FileAccess access = FileAccess::Normal) const;
    QByteArray ToText() const;

    QStringList Sections() const;
    QStringList KeysOf(const QString& section) const;
    // Every line of a section, also those whose keys repeat.
    QList<Entry> Entries(const QString& section) const;
    bool HasSection(const QString& section) const;

    QString ReadString(const QString& section, const QString& key, const QString& fallback = {}) const;
    int ReadInteger(const QString& section, const QString& key, int fallback = 0) const;
    bool ReadBool(const QString& section, const QString& key, bool fallback = false) const;
    // Decimal, or hexadecimal after "0x" or "$".
    static std::optional<int> ParseInteger(const QString& text);

    // A known key changes in place, a new key or section goes last. Line ends become blanks.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void EraseSection(const QString& section);

private:
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    const Section* FindSection(const QString& name) const;
    const Entry* FindEntry(const QString& section, const QString& key) const;
    Section& SectionToWrite(const QString& name);

    QList<Section> sections_;
};

}  // namespace kelvo
