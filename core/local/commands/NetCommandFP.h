#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <optional>

#include "core/commands/PerChannel.h"
#include "core/local/commands/CommandCall.h"

namespace kelvo::VORN_NET {

// A beat that tells when it was sent: when it came, and how far the recorder's clock was then ahead of the
// client's at most, as no beat travels in less than no time.
struct TimedBeat {
    std::chrono::steady_clock::time_point came;
    std::chrono::steady_clock::duration apart;
};
// How far the recorder's clock is ahead of the client's, by the connection's recent beats, oldest first:
// the least that they show, but where the difference has risen and stayed steady for a few beats, as a
// client's clock does after it stood still through a suspend, the least since that rise. A line that held
// beats lets them out together, each having waited less than the one before, which is no steady rise:
// what came in it is still placed by the beats from before.
std::chrono::steady_clock::duration ClocksApart(const std::deque<TimedBeat>& recent);

// What a connection's beats tell of when its requests were sent, by the recorder's clock. Each call is
// given the moment at which it is made.
class LineWait {
public:
    using Clock = std::chrono::steady_clock;
    // The latest answer to a beat that the client took: its number, and when by the client's clock, in
    // whole milliseconds cut down.
    struct Taken {
        int32_t number;
        std::chrono::milliseconds at;
    };
    // A beat as it came.
    struct Beat {
        Clock::time_point came;
        // When it was sent by the client's clock, where it tells.
        std::optional<Clock::duration> sent;
        // For one that does not tell: the latest moment at which it can have been sent.
        Clock::time_point sentBy;
    };

    void BeatCame(Clock::time_point now, std::optional<std::chrono::milliseconds> sent,
                  std::optional<Taken> taken);
    // The recorder answered beat `number`.
    void Answered(int32_t number, Clock::time_point now);

    // The latest beat that came.
    const std::optional<Beat>& Last() const { return last_; }
    bool StampsAnswers() const { return stampsAnswers_; }
    // When the answer that the latest beats told as taken left the recorder: a clock of the client's that
    // stood still before then shows in what they tell.
    Clock::time_point TakenLeft() const { return takenLeft_; }
    // A request as it came, with the beats that came before and after it.
    struct Request {
        Clock::time_point came;
        std::optional<Beat> before, after;
    };
    Request Came(Clock::time_point now) const { return {now, last_, std::nullopt}; }
    // The latest moment, as the beats tell it now, at which the request can have been sent: not after the
    // beat after it, or while none has come, a beat and a quarter after the beat before it was sent.
    Clock::time_point SentBy(const Request& request) const;

    enum class Verdict {
        Goes,
        // It would be late but for a client's clock that stood still before it, which a later beat can
        // show: the answer taken that such a beat tells may be one that left after the request came.
        Waits,
        Late,
    };
    struct Judged {
        Verdict verdict;
        // How long it has waited at least, by now.
        std::chrono::milliseconds waited;
    };
    // For a request that may not come later than kMostLineWait.
    Judged Judge(const Request& request, Clock::time_point now) const;

private:
    Clock::time_point SentBy(const Beat& beat) const;
    // How far the recorder's clock is ahead of the client's at most.
    Clock::duration Apart() const;

    // Of the last minute's beats that tell when they were sent: when each came, and how far the
    // recorder's clock was then ahead of the client's at most.
    std::deque<TimedBeat> recent_;
    // When the recorder answered each of the last minute's beats, by number.
    std::map<int32_t, Clock::time_point> answered_;
    std::optional<Beat> last_;
    // Whether its beats tell when their client took the answer to an earlier one; whether one after the
    // first that told when it was sent did not.
    bool stampsAnswers_ = false;
    bool stampless_ = false;
    int64_t timedBeats_ = 0;
    Clock::time_point takenLeft_{};
};

// The recorder's command service: hands each request and notice to the handler of its name.
//
// A handler runs on the GUI thread and must neither wait nor open a dialog. It is called only when the
// user has the row's right, the channel exists and all values are there; any other request is dropped.
//
// A harmful request (a switch, a start, a step, a preset stored) or a go-to that has waited in the line
// for longer than kMostLineWait is dropped too, with a line in the server log and kNotCarriedOutNotice
// in its answer's place: its client has given it up. How long
// it waited is known for a connection that beats: its client sends something at least every kLineBeat,
// so a request that comes after a silence, or behind what was held in it, was sent not later than a beat
// after the last beat before it, and not after the beat behind it. Where that is later than a click may
// wait on a line whose beats tell the answers taken, the client's clock may have stood still: the request
// waits, and those behind it, until a beat tells which, as the client beats again at once on taking the
// answer to the beat behind a click, or until it is surely too late.
class NetCommandFP : public QObject {
public:
    // A request is open while a copy of its CommandCall lives, so work that goes on must keep one. A
    // connection's requests beyond this many open ones are dropped.
    static constexpr int kMaxOpenRequests = 128;

    NetCommandFP(const StreamingServer& server, int channelCount, CLogFileManager& logs);

    // `Values` follow the channel, if the request names one. A notice has none.
    //
    //     service.On<bool>(Command::SetStartCaptureAudio, [](const CommandCall& call, bool on) { ... });
    template <class... Values>
    void On(Command command, auto handler) {
        handlers_[command] = [=, this](const CommandCall& call, Bytes payload) {
            if (auto values = ReadValues<Values...>(payload, RowOf(command).NamesChannel(), channelCount_))
                std::apply([&](Values&... read) { handler(call, std::move(read)...); }, *values);
        };
    }

    // For a request whose sender is told when it lacks the right.
    void OnRefusal(Command command, std::function<void(const CommandCall&)> handler) {
        refusals_[command] = std::move(handler);
    }

    // Called for every connection that has ended.
    void OnClientDisconnected(std::function<void(const Connect_Info&)> cleanUp) {
        cleanUps_.push_back(std::move(cleanUp));
    }

    // Makes the state of a family of handlers, which lives as long as the service.
    template <class State, class... Arguments>
    State& Keep(Arguments&&... arguments) {
        const auto state = std::make_shared<State>(std::forward<Arguments>(arguments)...);
        kept_.push_back(state);
        return *state;
    }

    bool Serves(Command command) const { return handlers_.contains(command); }

private:
    void DispatchClientCommand(const Connect_Info& from, const QByteArray& payload);
    void DispatchNotice(const Connect_Info& to, const QString& name, int channel);
    // Null when the connection has too many open requests.
    std::shared_ptr<void> TakeTicket(const ConnectionId& client);
    void ClientDisconnected(const Connect_Info& connection);
    void Dispatch(const CommandRow& row, const CommandCall& call, Bytes payload);

    // A request that would be refused as late on a line whose beats tell the answers taken, which may be
    // the client's clock having stood still: it waits, with those behind it, until a beat tells.
    struct Waiting {
        const CommandRow* row;
        Connect_Info from;
        int channel;
        QByteArray payload;
        LineWait::Request placed;
    };
    // What a connection's requests tell of its line.
    struct Line {
        LineWait wait;
        std::deque<Waiting> waiting;
    };
    // Carries out or refuses the waiting requests of the connection that the beats now place.
    void Judge(const ConnectionId& client);
    void Go(const Waiting& request, std::chrono::milliseconds waited);
    void Refuse(const Waiting& request, std::chrono::milliseconds waited);

    const int channelCount_;
    CLogFileManager& logs_;
    std::map<ConnectionId, std::shared_ptr<std::atomic<int>>> openRequests_;
    std::map<ConnectionId, Line> lines_;
    std::vector<std::shared_ptr<void>> kept_;
    std::map<Command, std::function<void(const CommandCall&, Bytes)>> handlers_;
    std::map<Command, std::function<void(const CommandCall&)>> refusals_;
    std::vector<std::function<void(const Connect_Info&)>> cleanUps_;
};

}  // namespace kelvo::VORN_NET
