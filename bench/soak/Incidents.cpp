#include "bench/soak/Incidents.h"

namespace kelvo::bench {
namespace {

constexpr auto kJoined = 5s;  // faults closer than this on one channel make one line
constexpr int kShown = 12;

double Seconds(Ticks span) {
    return std::chrono::duration<double>(span).count();
}

// Signed: positive when `time` lies after the span, negative before it, zero inside.
Ticks Distance(FileTime time, FileTime start, FileTime end) {
    return time < start ? time - start : time > end ? time - end : Ticks{};
}

struct Nearest {
    std::optional<Ticks> distance;
    const Outage* outage = nullptr;

    void Consider(Ticks candidate, const Outage* of = nullptr) {
        if (!distance || std::chrono::abs(candidate) < std::chrono::abs(*distance)) {
            distance = candidate;
            outage = of;
        }
    }
    // "kill 3.2 s before": the fault lies 3.2 s after it.
    QString Told(const QString& what) const {
        if (!distance)
            return "no " + what;
        if (*distance == Ticks{})
            return what + (outage ? " during it" : " at once");
        return QString("%1 %2 s %3")
            .arg(what)
            .arg(Seconds(std::chrono::abs(*distance)), 0, 'f', 1)
            .arg(*distance > Ticks{} ? "before" : "later");
    }
};

QString Channels(const ChannelSet& channels) {
    int first = -1, last = -1;
    for (int channel = 0; channel < kCameras; ++channel) {
        if (channels.test(channel)) {
            first = first < 0 ? channel : first;
            last = channel;
        }
    }
    return QString("channels %1-%2").arg(first + 1).arg(last + 1);
}

QString Clock(FileTime time) {
    return time.ToDateTime().toString("HH:mm:ss.zzz");
}

}  // namespace

void Incidents::Add(Kind kind, int channel, FileTime from, FileTime to, int count) {
    for (auto incident = incidents_.rbegin(); incident != incidents_.rend(); ++incident) {
        if (incident->kind == kind && incident->channel == channel) {
            if (from - incident->to > kJoined)
                break;
            incident->to = std::max(incident->to, to);
            incident->count += count;
            return;
        }
    }
    incidents_.push_back({kind, channel, from, to, count});
}

void Incidents::Tell(Report& report, const std::vector<Outage>& outages, FileTime begun) const {
    static constexpr const char* kKinds[] = {"missing", "damaged or unknown", "break in time"};
    std::vector<Incident> sorted = incidents_;
    std::ranges::sort(sorted, {}, &Incident::from);
    for (int shown = 0; const Incident& incident : sorted) {
        if (shown++ == kShown) {
            ChannelSet channels;
            for (auto rest = sorted.begin() + kShown; rest != sorted.end(); ++rest)
                channels.set(rest->channel);
            report.Detail(
                QString("... and %1 more on %2 channels").arg(sorted.size() - kShown).arg(channels.count()));
            break;
        }
        const FileTime time = incident.from;
        Nearest kill, start, camera, client;
        start.Consider(time - begun);
        for (const Outage& outage : outages) {
            switch (outage.kind) {
                case Outage::Kill:
                    kill.Consider(time - outage.start);
                    start.Consider(time - outage.end);
                    break;
                case Outage::Camera:
                    camera.Consider(Distance(time, outage.start, outage.end), &outage);
                    break;
                case Outage::Client:
                    client.Consider(Distance(time, outage.start, outage.end), &outage);
                    break;
            }
        }
        QString cameraOutage = camera.Told("camera outage");
        if (camera.outage)
            cameraOutage += camera.outage->channels.test(incident.channel)
                                ? " (this channel's)"
                                : QString(" (of %1)").arg(Channels(camera.outage->channels));
        QString clientOutage = client.Told("client outage");
        if (client.outage)
            clientOutage += QString(" (client %1)").arg(client.outage->client + 1);
        QString line = QString("channel %1 at %2 (%3 s in): %4 %5")
                           .arg(incident.channel + 1)
                           .arg(Clock(incident.from))
                           .arg(Seconds(incident.from - begun), 0, 'f', 1)
                           .arg(incident.count)
                           .arg(kKinds[incident.kind]);
        if (incident.to > incident.from)
            line += QString(" until %1").arg(Clock(incident.to));
        report.Detail(line + QString("; nearest %1, %2, %3, %4")
                                 .arg(kill.Told("kill"), start.Told("start"), cameraOutage, clientOutage));
    }
}

}  // namespace kelvo::bench
