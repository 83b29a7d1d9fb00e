#pragma once

#include <set>

#include "core/platform/Clock.h"
#include "core/site/LiveSource.h"
#include "ui/emap/canvas/Map_Tool_Design.h"

namespace kelvo {

// Alarms are those of inputs and of detections.
enum class MapEventKind { Motion, Alarm };

struct EventInfo {
    int channel = 0;
    MapEventKind kind = MapEventKind::Motion;
    int detail = 0;
    FileTime start;
    FileTime end;
    // When it ended, or while it is open when it began. The recorder's clock need not be this machine's.
    SteadyTime reported;
};

// Follows the channels' events: what flashes, and which have finished. Motion flashes until it ends, an
// alarm until it is acknowledged.
class MapEvents {
public:
    explicit MapEvents(const Clock& clock) : clock_(clock) {}

    void EventStart(const ChannelEvent& event);
    void EventStop(const ChannelEvent& event);
    // Also finishes the channel's open alarm.
    void Acknowledge(int channel);
    void Clear();

    // A link flashes for the channels on the map that it opens.
    IconFlash FlashOf(const MapTree& tree, const PlacedIcon& icon) const;
    // Those that have finished since the last call, oldest first.
    std::vector<EventInfo> TakeFinished() { return std::exchange(finished_, {}); }

private:
    using Key = std::pair<int, MapEventKind>;

    IconFlash FlashOfChannel(int channel) const;
    void Finish(Key key, FileTime end);

    const Clock& clock_;
    std::map<Key, EventInfo> open_;
    std::map<int, std::set<int>> unacknowledged_;  // the details of each channel's alarms
    std::vector<EventInfo> finished_;
};

}  // namespace kelvo
