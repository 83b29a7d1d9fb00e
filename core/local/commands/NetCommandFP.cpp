#include "core/local/commands/NetCommandFP.h"

#include "core/commands/Access.h"
#include "core/local/commands/Families.h"

namespace kelvo::VORN_NET {
namespace {

using Clock = std::chrono::steady_clock;

// A beat that a busy client sends late still comes within this.
constexpr auto kLongestBeat = kLineBeat * 5 / 4;
// How long the beats of a connection count for its clocks' difference: long enough to span any stall
// that the line survives, short enough that clocks that drift apart part by little within it.
constexpr auto kRecentBeats = 60s;
// A rise of the difference by more than this, that holds within it for kSteadyBeats beats, is the
// client's clock having stood still.
constexpr auto kSteadyRise = 250ms;
constexpr int kSteadyBeats = 3;
// How many answered beats of a connection the recorder remembers.
constexpr size_t kAnswersKept = 8;

void SendEventOccur(const Connect_Info& to, const ChannelEvent& event) {
    const int32_t kind = event.kind == EventKind::Motion ? 0 : 1;
    SendReplyPacket(to.Client, EncodeCommand(CommandKind::Answer, kEventNotice, int32_t(event.channel), kind,
                                             event.time.ToSystemTime(), event.on));
}

}  // namespace

NetCommandFP::NetCommandFP(const StreamingServer& server, int channelCount, CLogFileManager& logs)
    : channelCount_(channelCount), logs_(logs) {
    connect(&server, &StreamingServer::CommandReceived, this, &NetCommandFP::DispatchClientCommand);
    connect(&server, &StreamingServer::NoticeDue, this, &NetCommandFP::DispatchNotice);
    connect(&server, &StreamingServer::EventNoticeDue, this, SendEventOccur);
    connect(&server, &StreamingServer::ClientGone, this, &NetCommandFP::ClientDisconnected);
    // The beat's number comes back, so that the client can tell which beat an answer is for.
    handlers_[Command::GetLineBeat] = [this](const CommandCall& call, Bytes payload) {
        const auto number = ReadValues<int32_t>(payload, false, channelCount_);
        if (!number)
            return call.Reply();
        if (const auto line = lines_.find(call.From().Client); line != lines_.end()) {
            auto& answered = line->second.answered;
            answered[std::get<0>(*number)] = Clock::now();
            while (answered.size() > kAnswersKept)
                answered.erase(answered.begin());
        }
        call.Reply(std::get<0>(*number));
    };
}

void NetCommandFP::DispatchClientCommand(const Connect_Info& from, const QByteArray& payload) {
    const CommandRow* row = FindCommand(ReadCommandName(AsBytes(payload)));
    const std::chrono::milliseconds waited = NoteArrival(from.Client, row, AsBytes(payload));
    if (!row)
        return;
    const std::optional<int> channel =
        row->NamesChannel() ? ReadChannel(AsBytes(payload), channelCount_) : CommandCall::kNoChannel;
    if (channel && !MayComeLate(row->cost) && waited > kMostLineWait) {
        const QByteArray name(row->name.data(), qsizetype(row->name.size()));
        logs_.WriteLog(LogKind::Server,
                       QString("User: %1 CH: %2 Command: %3 was not carried out, as it reached the recorder "
                               "at least %4 s after it was sent")
                           .arg(from.Account.User)
                           .arg(from.Client.channel)
                           .arg(QString::fromLatin1(name))
                           .arg(double(waited.count()) / 1000, 0, 'f', 1));
        // In its answer's place, so that the client's requests of its name behind it go on; it ends with
        // the echo that its answer would.
        SendReplyPacket(from.Client,
                        EncodeCommand(CommandKind::Answer, kNotCarriedOutNotice, name,
                                      int32_t(row->NamesChannel() ? *channel : kNoChannelNamed),
                                      EchoOfOutputRequest(row->code, AsBytes(payload), channelCount_)));
        return;
    }
    if (const auto ticket = channel ? TakeTicket(from.Client) : nullptr)
        Dispatch(*row, {*row, from, *channel, logs_, ticket, waited}, AsBytes(payload));
}

Clock::duration ClocksApart(const std::deque<TimedBeat>& recent) {
    if (recent.empty())
        return {};
    // From the newest back: the oldest beat from which on every one lies within kSteadyRise of the least
    // since, and that lies above the least before it by more.
    Clock::duration leastSince = Clock::duration::max();
    Clock::duration mostSince = Clock::duration::min();
    std::vector<Clock::duration> leastBefore(recent.size());
    for (size_t beat = 0; beat < recent.size(); ++beat)
        leastBefore[beat] =
            beat == 0 ? Clock::duration::max() : std::min(leastBefore[beat - 1], recent[beat - 1].apart);
    std::optional<Clock::duration> steady;
    for (size_t beat = recent.size(); beat-- > 0;) {
        leastSince = std::min(leastSince, recent[beat].apart);
        mostSince = std::max(mostSince, recent[beat].apart);
        if (mostSince - leastSince > kSteadyRise)
            break;
        const bool rose = beat > 0 && leastSince - leastBefore[beat] > kSteadyRise;
        if (rose && recent.size() - beat >= size_t(kSteadyBeats))
            steady = leastSince;
    }
    return steady.value_or(std::min(leastBefore.back(), recent.back().apart));
}

// The requests are taken in the order in which they came, at or after their arrival. A request was sent
// before the beat that follows it, which comes not later than a beat after the one before: only the beats
// move the bound on, as any number of clicks may be sent within one beat.
//
// A beat that tells when it was sent by the client's clock is placed by that and the clocks' difference
// that the connection's recent beats show: the least of them, where the beats also tell when the client
// took an earlier answer, which drops those that the answer shows to be from before the client's clock
// stood still; else ClocksApart. So a client whose beats come late, as a busy one
// sends them, makes no request seem to have waited longer than it did, and a beat held in the line seems to
// have waited as long as it did. Without that time, a beat is placed at most a beat and a quarter after the
// one before.
std::chrono::milliseconds NetCommandFP::NoteArrival(const ConnectionId& client, const CommandRow* row,
                                                    Bytes payload) {
    const auto now = Clock::now();
    Line& line = lines_[client];
    auto sentBy = line.beats ? std::min(now, line.sentBy + kLongestBeat) : now;
    if (row && row->code == Command::GetLineBeat) {
        if (const auto sent = ReadValues<int32_t, int64_t>(payload, false, channelCount_)) {
            const Clock::duration clientTime = std::chrono::milliseconds(std::get<1>(*sent));
            // The answer to an earlier beat left the recorder before its client took it: by then the
            // recorder's clock was ahead of the client's at least by this much, however the line held
            // either. A beat that showed less has been overtaken by a client's clock that stood still.
            if (const auto taken =
                    ReadValues<int32_t, int64_t, int32_t, int64_t>(payload, false, channelCount_)) {
                line.stampsAnswers = true;
                if (const auto answer = line.answered.find(std::get<2>(*taken));
                    answer != line.answered.end()) {
                    // The client tells when it took the answer in whole milliseconds, cut down: it may
                    // have taken it up to a millisecond later than it says.
                    const auto least = answer->second.time_since_epoch() -
                                       std::chrono::milliseconds(std::get<3>(*taken) + 1);
                    // Only those that came before the answer left: what came since may follow a clock of
                    // the recorder's that stood still meanwhile. The latest of them stays all the same, so
                    // that no beat places requests by itself alone, as one let out by a held line would.
                    const auto stale = [least, left = answer->second](const TimedBeat& beat) {
                        return beat.came < left && beat.apart < least;
                    };
                    if (!line.recent.empty() && std::ranges::all_of(line.recent, stale))
                        line.recent.erase(line.recent.begin(), line.recent.end() - 1);
                    else
                        std::erase_if(line.recent, stale);
                }
            }
            line.recent.push_back({now, now.time_since_epoch() - clientTime});
            while (line.recent.size() > 1 && now - line.recent.front().came > kRecentBeats)
                line.recent.pop_front();
            const Clock::duration apart = line.stampsAnswers
                                              ? std::ranges::min(line.recent, {}, &TimedBeat::apart).apart
                                              : ClocksApart(line.recent);
            sentBy = std::min(now, Clock::time_point(clientTime + apart));
        }
        line.beats = true;
        line.sentBy = sentBy;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - sentBy);
}

void NetCommandFP::DispatchNotice(const Connect_Info& to, const QString& name, int channel) {
    if (const CommandRow* row = FindCommand(name.toStdString()))
        Dispatch(*row, {*row, to, channel, logs_}, AsBytes(EncodeCommand(row->kind, row->name)));
}

std::shared_ptr<void> NetCommandFP::TakeTicket(const ConnectionId& client) {
    auto& open = openRequests_[client];
    if (!open)
        open = std::make_shared<std::atomic<int>>(0);
    if (*open >= kMaxOpenRequests)
        return nullptr;
    ++*open;
    return {open.get(), [open](void*) { --*open; }};
}

void NetCommandFP::ClientDisconnected(const Connect_Info& connection) {
    openRequests_.erase(connection.Client);
    lines_.erase(connection.Client);
    for (const auto& cleanUp : cleanUps_)
        cleanUp(connection);
}

void NetCommandFP::Dispatch(const CommandRow& row, const CommandCall& call, Bytes payload) {
    if (!IsAllowed(row, call.From().Account.Rights)) {
        if (const auto refusal = refusals_.find(row.code); refusal != refusals_.end())
            refusal->second(call);
    } else if (const auto handler = handlers_.find(row.code); handler != handlers_.end()) {
        handler->second(call, payload);
    }
}

}  // namespace kelvo::VORN_NET
