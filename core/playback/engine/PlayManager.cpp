#include "core/playback/engine/PlayManager.h"

namespace kelvo {
namespace {

FileTime EndOfHour(FileTime time) {
    return time.Floor(1h) + 1h - Ticks(1);
}

}  // namespace

PlayManager::PlayManager(RecordingSource& source, ProcThread& pool, SoundDevices* sound)
    : source_(source), pool_(pool), sound_(sound) {}

PlayManager::PlayObj& PlayManager::Channel(int channel) {
    std::unique_ptr<PlayObj>& record = channels_[channel];
    if (!record)
        record.reset(new PlayObj{.thread{source_, channel, pool_, sound_}});
    return *record;
}

void PlayManager::Arrange(const std::function<void(PaneArrangement&)>& change) {
    const PaneArrangement before = panes_;
    change(panes_);
    if (panes_.Shown() != before.Shown())
        EndSyncPlay();
    for (const int channel : before.Order()) {
        if (!panes_.IsShown(channel))
            PauseChannel(channel);
    }
    for (const int channel : panes_.Order())
        Channel(channel).thread.SetAudible(channel == panes_.Selected());
    emit Arranged();
    if (panes_.Selected() != before.Selected())
        emit SelectionChanged();
}

PlayChannelThread& PlayManager::Aim(int channel, FileTime target) {
    PauseChannel(channel);
    PlayObj& record = Channel(channel);
    record.target = target;
    record.pictureBeforeTarget = GetChannelTime(channel);
    return record.thread;
}

void PlayManager::SeekChannel(int channel, FileTime time) {
    if (time != FileTime())
        Aim(channel, time).ShowStill(time, EndOfHour(time), PlayChannelThread::IfNothing::KeepPicture);
}

void PlayManager::PlayChannel(int channel, const PlayRequest& request) {
    if (request.from == FileTime())
        return;
    const std::vector threads{&Aim(channel, request.from)};
    Channel(channel).play =
        std::make_unique<PlayGroup>(threads, request, PlayGroup::LongestHoleAt(request.speed));
}

void PlayManager::PauseChannel(int channel) {
    EndSyncPlay();
    PlayObj& record = Channel(channel);
    record.play.reset();
    record.stepDirection = 0;
    record.thread.Stop();
}

void PlayManager::Step(int channel, int direction, FileTime fallback) {
    PlayObj& record = Channel(channel);
    if (record.stepDirection != direction) {
        PauseChannel(channel);
        const FileTime picture = GetChannelTime(channel);
        const FileTime from = picture == FileTime() ? fallback : picture + Ticks(direction);
        if (from == FileTime())
            return;
        record.thread.Start({from, direction});
        record.stepDirection = direction;
        record.pictureBeforeTarget = {};
    }
    record.thread.Filter()->StepFrame();
}

void PlayManager::SyncSeek(FileTime time) {
    if (time == FileTime())
        return;
    for (const int channel : panes_.Order())
        Aim(channel, time).ShowStill(time, EndOfHour(time), PlayChannelThread::IfNothing::Blank);
    syncTime_ = time;
}

void PlayManager::SyncPlay(const PlayRequest& request) {
    if (request.from == FileTime() || panes_.Order().empty())
        return;
    std::vector<PlayChannelThread*> threads;
    for (const int channel : panes_.Order())
        threads.push_back(&Aim(channel, request.from));
    syncPlay_ = std::make_unique<PlayGroup>(std::move(threads), request, PlayGroup::kLongestSharedHole);
}

// A channel whose picture is far from the common time has no recording here, and waits for the others.
void PlayManager::SyncStep(int direction) {
    EndSyncPlay();
    std::vector<int> stepping = panes_.Order();
    std::erase_if(stepping, [this](int channel) {
        return std::chrono::abs(GetChannelTime(channel) - syncTime_) > PlayGroup::kLongestSharedHole;
    });
    if (stepping.empty())
        stepping = panes_.Order();
    for (const int channel : stepping)
        Step(channel, direction, syncTime_);
    if (!stepping.empty())
        stepLeader_ = stepping.front();
}

void PlayManager::EndSyncPlay() {
    syncTime_ = GetSyncTime();
    syncPlay_.reset();
    stepLeader_.reset();
}

void PlayManager::StopAll() {
    for (const int channel : panes_.Order())
        PauseChannel(channel);
}

void PlayManager::BlankAll() {
    for (const auto& [channel, record] : channels_) {
        PauseChannel(channel);
        record->thread.Filter()->Blank();
        record->target = record->pictureBeforeTarget = {};
    }
    syncTime_ = {};
}

int PlayManager::GetSpeed(int channel) const {
    if (!panes_.IsShown(channel))
        return 0;
    const PlayGroup* play = syncPlay_ ? syncPlay_.get() : channels_.at(channel)->play.get();
    return play ? play->Speed() : 0;
}

FileTime PlayManager::GetChannelTime(int channel) const {
    const auto record = channels_.find(channel);
    return record == channels_.end() ? FileTime() : record->second->thread.Filter()->GetLastFrameTime();
}

FileTime PlayManager::GetPosition(int channel) const {
    const auto record = channels_.find(channel);
    if (record == channels_.end())
        return {};
    const FileTime picture = GetChannelTime(channel);
    const bool isNew = picture != FileTime() && picture != record->second->pictureBeforeTarget;
    return isNew ? picture : record->second->target;
}

FileTime PlayManager::GetSyncTime() const {
    if (syncPlay_)
        return syncPlay_->Position();
    const FileTime stepped = stepLeader_ ? GetChannelTime(*stepLeader_) : FileTime();
    return stepped != FileTime() ? stepped : syncTime_;
}

}  // namespace kelvo
