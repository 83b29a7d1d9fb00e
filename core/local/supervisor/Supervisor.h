#pragma once

#include "core/foundation/CVornTimer.h"
#include "core/local/live/LocalLive.h"
#include "core/local/supervisor/Machine.h"
#include "core/local/supervisor/RebootSchedule.h"
#include "core/reports/PeopleCounter.h"
#include "core/site/OverloadWatch.h"
#include "core/site/Site.h"

namespace kelvo {

// The recorder's duties by the clock: overload watch, scheduled reboot, patrols and people counting.
class Supervisor : public QObject {
    Q_OBJECT

public:
    static constexpr auto kInterval = 1s;

    Supervisor(Site& site, LocalLive& live, const QString& folder, Machine machine, const Clock& clock);

    // One pass, on the GUI thread.
    void Supervise();

private:
    void WatchLoad();
    void Reboot();
    void Patrol(int channel);

    Site& site_;
    LocalLive& live_;
    const Machine machine_;
    const Clock& clock_;
    int passesToMeasurement_ = 0;
    OverloadWatch overload_;
    RebootSchedule reboots_;
    std::map<int, CVornTimer> sincePatrol_;
    PeopleCounter people_;
    TVornThread rebooting_;
};

}  // namespace kelvo
