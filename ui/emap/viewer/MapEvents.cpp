#include "ui/emap/viewer/MapEvents.h"

namespace kelvo {
namespace {

MapEventKind KindOf(const ChannelEvent& event) {
    return event.kind == EventKind::Motion ? MapEventKind::Motion : MapEventKind::Alarm;
}

}  // namespace

void MapEvents::EventStart(const ChannelEvent& event) {
    const MapEventKind kind = KindOf(event);
    open_.try_emplace({event.channel, kind},
                      EventInfo{event.channel, kind, event.mapId, event.time, {}, clock_.Steady()});
    if (kind == MapEventKind::Alarm)
        unacknowledged_[event.channel].insert(event.mapId);
}

void MapEvents::EventStop(const ChannelEvent& event) {
    Finish({event.channel, KindOf(event)}, event.time);
}

void MapEvents::Acknowledge(int channel) {
    unacknowledged_.erase(channel);
    if (const auto open = open_.find({channel, MapEventKind::Alarm}); open != open_.end()) {
        const auto& [key, alarm] = *open;
        Finish(key, alarm.start + std::chrono::floor<Ticks>(clock_.Steady() - alarm.reported));
    }
}

void MapEvents::Clear() {
    open_.clear();
    unacknowledged_.clear();
    finished_.clear();
}

IconFlash MapEvents::FlashOf(const MapTree& tree, const PlacedIcon& icon) const {
    IconFlash flash = FlashOfChannel(icon.channel);
    if (flash.alarm && icon.kind == IconKind::Sensor && !tree.sensorsWithoutInput)
        flash.alarm = unacknowledged_.at(icon.channel).contains(icon.input);
    if (!icon.IsLink())
        return flash;
    for (const PlacedIcon& behind : tree[tree.Opens(icon.link)].icons) {
        const IconFlash other = FlashOfChannel(behind.channel);
        flash = {flash.motion || other.motion, flash.alarm || other.alarm};
    }
    return flash;
}

IconFlash MapEvents::FlashOfChannel(int channel) const {
    return {open_.contains({channel, MapEventKind::Motion}), unacknowledged_.contains(channel)};
}

void MapEvents::Finish(Key key, FileTime end) {
    if (auto open = open_.extract(key)) {
        open.mapped().end = end;
        open.mapped().reported = clock_.Steady();
        finished_.push_back(open.mapped());
    }
}

}  // namespace kelvo
