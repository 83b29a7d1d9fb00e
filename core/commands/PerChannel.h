#pragma once

#include <vector>

#include "core/protocol/CommandPayload.h"

namespace kelvo::VORN_NET {

// One value for each channel, without a count. Flags are uint8_t.
template <class Value>
struct PerChannel : std::vector<Value> {
    static PerChannel ForChannels(int count) { return {std::vector<Value>(count)}; }
};

// What a block is read into. One whose size follows from the channel count has a `ForChannels`.
template <class Block>
Block BlankBlock(int channelCount) {
    if constexpr (requires { Block::ForChannels(channelCount); })
        return Block::ForChannels(channelCount);
    else
        return Block{};
}

// The `Values` of a payload, behind its channel if it begins with one; nothing unless all are there.
template <class... Values>
std::optional<std::tuple<Values...>> ReadValues(Bytes payload, bool behindChannel,
                                                [[maybe_unused]] int channelCount) {
    std::tuple<Values...> values{BlankBlock<Values>(channelCount)...};
    PayloadReader reader(payload);
    if (int32_t channel = 0; behindChannel)
        reader(channel);
    std::apply(reader, values);
    return reader.Ok() ? std::optional(std::move(values)) : std::nullopt;
}

// The channel that a payload begins with; nothing when it names none that exists.
inline std::optional<int> ReadChannel(Bytes payload, int channelCount) {
    int32_t channel = 0;
    const bool exists = DecodeCommand(payload, channel) && channel >= 0 && channel < channelCount;
    return exists ? std::optional(channel) : std::nullopt;
}

}  // namespace kelvo::VORN_NET
