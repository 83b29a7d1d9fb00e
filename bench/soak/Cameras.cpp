#include "bench/soak/Cameras.h"

namespace kelvo::bench {
namespace {

const test::RtspCameraOptions kGroupOptions{
    .cameras = kGroupSize, .size = {640, 360}, .kilobitsPerSecond = 600, .lifeSeconds = 3600};

}  // namespace

CameraGroups::CameraGroups() {
    for (int group = 0; group < kGroups; ++group) {
        groups_.push_back(std::make_unique<test::RtspCameras>(kGroupOptions));
        Learn(*groups_.back());
    }
}

QStringList CameraGroups::Addresses() const {
    QStringList addresses;
    for (const auto& group : groups_) {
        for (int camera = 0; camera < kGroupSize; ++camera)
            addresses << group->Url(camera);
    }
    return addresses;
}

ChannelSet CameraGroups::Channels(int group) {
    ChannelSet channels;
    for (int camera = 0; camera < kGroupSize; ++camera)
        channels.set(group * kGroupSize + camera);
    return channels;
}

void CameraGroups::Drop(int group, bool hang) {
    hang ? groups_.at(group)->Freeze() : groups_.at(group)->Kill();
}

void CameraGroups::Return(int group, bool hung) {
    test::RtspCameras& cameras = *groups_.at(group);
    if (hung) {
        cameras.Thaw();
        return;
    }
    cameras.Start();
    Learn(cameras);
}

std::optional<ClipPlace> CameraGroups::Find(const tagFrame& frame) const {
    for (int clip = 0; clip < int(clips_.size()); ++clip) {
        if (const std::optional<int> place = clips_[clip].Find(frame))
            return ClipPlace{clip, *place};
    }
    return std::nullopt;
}

int CameraGroups::Between(const ClipPlace& before, const ClipPlace& after) const {
    return clips_.at(after.clip).Between(before.place, after.place);
}

void CameraGroups::Learn(const test::RtspCameras& group) {
    const QByteArray stream = group.Clip();
    if (!streams_.contains(stream)) {
        streams_ << stream;
        clips_.emplace_back(stream);
    }
}

}  // namespace kelvo::bench
