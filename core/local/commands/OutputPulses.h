#pragma once

#include <QObject>
#include <map>
#include <set>

#include "core/foundation/BackgroundWork.h"
#include "core/local/LocalSite.h"

namespace kelvo::VORN_NET {

// The pulses that the recorder ends itself, as the camera's relays latch: after their interval, at the
// recorder's stop, or, after a crash, as soon as the camera's link is open again, unless the output has
// been switched again since. Each is noted on disk before its relay is switched. So is a pulse that the
// camera ends itself, as a camera that has started anew unseen may latch where the recorder holds its
// relays pulsing: at its interval's end the outputs are read again, and one that the camera then holds
// latched on is switched off; one that pulsed gets no second write. The file is written aside and synced on
// a thread of its own, so that the thread that answers the clients never waits for the disk.
class OutputPulses : public QObject {
public:
    explicit OutputPulses(LocalSite& site);
    // After the cameras' links have closed: no end of a pulse is told after that. The file is left as
    // the pulses stand, whatever writes had yet to start.
    ~OutputPulses() override;

    // The mark of a switch of `output` that starts now. The pulses before it stay, in memory and in the
    // file, until the camera has taken it (Taken); one that it did not take leaves them as they were
    // (NotTaken), and one due meanwhile ends then.
    uint64_t Start(int channel, size_t output);
    void Taken(int channel, size_t output, uint64_t mark);
    void NotTaken(int channel, size_t output, uint64_t mark);
    // A pulse under way, in the file from the next Save on. One that the camera ends is looked at all the
    // same, unless the recorder stops first.
    void Note(int channel, size_t output, uint64_t mark, bool isCameras = false);
    // How many times the recorder has begun to stop: no switch asked before is made after that.
    unsigned Stops() const { return stops_; }
    // A pulse noted that did not start after all.
    void Unnote(int channel, size_t output, uint64_t mark) { ending_.erase({{channel, output}, mark}); }
    // Writes the file as the pulses stand now, after the writes before; `written` is told whether it is on
    // disk. A pulse that the recorder ends must not start before.
    void Save(std::function<void(bool written)> written = {});
    // Whether a switch of the output is on its way to the camera, a click's or a pulse's end; and whether
    // the recorder is to end a pulse of it, or such an end is on its way. The camera takes the writes in
    // order, so the output may be otherwise than the recorder holds it by the time a switch made now
    // reaches it.
    bool IsSwitching(int channel, size_t output) const;
    bool EndsAhead(int channel, size_t output) const;
    // A precise timer, as a coarse one may end a pulse a twentieth of its interval early.
    void EndAfter(int channel, size_t output, uint64_t mark, int seconds);

private:
    struct Ending {
        bool isCameras;      // the camera's relay pulses, and is to fall back by itself
        bool isDue = false;  // while a switch after it is on its way
        int refusals = 0;    // of its end, by the camera
    };
    static constexpr auto kFirstEndAgain = std::chrono::seconds(2);
    static constexpr auto kLongestEndAgain = std::chrono::seconds(30);
    static constexpr int kLongestEndAgainDoubling = 5;
    // The pulses whose ends the cameras took as the recorder stopped, told on the cameras' threads.
    struct EndedAtStop {
        std::mutex mutex;
        std::set<std::pair<int, size_t>> confirmed;
    };
    using Key = std::pair<std::pair<int, size_t>, uint64_t>;

    // A pulse at the end of its interval; while a switch after it is on its way, at that switch's fate.
    void Due(int channel, size_t output, uint64_t mark);
    // Whether a switch of the output made after the pulse `mark` is on its way to the camera.
    bool IsSwitchedAfter(int channel, size_t output, uint64_t mark) const;
    // The pulses of an output, under way or left.
    void Drop(int channel, size_t output);

    // Every pulse under way is switched off as the recorder stops, whatever mode the recorder holds, as
    // a camera may latch unseen where it holds them pulsing; a relay that pulses is at rest for it
    // already. So is one whose end its camera did not take, where the camera is on line. The cameras' links
    // close right after, and give the writes that wait a moment to leave; nothing here waits for a camera, so
    // that one that does not answer holds up no stop. A pulse stays in the file until its camera has taken
    // its end, for the next link.
    void EndAtStop();

    bool IsUnderWay(int channel, size_t output, uint64_t mark) const;
    bool IsLatchedOn(int channel, size_t output) const;

    void End(int channel, size_t output, uint64_t mark);

    // Those that a crash left under way: their relays may still be latched, whatever the record says.
    void EndLeft(int channel);

    // Back to rest: a normally closed contact closes again.
    void Switch(int channel, size_t output, uint64_t mark,
                std::array<bool, sys_camera_set::kOutputCount> wanted);

    // An end that the camera refused is tried again while its link holds, each time a little later, until
    // the camera takes it or a later switch of the output does; it stays in the file meanwhile. A link that
    // closes leaves it to the next link, or the stop.
    void EndAgainLater(int channel, size_t output, uint64_t mark);
    void LeaveForTheNextLink(int channel, size_t output, uint64_t mark);

    void Forget(int channel, size_t output, uint64_t mark);

    QByteArray Lines() const;

    LocalSite& site_;
    const QString path_;
    std::map<std::pair<int, size_t>, uint64_t> marks_;
    std::map<Key, Ending> ending_;                           // the pulses under way, by their marks
    std::set<std::tuple<int, size_t, uint64_t>> switching_;  // the switches on their way
    std::set<std::pair<int, size_t>> left_;                  // by a crash, or by an end that was refused
    std::map<std::pair<int, size_t>, int> endsOnTheirWay_;
    std::shared_ptr<EndedAtStop> endedAtStop_;  // from the stop on
    unsigned stops_ = 0;
    std::optional<BackgroundWork> disk_{std::in_place};
};

}  // namespace kelvo::VORN_NET
