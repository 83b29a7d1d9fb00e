#include <QTimer>

#include "core/commands/CameraKeys.h"
#include "core/local/commands/Families.h"
#include "core/site/ChannelLine.h"

namespace kelvo::VORN_NET {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSilenceCheck = std::chrono::milliseconds(500);

// Keys that neither move nor stop the head.
bool LeavesHeadAlone(PtzOperation operation) {
    return operation == PtzOperation::SetSpeed || operation == PtzOperation::SetDeviceId ||
           operation == PtzOperation::SetAlarmPreset;
}

// The moves that clients hold, by connection and channel. No move outlives the client that holds it: it
// ends with the client's stop, with its connection, and when its start has not come again for a while,
// as the client's line is silent; a key that another client sends for the head ends it too. A start that
// comes again for a move that has ended is late, and moves nothing.
class HeldMoves {
public:
    HeldMoves(LocalLive& live, CLogFileManager& logs) : live_(live), logs_(logs) {
        watch_.setInterval(kSilenceCheck);
        QObject::connect(&watch_, &QTimer::timeout, [this] { EndSilent(); });
    }

    // Whether the key is to reach the camera.
    bool Take(const CommandCall& call, PtzOperation operation) {
        const Key key{call.From().Client, call.Channel()};
        const auto held = held_.find(key);
        if (IsHeldStart(operation) && held != held_.end() && held->second.start == operation) {
            held->second.heard = Clock::now();
            return !held->second.isEnded;
        }
        if (!LeavesHeadAlone(operation))
            EndOthers(key);
        if (IsHeldStart(operation)) {
            held_[key] = {operation, Clock::now(), false, call.From().Account.User};
            watch_.start();
        } else if (operation == PtzOperation::Stop) {
            held_.erase(key);
        }
        return true;
    }

    void Forget(const Connect_Info& gone) {
        for (auto held = held_.begin(); held != held_.end();) {
            if (held->first.first != gone.Client) {
                ++held;
                continue;
            }
            if (!held->second.isEnded)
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
    };

    void EndOthers(const Key& key) {
        for (auto& [other, held] : held_) {
            if (other.second == key.second && other != key)
                held.isEnded = true;
        }
    }

    void EndSilent() {
        const auto now = Clock::now();
        bool isAnyHeld = false;
        for (auto& [key, held] : held_) {
            if (!held.isEnded && now - held.heard >= kHeldMoveSilence)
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

void ServePtzKey(NetCommandFP& service, LocalLive& live, HeldMoves& moves, const PtzKeyRow& key) {
    const auto press = [&live, &moves, key](const CommandCall& call, const PtzArgument& argument = {}) {
        if (moves.Take(call, key.operation))
            live.Camera(call.Channel()).PTZControl(key.operation, argument);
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
        ServePtzKey(service, live, moves, key);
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
