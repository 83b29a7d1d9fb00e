#include "core/storage/CardDownloads.h"

#include <QDir>
#include <QRegularExpression>

#include "core/platform/Files.h"

namespace kelvo::VornStorage {
namespace {

QFileInfoList Entries(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// "120000M.avi" for a file, "120000M" for a series of pictures. The pictures are left out.
std::optional<SDFileEntry> ParseDownload(const QFileInfo& item, DateCode date) {
    static const QRegularExpression kPattern(R"(\A([0-9]{6})(.)(?:\.(.+))?\z)");
    const QRegularExpressionMatch match = kPattern.match(item.fileName());
    const QString extension = match.captured(3);
    if (!match.hasMatch() || item.isDir() != extension.isEmpty())
        return std::nullopt;

    using Kind = SDFileEntry::Kind;
    const Kind kind = item.isDir() ? Kind::PictureSeries : extension == "avi" ? Kind::Avi : Kind::OtherFile;
    return SDFileEntry{date, match.captured(1).toUInt(), match.captured(2).front().toLatin1(), kind};
}

QStringList ListSnapshotFiles(const QString& folder) {
    static const QRegularExpression kPattern(R"(\A[0-9]{6}_[0-9]+\.jpg\z)",
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList names = QDir(folder).entryList(QDir::Files).filter(kPattern);
    // By time, then by sequence number: _9 comes before _10.
    std::ranges::sort(names, {}, [](const QString& name) {
        return std::tuple(name.section('_', 0, 0), name.size(), name);
    });
    return names;
}

// False when nothing was deleted.
bool PurgeSDChannelFolder(const QString& folder, SearchUnit last) {
    bool kept = false;
    bool deleted = false;
    for (const QFileInfo& item : Entries(folder)) {
        const std::optional<SDFileEntry> download = ParseDownload(item, last.date);
        if (download && download->time > last.time)
            kept = true;
        else if (download)
            deleted |= DeleteFolderTree(item.filePath()) || QFile::remove(item.filePath());
    }
    return (!kept && DeleteFolderTree(folder)) || deleted;
}

}  // namespace

QString SDFolderPath(const QString& storageFolder, DateCode date) {
    return DateFolderPath(storageFolder, date) + '/' + kCardFolderName;
}

QString SDChannelFolderPath(const QString& storageFolder, DateCode date, int channel) {
    return SDFolderPath(storageFolder, date) + QString::asprintf("/CH%02d", channel + 1);
}

void ScanSDFolders(const QString& storageFolder, int channel, SDListing& listing) {
    for (const DateCode date : ListDates(storageFolder)) {
        for (const QFileInfo& item : Entries(SDChannelFolderPath(storageFolder, date, channel))) {
            std::optional<SDFileEntry> download = ParseDownload(item, date);
            if (!download)
                continue;
            if (item.isDir())
                download->pictures = ListSnapshotFiles(item.filePath());
            listing.try_emplace({date, download->time}, *download);
        }
    }
}

bool PurgeSDFolders(const QString& storageFolder, SearchUnit last) {
    bool deleted = false;
    for (const DateCode date : ListDates(storageFolder)) {
        if (date > last.date)
            break;
        const QDir downloads(SDFolderPath(storageFolder, date));
        const auto channels = [&] { return downloads.entryList({"CH[0-9][0-9]"}, QDir::Dirs); };
        for (const QString& channel : channels())
            deleted |= PurgeSDChannelFolder(downloads.filePath(channel),
                                            {date, date == last.date ? last.time : UINT32_MAX});
        // A date that never held more than downloads goes with the last of them.
        if (channels().isEmpty() && DeleteFolderTree(downloads.path()))
            QDir().rmdir(DateFolderPath(storageFolder, date));
    }
    return deleted;
}

}  // namespace kelvo::VornStorage
