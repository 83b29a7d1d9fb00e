#include "core/local/cards/LocalCards.h"

#include "core/platform/Files.h"

namespace kelvo {
namespace {

constexpr uint64_t kRoomForDownload = 10 << 20;
constexpr uint32_t kLastDate = 99'99'99'99;
constexpr uint32_t kLastTime = 99'99'99;

// The entry's name on the card and in the store. Empty when the camera's values make no plain one.
QString NameOf(const SD_FILE_PARAM& entry) {
    if (entry.date > kLastDate || entry.time > kLastTime || !isascii(entry.event) || !isalnum(entry.event))
        return {};
    const QString stem = QString::asprintf("%06u%c", entry.time, entry.event);
    switch (entry.kind) {
        case CardFileKind::Avi:
            return stem + ".avi";
        case CardFileKind::Picture:
            return stem + ".jpg";
        case CardFileKind::PictureSequence:
            return entry.files.isEmpty() ? QString() : stem;
    }
    return {};
}

bool Fetch(CCamera& camera, const QString& request, const QString& target) {
    if (QFile::exists(target))
        return true;
    const QByteArray content = camera.DownloadSDFile(request).value_or(QByteArray());
    return !content.isEmpty() && QDir().mkpath(QFileInfo(target).path()) &&
           WriteFileAtomically(target, content);
}

bool FetchPictures(CCamera& camera, const QString& request, const QString& folder, const QStringList& names) {
    bool saved = false;
    for (const QString& name : names)
        saved |= IsPlainFileName(name) && Fetch(camera, request + '/' + name, folder + '/' + name);
    return saved;
}

}  // namespace

CardFileSet LocalCards::List(int channel) {
    CardFileSet entries = live_.Camera(channel).GetSDFileList().value_or(CardFileSet());
    SDListing copies;
    storage_.ListSDFiles(channel, copies);
    for (const auto& [time, copy] : copies)
        entries.insert({copy.date, copy.time, copy.eventLetter, CardFileKind(copy.kind), copy.pictures});
    return entries;
}

QString LocalCards::DownloadSdCardFile(int channel, const SD_FILE_PARAM& entry) {
    const QString name = NameOf(entry);
    if (name.isEmpty())
        return {};
    const bool isSequence = entry.kind == CardFileKind::PictureSequence;
    const QString relative = VornStorage::SDChannelFolderPath({}, entry.date, channel) + '/' + name;
    const auto kind = isSequence ? StorageSystem::PathKind::Folder : StorageSystem::PathKind::File;
    if (const QString copy = storage_.FindExistingPath(relative, kind); !copy.isEmpty())
        return copy;

    QString folder;
    if (storage_.ChooseFolderForChannel(channel, kRoomForDownload, folder) != StorageError::None)
        folder = spareFolder_;
    const QString target = VornStorage::SDChannelFolderPath(folder, entry.date, channel) + '/' + name;
    const QString request = QString::asprintf("%08u/", entry.date) + name;
    CCamera& camera = live_.Camera(channel);
    const bool saved =
        isSequence ? FetchPictures(camera, request, target, entry.files) : Fetch(camera, request, target);
    return saved ? target : QString();
}

}  // namespace kelvo
