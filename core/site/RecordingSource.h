#pragma once

#include <memory>
#include <optional>

#include "core/storage/StorageTypes.h"

namespace kelvo {

enum class ReadMode {
    AllFrames,
    KeyFrames,
    KeyFramesBackward,
};

struct ReadResult {
    enum class Kind {
        Frame,
        Pending,  // nothing has arrived in time; ask again
        End,
        Error,  // the link is lost or the recorder does not answer
    };

    Kind kind = Kind::End;
    FramePtr frame;
};

// Reads one channel's recordings, on across hours, days and gaps. One thread at a time, never the GUI's.
class RecordingCursor {
public:
    virtual ~RecordingCursor() = default;

    // To the key frame at or before `time`; in a gap, to the nearest one in the direction of reading.
    // `speed` tells a remote source how fast the frames are wanted.
    virtual void Seek(FileTime time, ReadMode mode, int speed = 1) = 0;
    // The system frame in force comes first after each Seek, and again when it changes.
    virtual ReadResult Read() = 0;
};

// A recorder's video store. Every call may wait for a disk or a peer: any thread but the GUI's.
// A list is absent when it could not be had.
class RecordingSource {
public:
    virtual ~RecordingSource() = default;

    // Sorted by start.
    virtual std::optional<VornResultList> Periods(int channel, RecordKind kind) = 0;
    // The next Periods are read anew, as a calendar that is read again must show what a purge or a
    // recording changed since.
    virtual void ForgetPeriods() {}
    // The starts and ends of one type of event, or of VornStorage::kMotionAndAlarm, in time order.
    virtual std::optional<std::vector<RecordEvent>> Events(int channel, FileTime from, FileTime to,
                                                           FrameType type) = 0;
    virtual std::unique_ptr<RecordingCursor> OpenCursor(int channel) = 0;
};

}  // namespace kelvo
