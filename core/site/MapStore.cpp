#include "core/site/MapStore.h"

#include <QFileInfo>

#include "core/foundation/Texts.h"
#include "core/platform/Files.h"
#include "core/platform/Folders.h"

namespace kelvo {
namespace {

constexpr char kDefaultMap[] = "Resource/DefaultMap.bmp";

MapStore::LoadedTree ReadTree(const QString& path, int channelCount) {
    if (auto tree = ParseMapTree(ReadFile(path).value_or(QByteArray()), channelCount))
        return {std::move(tree), Status::Ok()};
    return {std::nullopt, DamagedFile(path)};
}

// On the wire, a name with ".xml" in it is the tree's, and a name ends a drive at a colon.
QString TransferableName(QString name) {
    return name.replace(".xml", "_xml", Qt::CaseInsensitive).replace(':', '_').replace('\\', '_');
}

}  // namespace

MapStore::MapStore(const QString& programFolder)
    : programFolder_(programFolder), folder_(programFolder), settings_(folder_.LoadSettings()) {}

void MapStore::LoadTree(int channelCount, IfMissing ifMissing, std::function<void(const LoadedTree&)> done) {
    const auto read = [=, this]() -> LoadedTree {
        if (QFile::exists(folder_.TreePath()))
            return ReadTree(folder_.TreePath(), channelCount);
        return {MapTree(), ifMissing == IfMissing::Create ? folder_.SaveTree({}) : Status::Ok()};
    };
    Fetch([=, this](const Status& fetched) {
        work_.Run(read, [=](LoadedTree loaded) {
            if (loaded.status)
                loaded.status = fetched;
            done(loaded);
        });
    });
}

bool MapStore::IsStored(const MapTree& tree, int channelCount) const {
    const std::optional<MapTree> stored = ReadTree(folder_.TreePath(), channelCount).tree;
    return stored && MapTreeToXml(*stored) == MapTreeToXml(tree);
}

void MapStore::Save(const MapTree& tree, const MapSettings& settings, Done done) {
    if (isLocked_)
        return SaveLocked(tree, settings, done);
    Lock([=, this](const Status& locked) {
        if (!locked)
            return done(locked);
        SaveLocked(tree, settings, [=, this](const Status& saved) {
            Unlock();
            done(saved);
        });
    });
}

void MapStore::SaveLocked(const MapTree& tree, const MapSettings& settings, Done done) {
    const auto write = [=, this] {
        const Status written = folder_.SaveTree(tree);
        return written ? folder_.SaveSettings(settings) : written;
    };
    work_.Run(write, [=, this](const Status& written) {
        if (!written)
            return done(written);
        if (std::exchange(settings_, settings).autoPlay != settings.autoPlay)
            emit AutoPlayChanged(settings.autoPlay);
        Publish([=, this](const Status& published) {
            if (published)
                emit TreeSaved();
            done(published);
        });
    });
}

void MapStore::LoadPicture(const QString& name, std::function<void(const LoadedPicture&)> done) {
    const auto decode = [path = folder_.PicturePath(name)]() -> LoadedPicture {
        if (!QFile::exists(path))
            return {};
        const QImage picture = QImage::fromData(ReadFile(path).value_or(QByteArray()));
        return {picture, picture.isNull() ? DamagedFile(path) : Status::Ok()};
    };
    work_.Run(decode, std::move(done));
}

void MapStore::ImportPicture(const QString& path, std::function<void(const Status&, const QString&)> done) {
    const auto copy = [=, this] {
        const QString source =
            QFile::exists(path) ? path : FindResources(programFolder_, kDefaultMap).value(0, kDefaultMap);
        const QString name = TransferableName(QFileInfo(source).fileName());
        const QByteArray content = ReadFile(source).value_or(QByteArray());
        const bool isPicture = !QImage::fromData(content).isNull();
        return std::pair(isPicture ? folder_.SavePicture(name, content) : DamagedFile(source), name);
    };
    work_.Run(copy, [done](const std::pair<Status, QString>& result) { std::apply(done, result); });
}

void MapStore::SetAutoPlay(bool on, Done done) {
    settings_.autoPlay = on;
    emit AutoPlayChanged(on);
    work_.Run([this, settings = settings_] { return folder_.SaveSettings(settings); }, std::move(done));
}

void MapStore::Lock(Done done) {
    if (isLocked_)
        return done(Status::Ok());
    TakeLock([=, this](bool granted) {
        isLocked_ |= granted;
        done(granted ? Status::Ok() : Status::Failure(UiText(Text::MapBeingEdited)));
    });
}

void MapStore::Unlock() {
    if (std::exchange(isLocked_, false))
        ReturnLock();
}

}  // namespace kelvo
