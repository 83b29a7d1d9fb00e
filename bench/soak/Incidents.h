#pragma once

#include "bench/soak/Cameras.h"
#include "bench/support/Measure.h"

namespace kelvo::bench {

// A time in which frames may be missing. A client's outage excuses none: it only helps to tell a fault.
struct Outage {
    enum Kind { Kill, Camera, Client };

    Kind kind;
    FileTime start;  // the kill, the camera's drop, or the client's leaving
    FileTime end;    // the recorder's next start, the camera's return, or the client's return
    ChannelSet channels;
    int client = -1;
};

// What the read-back found wrong outside the outages, told against the soak's own course: which channel,
// when, how many, and how far that lies from the nearest kill, start, camera outage and client outage.
// Faults of one kind on one channel that follow each other closely make one line.
class Incidents {
public:
    enum Kind { Missing, Damaged, Break };

    // `from` and `to`: the stored pictures around the fault, or the damaged picture twice.
    void Add(Kind kind, int channel, FileTime from, FileTime to, int count);

    // A few lines, the earliest first. `begun`: the first start.
    void Tell(Report& report, const std::vector<Outage>& outages, FileTime begun) const;

private:
    struct Incident {
        Kind kind;
        int channel;
        FileTime from;
        FileTime to;
        int count;
    };

    std::vector<Incident> incidents_;
};

}  // namespace kelvo::bench
