#include "core/playback/engine/PlaySession.h"

#include "core/playback/engine/PlaySpeed.h"

namespace kelvo {

PlaySession::PlaySession(PlayManager& manager, int channelCount, int channelLimit, bool async)
    : manager_(manager), channelCount_(channelCount), channelLimit_(channelLimit), async_(async) {}

void PlaySession::SetPeriods(PeriodCalendar periods) {
    periods_ = std::move(periods);
    if (!std::exchange(opened_, true) && !Selected())
        return ShowPage(1, 0);
    emit CalendarChanged();
    for (const int channel : manager_.Panes().Order()) {
        if (async_ && manager_.GetPosition(channel) == FileTime())
            SeekLastMinute(channel);
    }
    if (async_ || manager_.Panes().Split() == 1)
        SeekLatest();
    else if (Speed() == 0)
        Rejoin(0);
}

PeriodCalendar::Channels PlaySession::CalendarChannels() const {
    return async_ && Selected() ? PeriodCalendar::Channels{*Selected()} : manager_.Panes().Shown();
}

void PlaySession::SetAsync(bool async) {
    manager_.StopAll();
    const FileTime position = Position();
    async_ = async;
    emit CalendarChanged();
    Seek(position.Floor(1min));
}

void PlaySession::ToggleChannel(int channel) {
    const PaneArrangement& panes = manager_.Panes();
    if (channelLimit_ == 1)
        HideAll();
    const bool adds = !panes.IsShown(channel);
    if (adds && std::ssize(panes.Order()) >= channelLimit_)
        return;
    const int speed = Speed();
    manager_.Arrange([&](PaneArrangement& changed) { changed.ToggleChannel(channel); });
    emit CalendarChanged();
    if (!async_)
        Rejoin(speed);
    else if (adds)
        SeekLatest();
    else
        Dial(Speed());
}

void PlaySession::ApplySplit(int split) {
    const int panes = split * split;
    const int pages = std::max((channelCount_ + panes - 1) / panes, 1);
    int& page = pageOfSplit_[split];
    if (std::exchange(lastSplit_, split) == split)
        page = (page + 1) % pages;
    ShowPage(split, page);
}

void PlaySession::ShowPage(int split, int page) {
    manager_.StopAll();
    manager_.Arrange([&](PaneArrangement& panes) {
        panes.ShowPage(split, page, channelCount_);
        for (const int channel : panes.Order()) {
            if (periods_.Extent(channel))
                panes.Select(channel);
        }
    });
    emit CalendarChanged();
    if (!async_ && split > 1)
        return Rejoin(0);
    for (const int channel : manager_.Panes().Order())
        SeekLastMinute(channel);
    SeekLatest();
}

// The selected channel is left to SeekLatest.
void PlaySession::SeekLastMinute(int channel) {
    if (const auto extent = periods_.Extent(channel); extent && channel != Selected())
        manager_.SeekChannel(channel, extent->stop.Floor(1min));
}

void PlaySession::HideAll() {
    manager_.Arrange([](PaneArrangement& panes) { panes = {}; });
    emit CalendarChanged();
}

// In asynchronous mode a channel that has no picture yet joins the first that has one.
void PlaySession::Select(int channel) {
    if (channel == Selected())
        return;
    manager_.Arrange([&](PaneArrangement& panes) { panes.Select(channel); });
    if (!async_)
        return;
    emit CalendarChanged();
    for (int other = 0; other < channelCount_ && Position() == FileTime(); ++other)
        manager_.SeekChannel(channel, manager_.GetChannelTime(other));
    Dial(Speed());
}

void PlaySession::SeekLatest() {
    const auto latest = periods_.LatestMinute(CalendarChannels(), SystemClock().Now().Date());
    Seek(latest.value_or(FileTime()));
}

// Brings all shown channels to the common time.
void PlaySession::Rejoin(int speed) {
    if (Position() == FileTime())
        SeekLatest();
    else if (speed == 0)
        Seek(Position());
    else
        Play({Position(), speed});
}

FileTime PlaySession::Position() const {
    if (!async_)
        return manager_.GetSyncTime();
    return Selected() ? manager_.GetPosition(*Selected()) : FileTime();
}

int PlaySession::Speed() const {
    return Selected() ? manager_.GetSpeed(*Selected()) : 0;
}

void PlaySession::Dial(int speed) {
    dialledSpeed_ = speed == 0 ? 1 : speed;
    emit Moved();
}

void PlaySession::Seek(FileTime time) {
    if (!async_)
        manager_.SyncSeek(time);
    else if (Selected())
        manager_.SeekChannel(*Selected(), time);
    Dial(0);
}

void PlaySession::Play(const PlayRequest& request) {
    if (!async_)
        manager_.SyncPlay(request);
    else if (Selected())
        manager_.PlayChannel(*Selected(), request);
    Dial(request.speed);
}

void PlaySession::ChangeSpeed(bool up) {
    if (const std::optional<int> speed = NextSpeed(dialledSpeed_, up))
        Play({Position(), *speed});
}

void PlaySession::Pause() {
    if (!async_)
        manager_.StopAll();
    else if (Selected())
        manager_.PauseChannel(*Selected());
    Dial(0);
}

void PlaySession::Step(bool forward) {
    if (!async_)
        forward ? manager_.SyncStepForward() : manager_.SyncStepBackward();
    else if (Selected())
        forward ? manager_.StepForward(*Selected()) : manager_.StepBackward(*Selected());
    Dial(0);
}

void PlaySession::Hold() {
    heldSpeeds_.clear();
    for (const int channel : manager_.Panes().Order()) {
        if (const int speed = manager_.GetSpeed(channel))
            heldSpeeds_[channel] = speed;
    }
    manager_.StopAll();
}

void PlaySession::Resume() {
    for (const auto& [channel, speed] : std::exchange(heldSpeeds_, {})) {
        if (!async_)
            return manager_.SyncPlay({Position(), speed});
        manager_.PlayChannel(channel, {manager_.GetPosition(channel), speed});
    }
}

}  // namespace kelvo
