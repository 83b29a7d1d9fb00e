#pragma once

#include "core/config/map/MapTreeFile.h"
#include "core/platform/Status.h"

namespace kelvo {

struct MapSettings {
    static constexpr int kHoursADay = 24;
    static constexpr int kLongestSaveTime = 7 * kHoursADay;

    int saveTime = 5;  // hours for which the viewer lists an event; beyond a day, whole days
    bool autoPlay = true;

    bool operator==(const MapSettings&) const = default;
};

// The files of a program's E_Map folder. Every write is whole or not at all.
class MapFolder {
public:
    explicit MapFolder(const QString& programFolder);

    QString TreePath() const;
    QString ReceivedTreePath() const;
    // Empty, which names no file, unless `name` is a plain file name.
    QString PicturePath(const QString& name) const;

    Status SaveTree(const MapTree& tree) const;
    Status SavePicture(const QString& name, const QByteArray& content) const;

    // Makes a received tree the tree. One that is damaged is deleted, which is a failure.
    Status AdoptReceivedTree() const;
    // The same, but one that is not newer than the tree is only deleted.
    Status PromoteMapTreeBackup() const;

    // Writes the defaults when there is no file.
    MapSettings LoadSettings() const;
    Status SaveSettings(const MapSettings& settings) const;

private:
    QString SettingsPath() const;

    QString folder_;
};

// "<path> is damaged or cannot be read."
Status DamagedFile(const QString& path);

}  // namespace kelvo
