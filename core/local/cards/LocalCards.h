#pragma once

#include "core/cards/CameraCards.h"
#include "core/site/LiveSource.h"
#include "core/storage/StorageSystem.h"

namespace kelvo {

// The cards of the recorder's own cameras. A recording is fetched once, into the video store, or into
// `spareFolder` when the store has no room. Names that a camera gives are used only when they are plain.
class LocalCards : public CameraCards {
public:
    LocalCards(LiveSource& live, StorageSystem& storage, QString spareFolder)
        : live_(live), storage_(storage), spareFolder_(std::move(spareFolder)) {}

    CardFileSet List(int channel) override;
    QString DownloadSdCardFile(int channel, const SD_FILE_PARAM& entry) override;

private:
    LiveSource& live_;
    StorageSystem& storage_;
    const QString spareFolder_;
};

}  // namespace kelvo
