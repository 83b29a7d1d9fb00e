#include "core/storage/pipeline/RecordingReporter.h"

namespace kelvo {
namespace {

constexpr auto kWarningPause = 10s;
constexpr int kMinIndicatorTicks = 3;

// Long enough to last until the next GOP is written.
int IndicatorTicks(const VornGOP& gop) {
    const Ticks length = std::clamp<Ticks>(gop.back()->time - gop.front()->time, 0s, 1h);
    return std::max(int((length + 1s) / kIndicatorTick), kMinIndicatorTicks);
}

}  // namespace

void RecordingReporter::Report(int channel, const VornGOP& gop, StorageError result) {
    if (VornStorage::IsSystemGOP(gop))  // nothing was written
        return;
    const bool changed = std::exchange(lastResults_[channel], result) != result;
    if (result == StorageError::None) {
        if (clock_.Steady() - warningTime_ > kWarningPause)
            warningAllowed_ = true;
        // The ends of the events, written where the channel stops recording, record no picture.
        if (!std::ranges::all_of(gop, &tagFrame::IsEvent))
            callbacks_.recorded(channel, IndicatorTicks(gop));
        return;
    }
    if (changed)
        callbacks_.writeFailed(channel, result);
    if (IsLackOfSpace(result) && warningAllowed_.exchange(false)) {
        warningTime_ = clock_.Steady();
        callbacks_.storageFull();
    }
}

}  // namespace kelvo
