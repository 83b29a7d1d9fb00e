#pragma once

#include "core/playback/StoreRecordings.h"
#include "core/storage/pipeline/GopCutter.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {

// A real video store in a temporary folder, to be filled with clips. Link core_playback.
class RecordedStore {
public:
    explicit RecordedStore(int channelCount = 16)
        : store({.channelCount = channelCount}, {FolderInfo::ForAllChannels(temp_.Path(), channelCount)}) {}

    // Records `clip` from `start` for `length`, over and over if it is shorter; it has to end with a
    // whole GOP. `others` are audio and event frames, which are mixed in by their times.
    void Record(int channel, const Clip& clip, FileTime start, Ticks length,
                std::vector<FramePtr> others = {}) {
        RecordClip(store, channel, clip, start, length, std::move(others));
    }

    // Frames as a camera would send them, beginning with a system frame.
    void Write(int channel, const std::vector<FramePtr>& frames) { WriteFrames(store, channel, frames); }

    static void RecordClip(StorageSystem& store, int channel, const Clip& clip, FileTime start, Ticks length,
                           std::vector<FramePtr> others = {}) {
        std::vector<FramePtr> frames;
        for (size_t index = 0;; ++index) {
            const Ticks offset = Ticks(1s) * int64_t(index) / int64_t(clip.info.frameRate);
            if (offset >= length)
                break;
            frames.push_back(Retimed(*clip.frames[index % clip.frames.size()], start + offset));
        }
        std::ranges::move(others, std::back_inserter(frames));
        std::ranges::stable_sort(frames, {}, [](const FramePtr& frame) { return frame->time; });
        frames.insert(frames.begin(), clip.info.ToFrame(start));
        WriteFrames(store, channel, frames);
    }

    static void WriteFrames(StorageSystem& store, int channel, const std::vector<FramePtr>& frames) {
        const auto write = [&](const std::optional<VornGOP>& gop) {
            if (gop && store.WriteGOP(channel, *gop) != StorageError::None)
                qFatal("Cannot record the clip");
        };
        GopCutter cutter;
        for (const FramePtr& frame : frames)
            write(cutter.Push(frame));
        write(cutter.Finish());
    }

    // The start or the end of a motion, alarm or detection event.
    static FramePtr Event(FrameType type, FileTime time, bool on) {
        return FrameFactor::CreateFrame(type, time, std::array{uint8_t(on), uint8_t(0)});
    }

    QString Folder() const { return temp_.Path(); }

private:
    TempFolder temp_;

public:
    StorageSystem store;
    StoreRecordings recordings{store};
};

}  // namespace kelvo::test
