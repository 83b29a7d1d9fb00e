#pragma once

#include <QPointF>
#include <QRectF>

#include "core/optolink/Requests.h"

namespace kelvo::optolink {

// The pan-tilt-zoom head and the lens of the simulated camera. It glides to where it is sent.
class PtzHead {
public:
    explicit PtzHead(uint32_t protocol);

    const PtzState& State() const { return state_; }
    // False for a preset that is not set and for a setting out of range.
    bool Take(const PtzCommand& command, QSize pictureSize);
    void OnAlarm(int alarmPoint) { GoTo(state_.alarmPresets.at(alarmPoint)); }
    void Advance(double seconds);

    // The part of the Scene that a picture of this shape shows.
    QRectF View(QSize pictureSize) const;
    int Blur() const { return std::abs(focus_); }
    // Negative: too dark.
    int Exposure() const { return iris_; }

private:
    struct Pose {
        QPointF centre;
        double zoom = 1;
    };
    enum class Mode { Still, Held, Scanning, Patrolling };

    bool Steer(const PtzCommand& command, QSize pictureSize);
    bool Configure(const PtzCommand& command);
    void Store(int number, const QString& name, const Pose& pose);
    bool GoTo(int preset);
    void Aim(const Pose& pose);
    void Move(QPointF direction, double steps);
    void Patrol(double seconds);

    PtzState state_;
    std::map<int, Pose> presets_;
    Pose pose_;
    Pose target_;
    Mode mode_ = Mode::Still;
    QPointF direction_;
    int patrolPreset_ = 0;
    double patrolRest_ = 0;
    int focus_ = 0;
    int iris_ = 0;
};

}  // namespace kelvo::optolink
