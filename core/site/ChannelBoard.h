#pragma once

#include "core/site/LiveSource.h"

namespace kelvo {

// What every channel's pane and lamps show. GUI thread only.
class ChannelBoard {
public:
    ChannelBoard(LiveSource& live, int channelCount) : live_(live), states_(channelCount) {}

    const ChannelState& State(int channel) const { return states_.at(channel); }

    // Announces a change through the source's StateChanged.
    template <class Value>
    void Set(int channel, Value ChannelState::*field, const Value& value) {
        if (std::exchange(states_.at(channel).*field, value) != value)
            emit live_.StateChanged(channel);
    }

private:
    LiveSource& live_;
    std::vector<ChannelState> states_;
};

}  // namespace kelvo
