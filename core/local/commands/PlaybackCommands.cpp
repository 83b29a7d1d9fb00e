#include "core/local/commands/CommandTimerThread.h"
#include "core/local/commands/Families.h"
#include "core/local/commands/PlayVideoThread.h"

namespace kelvo::VORN_NET {
namespace {

// A connection gets its thread with its first playback.
class Playbacks {
public:
    explicit Playbacks(const StorageSystem& store) : store_(store) {}

    void Play(const CommandCall& call, const PlayVideoRequest& request) {
        auto& thread = threads_[call.From().Client];
        if (!thread)
            thread = std::make_shared<PlayVideoThread>(store_, call.From().Client);
        thread->Play(call.Channel(), request);
    }
    void End(const CommandCall& call) {
        if (const auto found = threads_.find(call.From().Client); found != threads_.end())
            found->second->End();
    }
    void SetCredit(const CommandCall& call, int frames) {
        if (const auto found = threads_.find(call.From().Client); found != threads_.end())
            found->second->SetCredit(frames);
    }
    // The thread may be waiting for the disk, so it is not joined here.
    void Forget(const Connect_Info& connection) {
        if (auto gone = threads_.extract(connection.Client))
            leaving_.start([thread = std::move(gone.mapped())]() mutable { thread.reset(); });
    }

private:
    const StorageSystem& store_;
    std::map<ConnectionId, std::shared_ptr<PlayVideoThread>> threads_;
    QThreadPool leaving_;
};

std::optional<FrameBlock> SystemFrameAt(const StorageSystem& store, int channel, FileTime time) {
    const auto search = OpenHour(store, channel, time);
    return FrameBlock::Of(search ? search->GetSystemFrame() : nullptr);
}

// The first at or after `time`, within its hour.
std::optional<FrameBlock> KeyFrameAt(const StorageSystem& store, int channel, FileTime time) {
    const auto search = OpenHour(store, channel, time);
    // Only reading all frames begins within the GOP that was sought.
    FramePtr frame = search ? search->ReadNextFrame() : nullptr;
    while (frame && !(frame->IsKey() && frame->time >= time))
        frame = search->ReadNextFrame();
    return FrameBlock::Of(frame);
}

RecordPeriodTable PeriodsOf(const StorageSystem& store, int channelCount) {
    auto table = RecordPeriodTable::ForChannels(channelCount);
    for (RecordPeriodTable::List& list : table.lists)
        list.periods = store.GetRecordPeriods(list.channel, list.kind);
    return table;
}

AlarmSearchResults EventsOf(const StorageSystem& store, int channel, const AlarmSearchRequest& search) {
    if (search.from > search.to)
        return {};
    return {store.GetRecordTimeList(channel, search.from, search.to, search.kind)};
}

void ServeStream(NetCommandFP& service, Playbacks& playbacks) {
    service.On<PlayVideoRequest>(Command::SetPlayVideo_New,
                                 [&playbacks](const CommandCall& call, const PlayVideoRequest& request) {
                                     playbacks.Play(call, request);
                                     call.Reply();
                                 });
    service.On(Command::SetPlayVideo_Delete, [&playbacks](const CommandCall& call) {
        playbacks.End(call);
        call.Reply();
    });
    service.On<int32_t>(Command::SetPlayVideo_Start, [&playbacks](const CommandCall& call, int credit) {
        call.Reply();
        playbacks.SetCredit(call, credit);
    });
    service.On(Command::SetPlayVideo_Stop, [&playbacks](const CommandCall& call) {
        playbacks.SetCredit(call, 0);
        call.Reply();
    });
    service.OnClientDisconnected([&playbacks](const Connect_Info& gone) { playbacks.Forget(gone); });
}

}  // namespace

void ServePlayback(NetCommandFP& service, LocalSite& site) {
    auto& playbacks = service.Keep<Playbacks>(site.Storage());
    ServeStream(service, playbacks);

    // Replies with what `query` finds in the store.
    const auto look = [&site, &queries = service.Keep<CommandTimerThread>()](const CommandCall& call,
                                                                             auto query, auto... values) {
        queries.Add(std::bind_front(query, std::cref(site.Storage()), values...),
                    [call](const auto& found) { call.Reply(found); });
    };
    service.On<SystemTime>(Command::GetPlayBackFrame_System,
                           [look](const CommandCall& call, SystemTime time) {
                               look(call, SystemFrameAt, call.Channel(), time.ToFileTime());
                           });
    service.On<SystemTime>(Command::GetPlayBackFrame_I, [look](const CommandCall& call, SystemTime time) {
        look(call, KeyFrameAt, call.Channel(), time.ToFileTime());
    });
    service.On<PlayVideoRequest>(
        Command::MinClick_Action,
        [look, &playbacks](const CommandCall& call, const PlayVideoRequest& request) {
            playbacks.Play(call, request);
            look(call, SystemFrameAt, call.Channel(), request.start);
        });
    service.On(Command::GetRecTimeList,
               [look, &site](const CommandCall& call) { look(call, PeriodsOf, site.ChannelCount()); });
    service.On<AlarmSearchRequest>(Command::SetAlarmSearch,
                                   [look](const CommandCall& call, const AlarmSearchRequest& search) {
                                       look(call, EventsOf, call.Channel(), search);
                                   });
}

}  // namespace kelvo::VORN_NET
