#pragma once

#include <QStringList>
#include <map>

#include "core/storage/format/Names.h"

// Files fetched from a camera's SD card lie in <date>/SD/CHnn, so that they go with their date.
namespace kelvo {
namespace VornStorage {

struct SDFileEntry {
    enum class Kind : uint8_t { Avi = 0, OtherFile = 1, PictureSeries = 2 };

    DateCode date = 0;
    TimeCode time = 0;
    char eventLetter = 0;
    Kind kind = Kind::Avi;
    QStringList pictures;  // the names in a series' folder
};

// An entry that is there already stays.
using SDListing = std::map<SearchUnit, SDFileEntry>;

QString SDFolderPath(const QString& storageFolder, DateCode date);
// With an empty `storageFolder`, the relative path that FindExistingPath takes.
QString SDChannelFolderPath(const QString& storageFolder, DateCode date, int channel);

// Adds the channel's downloads of every date.
void ScanSDFolders(const QString& storageFolder, int channel, SDListing& listing);
// Deletes the downloads that are not later than `last`. False when there were none.
bool PurgeSDFolders(const QString& storageFolder, SearchUnit last);

}  // namespace VornStorage

using VornStorage::SDFileEntry;
using VornStorage::SDListing;

}  // namespace kelvo
