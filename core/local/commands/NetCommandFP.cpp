#include "core/local/commands/NetCommandFP.h"

#include "core/commands/Access.h"
#include "core/local/commands/Families.h"

#include <QTimer>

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
// How many answered beats of a connection the recorder remembers at most, of the last kRecentBeats: a
// client beats every second and behind each click.
constexpr size_t kAnswersKept = 512;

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
    // The beat's number comes back, so that the client can tell which beat an answer is for, with what this
    // recorder takes beyond the requests of before.
    handlers_[Command::GetLineBeat] = [this](const CommandCall& call, Bytes payload) {
        const auto number = ReadValues<int32_t>(payload, false, channelCount_);
        if (!number)
            return call.Reply();
        if (const auto line = lines_.find(call.From().Client); line != lines_.end())
            line->second.wait.Answered(std::get<0>(*number), Clock::now());
        call.Reply(std::get<0>(*number), kRecorderTakes);
    };
}

void NetCommandFP::DispatchClientCommand(const Connect_Info& from, const QByteArray& payload) {
    const auto now = Clock::now();
    const CommandRow* row = FindCommand(ReadCommandName(AsBytes(payload)));
    Line& line = lines_[from.Client];
    const bool isBeat = row && row->code == Command::GetLineBeat;
    LineWait::Request placed = line.wait.Came(now);
    if (isBeat) {
        std::optional<std::chrono::milliseconds> sent;
        std::optional<LineWait::Taken> taken;
        if (const auto told = ReadValues<int32_t, int64_t>(AsBytes(payload), false, channelCount_))
            sent = std::chrono::milliseconds(std::get<1>(*told));
        if (const auto told =
                ReadValues<int32_t, int64_t, int32_t, int64_t>(AsBytes(payload), false, channelCount_))
            taken = LineWait::Taken{std::get<2>(*told), std::chrono::milliseconds(std::get<3>(*told))};
        line.wait.BeatCame(now, sent, taken);
        placed.after = line.wait.Last();
        for (Waiting& waiting : line.waiting) {
            if (!waiting.placed.after)
                waiting.placed.after = line.wait.Last();
        }
    }
    if (!row)
        return;
    const std::optional<int> channel =
        row->NamesChannel() ? ReadChannel(AsBytes(payload), channelCount_) : CommandCall::kNoChannel;
    if (!channel)
        return;
    Waiting request{row, from, *channel, payload, std::move(placed)};
    // Behind a request that waits, one of its channel waits too, so that the channel's requests are carried
    // out in the order in which they came; one of another channel that may come late goes at once, as a
    // stop or a read elsewhere does not wait for a click.
    if (!isBeat && !line.waiting.empty() &&
        (!MayComeLate(row->cost) || std::ranges::any_of(line.waiting, [&](const Waiting& waiting) {
            return waiting.channel == request.channel;
        }))) {
        // As many as may be open.
        if (line.waiting.size() >= size_t(kMaxOpenRequests))
            return Refuse(request, line.wait.Judge(request.placed, now).waited);
        line.waiting.push_back(std::move(request));
        return Judge(from.Client);
    }
    const LineWait::Judged judged = line.wait.Judge(request.placed, now);
    if (MayComeLate(row->cost) || judged.verdict == LineWait::Verdict::Goes) {
        Go(request, judged.waited);
    } else if (judged.verdict == LineWait::Verdict::Waits) {
        line.waiting.push_back(std::move(request));
        Judge(from.Client);
    } else {
        Refuse(request, judged.waited);
    }
    if (isBeat)
        Judge(from.Client);
}

// In the order in which they came, as the beats place them now.
void NetCommandFP::Judge(const ConnectionId& client) {
    for (;;) {
        const auto line = lines_.find(client);
        if (line == lines_.end() || line->second.waiting.empty())
            return;
        const auto now = Clock::now();
        const Waiting& first = line->second.waiting.front();
        const LineWait::Judged judged = line->second.wait.Judge(first.placed, now);
        const bool goes = MayComeLate(first.row->cost) || judged.verdict == LineWait::Verdict::Goes;
        if (!goes && judged.verdict == LineWait::Verdict::Waits) {
            const auto due =
                std::chrono::ceil<std::chrono::milliseconds>(first.placed.came + kMostLineWait - now);
            QTimer::singleShot(due + 10ms, Qt::PreciseTimer, this, [this, client] { Judge(client); });
            return;
        }
        const Waiting request = std::move(line->second.waiting.front());
        line->second.waiting.pop_front();
        if (goes)
            Go(request, judged.waited);
        else
            Refuse(request, judged.waited);
    }
}

void NetCommandFP::Go(const Waiting& request, std::chrono::milliseconds waited) {
    if (const auto ticket = TakeTicket(request.from.Client))
        Dispatch(*request.row, {*request.row, request.from, request.channel, logs_, ticket, waited},
                 AsBytes(request.payload));
}

void NetCommandFP::Refuse(const Waiting& request, std::chrono::milliseconds waited) {
    const CommandRow& row = *request.row;
    const QByteArray name(row.name.data(), qsizetype(row.name.size()));
    logs_.WriteLog(LogKind::Server,
                   QString("User: %1 CH: %2 Command: %3 was not carried out, as it reached the recorder "
                           "at least %4 s after it was sent")
                       .arg(request.from.Account.User)
                       .arg(request.from.Client.channel)
                       .arg(QString::fromLatin1(name))
                       .arg(double(waited.count()) / 1000, 0, 'f', 1));
    // In its answer's place, so that the client's requests of its name behind it go on; it ends with the
    // echo that its answer would.
    SendReplyPacket(request.from.Client,
                    EncodeCommand(CommandKind::Answer, kNotCarriedOutNotice, name,
                                  int32_t(row.NamesChannel() ? request.channel : kNoChannelNamed),
                                  EchoOfOutputRequest(row.code, AsBytes(request.payload), channelCount_)));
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

// A request was sent before the beat that follows it, which comes not later than a beat after the one
// before: only the beats move the bound on, as any number of clicks may be sent within one beat.
//
// A beat that tells when it was sent by the client's clock is placed by that and the clocks' difference
// that the connection's recent beats show: the least of them, where the beats also tell when the client
// took an earlier answer, which drops those that the answer shows to be from before the client's clock
// stood still; else ClocksApart. So a client whose beats come late, as a busy one sends them, makes no
// request seem to have waited longer than it did, and a beat held in the line seems to have waited as
// long as it did. Without that time, a beat is placed at most a beat and a quarter after the one before.
void LineWait::BeatCame(Clock::time_point now, std::optional<std::chrono::milliseconds> sent,
                        std::optional<Taken> taken) {
    const Clock::time_point sentBy = last_ ? std::min(now, SentBy(*last_) + kLongestBeat) : now;
    if (sent) {
        if (!taken && timedBeats_ > 0)
            stampless_ = true;
        ++timedBeats_;
        // The answer to an earlier beat left the recorder before its client took it: by then the
        // recorder's clock was ahead of the client's at least by this much, however the line held either.
        // A beat that showed less has been overtaken by a client's clock that stood still.
        if (taken) {
            stampsAnswers_ = true;
            if (const auto answer = answered_.find(taken->number); answer != answered_.end()) {
                takenLeft_ = std::max(takenLeft_, answer->second);
                // The client tells when it took the answer in whole milliseconds, cut down: it may have
                // taken it up to a millisecond later than it says.
                const auto least = answer->second.time_since_epoch() - (taken->at + 1ms);
                // Only those that came before the answer left: what came since may follow a clock of the
                // recorder's that stood still meanwhile. The latest of them stays all the same, so that no
                // beat places requests by itself alone, as one let out by a held line would.
                const auto stale = [least, left = answer->second](const TimedBeat& beat) {
                    return beat.came < left && beat.apart < least;
                };
                if (!recent_.empty() && std::ranges::all_of(recent_, stale))
                    recent_.erase(recent_.begin(), recent_.end() - 1);
                else
                    std::erase_if(recent_, stale);
            }
        }
        recent_.push_back({now, now.time_since_epoch() - *sent});
        while (recent_.size() > 1 && now - recent_.front().came > kRecentBeats)
            recent_.pop_front();
    }
    last_ = Beat{now, sent, sentBy};
}

void LineWait::Answered(int32_t number, Clock::time_point now) {
    answered_[number] = now;
    while (answered_.size() > kAnswersKept ||
           (answered_.size() > 1 && now - answered_.begin()->second > kRecentBeats))
        answered_.erase(answered_.begin());
}

Clock::duration LineWait::Apart() const {
    return stampsAnswers_ ? std::ranges::min(recent_, {}, &TimedBeat::apart).apart : ClocksApart(recent_);
}

Clock::time_point LineWait::SentBy(const Beat& beat) const {
    if (!beat.sent || recent_.empty())
        return beat.sentBy;
    return std::min(beat.came, Clock::time_point(*beat.sent + Apart()));
}

// The beat after it tells more, and also where the client's clock stood still, or the client stopped,
// between the beat before and the request: no beat came for a beat's time then, as none went.
Clock::time_point LineWait::SentBy(const Request& request) const {
    if (request.after)
        return std::min(request.came, SentBy(*request.after));
    return request.before ? std::min(request.came, SentBy(*request.before) + kLongestBeat) : request.came;
}

// One is late once a beat has told an answer taken that left after it came, which would show a client's
// clock that stood still before it, or once it has waited here as long as a click may wait in all.
LineWait::Judged LineWait::Judge(const Request& request, Clock::time_point now) const {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - SentBy(request));
    if (waited <= kMostLineWait)
        return {Verdict::Goes, waited};
    // A client that tells the answers taken tells none with its first beat, as it has taken none.
    const bool mayShow = stampsAnswers_ || (timedBeats_ > 0 && !stampless_);
    if (mayShow && takenLeft_ <= request.came && now - request.came < kMostLineWait)
        return {Verdict::Waits, waited};
    return {Verdict::Late, waited};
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
