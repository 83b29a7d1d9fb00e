#include <QCoreApplication>
#include <QTimer>

#include "core/commands/CameraKeys.h"
#include "core/local/commands/Families.h"
#include "core/site/ChannelLine.h"

namespace kelvo::VORN_NET {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSilenceCheck = std::chrono::milliseconds(500);

// The moves that clients hold, by connection and channel. No move outlives the client that holds it: it
// ends with the client's stop, with its connection, and when its start has not come again for a while,
// as the client's line is silent. Whoever takes the head meanwhile (another client, the recorder's own
// panel, a preset of an event) has it from then on: the move is no longer the client's to end, and a
// start that comes again for a move that has ended is late, and moves nothing.
//
// A stop ends only what its connection last did with the head, while that is the head's current doing:
// not a move that another has taken since, nor one of an earlier connection, which its end has stopped.
class HeldMoves {
public:
    HeldMoves(LocalLive& live, CLogFileManager& logs) : live_(live), logs_(logs) {
        watch_.setInterval(kSilenceCheck);
        QObject::connect(&watch_, &QTimer::timeout, [this] { EndSilent(); });
    }

    void Press(const CommandCall& call, PtzOperation operation, const PtzArgument& argument) {
        const Key key{call.From().Client, call.Channel()};
        CCamera& camera = live_.Camera(key.second);
        if (operation == PtzOperation::Stop) {
            held_.erase(key);
            if (const auto last = takings_.find(key); last != takings_.end()) {
                camera.StopMove(last->second);
                takings_.erase(last);
            }
            return;
        }
        const auto held = held_.find(key);
        if (IsHeldStart(operation) && held != held_.end() && held->second.start == operation) {
            // One that waited in the line for longer than the next would have taken says nothing of the
            // key now: what comes behind it does.
            if (call.Waited() > kHeldMoveRepeat)
                return;
            held->second.heard = Clock::now();
            // A key that another's move took the head from has it again once that move has ended, however
            // it ended, while nothing has taken the head since.
            if (!IsOwned(key, held->second) && !IsEnded(held->second))
                return;
        } else if (IsHeldStart(operation)) {
            held_[key] = {key.second, operation, Clock::now(), call.From().Account.User};
            watch_.start();
        }
        if (const uint64_t taking = camera.PTZControl(operation, argument)) {
            takings_[key] = taking;
            if (const auto own = held_.find(key); own != held_.end() && IsHeldStart(operation))
                own->second.taking = taking;
        }
    }

    void Forget(const Connect_Info& gone) {
        for (auto held = held_.begin(); held != held_.end();) {
            if (held->first.first != gone.Client) {
                ++held;
                continue;
            }
            // Kept until the camera has taken its stop, which is tried again until it has.
            if (IsOwned(held->first, held->second) && !held->second.isGone) {
                held->second.isGone = true;
                if (!held->second.isStopping)
                    Stop(held->first, held->second, kConnectionEnded);
                ++held;
                continue;
            }
            held = held_.erase(held);
        }
        std::erase_if(takings_, [&gone](const auto& taking) { return taking.first.first == gone.Client; });
    }

private:
    using Key = std::pair<ConnectionId, int>;

    struct Held {
        int channel;
        PtzOperation start;
        Clock::time_point heard;
        QString user;
        uint64_t taking = 0;  // the camera's, made by its start
        uint64_t stop = 0;    // the camera's, made by the recorder's stop of it
        bool isStopping = false;
        bool isGone = false;  // its connection has ended
    };
    // Whether what took the head last has ended since. A move that the recorder stopped is over for good:
    // its key's starts that still come are late.
    bool IsEnded(const Held& held) const {
        return !held.stop && live_.Camera(held.channel).HasLastTakingEnded();
    }
    static constexpr char kConnectionEnded[] = "as its connection ended";

    // Whether the move is still the client's: nobody has taken the head since, or the camera failed what
    // took it, which may have left the move under way.
    bool IsOwned(const Key& key, const Held& held) const {
        return live_.Camera(key.second).HeadMayBeDoing(held.taking);
    }

    void EndSilent() {
        const auto now = Clock::now();
        bool isAnyHeld = false;
        for (auto entry = held_.begin(); entry != held_.end();) {
            const Key& key = entry->first;
            Held& held = entry->second;
            const bool isOwned = IsOwned(key, held);
            if (held.isGone && !isOwned) {
                entry = held_.erase(entry);
                continue;
            }
            if (held.isGone && !held.isStopping)
                Stop(key, held, kConnectionEnded);
            else if (now - held.heard >= kHeldMoveSilence && isOwned && !held.isStopping)
                Stop(key, held, "as its line fell silent");
            isAnyHeld |= isOwned;
            ++entry;
        }
        if (!isAnyHeld)
            watch_.stop();
    }

    // The line is written once the camera has taken the stop. One that it fails leaves the move the
    // client's, to be stopped again at the next check.
    void Stop(const Key& key, Held& held, const QString& why) {
        held.isStopping = true;
        const QString line = ChannelLine(key.second, QString("The PTZ move of %1 (%2) was stopped, %3")
                                                         .arg(held.user, key.first.peer.AddressText(), why));
        // The camera answers on a thread of its own, and may outlive this.
        const auto stop = std::make_shared<uint64_t>(0);
        const auto stopped = [this, line, key, stop, alive = std::weak_ptr<bool>(alive_)](bool taken) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [this, line, key, stop, alive, taken] {
                if (alive.expired())
                    return;
                if (taken) {
                    logs_.WriteLog(LogKind::System, line);
                } else {
                    watch_.start();
                }
                if (const auto held = held_.find(key); held != held_.end()) {
                    held->second.isStopping = false;
                    if (taken && held->second.isGone)
                        held_.erase(held);
                }
            });
        };
        *stop = live_.Camera(key.second).StopMove(held.taking, stopped);
        held.stop = *stop;
    }

    LocalLive& live_;
    CLogFileManager& logs_;
    std::map<Key, Held> held_;
    // What each connection last did with each head, where that took it.
    std::map<Key, uint64_t> takings_;
    QTimer watch_;
    const std::shared_ptr<bool> alive_ = std::make_shared<bool>();
};

void ServePtzKey(NetCommandFP& service, HeldMoves& moves, const PtzKeyRow& key) {
    const auto press = [&moves, key](const CommandCall& call, const PtzArgument& argument = {}) {
        ReplyOnceSent(call, [&] { moves.Press(call, key.operation, argument); });
    };
    switch (key.values) {
        case PtzValues::None:
            return service.On(key.command, press);
        case PtzValues::Number:
            return service.On<int32_t>(key.command, press);
        case PtzValues::AlarmPointAndPreset:
            return service.On<int32_t, int32_t>(key.command,
                                                [press](const CommandCall& call, int point, int preset) {
                                                    press(call, AlarmPreset{point, preset});
                                                });
    }
}

}  // namespace

void ServeKeys(NetCommandFP& service, LocalSite& site) {
    LocalLive& live = site.Live();
    auto& moves = service.Keep<HeldMoves>(live, site.Logs());
    service.OnClientDisconnected([&moves](const Connect_Info& gone) { moves.Forget(gone); });
    for (const PtzKeyRow& key : kPtzKeys)
        ServePtzKey(service, moves, key);
    for (const DvrKeyRow& row : kDvrKeys) {
        service.On(row.command, [&live, key = row.key](const CommandCall& call) {
            ReplyOnceSent(call, [&] { live.Camera(call.Channel()).SendDVRKey(key); });
        });
    }
    service.On(Command::GetCameraSet_Support_DVR,
               [&live](const CommandCall& call) { call.Reply(live.Camera(call.Channel()).SupportsDVR()); });
}

}  // namespace kelvo::VORN_NET
