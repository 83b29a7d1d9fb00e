#include "core/platform/RemovableDrives.h"

#include <QStorageInfo>

#include "core/platform/Files.h"

namespace kelvo {
namespace {

// A partition's flag is its disk's, one folder up.
bool IsRemovableDevice(const QString& device) {
    const QString folder = QFileInfo("/sys/class/block/" + QFileInfo(device).fileName()).canonicalFilePath();
    return !folder.isEmpty() &&
           (ReadFile(folder + "/removable") == "1\n" || ReadFile(folder + "/../removable") == "1\n");
}

}  // namespace

QStringList RemovableRoots() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isReady() && (root.startsWith("/media/") || root.startsWith("/run/media/") ||
                                 IsRemovableDevice(volume.device())))
            roots << root;
    }
    return roots;
}

}  // namespace kelvo
