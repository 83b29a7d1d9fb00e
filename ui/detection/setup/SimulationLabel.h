#pragma once

#include <QTimer>

#include "core/site/EventReport.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// What a simulation finds: a blinking "EVENT", or the counts of a counting detection.
class SimulationLabel : public TStaticText {
    Q_OBJECT

public:
    SimulationLabel();

    // Forgets all results.
    void Watch(DetectType type);
    void SetRunning(bool running);
    // Reports of other kinds are ignored.
    void Take(const EventReport& report);

private:
    void Flash();

    QTimer timer_;
    DetectType type_ = DetectType::None;
    bool isEventActive_ = false;
    int flashesOwed_ = 0;  // so that a short event is seen too
    int countIn_ = 0;
    int countOut_ = 0;
};

}  // namespace kelvo
