#include "core/optolink/sim/DvrDeck.h"

namespace kelvo::optolink {
namespace {

constexpr Ticks kRecorded = 24h;
constexpr Ticks kPlayStartsBack = 10min;

struct Transport {
    DvrKey key;
    PlayState state;
    int speed;
};

constexpr Transport kTransport[] = {
    {DvrKey::Stop, PlayState::Live, 1},
    {DvrKey::Play, PlayState::Playing, 1},
    {DvrKey::PlayFrom, PlayState::Playing, 1},
    {DvrKey::StepForward, PlayState::Playing, 0},
    {DvrKey::StepBack, PlayState::Rewinding, 0},
    {DvrKey::Rewind, PlayState::Rewinding, 1},
    {DvrKey::FastRewind, PlayState::Rewinding, 4},
    {DvrKey::FastForward, PlayState::Fast, 4},
    {DvrKey::Speed2, PlayState::Fast, 2},
    {DvrKey::Speed4, PlayState::Fast, 4},
    {DvrKey::Speed8, PlayState::Fast, 8},
    {DvrKey::Speed16, PlayState::Fast, 16},
    {DvrKey::Speed32, PlayState::Fast, 32},
    {DvrKey::Speed64, PlayState::Fast, 64},
};

}  // namespace

bool DvrDeck::Take(const DvrCommand& command, FileTime now) {
    if (command.key >= DvrKey::FirstChannel && command.key <= DvrKey::LastChannel) {
        if (int(command.key) > channels_)
            return false;
        channel_ = int(command.key) - 1;
        return true;
    }
    if (channels_ == 0 && disks_ == 0)
        return false;

    const auto* transport = std::ranges::find(kTransport, command.key, &Transport::key);
    if (transport == std::end(kTransport))
        return true;
    if (command.key == DvrKey::PlayFrom)
        position_ = command.time;
    else if (state_ == PlayState::Live)
        position_ = now - kPlayStartsBack;
    if (transport->speed == 0)
        position_ += transport->state == PlayState::Rewinding ? -200ms : 200ms;
    state_ = transport->state;
    speed_ = transport->speed;
    return true;
}

void DvrDeck::Advance(Ticks span, FileTime now) {
    position_ += span * (state_ == PlayState::Rewinding ? -speed_ : speed_);
    position_ = std::max(position_, now - kRecorded);
    if (state_ == PlayState::Live || position_ >= now) {
        state_ = PlayState::Live;
        speed_ = 1;
        position_ = now;
    }
}

FramePtr DvrDeck::StatusFrame(FileTime now) const {
    return disks_ > 0 ? PlayStatusFrame(now, position_, state_, speed_) : nullptr;
}

std::optional<RemoteDiskInfo> DvrDeck::DiskInfo(FileTime now) const {
    if (disks_ == 0)
        return {};
    return RemoteDiskInfo{now - kRecorded, now, (1 << disks_) - 1};
}

std::optional<std::vector<Cgi_EventInfo>> DvrDeck::Events(int disk, FileTime now) const {
    if (disk < 0 || disk >= disks_)
        return {};
    // The second disk holds the first half of the day.
    const FileTime start = now.Floor(1h) - (disk == 0 ? 11h : 23h);
    return std::vector<Cgi_EventInfo>{{start, DiskEventType::PowerOn},
                                      {start + 1min, DiskEventType::RecordStart},
                                      {start + 2h + 17min, DiskEventType::Motion, 1},
                                      {start + 5h + 3min, DiskEventType::ExternalAlarm, 1},
                                      {start + 8h + 41min, DiskEventType::VideoLoss, 1}};
}

}  // namespace kelvo::optolink
