#pragma once

#include <atomic>
#include <thread>

#include "core/site/RecordingSource.h"

namespace kelvo::test {

// Recordings at the other end of a link that stalls or breaks after a number of frames.
class UnsteadyRecordings : public RecordingSource {
public:
    explicit UnsteadyRecordings(RecordingSource& source) : source_(source) {}

    std::optional<VornResultList> Periods(int, RecordKind) override { return std::nullopt; }
    std::optional<std::vector<RecordEvent>> Events(int, FileTime, FileTime, FrameType) override {
        return std::nullopt;
    }
    std::unique_ptr<RecordingCursor> OpenCursor(int channel) override {
        return std::make_unique<Cursor>(*this, source_.OpenCursor(channel));
    }

    std::atomic<int> framesLeft = INT_MAX;
    std::atomic<ReadResult::Kind> afterwards = ReadResult::Kind::Pending;

private:
    struct Cursor : RecordingCursor {
        Cursor(UnsteadyRecordings& link, std::unique_ptr<RecordingCursor> far)
            : link(link), far(std::move(far)) {}

        void Seek(FileTime time, ReadMode mode, int speed) override { far->Seek(time, mode, speed); }
        ReadResult Read() override {
            if (link.framesLeft == 0) {
                std::this_thread::sleep_for(1ms);
                return {link.afterwards};
            }
            --link.framesLeft;
            return far->Read();
        }

        UnsteadyRecordings& link;
        std::unique_ptr<RecordingCursor> far;
    };

    RecordingSource& source_;
};

}  // namespace kelvo::test
