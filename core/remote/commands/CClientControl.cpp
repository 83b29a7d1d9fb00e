#include "core/remote/commands/CClientControl.h"

#include <future>

#include "core/commands/Access.h"
#include "core/commands/OutputBlock.h"
#include "core/foundation/Translator.h"
#include "core/site/SettingsChecks.h"

namespace kelvo::VORN_NET {
namespace {

constexpr Command kShownWaits[] = {
    Command::GetSystemSet,
    Command::GetCameraSet_General,
    Command::ReqRefreshCameraSet_General,
    Command::GetCameraSet_Schedual,
    Command::GetCameraSet_Motion,
    Command::GetCameraSet_PTZ,
    Command::SetPTZPreset,
    Command::SetPTZRemove,
    Command::GetServerCurrentUser,
    Command::GetMapXML,
    Command::GetMapImage,
    Command::EnterMapSetup,
};

// The answers that the recorder gives at once take the line's own time.
bool TimesTheLine(const CommandRow& row) {
    return row.pace == Pace::AtOnce;
}

// The row of a reply that begins with its channel; null for any other name.
const CommandRow* FindEchoedReply(std::string_view name) {
    const auto table = CommandTable();
    const auto found = std::ranges::find_if(
        table, [&](const CommandRow& row) { return row.route == Route::Echoed && row.reply == name; });
    return found != table.end() ? &*found : nullptr;
}

// The answers of output clicks, of the outputs' blocks and of the I/O page's saves come in the order in
// which the recorder ends their work, which is not the order of the requests: a recorder that knows this
// echoes the value that the request carried behind its answer and behind its notice that it did not carry
// the request out (an older one, the output clicked); one older still echoes nothing.
int32_t EchoOfAnswer(std::string_view name, Bytes payload, int channelCount) {
    std::optional<int32_t> echo;
    if (name == RowOf(Command::SetOutputClick).reply || name == RowOf(Command::SetOutputTiming).reply) {
        if (const auto values = ReadValues<OutputsAfter, std::optional<int32_t>>(payload, true, channelCount))
            echo = std::get<1>(*values);
    } else if (name == RowOf(Command::SetGPIO).reply) {
        if (const auto values = ReadValues<std::optional<int32_t>>(payload, true, channelCount))
            echo = std::get<0>(*values);
    }
    return echo.value_or(PendingAnswers::kNoEcho);
}

}  // namespace

Status AnswerStatus(bool isAnswered) {
    return isAnswered ? Status::Ok() : Status::Failure(Translate("The server does not answer."));
}

CClientControl::CClientControl(std::chrono::milliseconds answerTime)
    : answerTime_(answerTime),
      pending_(
          LateAnswerTime(),
          [this](StepTimer::Clock::time_point due, std::function<void()> step) {
              timer_.At(due, std::move(step));
          },
          [this](PendingAnswers::Clock::time_point now) { return beats_.OldestUnanswered(now); },
          [this](int link, PendingAnswers::Clock::time_point after) {
              return beats_.IsAnsweredSince(link, after);
          }),
      keeper_({
          .onCommand = std::bind_front(&CClientControl::Dispatch, this),
          .onFrame = std::bind_front(&CClientControl::DeliverFrame, this),
          .onStateChanged = std::bind_front(&CClientControl::OnStateChanged, this),
          .onFileFailed = [this](const QString& reason) { Post([=, this] { emit FileFailed(reason); }); },
      }) {
    // The notice comes on every connection that logged in on channel 0, the control connection among
    // them, where it follows the answers sent before it: taken from another, it could end the requests
    // whose answers are still on their way on the control connection.
    Listen(kDeleteConnectionNotice, [this](int link, Bytes) {
        if (link == kControlLink || keeper_.State(kControlLink) != ClientState::Connected)
            Dismiss("Server deletes the connection.");
    });
    Listen(RowOf(Command::GetLineBeat).reply, std::bind_front(&CClientControl::OnBeatAnswer, this));
    Listen(kNotCarriedOutNotice, std::bind_front(&CClientControl::OnNotCarriedOut, this));
    // The count is taken whenever it comes: on a line slower than the answer time, the answer to the ask
    // that timed out comes before that of any ask again, and each of those times out as well.
    OnAnswer<int32_t>(Command::GetMaxChannels, [this](int32_t count) {
        Post([this, count] {
            if (countLogin_ != controlLogins_ && keeper_.State(kControlLink) == ClientState::Connected)
                OnChannelCount(count);
        });
    });
}

CClientControl::~CClientControl() {
    blockSignals(true);
    Disconnect();
}

Status CClientControl::Connect(const tagCLIENT_VIDEOINFO& login) {
    if (login.user.toUtf8().size() > kMaxUserBytes)
        return InvalidValue("Name");
    if (login.password.toUtf8().size() > kMaxPasswordBytes)
        return InvalidValue("Password");
    Disconnect();
    login_.Set(login);
    keeper_.Start(login);
    timer_.At(StepTimer::Clock::now() + kLineBeat, [this, round = round_.load()] { Beat(round); });
    return Status::Ok();
}

bool CClientControl::IsLineSilent(int link, std::chrono::milliseconds limit) const {
    return beats_.IsAnswered(link) && StepTimer::Clock::now() - keeper_.LastHeard(link) > limit;
}

// A sound line delivers a beat's answer every beat, which a busy machine may take late. A line that has
// just slowed has been silent since it slowed, up to a beat longer than its oldest beat has been out.
std::chrono::milliseconds CClientControl::SilenceLimit(std::chrono::milliseconds answerTime) {
    return std::max(pending_.HarmfulWait(answerTime) + kLineBeat, 2 * kLineBeat);
}

void CClientControl::Beat(uint64_t round) {
    if (round != round_)
        return;
    const auto now = StepTimer::Clock::now();
    for (int link = kControlLink; link < kMaxChannels; ++link) {
        if (keeper_.State(link) != ClientState::Connected)
            continue;
        SendBeat(link);
        if (IsLineSilent(link, kDeadLineSilence)) {
            beats_.Forget(link);
            Post([this, link] { keeper_.Reopen(link); });
        }
    }
    timer_.At(now + kLineBeat, [this, round] { Beat(round); });
}

// With the moment it goes, which tells the recorder how long what follows it can have waited, and the
// latest answer taken and when: that answer left the recorder before, which bounds how far the recorder's
// clock is ahead of this one, however the line held either, so that it follows this clock when it stood
// still.
void CClientControl::SendBeat(int link, bool followed) {
    const auto millis = [](StepTimer::Clock::time_point at) {
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
    };
    const auto now = StepTimer::Clock::now();
    const auto last = beats_.LastAnswer(link);
    const int32_t number = beats_.Sent(link, now, followed);
    const Request beat =
        last ? Request(link, Command::GetLineBeat, number, millis(now), last->first, millis(last->second))
             : Request(link, Command::GetLineBeat, number, millis(now));
    keeper_.Send(link, TransportPacket(beat.Payload()));
}

bool CClientControl::TakesOutputClicks(int link) const {
    std::optional<int32_t> takes = beats_.Takes(link);
    if (!takes && link != kControlLink)
        takes = beats_.Takes(kControlLink);
    return takes && (*takes & kTakesOutputClicks) != 0;
}

void CClientControl::OnBeatAnswer(int link, Bytes payload) {
    const auto number = ReadValues<int32_t, std::optional<int32_t>>(payload, false, channelCount_);
    if (!number)
        return;
    const bool followed = beats_.TakeFollowed(link, std::get<0>(*number));
    const auto took = beats_.Answered(link, std::get<0>(*number), StepTimer::Clock::now());
    if (took)
        beats_.NoteTakes(link, std::get<1>(*number).value_or(0));
    if (took)
        pending_.NoteLineTime(*took);
    if (took && *took <= answerTime_)
        pending_.NoteAnswerTime(*took);
    if (took && followed && keeper_.State(link) == ClientState::Connected)
        SendBeat(link);
}

// The recorder answers no request that it did not carry out; this stands in the line for that answer, so
// that the requests of its name behind it wait for no answer that is not to come.
void CClientControl::OnNotCarriedOut(int link, Bytes payload) {
    const auto values =
        ReadValues<QByteArray, int32_t, std::optional<int32_t>>(payload, false, channelCount_);
    const CommandRow* row = values ? FindCommand(std::get<0>(*values).toStdString()) : nullptr;
    if (!row || row->reply.empty() || (row->NamesChannel() && std::get<1>(*values) != link))
        return;
    pending_.Refused(link, row->reply, std::get<2>(*values).value_or(PendingAnswers::kNoEcho));
}

void CClientControl::Disconnect() {
    keeper_.Stop();
    ++round_;
    isCountTold_ = false;
    pending_.Reset([](int) { return true; });
    pending_.ForgetAnswerTimes();
    login_.Set({});
    rights_.Set(RightSet::All());
    const bool wasConnected = connected_.exchange(false);
    emit Cleared();
    if (wasConnected)
        emit ConnectionChanged(false);
}

void CClientControl::Dismiss(const QString& reason, const QString& caption) {
    Post([=, this] {
        Disconnect();
        emit Dismissed(reason, caption);
    });
}

bool CClientControl::Allows(Command command) const {
    return IsAllowed(RowOf(command), *rights_.Get());
}

// The answer, if one comes, is claimed, so that it goes to no other request.
bool CClientControl::Send(const Request& request) {
    const CommandRow& row = request.Row();
    if (request.GetCost() == Cost::Harmful && IsLineSilent(request.Link(), SilenceLimit(answerTime_)))
        return false;
    if (row.reply.empty() || !IsAllowed(row, *rights_.Get()))
        return SendPacket(request);
    return pending_.AddSent(request.Link(), row.reply, TimesTheLine(row), answerTime_,
                            [&] { return SendPacket(request); });
}

// A request that its client may give up goes ahead of a beat of its own, which is followed by the next
// beat as soon as its answer is taken: so the recorder places the request by that beat, and where this
// clock stood still before it, as through a suspend, learns so one round trip after the request came,
// from the answer taken, and carries it out then.
bool CClientControl::SendPacket(const Request& request) {
    if (!keeper_.Send(request.Link(), TransportPacket(request.Payload())))
        return false;
    if (!MayComeLate(request.Row().cost) && beats_.IsAnswered(request.Link()))
        SendBeat(request.Link(), true);
    return true;
}

bool CClientControl::SendFilePacket(const QString& name, const QByteArray& content) const {
    return keeper_.Send(kControlLink, FramePacket(name, content));
}

void CClientControl::Listen(std::string_view name, std::function<void(int, Bytes)> listener) {
    listeners_.emplace(name, std::move(listener));
}

void CClientControl::OnFrame(PacketKind kind, std::function<void(int, const FramePtr&)> listener) {
    frameListeners_.emplace(kind, std::move(listener));
}

void CClientControl::Post(std::function<void()> step) {
    const auto unlessOutdated = [this, step = std::move(step), round = round_.load()] {
        if (round == round_)
            step();
    };
    QMetaObject::invokeMethod(this, unlessOutdated, Qt::QueuedConnection);
}

// `isReceipt`: the asker wants nothing of the answer but that it came.
void CClientControl::Begin(const Request& request, std::chrono::milliseconds answerTime, bool isReceipt,
                           PayloadDone done, std::function<void()> sent, std::function<bool()> mayGo) {
    const CommandRow& row = request.Row();
    const auto isSent = std::make_shared<std::atomic<bool>>(false);
    const auto finish = [this, command = row.code, done = std::move(done),
                         isSent](std::optional<Bytes> payload) {
        CountShownWait(command, -1);
        const bool isNotCarriedOut = payload && payload->empty();
        done(payload && !isNotCarriedOut ? std::optional(ToByteArray(*payload)) : std::nullopt,
             isNotCarriedOut ? RequestEnd::NotCarriedOut
             : payload       ? RequestEnd::Answered
             : *isSent       ? RequestEnd::Unanswered
                             : RequestEnd::NotSent);
    };
    CountShownWait(row.code, +1);
    const bool isAllowed = IsAllowed(row, *rights_.Get());
    // A click goes only into a line that has lately delivered: one that it waits for never comes out
    // of a stalled line before its answer time is over.
    const auto silenceLimit =
        request.GetCost() == Cost::Harmful ? std::optional(SilenceLimit(answerTime)) : std::nullopt;
    if (silenceLimit && IsLineSilent(request.Link(), *silenceLimit))
        return finish(std::nullopt);
    pending_.AddPending(
        request.Link(), row.reply, {request.GetCost(), isReceipt, TimesTheLine(row)}, answerTime, finish,
        [this, request, isAllowed, isSent, silenceLimit, sent = std::move(sent),
         mayGo = std::move(mayGo)](int times) {
            if (!isAllowed || (silenceLimit && IsLineSilent(request.Link(), *silenceLimit)) ||
                (mayGo && !mayGo()) || !SendPacket(request))
                return false;
            for (int copy = 1; copy < times; ++copy)
                SendPacket(request);
            *isSent = true;
            if (sent)
                sent();
            return true;
        },
        request.Echo(), request.OlderEcho());
}

void CClientControl::AskPayload(const Request& request, std::chrono::milliseconds answerTime, bool isReceipt,
                                PayloadDone done, std::function<void()> sent, std::function<bool()> mayGo) {
    Begin(
        request, answerTime, isReceipt,
        [this, done = std::move(done)](const std::optional<QByteArray>& payload, RequestEnd end) {
            QMetaObject::invokeMethod(this, std::bind_front(done, payload, end), Qt::QueuedConnection);
        },
        std::move(sent), std::move(mayGo));
}

// The answer comes within the time, which runs out on the timer's thread.
std::optional<QByteArray> CClientControl::WaitForPayload(const Request& request, bool isReceipt) {
    const auto promise = std::make_shared<std::promise<std::optional<QByteArray>>>();
    auto answer = promise->get_future();
    Begin(request, answerTime_, isReceipt,
          [promise](const auto& payload, RequestEnd) { promise->set_value(payload); });
    return answer.get();
}

// Notices come on the control connection and on channel 0's. Nothing for the second copy, and for an
// answer that is out of place.
std::optional<int> CClientControl::ChannelOfAnswer(const CommandRow& row, int link, Bytes payload) const {
    if (row.route != Route::Echoed)
        return (row.route == Route::Control) == (link == kControlLink) ? std::optional(link) : std::nullopt;
    const std::optional<int> channel = ReadChannel(payload, channelCount_);
    return link == kControlLink || channel == link ? channel : std::nullopt;
}

void CClientControl::Dispatch(int link, Bytes payload) {
    if (!IsAnswer(payload))
        return;
    const std::string_view name = ReadCommandName(payload);
    for (auto [listener, end] = listeners_.equal_range(name); listener != end; ++listener)
        listener->second(link, payload);
    if (const CommandRow* echoed = FindEchoedReply(name); !echoed || ChannelOfAnswer(*echoed, link, payload))
        pending_.Done(link, name, payload, EchoOfAnswer(name, payload, channelCount_));
}

void CClientControl::DeliverFrame(int channel, const SPacket& packet) const {
    auto [listener, end] = frameListeners_.equal_range(packet.Kind());
    const FramePtr frame = listener != end ? ReadFrame(packet) : nullptr;
    for (; frame && listener != end; ++listener)
        listener->second(channel, frame);
}

void CClientControl::OnStateChanged(int link, ClientState state) {
    beats_.Forget(link);
    if (state == ClientState::Connected) {
        Post([=, this] {
            // The first goes before any request of the connection, so that the recorder can tell how
            // long each has waited, from the first on.
            if (keeper_.State(link) == ClientState::Connected)
                SendBeat(link);
            if (link != kControlLink)
                return emit ChannelConnected(link);
            ++controlLogins_;
            // A login anew opens the channels that the recorder had at once, each a round trip sooner
            // than after the count's answer, which closes those that it no longer has.
            if (isCountTold_)
                keeper_.KeepChannels(channelCount_);
            AskChannelCount();
            // So the client is connected again at once, and asks for what it shows beside the count: a
            // round trip sooner again.
            if (isCountTold_)
                SetConnected(true);
        });
        return;
    }
    pending_.Reset([link](int other) { return other == link; });
    if (link != kControlLink)
        return;
    Post([this] { OnControlLost(); });
    if (state == ClientState::ConnectFailed || state == ClientState::Rejected)
        Post([=, this] { emit AttemptFailed(state); });
}

// Each login of the control connection asks in a chain of its own, which ends with that login.
void CClientControl::AskChannelCount() {
    const auto asked = std::chrono::steady_clock::now();
    const auto isCurrent = [this, round = round_.load(), login = controlLogins_] {
        return round == round_ && login == controlLogins_ &&
               keeper_.State(kControlLink) == ClientState::Connected;
    };
    Ask<int32_t>(Command::GetMaxChannels, [=, this](std::optional<int32_t> count) {
        if (!isCurrent() || countLogin_ == controlLogins_)
            return;
        if (count)
            return OnChannelCount(*count);
        // An answer that cannot be read is asked for again at the pace of one that does not come.
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        QTimer::singleShot(std::max(answerTime_ - waited, 0ms), this, [=, this] {
            if (isCurrent() && countLogin_ != controlLogins_)
                AskChannelCount();
        });
    });
}

void CClientControl::OnChannelCount(int count) {
    if (count < 1 || count > kMaxChannels)
        count = kMaxChannels;
    const bool changed = channelCount_.exchange(count) != count;
    isCountTold_ = true;
    countLogin_ = controlLogins_;
    keeper_.KeepChannels(count);
    if (changed)
        emit ChannelCountChanged();
    SetConnected(keeper_.State(kControlLink) == ClientState::Connected);
}

// The recorder that comes back may have other channels.
void CClientControl::OnControlLost() {
    // The channels that the recorder has told are kept open, each logging in again on its own beside the
    // control connection, so that their pictures and outputs come back a round trip sooner; the count's
    // answer to the next login closes those that it no longer has.
    // A channel's requests end with its own connection: those of a channel kept wait for their answers.
    if (!isCountTold_) {
        keeper_.KeepChannels(0);
        pending_.Reset([](int link) { return link != kControlLink; });
    }
    SetConnected(false);
}

void CClientControl::SetConnected(bool connected) {
    if (connected_.exchange(connected) != connected)
        emit ConnectionChanged(connected);
}

void CClientControl::CountShownWait(Command command, int change) {
    if (std::ranges::count(kShownWaits, command) == 0)
        return;
    // Each request that shows the wait shows it, as the user may have put it away while another waited.
    const auto count = [=, this] {
        const bool wasWaiting = shownWaits_ > 0;
        shownWaits_ += change;
        if (change > 0 || wasWaiting != (shownWaits_ > 0))
            emit WaitingChanged(shownWaits_ > 0);
    };
    QMetaObject::invokeMethod(this, count, Qt::QueuedConnection);
}

}  // namespace kelvo::VORN_NET
