#pragma once

#include <bitset>
#include <memory>

#include "bench/support/SentClip.h"
#include "bench/support/Streams.h"

namespace kelvo::bench {

inline constexpr int kGroups = 4;  // of cameras, each on a server of its own
inline constexpr int kGroupSize = kCameras / kGroups;
using ChannelSet = std::bitset<kCameras>;
inline const ChannelSet kAllChannels = ChannelSet().set();

// Which clip a stored picture came from, and its place there.
struct ClipPlace {
    int clip = 0;
    int place = 0;
};

// The recorder's cameras, in groups that fail together. A group that starts again may send a clip anew;
// every clip that was sent is known.
class CameraGroups {
public:
    CameraGroups();

    QStringList Addresses() const;
    static ChannelSet Channels(int group);

    // A hung group keeps its sockets open and silent; the others close them, like a loss of power.
    void Drop(int group, bool hang);
    void Return(int group, bool hung);

    std::optional<ClipPlace> Find(const tagFrame& frame) const;
    // How many pictures were sent between two of one clip.
    int Between(const ClipPlace& before, const ClipPlace& after) const;

private:
    void Learn(const test::RtspCameras& group);

    std::vector<std::unique_ptr<test::RtspCameras>> groups_;
    QByteArrayList streams_;
    std::vector<SentClip> clips_;
};

}  // namespace kelvo::bench
