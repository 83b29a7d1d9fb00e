#pragma once

#include <atomic>

#include "core/playback/SpanReader.h"
#include "core/playback/export/AVIFileSave.h"
#include "core/playback/export/SlotPacer.h"

namespace kelvo {

struct ExportOrder {
    // Where the time at the start of a file's name comes from.
    enum class Naming { FirstPicture, SpanAndHours };

    RecordSpan span;
    QString folder;
    ReencodeOptions alterations;
    Naming naming = Naming::FirstPicture;
    uint64_t diskReserve = 5 * 1024 * 1024;  // bytes
};

struct ExportProgress {
    int files = 0;  // begun so far
    // Of the newest file, as far as it has been written:
    FileTime lastPicture;
    int64_t position = 0;            // video slots
    std::chrono::seconds length{0};  // of its video
};

// Exports one span into AVI files: a new one for each clock hour, after each hole of more than three
// seconds and when the stream changes. Each begins with a key frame, and is named after its start and its
// end: the hour's, the span's, or its last picture's where the recording stopped. Never on the GUI thread.
class SpanExport {
public:
    using ProgressHandler = std::function<void(const ExportProgress&)>;

    // `withSound` is read at each file and each audio frame. `onProgress` comes for each recorded second.
    SpanExport(ExportOrder order, const std::atomic<bool>& withSound, ProgressHandler onProgress);

    // What has been read is written and the file is completed, however the export ends.
    Status Run(RecordingSource& source, const std::stop_token& stop);

private:
    Status Take(const FramePtr& frame);
    Status CutIfDue(const tagFrame& key);
    // `time` names the file; its first picture is `key`.
    Status StartNewFile(const tagFrame& key, FileTime time, bool endsWithHour);
    QString Stem(FileTime from, FileTime to) const;
    QString MakeUniquePath(FileTime from, FileTime to) const;
    Status Write(const std::vector<SlotPacer::Placed>& frames);
    Status CheckFreeSpace();
    // `end` names the end of the file.
    Status FinishFile(FileTime end);

    const ExportOrder order_;
    const std::atomic<bool>& withSound_;
    const ProgressHandler onProgress_;

    std::optional<StreamInfo> stream_;
    bool isInterrupted_ = false;  // by a hole or a new stream, since the file began
    FileTime lastSecond_;

    FramePtr soundBefore_;  // the last before the first file
    std::optional<AVIFileSave> file_;
    QString filePath_;
    FileTime fileFrom_, fileTo_;  // as its name says so far
    FileTime fileHour_;
    FileTime lastPicture_;  // of the file
    SlotPacer pacer_{1};
    int64_t nextSpaceCheck_ = 0;
    ExportProgress progress_;
};

}  // namespace kelvo
