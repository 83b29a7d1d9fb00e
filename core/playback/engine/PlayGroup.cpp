#include "core/playback/engine/PlayGroup.h"

namespace kelvo {
namespace {

// Time for every channel to hear of a new origin before it is due.
constexpr auto kLeadTime = 20ms;

}  // namespace

std::chrono::seconds PlayGroup::LongestHoleAt(int speed) {
    return std::chrono::seconds(std::max(std::abs(speed), 2) + 1);
}

PlayGroup::PlayGroup(std::vector<PlayChannelThread*> channels, const PlayRequest& request,
                     std::chrono::seconds longestHole)
    : channels_(std::move(channels)),
      longestHole_(longestHole),
      forward_(request.speed > 0),
      speed_(request.speed),
      position_(request.from) {
    for (PlayChannelThread* channel : channels_) {
        connect(channel->Filter().get(), &VornFilterObj::Progressed, this, &PlayGroup::Review,
                Qt::QueuedConnection);
        showings_.push_back(connect(
            channel->Filter().get(), &VornFilterObj::PictureShown, channel->Filter().get(),
            [shown = shown_, forward = forward_](FileTime time) {
                const std::scoped_lock lock(shown->mutex);
                if (!shown->furthest || (forward ? time > *shown->furthest : time < *shown->furthest))
                    shown->furthest = time;
            },
            Qt::DirectConnection));
        connect(channel, &PlayChannelThread::ReadingEnded, this, &PlayGroup::Review, Qt::QueuedConnection);
        channel->Start(request);
    }
}

PlayGroup::~PlayGroup() {
    for (PlayChannelThread* channel : channels_)
        channel->Stop();
    for (const QMetaObject::Connection& showing : showings_)
        disconnect(showing);
}

FileTime PlayGroup::Position() const {
    const std::scoped_lock lock(shown_->mutex);
    return shown_->furthest.value_or(position_);
}

void PlayGroup::Review() {
    if (speed_ == 0)
        return;
    std::vector<FileTime> waiting;
    for (const PlayChannelThread* channel : channels_) {
        if (const std::optional<FileTime> next = channel->Filter()->NextPictureTime())
            waiting.push_back(*next);
        else if (!channel->HasEnded())
            return;
    }
    if (waiting.empty()) {
        speed_ = 0;
        emit Ended();
        return;
    }

    const FileTime nearest = speed_ > 0 ? std::ranges::min(waiting) : std::ranges::max(waiting);
    const Ticks hole = std::chrono::abs(nearest - std::exchange(position_, nearest));
    if (std::exchange(started_, true) && std::chrono::floor<std::chrono::seconds>(hole) <= longestHole_)
        return;
    const PlayOrigin origin{nearest, std::chrono::steady_clock::now() + kLeadTime, speed_};
    for (PlayChannelThread* channel : channels_)
        channel->Filter()->ResumeAt(origin);
}

}  // namespace kelvo
