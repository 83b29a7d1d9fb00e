#pragma once

#include <atomic>
#include <deque>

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
// after the last beat before it.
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
    // Notes the arrival of a request, and returns how long it has waited in the line at least.
    std::chrono::milliseconds NoteArrival(const ConnectionId& client, const CommandRow* row, Bytes payload);

    // What a connection's requests tell of its line.
    struct Line {
        bool beats = false;
        // The latest moment at which the last beat that came can have been sent.
        std::chrono::steady_clock::time_point sentBy;
        // Of the last minute's beats that tell when they were sent: when each came, and how far the
        // recorder's clock was then ahead of the client's at most.
        std::deque<TimedBeat> recent;
        // When the recorder answered each of the latest beats, by number.
        std::map<int32_t, std::chrono::steady_clock::time_point> answered;
        // Whether its beats tell when their client took the answer to an earlier one.
        bool stampsAnswers = false;
    };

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
