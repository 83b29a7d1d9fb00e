#pragma once

#include <map>
#include <mutex>

#include "core/optolink/Requests.h"
#include "core/optolink/onvif/SoapClient.h"

namespace kelvo::optolink::onvif {

// A camera's first four relay outputs. Their states cannot be asked for: they are those that the camera's
// events last told, or that a write it answered left, and a relay that pulses is at rest. The states of
// the record are contacts, closed where set; a relay's logical state is active where its contact is not as
// at rest, which its idle state tells. Until a relay
// has been written or told, its state is not known, from the start too, as a program before this one, or
// this one before a restart, may have left it on: it reads so, and a switch then writes it whatever it
// asks. So does a relay whose write the camera did not answer, as it may carry it out yet. Any thread may
// call it; `lost` is told, on the writing thread, of each relay that a write left not known. Once `stop`
// is requested, as the link closes, only a switch that brings relays to rest goes, within a short bound in
// all: the end of a pulse at the program's stop.
class Relays {
public:
    explicit Relays(SoapClient& client, std::stop_token stop, std::function<void()> lost = {})
        : client_(client), stop_(std::move(stop)), lost_(std::move(lost)) {
        Lose();
    }

    std::optional<Outputs> Read();
    // Sets the mode, time and rest contact of every relay where they differ from those written, and
    // switches to rest each of them whose mode or rest is new. One that the camera does not carry in time is
    // written again; true once every relay carries them. A click leaves each relay's mode and time as the
    // camera has them.
    bool Write(const Outputs& outputs);
    // Leaves each relay's mode and time as the camera has them.
    bool Switch(const OutputSwitch& wanted);
    // Why the last Write or Switch on the calling thread was not made where the camera gave no fault for it:
    // it did not answer the request for its relays, which comes first, so that no relay was switched; a
    // relay did not take a save's mode; or a switch needed a relay in the mode that it has not taken. Told
    // once.
    static std::optional<QString> LastUnsent();
    // The camera may have started anew, or only its events may have been missed: a relay's state is lost
    // until the camera tells it or a switch writes it.
    void Lose();
    // The state that the camera tells of a relay, as it stands now; whether that is news: another state
    // than the one held, or one that was not known. How it stood as the subscription began is taken only
    // where it is not known, as a write since may have been pulled first. `listed` are the relays' tokens
    // as the camera was described, for one not listed here yet; one listed by neither is taken once a
    // read lists it.
    bool Tell(const QString& token, bool active, const QStringList& listed, bool isInitial = false);

private:
    // A request of the device service; once the link is closing, sent only where it brings relays to rest.
    Element Send(const Element& request, bool isToRest);
    std::vector<Element> List(bool isToRest = false);
    bool WriteClick(const std::vector<Element>& relays, const Outputs& outputs);
    std::vector<bool> Carry(std::vector<Element>& relays, const Outputs& outputs,
                            const std::function<void(size_t index)>& carries);
    bool SetState(const Element& relay, bool on);
    bool IsHeldOn(size_t index, bool pulses) const;
    void Settle(size_t index, bool on);

    SoapClient& client_;
    const std::stop_token stop_;
    const std::function<void()> lost_;
    std::optional<std::chrono::steady_clock::time_point> lastCallsEnd_;  // from the closing on
    std::array<std::atomic<bool>, 4> states_{};
    std::array<std::atomic<bool>, 4> isKnown_{};
    std::array<std::atomic<bool>, 4> isLost_{};
    // What the last unanswered write of each relay asked, while it may be carried out yet.
    static constexpr int kNoLateWrite = 0, kLateOff = 1, kLateOn = 2;
    std::array<std::atomic<int>, 4> lateWrites_{};
    std::mutex mutex_;
    QStringList tokens_;  // as last listed
    std::array<std::atomic<bool>, 4> listedPulses_{};
    std::array<std::atomic<bool>, 4> listedIdleClosed_{};
    std::map<QString, bool> unlisted_;  // told since the last subscription, by tokens not listed then
};

}  // namespace kelvo::optolink::onvif
