#pragma once

#include <QImage>

#include "core/config/map/MapFolder.h"
#include "core/foundation/BackgroundWork.h"

namespace kelvo {

// A recorder's maps, as files in this program's folder. A subclass keeps the files in step with the
// recorder's and knows who may edit them. It belongs to the GUI thread, where each `done` is called once.
class MapStore : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const Status&)>;

    // A tree can come with a problem: a damaged one was received, and this is the one before.
    struct LoadedTree {
        std::optional<MapTree> tree;
        Status status;
    };
    // Null without a problem when there is no such file.
    struct LoadedPicture {
        QImage picture;
        Status status;
    };
    enum class IfMissing { Leave, Create };

    explicit MapStore(const QString& programFolder);

    const QString& ProgramFolder() const { return programFolder_; }

    // Without a file the tree is a bare root.
    void LoadTree(int channelCount, IfMissing ifMissing, std::function<void(const LoadedTree&)> done);
    // False too when the file is missing or damaged.
    bool IsStored(const MapTree& tree, int channelCount) const;
    // Takes the edit lock meanwhile, unless it is held.
    void Save(const MapTree& tree, const MapSettings& settings, Done done);

    void LoadPicture(const QString& name, std::function<void(const LoadedPicture&)> done);
    // Copies a file that is a picture, or without a file the default map, over any of its name.
    void ImportPicture(const QString& path, std::function<void(const Status&, const QString& name)> done);

    // These are each program's own.
    const MapSettings& Settings() const { return settings_; }
    void SetAutoPlay(bool on, Done done);

    // One designer at a time edits a recorder's maps.
    void Lock(Done done);
    void Unlock();
    bool IsLocked() const { return isLocked_; }

signals:
    // By Save.
    void TreeSaved();
    // Another program has sent a tree, which the next LoadTree gives.
    void TreeReplaced();
    void AutoPlayChanged(bool on);
    // The edit lock has been taken away: the connection came back, and meanwhile another designer took it.
    void LockLost();

protected:
    const MapFolder& Folder() const { return folder_; }
    // All that touches the files goes through here, one job after the other.
    BackgroundWork& Work() { return work_; }

private:
    virtual void Fetch(Done done) = 0;
    virtual void Publish(Done done) = 0;
    virtual void TakeLock(std::function<void(bool granted)> done) = 0;
    virtual void ReturnLock() = 0;

    void SaveLocked(const MapTree& tree, const MapSettings& settings, Done done);

    const QString programFolder_;
    const MapFolder folder_;
    MapSettings settings_;
    bool isLocked_ = false;
    BackgroundWork work_;
};

}  // namespace kelvo
