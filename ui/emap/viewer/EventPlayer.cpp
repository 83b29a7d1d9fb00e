#include "ui/emap/viewer/EventPlayer.h"

#include "core/foundation/Texts.h"

namespace kelvo {
namespace {

// The recorder writes whole GOPs, so the end of an event reaches the store some time after it.
constexpr auto kLongestWriteDelay = 6s;
constexpr auto kRetryInterval = 500ms;

}  // namespace

EventPlayer::EventPlayer(RecordingSource& recordings, ProcThread& pool, const Clock& clock, QWidget* parent)
    : CViewer(Role::Playback, parent), clock_(clock), playThread_(recordings, 0, pool) {
    hide();
    LinkFilter(playThread_.Filter());
    ShowCaption(true);
    ShowDate(true);
    ShowTime(true);
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryInterval);
    connect(&retry_, &QTimer::timeout, this, &EventPlayer::PlayRest);
}

void EventPlayer::Start(const EventInfo& event) {
    Stop();
    event_ = event;
    playThread_.SetChannel(event.channel);
    SetCaption(QString("Ch %1").arg(event.channel + 1));
    SetMessage({});
    show();
    raise();
    PlayRest();
}

void EventPlayer::Stop() {
    retry_.stop();
    play_.reset();
    Filter()->Blank();
    hide();
}

void EventPlayer::PlayRest() {
    const FileTime from = std::max(event_.start, Filter()->GetLastFrameTime() + Ticks(1));
    play_.reset();
    play_ =
        std::make_unique<PlayGroup>(std::vector{&playThread_}, PlayRequest{.from = from, .until = event_.end},
                                    PlayGroup::LongestHoleAt(1));
    connect(play_.get(), &PlayGroup::Ended, this, &EventPlayer::OnEnded);
}

void EventPlayer::OnEnded() {
    if (clock_.Steady() - event_.reported < kLongestWriteDelay) {
        retry_.start();
    } else if (Filter()->GetLastFrameTime() < event_.start) {
        SetMessage(UiText(Text::NoRecord));
        emit NothingRecorded(event_.channel);
    }
}

}  // namespace kelvo
