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
class HeldMoves {
public:
    HeldMoves(LocalLive& live, CLogFileManager& logs) : live_(live), logs_(logs) {
        watch_.setInterval(kSilenceCheck);
        QObject::connect(&watch_, &QTimer::timeout, [this] { EndSilent(); });
    }

    void Press(const CommandCall& call, PtzOperation operation, const PtzArgument& argument) {
        const Key key{call.From().Client, call.Channel()};
        CCamera& camera = live_.Camera(key.second);
        const auto held = held_.find(key);
        if (IsHeldStart(operation) && held != held_.end() && held->second.start == operation) {
            // One that waited in the line for longer than the next would have taken says nothing of the
            // key now: what comes behind it does.
            if (call.Waited() > kHeldMoveRepeat)
                return;
            held->second.heard = Clock::now();
            if (!IsOwned(key, held->second))
                return;
        } else if (IsHeldStart(operation)) {
            held_[key] = {operation, Clock::now(), false, call.From().Account.User};
            watch_.start();
        } else if (operation == PtzOperation::Stop) {
            held_.erase(key);
        }
        const uint64_t taken = camera.HeadTakings() + 1;
        camera.PTZControl(operation, argument);
        if (const auto own = held_.find(key); own != held_.end() && IsHeldStart(operation))
            own->second.taking = taken;
    }

    void Forget(const Connect_Info& gone) {
        for (auto held = held_.begin(); held != held_.end();) {
            if (held->first.first != gone.Client) {
                ++held;
                continue;
            }
            if (IsOwned(held->first, held->second))
                Stop(held->first, held->second, "as its connection ended");
            held = held_.erase(held);
        }
    }

private:
    using Key = std::pair<ConnectionId, int>;
    struct Held {
        PtzOperation start;
        Clock::time_point heard;
        bool isEnded;
        QString user;
        uint64_t taking = 0;  // the camera's count of takings at its start
    };

    // Whether the move is still the client's: it has not ended, and nobody has taken the head since.
    bool IsOwned(const Key& key, Held& held) const {
        if (live_.Camera(key.second).HeadTakings() != held.taking)
            held.isEnded = true;
        return !held.isEnded;
    }

    void EndSilent() {
        const auto now = Clock::now();
        bool isAnyHeld = false;
        for (auto& [key, held] : held_) {
            if (now - held.heard >= kHeldMoveSilence && IsOwned(key, held))
                Stop(key, held, "as its line fell silent");
            isAnyHeld |= !held.isEnded;
        }
        if (!isAnyHeld)
            watch_.stop();
    }

    void Stop(const Key& key, Held& held, const QString& why) {
        held.isEnded = true;
        live_.Camera(key.second).PTZControl(PtzOperation::Stop);
        logs_.WriteLog(LogKind::System,
                       ChannelLine(key.second, QString("The PTZ move of %1 (%2) was stopped, %3")
                                                   .arg(held.user, key.first.peer.AddressText(), why)));
    }

    LocalLive& live_;
    CLogFileManager& logs_;
    std::map<Key, Held> held_;
    QTimer watch_;
};

void ServePtzKey(NetCommandFP& service, HeldMoves& moves, const PtzKeyRow& key) {
    const auto press = [&moves, key](const CommandCall& call, const PtzArgument& argument = {}) {
        moves.Press(call, key.operation, argument);
        call.Reply();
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
            live.Camera(call.Channel()).SendDVRKey(key);
            call.Reply();
        });
    }
    service.On(Command::GetCameraSet_Support_DVR,
               [&live](const CommandCall& call) { call.Reply(live.Camera(call.Channel()).SupportsDVR()); });
}

}  // namespace kelvo::VORN_NET
