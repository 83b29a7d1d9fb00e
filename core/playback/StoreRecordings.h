#pragma once

#include "core/site/RecordingSource.h"
#include "core/storage/StorageSystem.h"

namespace kelvo {

// The recordings of a video store on this machine. The store outlives this and its cursors.
class StoreRecordings : public RecordingSource {
public:
    explicit StoreRecordings(const StorageSystem& store) : store_(store) {}

    std::optional<VornResultList> Periods(int channel, RecordKind kind) override;
    std::optional<std::vector<RecordEvent>> Events(int channel, FileTime from, FileTime to,
                                                   FrameType type) override;
    std::unique_ptr<RecordingCursor> OpenCursor(int channel) override;

private:
    const StorageSystem& store_;
};

}  // namespace kelvo
