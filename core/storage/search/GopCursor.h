#pragma once

#include <QStringList>
#include <memory>

#include "core/storage/format/DataFileIndex.h"

namespace kelvo::VornStorage {

// Gives the GOPs of a channel in one storage folder's data file, also in one that is being written.
class IndexSource {
public:
    virtual ~IndexSource() = default;
    virtual std::vector<GOPIndexField> FindDataFile(const QString& folder, SearchUnit unit,
                                                    uint16_t channel) = 0;
};

// A position among the GOPs of one channel, in one time order over all folders. It holds the entries
// of one minute at a time. A move that fails leaves it where it was.
class GopCursor {
public:
    // For each minute, the storage folders that have a data file of it.
    using Files = std::map<SearchUnit, QStringList>;

    struct Range {
        FileTime start;
        FileTime stop;
    };

    struct Place {
        QString path;
        GOPIndexField field;

        bool operator==(const Place& other) const {
            return field.offset == other.field.offset && path == other.path;
        }
    };

    struct Entry {
        FileTime time;
        Place gop;
        std::optional<Place> system;  // the system GOP in force for it, in its own file
    };

    // With `trim`, GOPs that start after the range are left out; those before it, once SeekFirst has run.
    GopCursor(std::shared_ptr<IndexSource> source, uint16_t channel, Files files, std::optional<Range> trim);
    GopCursor(const GopCursor&) = delete;

    bool SeekFirst();
    bool SeekLast();
    // To the last GOP of `time`'s minute that does not start later, else to the next there is, else the last.
    bool SeekTime(FileTime time);
    bool Next();
    bool Previous();

    // After a successful move.
    const Entry& Current() const { return entries_[position_]; }
    // The system GOPs of this minute and the two beside it.
    std::vector<Place> SystemGOPsNearby() const;

private:
    std::vector<Entry> Load(const Files::value_type& minute) const;
    std::vector<Entry> LoadFile(const QString& folder, SearchUnit unit) const;
    bool ReloadIfGrown();
    bool Enter(Files::const_iterator minute);
    bool EnterFirstFrom(Files::const_iterator minute);
    bool EnterLastBefore(Files::const_iterator minute);

    const std::shared_ptr<IndexSource> source_;
    const uint16_t channel_;
    const Files files_;
    const std::optional<Range> trim_;
    bool trimStart_ = false;
    Files::const_iterator minute_ = files_.end();
    std::vector<Entry> entries_;
    size_t position_ = 0;
};

}  // namespace kelvo::VornStorage
