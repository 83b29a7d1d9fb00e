#include "bench/soak/StoreCheck.h"

#include "core/foundation/Product.h"
#include "core/platform/Clock.h"
#include "core/storage/StorageSystem.h"

namespace kelvo::bench {
namespace {

constexpr auto kGop = 1s;  // of the cameras
constexpr auto kLongestSpacing = 1s;
constexpr auto kResumption = 3s;

double Seconds(Ticks span) {
    return std::chrono::duration<double>(span).count();
}

}  // namespace

FileTime Now() {
    return SystemClock().Now();
}

StoreCheck::StoreCheck(std::vector<FolderInfo> folders, const CameraGroups& cameras, FileTime begun)
    : folders_(std::move(folders)), cameras_(cameras), begun_(begun) {}

void StoreCheck::ReadUntil(FileTime to) {
    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, folders_);
    for (int channel = 0; channel < kCameras; ++channel) {
        std::optional<Seen>& last = last_[channel];
        const FileTime from = last ? last->time : to - 1h;
        const auto search = store.OpenSearch(channel, from - 1min, to + 1min, Trim::No);
        while (const FramePtr frame = search ? search->ReadNextFrame() : nullptr) {
            if (!frame->IsVideo() || (last && frame->time <= last->time))
                continue;
            if (frame->time > to)
                break;
            const Seen seen{frame->time, cameras_.Find(*frame)};
            ++stored_;
            if (!seen.place) {
                ++damaged_;
                incidents_.Add(Incidents::Damaged, channel, seen.time, seen.time, 1);
            }
            if (last)
                Judge(channel, *last, seen);
            else
                Resumed(begun_, seen.time);
            last = seen;
        }
    }
}

void StoreCheck::Judge(int channel, const Seen& before, const Seen& after) {
    bool excused = false;
    for (const Outage& outage : outages_) {
        if (outage.kind == Outage::Client || !outage.channels.test(channel) || outage.start >= after.time ||
            outage.end <= before.time)
            continue;
        excused = true;
        if (outage.kind == Outage::Kill) {
            killCost_ = std::max(killCost_, outage.start - before.time);
            Resumed(outage.end, after.time);
        } else {
            dropCost_ = std::max(dropCost_, outage.start - before.time);
            cameraReturn_ = std::max(cameraReturn_, after.time - outage.end);
        }
    }
    if (excused)
        return;
    const auto broken = [&] {
        ++breaks_;
        incidents_.Add(Incidents::Break, channel, before.time, after.time, 1);
    };
    if (after.time - before.time > kLongestSpacing)
        broken();
    if (!before.place || !after.place)
        return;  // counted as damaged
    if (before.place->clip != after.place->clip) {
        broken();
    } else if (const int missing = cameras_.Between(*before.place, *after.place)) {
        missing_ += missing;
        incidents_.Add(Incidents::Missing, channel, before.time, after.time, missing);
    }
}

void StoreCheck::Resumed(FileTime start, FileTime firstPicture) {
    Ticks& slowest = resumptions_[start];
    slowest = std::max(slowest, firstPicture - start);
}

void StoreCheck::Judge(Report& report, FileTime stopped) const {
    Ticks tail{};
    for (const std::optional<Seen>& last : last_)
        tail = std::max(tail, last ? stopped - last->time : stopped - begun_);
    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, folders_);
    const auto search = store.OpenSearch(0, begun_ - 1h, stopped + 1min, Trim::No);
    const FramePtr oldest = search ? search->ReadNextFrame() : nullptr;
    report.Note("pictures read back", stored_, "");
    report.AtLeast("minutes overwritten from the start", oldest ? Seconds(oldest->time - begun_) / 60 : 0, 1);
    report.AtMost("damaged or unknown pictures", damaged_, 0);
    report.AtMost("pictures missing outside the outages", missing_, 0);
    report.AtMost("breaks in time outside the outages", breaks_, 0);
    incidents_.Tell(report, outages_, begun_);
    report.AtMost("seconds lost to a kill, worst", Seconds(killCost_), Seconds(kGop + 1s));
    Ticks slowest{};
    for (int start = 1; const auto& [_, resumption] : resumptions_) {
        report.Note(QString("seconds from start %1 to recording on all channels").arg(start++),
                    Seconds(resumption), "s");
        slowest = std::max(slowest, resumption);
    }
    report.AtMost("seconds from a start to recording, worst", Seconds(slowest), Seconds(kResumption));
    report.Note("seconds lost before a camera's drop, worst", Seconds(dropCost_), "s");
    report.Note("seconds from a camera's return to recording, worst", Seconds(cameraReturn_), "s");
    report.AtMost("seconds lost at the clean stop", Seconds(tail), Seconds(kGop + 1s));
}

}  // namespace kelvo::bench
