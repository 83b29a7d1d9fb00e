#include "core/remote/commands/CameraClient.h"

#include "core/foundation/Translator.h"
#include "core/remote/commands/KeyClient.h"
#include "core/remote/commands/LiveClient.h"
#include "core/site/SettingsChecks.h"

namespace kelvo::VORN_NET {
namespace {

constexpr auto kEnablePollInterval = 500ms;
constexpr int kOutputsPollEvery = 4;  // polls of the channels in use, so every 2 s
constexpr int kUnansweredBeforeSilent = 3;

constexpr std::pair<Command, int CameraCapabilities::*> kFittingCounts[] = {
    {Command::GetCameraSet_Input_Num, &CameraCapabilities::inputCount},
    {Command::GetCameraSet_Output_Num, &CameraCapabilities::outputCount},
};

// The pages of the camera set-up, by the blocks that they send.
constexpr std::pair<Command, const char*> kPages[] = {
    {Command::SetCameraSet_General, "General"},
    {Command::SetReConnectCh, "General"},
    {Command::SetCameraSet_Schedual, "Schedule"},
    {Command::SetCameraSet_Motion, "Motion"},
    {Command::SetCameraSet_Mask, "Mask"},
    {Command::SetCameraSet_PTZ, "Pan/Tilt"},
    {Command::SetGPIO, "I/O"},
    {Command::SetOutputTiming, "I/O"},
};

// In the order of the pages; a block of no page goes by its name, after them.
std::pair<int, QString> PageOf(Command command) {
    const auto page = std::ranges::find(kPages, command, &std::pair<Command, const char*>::first);
    if (page == std::end(kPages))
        return {int(std::size(kPages)), QString::fromLatin1(RowOf(command).name)};
    const auto first = std::ranges::find(kPages, std::string_view(page->second),
                                         [](const auto& entry) { return std::string_view(entry.second); });
    return {int(first - std::begin(kPages)), Translate(page->second)};
}

// "channel 3", or "channels 1-4, 7".
QString ChannelsText(const std::vector<int>& channels) {
    QStringList runs;
    for (auto first = channels.begin(); first != channels.end();) {
        auto last = first;
        while (std::next(last) != channels.end() && *std::next(last) == *last + 1)
            ++last;
        runs << (first == last ? QString::number(*first + 1)
                               : QString("%1-%2").arg(*first + 1).arg(*last + 1));
        first = std::next(last);
    }
    return (channels.size() == 1 ? Translate("channel %1") : Translate("channels %1")).arg(runs.join(", "));
}

CameraClient::SaveEnded TellingOne(int channel, SettingsService::Done done) {
    return [channel, done = std::move(done)](const ChannelSaveEnd& end) {
        if (done)
            done(SaveStatus({{channel, end}}));
    };
}

}  // namespace

// A page whose block went out and got no acknowledgement may have been saved all the same: a reopened
// window reads what the recorder holds.
Status SaveStatus(const std::map<int, ChannelSaveEnd>& channels) {
    const bool namesChannels = channels.size() > 1;
    const auto of = [&](const std::vector<int>& those) {
        return namesChannels ? ' ' + Translate("of %1").arg(ChannelsText(those)) : QString();
    };
    QStringList lines;
    std::vector<int> unread, unreadButOutputs, unreadButOutputsInDoubt;
    using Pages = std::map<std::pair<int, QString>, std::vector<int>>;
    std::map<BlockEnd, Pages> ends;
    for (const auto& [channel, end] : channels) {
        if (!end.refused)
            lines << end.refused.Message();
        if (end.isUnread)
            (end.isOutputsSaved     ? unreadButOutputs
             : end.isOutputsInDoubt ? unreadButOutputsInDoubt
                                    : unread)
                .push_back(channel);
        for (const auto& [command, blockEnd] : end.unacknowledged)
            ends[blockEnd][PageOf(command)].push_back(channel);
    }
    if (!unread.empty())
        lines << Translate("Nothing%1 was saved: the recorder did not answer.").arg(of(unread));
    if (!unreadButOutputs.empty())
        lines << Translate("Only the I/O page%1 was saved: the recorder did not answer.")
                     .arg(of(unreadButOutputs));
    if (!unreadButOutputsInDoubt.empty())
        lines << Translate("Only the I/O page%1 may have been saved, but the recorder did not answer.")
                     .arg(of(unreadButOutputsInDoubt));
    for (const auto& [page, those] : ends[BlockEnd::Unreachable]) {
        lines << Translate("The %1 page%2 was not saved: the recorder did not answer.")
                     .arg(page.second, of(those));
    }
    for (const auto& [page, those] : ends[BlockEnd::HeldBack]) {
        lines << Translate(
                     "The %1 page%2 was not saved: it was not sent, as the recorder's answer to a request "
                     "sent before it is overdue.")
                     .arg(page.second, of(those));
    }
    for (const auto& [page, those] : ends[BlockEnd::NotAllowed]) {
        lines << Translate("The %1 page%2 was not saved: this user has no right to Control.")
                     .arg(page.second, of(those));
    }
    for (const auto& [page, those] : ends[BlockEnd::NotCarriedOut]) {
        lines << Translate("The %1 page%2 was not saved: the recorder did not carry it out.")
                     .arg(page.second, of(those));
    }
    for (const auto& [page, those] : ends[BlockEnd::NotCarriedOutInTime]) {
        lines << Translate(
                     "The %1 page%2 was not saved: the recorder did not carry it out, as it reached the "
                     "recorder too late to change the outputs' mode, or could not be stored. The relays are "
                     "as they were, and the recorder's system log says why.")
                     .arg(page.second, of(those));
    }
    const Pages& unconfirmed = ends[BlockEnd::Unconfirmed];
    for (const auto& [page, those] : unconfirmed) {
        lines << Translate("The %1 page%2 may have been saved, but the recorder has not confirmed it.")
                     .arg(page.second, of(those));
    }
    if (!unconfirmed.empty() || !unreadButOutputsInDoubt.empty())
        lines << Translate(
            "Close the camera set-up without saving and open it again to see what the "
            "recorder holds.");
    if (lines.isEmpty())
        return Status::Ok();
    // The lines of the blocks that may have been saved, and the one that says how to see.
    const bool isOnlyUnconfirmed = !unconfirmed.empty() && lines.size() == qsizetype(unconfirmed.size()) + 1;
    return isOnlyUnconfirmed ? Status::Unconfirmed(lines.join('\n')) : Status::Failure(lines.join('\n'));
}

// Asks several things of a channel, and tells once, when all have ended, what got no answer.
class CameraClient::Answers {
public:
    struct Missing {
        bool isAnyRead = false;
        std::map<Command, BlockEnd> writes;
    };
    using Ended = std::function<void(const Missing&)>;

    Answers(CClientControl& control, int channel, Ended ended)
        : control_(control), channel_(channel), tally_(std::make_shared<Tally>(std::move(ended))) {}
    Answers(CClientControl& control, int channel, Done done)
        : Answers(control, channel, Ended([done](const Missing& missing) {
                      if (done)
                          done(AnswerStatus(!missing.isAnyRead && missing.writes.empty()));
                  })) {}

    template <class Answer>
    void Read(Command command = Answer::kGet) {
        ++tally_->open;
        control_.Ask<Answer>({channel_, command}, [tally = tally_](const std::optional<Answer>& answer) {
            tally->missing.isAnyRead |= !answer;
            tally->EndOne();
        });
    }
    // A read that may go unanswered by a recorder that does not know it.
    template <class Answer>
    void ReadIfAnswered(Command command) {
        ++tally_->open;
        control_.Ask<Answer>({channel_, command},
                             [tally = tally_](const std::optional<Answer>&) { tally->EndOne(); });
    }
    // `send` sends the block and calls its argument once, with whether the block was acknowledged and
    // whether it went out.
    using WriteEnd = std::function<void(bool isAcknowledged, bool isSent)>;
    void WriteBy(Command command, const std::function<void(WriteEnd)>& send,
                 std::function<void()> acknowledged) {
        ++tally_->open;
        send([tally = tally_, &control = control_, channel = channel_, command, acknowledged](
                 bool isAcknowledged, bool isSent) {
            // One that the recorder said it did not carry out has been noted so (NoteNotCarriedOut).
            const auto noted = tally->missing.writes.find(command);
            const bool isNotCarriedOut =
                noted != tally->missing.writes.end() &&
                (noted->second == BlockEnd::NotCarriedOut || noted->second == BlockEnd::NotCarriedOutInTime);
            if (isAcknowledged)
                acknowledged();
            else if (isNotCarriedOut)
                tally->missing.writes[command] = noted->second;
            else if (isSent)
                tally->missing.writes[command] = BlockEnd::Unconfirmed;
            else if (!control.Allows(command))
                tally->missing.writes[command] = BlockEnd::NotAllowed;
            else
                tally->missing.writes[command] =
                    control.IsChannelConnected(channel) ? BlockEnd::HeldBack : BlockEnd::Unreachable;
            tally->EndOne();
        });
    }
    void Write(Command command, const auto& block, std::function<void()> acknowledged) {
        WriteBy(
            command,
            [&](const WriteEnd& end) {
                control_.AskTellingSent<Receipt>({channel_, command, block},
                                                 [end](const std::optional<Receipt>& receipt, bool isSent) {
                                                     end(receipt.has_value(), isSent);
                                                 });
            },
            std::move(acknowledged));
    }
    // Notes, before its end, that the recorder did not carry out the write of `command`.
    std::function<void()> NoteNotCarriedOut(Command command, BlockEnd why = BlockEnd::NotCarriedOut) {
        return [tally = tally_, command, why] { tally->missing.writes[command] = why; };
    }
    bool IsEmpty() const { return tally_->open == 0; }

private:
    struct Tally {
        Ended ended;
        int open = 0;
        Missing missing;

        void EndOne() {
            if (--open == 0 && ended)
                ended(missing);
        }
    };

    CClientControl& control_;
    const int channel_;
    const std::shared_ptr<Tally> tally_;
};

// Its holds may end on the line's threads, and after the client has gone.
struct CameraClient::ReadsHold::Owner {
    std::mutex mutex;
    CameraClient* client = nullptr;
};

void CameraClient::ReadsHold::End() {
    if (isOver_.exchange(true))
        return;
    const std::lock_guard lock(owner_->mutex);
    if (owner_->client)
        owner_->client->EndHold(channel_, id_);
}

CameraClient::CameraClient(CClientControl& control)
    : control_(control), holdsOwner_(std::make_shared<ReadsHold::Owner>()) {
    holdsOwner_->client = this;
    for (auto& channel : channels_)
        channel.Set(ClientDefaults());
    Follow<GeneralBlock>();
    Follow<ScheduleBlock>();
    Follow<MotionBlock>();
    Follow<PtzBlock>();
    FollowAllChannels();
    FollowCapabilities();
    FollowOutputs();
    connect(&control, &CClientControl::ConnectionChanged, this, [this](bool connected) {
        if (connected)
            control_.Ask(Command::ReqRefreshCameraSet_General, {});
    });
    connect(&control, &CClientControl::ChannelConnected, this, [this](int channel) {
        control_.Send({channel, Command::GetCameraSet_Support_PTZ});
        ReadOutputs(channel);
    });
    connect(&control, &CClientControl::Cleared, this, &CameraClient::Clear);
    connect(&enablePoll_, &QTimer::timeout, this, [this] {
        if (pollsEnable_)
            control_.Send(Command::GetCameraEnable);
        if (++enablePolls_ % kOutputsPollEvery == 0 && pollsOutputs_ && loadedChannel_ >= 0 &&
            savesAwaitingTold_.at(loadedChannel_) == 0)
            ReadOutputs(loadedChannel_);
    });
}

CameraClient::~CameraClient() {
    const std::lock_guard lock(holdsOwner_->mutex);
    holdsOwner_->client = nullptr;
}

// The answer may come to a read that another window is waiting for: whoever asked, the record takes it.
// It is taken for the clicks before the answer's request ends, so that no click that starts once it has
// ended starts from the block before.
void CameraClient::FollowOutputs() {
    control_.OnAnswer<OutputStateBlock>(
        Command::GetCameraSet_Output_State,
        [this](int channel, const OutputStateBlock& held) { TakeOutputs(channel, held, true); });
    // A click's answer and a save's tell the outputs after it, so that the labels turn with them, also
    // where it comes after its wait.
    for (const Command command : {Command::SetOutputClick, Command::SetOutputTiming}) {
        control_.OnAnswer<OutputsAfter, std::optional<int32_t>>(
            command, [this, command](int channel, const OutputsAfter& after, std::optional<int32_t> echo) {
                if (command == Command::SetOutputClick && echo && keys_)
                    keys_->TakeLateClick(channel, *echo);
                TakeOutputs(channel, after.outputs, false);
            });
    }
    // The recorder tells a change of them, whoever made it, as soon as it holds it, on the connection on
    // which they were read. Only the named clicks do without what the recorder told the connection
    // itself, which a block is judged against: for the blocks, the labels keep to that.
    control_.Listen(kOutputsNotice, [this](int link, Bytes payload) {
        const std::optional<int> channel = ReadChannel(payload, control_.ChannelCount());
        const auto held = ReadValues<OutputStateBlock>(payload, true, control_.ChannelCount());
        if (channel == link && held && control_.IsChannelConnected(link) && control_.TakesOutputClicks(link))
            TakeOutputs(*channel, std::get<0>(*held), false, true);
    });
}

// A read's answer that comes after its wait tells the truth all the same: it clears what the clicks left
// unknown as one in time does.
// The recorder's word of a change, unasked, is no answer of this connection's: it does not stand for what
// the recorder judges a block against.
void CameraClient::TakeOutputs(int channel, const OutputStateBlock& held, bool isRead, bool isNotice) {
    {
        {
            const ClientHandle connection = control_.ChannelConnection(channel);
            answersOutputs_.at(channel) = connection;
            std::optional<uint64_t> mark;
            {
                const std::lock_guard lock(toldMutex_);
                latest_.at(channel) = {held, connection};
                if (!isNotice) {
                    told_.at(channel) = {held, connection, ++outputRounds_[channel],
                                         ++answersTaken_[channel]};
                    NoteShownBehindBlock(channel, told_.at(channel));
                }
                auto& asked = askedReads_.at(channel);
                std::erase_if(asked, [&](const AskedRead& read) { return read.connection != connection; });
                if (isRead && !asked.empty()) {
                    mark = asked.front().mark;
                    asked.pop_front();
                }
            }
            if (mark && keys_)
                keys_->TakeOutputsRead(channel, *mark);
            ++outputNews_.at(channel);
            toldChanged_.notify_all();
            control_.Post([=, this] {
                Change(channel, [&](ChannelSettings& settings) {
                    settings.camera.OutputMode = held.mode;
                    settings.camera.OutputInterval = held.interval;
                    settings.camera.OutputState = held.states;
                    settings.camera.OutputIsNC = held.normallyClosed;
                    settings.camera.OutputStateUnknown = held.Unknown();
                });
            });
        }
    }
}

// A read may go unanswered on a line that loses answers, or one that comes as its connection is being
// taken in: only a connection on which none of several came counts as one to a recorder that does not
// know it.
bool CameraClient::AnswersOutputs(int channel) const {
    const ClientHandle connection = control_.ChannelConnection(channel);
    return connection == 0 || silentOnOutputs_.at(channel) != connection || control_.AnswersBeats(channel);
}

// A recorder that answers the connection's beats is one of ours, which knows the read: its answers were
// lost, and it still judges clicks against what it told.
void CameraClient::NoteUnanswered(int channel, ClientHandle connection) {
    if (connection != control_.ChannelConnection(channel) || !control_.IsChannelConnected(channel) ||
        answersOutputs_.at(channel) == connection || control_.AnswersBeats(channel))
        return;
    const std::lock_guard lock(unansweredMutex_);
    auto& [counted, count] = unansweredOutputs_.at(channel);
    if (std::exchange(counted, connection) != connection)
        count = 0;
    if (++count >= kUnansweredBeforeSilent)
        silentOnOutputs_.at(channel) = connection;
}

void CameraClient::TakeOutputsSet(int channel, const sys_camera_set& block) {
    if (TellsOutputs(channel) || block.OutputMode == optolink::Outputs::kTriggerMode)
        return;
    control_.Post([=, this, states = block.OutputState] {
        Change(channel, [&](ChannelSettings& settings) { settings.camera.OutputState = states; });
    });
}

std::optional<OutputStateBlock> CameraClient::LastTold(int channel) const {
    const ClientHandle connection = control_.ChannelConnection(channel);
    const std::lock_guard lock(toldMutex_);
    const ToldOutputs& told = latest_.at(channel);
    return connection != 0 && told.connection == connection ? std::optional(told.block) : std::nullopt;
}

// A read whose own wait is over is on its way no more, for those who would join it, though its answer
// may still come and is taken then.
bool CameraClient::IsReadOnItsWay(int channel) const {
    const ClientHandle connection = control_.ChannelConnection(channel);
    const auto since = std::chrono::steady_clock::now() - control_.AnswerTime();
    const std::lock_guard lock(toldMutex_);
    return std::ranges::any_of(askedReads_.at(channel), [&](const AskedRead& read) {
        return read.isAwaited && read.connection == connection && read.asked > since;
    });
}

// The answer's listener has taken the oldest read asked on its connection before the read's own wait is
// told: a read that another's answer served, as one asked beside it, is answered too, and leaves no
// entry that a later answer would be taken for.
void CameraClient::EndRead(int channel, uint64_t read, bool isAnswered, ClientHandle connection,
                           uint64_t mark) {
    {
        const std::lock_guard lock(toldMutex_);
        if (isAnswered) {
            std::erase_if(askedReads_.at(channel),
                          [&](const AskedRead& asked) { return asked.number == read; });
        } else {
            for (AskedRead& asked : askedReads_.at(channel)) {
                if (asked.number == read)
                    asked.isAwaited = false;
            }
        }
    }
    if (!isAnswered)
        NoteUnanswered(channel, connection);
    else if (keys_)
        keys_->TakeOutputsRead(channel, mark);
    NoteOutputsRead();
}

void CameraClient::ReadOutputs(int channel) {
    AskOutputs(channel, Holds::Defer);
}

void CameraClient::AskOutputs(int channel, Holds holds, bool joins) {
    if (!AnswersOutputs(channel) || (joins && IsReadOnItsWay(channel)))
        return;
    const std::optional<uint64_t> read = BeginAskingOutputs(channel, holds);
    if (!read)
        return;
    control_.Ask<OutputStateBlock>(
        {channel, Command::GetCameraSet_Output_State},
        [this, channel, read = *read, connection = control_.ChannelConnection(channel),
         mark = keys_ ? keys_->OutputsReadMark(channel) : 0](const auto& held) {
            EndRead(channel, read, held.has_value(), connection, mark);
        });
    EndAskingOutputs(channel);
}

// Joined, a read on its way is awaited for as long as its own answer may take, with its lateness.
std::optional<OutputStateBlock> CameraClient::WaitForOutputs(int channel) {
    if (!AnswersOutputs(channel))
        return std::nullopt;
    const ClientHandle connection = control_.ChannelConnection(channel);
    if (IsReadOnItsWay(channel)) {
        constexpr auto kLookAgain = 50ms;
        const uint32_t news = outputNews_.at(channel);
        const auto until = std::chrono::steady_clock::now() + control_.AnswerTime();
        while (control_.ChannelConnection(channel) == connection) {
            std::unique_lock lock(toldMutex_);
            if (outputNews_.at(channel) != news)
                return latest_.at(channel).connection == connection ? std::optional(latest_.at(channel).block)
                                                                    : std::nullopt;
            const auto now = std::chrono::steady_clock::now();
            if (now >= until)
                break;
            toldChanged_.wait_until(lock, std::min(until, now + kLookAgain));
        }
        return std::nullopt;
    }
    const uint64_t mark = keys_ ? keys_->OutputsReadMark(channel) : 0;
    const uint64_t read = *BeginAskingOutputs(channel, Holds::Wait);
    auto held = control_.Wait<OutputStateBlock>({channel, Command::GetCameraSet_Output_State});
    EndAskingOutputs(channel);
    EndRead(channel, read, held.has_value(), connection, mark);
    return held;
}

// A click from the block before a read that is asked now would be judged against that read's answer.
std::optional<uint64_t> CameraClient::BeginAskingOutputs(int channel, Holds holds) {
    const uint64_t mark = keys_ ? keys_->OutputsReadMark(channel) : 0;
    std::unique_lock lock(toldMutex_);
    if (holds == Holds::Defer && IsHeld(channel)) {
        isReadHeld_.at(channel) = true;
        return std::nullopt;
    }
    constexpr auto kLookAgain = 50ms;
    while (holds == Holds::Wait && IsHeld(channel))
        toldChanged_.wait_for(lock, kLookAgain);
    ++outputRounds_.at(channel);
    ++askingOutputs_.at(channel);
    auto& asked = askedReads_.at(channel);
    constexpr size_t kMostAsked = 64;  // those of answers lost on a connection that stays
    if (asked.size() >= kMostAsked)
        asked.pop_front();
    asked.push_back(
        {++lastRead_, control_.ChannelConnection(channel), mark, std::chrono::steady_clock::now()});
    return lastRead_;
}

std::shared_ptr<CameraClient::ReadsHold> CameraClient::HoldReads(
    int channel, std::chrono::steady_clock::time_point until) {
    // A read asked during a hold before, which has yet to go, goes first: the click waits for its answer.
    bool isReadAsked = false;
    {
        const std::lock_guard lock(toldMutex_);
        isReadAsked = !IsHeld(channel) && std::exchange(isReadHeld_.at(channel), false);
    }
    if (isReadAsked)
        AskOutputs(channel, Holds::Pass);
    uint64_t id = 0;
    {
        const std::lock_guard lock(toldMutex_);
        id = ++lastHold_;
        holds_.at(channel).emplace(id, until);
    }
    // A read asked during the hold goes once it is over, though nothing ended it.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    QMetaObject::invokeMethod(
        this,
        [this, channel, left] {
            QTimer::singleShot(std::max(left, 0ms), this, [=, this] { AskHeldReads(channel); });
        },
        Qt::QueuedConnection);
    return std::shared_ptr<ReadsHold>(new ReadsHold(holdsOwner_, channel, id));
}

bool CameraClient::IsHeld(int channel) {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(holds_.at(channel), [&](const auto& hold) { return hold.second <= now; });
    return !holds_.at(channel).empty();
}

void CameraClient::EndHold(int channel, uint64_t id) {
    {
        const std::lock_guard lock(toldMutex_);
        holds_.at(channel).erase(id);
    }
    toldChanged_.notify_all();
    QMetaObject::invokeMethod(
        this, [this, channel] { AskHeldReads(channel); }, Qt::QueuedConnection);
}

void CameraClient::AskHeldReads(int channel) {
    {
        const std::lock_guard lock(toldMutex_);
        if (IsHeld(channel) || !std::exchange(isReadHeld_.at(channel), false))
            return;
    }
    ReadOutputs(channel);
}

void CameraClient::EndAskingOutputs(int channel) {
    {
        const std::lock_guard lock(toldMutex_);
        --askingOutputs_.at(channel);
    }
    toldChanged_.notify_all();
}

void CameraClient::NoteOutputsRead() {
    toldChanged_.notify_all();
}

// A read that is being asked, or that was asked since the round was taken, may not stand among the
// requests yet.
std::optional<CameraClient::ToldOutputs> CameraClient::Told(int channel) {
    uint64_t round = 0;
    {
        const std::lock_guard lock(toldMutex_);
        if (askingOutputs_.at(channel) > 0)
            return std::nullopt;
        round = outputRounds_[channel];
    }
    const ClientHandle connection = control_.ChannelConnection(channel);
    if (connection == 0 || control_.AnswersOf(channel, Command::GetCameraSet_Output_State) !=
                               PendingAnswers::AnswersState::Settled)
        return std::nullopt;
    const std::lock_guard lock(toldMutex_);
    const ToldOutputs& told = told_.at(channel);
    if (told.connection != connection || outputRounds_[channel] != round)
        return std::nullopt;
    return ToldOutputs{told.block, connection, round, told.answer};
}

std::optional<CameraClient::ToldOutputs> CameraClient::ToldForClick(int channel) {
    auto told = Told(channel);
    const std::lock_guard lock(toldMutex_);
    return told && IsFresh(channel, *told) ? told : std::nullopt;
}

bool CameraClient::IsFresh(int channel, const ToldOutputs& told) const {
    const BlockBehind& block = blocks_.at(channel);
    return told.connection != block.connection || told.answer >= block.freshFrom;
}

// The recorder holds a switch once the camera has taken it, and the outputs that it switches stay so till
// another switch: a read that tells them as the block asks was answered behind the switch, or found them
// so already, as the block leaves them either way.
void CameraClient::NoteShownBehindBlock(int channel, const ToldOutputs& told) {
    BlockBehind& block = blocks_.at(channel);
    if (!block.isOnItsWay || block.freshFrom != kAwaitingBlock || told.connection != block.connection)
        return;
    const std::array<bool, 4> unknown = told.block.Unknown();
    for (size_t output = 0; output < block.turned.size(); ++output) {
        if (block.turned[output] && (unknown[output] || told.block.states[output] != block.states[output]))
            return;
    }
    block.freshFrom = told.answer;
}

bool CameraClient::NeedsReadBehindBlock(int channel, ClientHandle connection) const {
    const BlockBehind& block = blocks_.at(channel);
    const ToldOutputs& told = told_.at(channel);
    if (block.connection == 0 || block.connection != connection || told.connection != block.connection ||
        told.answer >= block.freshFrom)
        return false;
    return std::ranges::none_of(askedReads_.at(channel), [&](const AskedRead& read) {
        return read.isAwaited && read.connection == block.connection && read.number > block.lastReadBefore;
    });
}

// A claim on an answer may end without a word, so the wait looks again now and then.
std::optional<CameraClient::ToldOutputs> CameraClient::WaitForTold(int channel,
                                                                   std::chrono::milliseconds wait) {
    constexpr auto kLookAgain = 50ms;
    const auto until = std::chrono::steady_clock::now() + wait;
    bool isAsked = false;
    for (;;) {
        if (auto told = ToldForClick(channel))
            return told;
        bool isBehindBlock = false;
        {
            const ClientHandle connection = control_.ChannelConnection(channel);
            const std::lock_guard lock(toldMutex_);
            isBehindBlock = NeedsReadBehindBlock(channel, connection);
        }
        if (!isAsked && (isBehindBlock || IsToldNothing(channel))) {
            isAsked = true;
            // One on its way behind a block was asked before it.
            AskOutputs(channel, Holds::Pass, !isBehindBlock);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= until || !control_.IsChannelConnected(channel))
            return std::nullopt;
        std::unique_lock lock(toldMutex_);
        toldChanged_.wait_until(lock, std::min(until, now + kLookAgain));
    }
}

// No answer is on its way: the last was lost, or none has come on this connection.
bool CameraClient::IsToldNothing(int channel) {
    {
        const std::lock_guard lock(toldMutex_);
        if (askingOutputs_.at(channel) > 0)
            return false;
    }
    const auto state = control_.AnswersOf(channel, Command::GetCameraSet_Output_State);
    if (state != PendingAnswers::AnswersState::Settled)
        return state == PendingAnswers::AnswersState::Lost;
    const std::lock_guard lock(toldMutex_);
    return told_.at(channel).connection != control_.ChannelConnection(channel);
}

bool CameraClient::IsStillTold(int channel, const ToldOutputs& told) const {
    return outputRounds_.at(channel) == told.round && control_.ChannelConnection(channel) == told.connection;
}

bool CameraClient::MayBlockGo(int channel, const ToldOutputs& told, const std::array<bool, 4>& states,
                              bool latches, uint64_t& noted) {
    noted = 0;
    // Asked before toldMutex_ is taken, which the line's lock holds: it stays the last lock taken.
    const bool isStill = IsStillTold(channel, told);
    const std::lock_guard lock(toldMutex_);
    if (!isStill || outputRounds_.at(channel) != told.round || !IsFresh(channel, told))
        return false;
    std::array<bool, 4> turned{};
    for (size_t output = 0; output < turned.size(); ++output)
        turned[output] = states[output] != told.block.states[output];
    if (latches && std::ranges::any_of(turned, std::identity())) {
        noted = ++lastBlock_;
        blocks_.at(channel) = {noted, told.connection, true, kAwaitingBlock, lastRead_, turned, states};
    }
    return true;
}

// The recorder answers in order: once a block's answer has come, every read whose answer has yet to come
// is answered behind the switch. Without an answer, those on their way may have been answered before it.
void CameraClient::BlockEnded(int channel, uint64_t noted, bool isAnswered) {
    bool isAsked = false;
    ClientHandle connection = 0;
    {
        const std::lock_guard lock(toldMutex_);
        BlockBehind& block = blocks_.at(channel);
        if (block.number != noted || !std::exchange(block.isOnItsWay, false) ||
            block.freshFrom != kAwaitingBlock)
            return;
        connection = block.connection;
        const auto isOnItsWay = [&](const AskedRead& read) { return read.connection == block.connection; };
        const auto& asked = askedReads_.at(channel);
        block.freshFrom = answersTaken_.at(channel) + 1 +
                          (isAnswered ? 0 : uint64_t(std::ranges::count_if(asked, isOnItsWay)));
        if (!isAnswered)
            block.lastReadBefore = lastRead_;
        isAsked = isAnswered && std::ranges::any_of(asked, [&](const AskedRead& read) {
                      return read.isAwaited && isOnItsWay(read);
                  });
    }
    toldChanged_.notify_all();
    if (!isAsked && connection == control_.ChannelConnection(channel))
        AskOutputs(channel, Holds::Pass, false);
}

bool CameraClient::IsToldOnlyBefore(int channel) const {
    const std::lock_guard lock(toldMutex_);
    const ClientHandle told = told_.at(channel).connection;
    return told != 0 && told != control_.ChannelConnection(channel);
}

void CameraClient::FollowLinks(const LiveClient& live) {
    connect(&live, &LiveClient::StatusChanged, this, [this, &live](int channel) {
        const bool online = !live.Status(channel).videoLost;
        if (std::exchange(online_.at(channel), online) == online)
            return;
        if (online) {
            control_.Send({channel, Command::GetCameraSet_Support_PTZ});
            ReadOutputs(channel);
        } else {
            // The camera may switch its relays while the recorder does not hear it: what was told before
            // stands for nothing once it is back.
            const std::lock_guard lock(toldMutex_);
            latest_.at(channel) = {};
        }
    });
}

std::shared_ptr<const sys_camera_set> CameraClient::Camera(int channel) const {
    const auto settings = Channel(channel);
    return {settings, &settings->camera};
}

// On the control connection a block is a notice; on its channel's connection, an answer.
template <class Block>
void CameraClient::Follow() {
    control_.Listen(RowOf(Block::kGet).reply, [this](int link, Bytes payload) {
        const std::optional<int> channel = ReadChannel(payload, control_.ChannelCount());
        const auto values = ReadValues<Block>(payload, true, control_.ChannelCount());
        if (!channel || !values || (link != kControlLink && link != channel))
            return;
        control_.Post([=, this] {
            Take(*channel, std::get<Block>(*values));
            if (link == kControlLink)
                emit Replaced(*channel);
        });
    });
}

void CameraClient::FollowAllChannels() {
    control_.OnAnswer<RefreshBlock>(Command::ReqRefreshCameraSet_General, [this](const RefreshBlock& block) {
        control_.Post([=, this] { TakeRefresh(block); });
    });
    control_.OnAnswer<PerChannel<uint8_t>>(
        Command::GetCameraEnable, [this](const PerChannel<uint8_t>& flags) {
            control_.Post([=, this] {
                for (int channel = 0; channel < std::ssize(flags); ++channel)
                    Change(channel,
                           [&](ChannelSettings& settings) { settings.camera.EnableCam = flags[channel]; });
            });
        });
}

void CameraClient::FollowCapabilities() {
    const auto note = [this](auto field, int channel, const auto& value) {
        control_.Post([=, this] {
            CameraCapabilities capabilities = Capabilities(channel);
            capabilities.*field = value;
            capabilities_[channel].Set(std::move(capabilities));
        });
    };
    for (const auto& [command, list] : kChoiceLists) {
        control_.OnAnswer<ChoiceBlock>(command, [note, list = list](int channel, const ChoiceBlock& block) {
            note(list, channel, block.entries);
        });
    }
    control_.OnAnswer<int32_t>(Command::GetCameraMotionCount, [note](int channel, int count) {
        note(&CameraCapabilities::motionAreaCount, channel,
             std::clamp<int>(count, 0, MotionAreaSet().size()));
    });
    for (const auto& [command, count] : kFittingCounts) {
        control_.OnAnswer<int32_t>(command, [note, count = count](int channel, int value) {
            note(count, channel, std::max(value, 0));
        });
    }
    control_.OnAnswer<SensitivityInfo>(
        Command::GetCameraSensitivityInfo,
        [note](int channel, SensitivityInfo info) { note(&CameraCapabilities::sensitivity, channel, info); });
    control_.OnAnswer<PtzSupportBlock>(
        Command::GetCameraSet_Support_PTZ, [this](int channel, const PtzSupportBlock& support) {
            control_.Post([=, this] {
                // The answer tells only the protocol. A head that moves while a key is held whatever its
                // protocol's row says is known by the recorder having been set to hold moves for it; the
                // channel's PTZ values are read before this.
                CameraCapabilities capabilities = Capabilities(channel);
                capabilities.heldMoves = support.protocol != 0 && Channel(channel)->camera.Continuous;
                capabilities_[channel].Set(std::move(capabilities));
                if (ptzSupport_[channel].exchange(support.protocol) != support.protocol)
                    emit Changed(channel);
            });
        });
}

void CameraClient::TakeRefresh(const RefreshBlock& block) {
    CameraList cameras;
    for (int channel = 0; channel < std::ssize(block.entries); ++channel)
        cameras.push_back(*Camera(channel));
    block.CopyTo(cameras);
    const bool isNews = ownRefreshes_ == 0;
    for (int channel = 0; channel < std::ssize(cameras); ++channel) {
        if (Change(channel, [&](ChannelSettings& settings) { settings.camera = cameras[channel]; }) && isNews)
            emit Replaced(channel);
    }
    if (isNews)
        emit Refreshed();
}

template <class Block>
void CameraClient::Take(int channel, const Block& block) {
    if constexpr (std::same_as<Block, MotionBlock>)
        reservedMotion_[channel] = block.reserved;
    Change(channel, [&](ChannelSettings& settings) { CopyBlock(block, settings); });
}

bool CameraClient::Change(int channel, const SettingsService::ChannelEdit& edit) {
    ChannelSettings settings = *Channel(channel);
    edit(settings);
    if (settings == *Channel(channel))
        return false;
    channels_[channel].Set(std::move(settings));
    emit Changed(channel);
    return true;
}

void CameraClient::Clear() {
    reservedMotion_ = {};
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        capabilities_[channel].Set({});
        ptzSupport_[channel] = 0;
        Change(channel, [](ChannelSettings& settings) { settings = ClientDefaults(); });
    }
}

ChannelSettings CameraClient::ClientDefaults() {
    ChannelSettings settings;
    settings.camera.CameraType = kUnknownCameraKind;
    return settings;
}

void CameraClient::LoadChannel(int channel, Done done) {
    loadedChannel_ = channel;
    Answers reads(control_, channel, std::move(done));
    reads.Read<GeneralBlock>();
    reads.Read<ScheduleBlock>();
    if (AnswersOutputs(channel) && BeginAskingOutputs(channel, Holds::Defer)) {
        reads.ReadIfAnswered<OutputStateBlock>(Command::GetCameraSet_Output_State);
        EndAskingOutputs(channel);
    }
}

// What a camera offers is known only when it has been read.
void CameraClient::LoadPtz(int channel, Done done) {
    Answers(control_, channel, [=, this](const Status& read) {
        if (!read)
            return done ? done(read) : void();
        Answers offers(control_, channel, done);
        offers.Read<PtzSupportBlock>(Command::GetCameraSet_Support_PTZ);
        offers.Read<int32_t>(Command::GetCameraMotionCount);
        offers.Read<SensitivityInfo>(Command::GetCameraSensitivityInfo);
        for (const auto& [command, count] : kFittingCounts)
            offers.Read<int32_t>(command);
        for (const auto& [command, list] : kChoiceLists)
            offers.Read<ChoiceBlock>(command);
    }).Read<PtzBlock>();
}

void CameraClient::LoadCamera(int channel, Done done) {
    Answers reads(control_, channel, [=, this](const Status& read) {
        if (read)
            LoadPtz(channel, done);
        else if (done)
            done(read);
    });
    reads.Read<GeneralBlock>();
    reads.Read<MotionBlock>();
}

void CameraClient::PollCameraEnable(bool on) {
    control_.Send(Command::GetCameraEnable);
    pollsEnable_ = on;
    StartOrStopPoll();
}

void CameraClient::PollOutputs(bool on) {
    pollsOutputs_ = on;
    StartOrStopPoll();
}

void CameraClient::StartOrStopPoll() {
    if (!pollsEnable_ && !pollsOutputs_)
        enablePoll_.stop();
    else if (!enablePoll_.isActive())
        enablePoll_.start(kEnablePollInterval);
}

void CameraClient::SaveAndTell(int channel, SettingsService::ChannelEdit edit, SaveEnded ended) {
    QueueSave(channel, {std::move(edit), std::move(ended), false});
}

void CameraClient::Save(int channel, SettingsService::ChannelEdit edit, Done done) {
    SaveAndTell(channel, std::move(edit), TellingOne(channel, std::move(done)));
}

void CameraClient::Reconnect(int channel, SettingsService::ChannelEdit edit, Done done) {
    emit Relinking(channel);
    QueueSave(channel, {std::move(edit), TellingOne(channel, std::move(done)), true});
}

void CameraClient::QueueSave(int channel, QueuedSave save) {
    saves_.at(channel).push_back(std::move(save));
    if (saves_[channel].size() == 1)
        StartSave(channel);
}

// A block is sent whole, so what the edit leaves alone must be the recorder's.
void CameraClient::EarlyOutputs::End(bool isAcknowledged, bool isSent) {
    end = {isAcknowledged, isSent};
    if (waits)
        std::exchange(waits, {})(isAcknowledged, isSent);
}

void CameraClient::EarlyOutputs::Then(std::function<void(bool isAcknowledged, bool isSent)> then) {
    if (end)
        return then(end->first, end->second);
    waits = std::move(then);
}

// The outputs' block goes whenever they are the recorder's to switch. Only a login that may not switch
// them leaves out a block that brings the mode and interval that the recorder holds.
bool CameraClient::SendsOutputs(int channel, const ChannelSettings& known,
                                const ChannelSettings& edited) const {
    const bool hasOutputs = keys_ && keys_->Fittings(channel).outputs > 0;
    const bool setsOutputs = fields::OutputTiming(known.camera) != fields::OutputTiming(edited.camera);
    return keys_ && (setsOutputs || (hasOutputs && control_.Allows(Command::SetGPIO)));
}

// A recorder that answers the beats takes the mode, the interval and the reactions alone, and answers with
// the outputs after them. A new mode brings the relays to rest, so a block that brings one goes as a click
// does: never into a stalled line nor behind an overdue answer, and the recorder carries it out only where
// it came in time.
void CameraClient::SendOutputTiming(int channel, const ChannelSettings& known, const ChannelSettings& edited,
                                    std::shared_ptr<EarlyOutputs> early) {
    // Its answer comes once its reactions are stored, so it may come behind that of a later save.
    const int32_t echo = control_.NextEcho();
    const Request timing =
        Request(channel, Command::SetOutputTiming, OutputTimingBlock{edited.camera}, echo).Echoing(echo);
    early->isSwitching = known.camera.OutputMode != edited.camera.OutputMode;
    control_.AskTellingEnd<OutputsAfter>(early->isSwitching ? timing.Costing(Cost::Harmful) : timing,
                                         [early](const std::optional<OutputsAfter>& after, RequestEnd end) {
                                             early->isNotCarriedOut = end == RequestEnd::NotCarriedOut;
                                             early->End(after.has_value(), end != RequestEnd::NotSent);
                                         });
}

// The outputs' block of a recorder that takes it alone carries nothing that the reads bring, and goes at
// once, so that a slow line holds it back by no round trip; the save ends once it has too.
void CameraClient::StartSave(int channel) {
    QueuedSave& save = saves_[channel].front();
    if (!save.reconnects && control_.TakesOutputClicks(channel)) {
        const ChannelSettings known = *Channel(channel);
        ChannelSettings edited = known;
        save.edit(edited);
        edited = PreparedForSave(known, edited);
        if (CheckChannel(channel, known.camera, edited.camera) && SendsOutputs(channel, known, edited)) {
            save.outputs = std::make_shared<EarlyOutputs>();
            SendOutputTiming(channel, known, edited, save.outputs);
        }
    }
    Answers reads(control_, channel, [=, this, early = save.outputs](const Status& read) {
        if (read)
            return EditAndSend(channel);
        if (!early)
            return EndSave(channel, {.isUnread = true});
        early->Then([=, this](bool isAcknowledged, bool isSent) {
            EndSave(channel, {.isUnread = true,
                              .isOutputsSaved = isAcknowledged,
                              .isOutputsInDoubt = isSent && !isAcknowledged && !early->isNotCarriedOut});
        });
    });
    reads.Read<GeneralBlock>();
    if (save.reconnects)
        return;
    reads.Read<ScheduleBlock>();
    reads.Read<MotionBlock>();
    reads.Read<PtzBlock>();
    if (!save.outputs && AnswersOutputs(channel) && BeginAskingOutputs(channel, Holds::Defer)) {
        reads.ReadIfAnswered<OutputStateBlock>(Command::GetCameraSet_Output_State);
        EndAskingOutputs(channel);
    }
}

// The blocks go side by side, without waiting for each other's answers: each ends on its own, and the
// save ends once all have.
void CameraClient::EditAndSend(int channel) {
    const QueuedSave& save = saves_[channel].front();
    ChannelSettings known = *Channel(channel);
    ChannelSettings edited = known;
    save.edit(edited);
    edited = PreparedForSave(known, edited);
    if (const Status sound = CheckChannel(channel, known.camera, edited.camera); !sound)
        return EndSave(channel, {.refused = sound});

    Answers writes(control_, channel, [=, this](const Answers::Missing& missing) {
        EndSave(channel, {.unacknowledged = missing.writes});
    });
    const auto write = [&](Command command, const auto& block) {
        writes.Write(command, block, [=, this] { Take(channel, block); });
    };
    // The recorder acknowledges a new link before it has saved it, and a read that went out before may
    // still answer with the old one: a read behind the acknowledgement has the last word.
    if (save.reconnects) {
        const GeneralBlock link{edited};
        writes.Write(Command::SetReConnectCh, link, [=, this, reads = writes]() mutable {
            Take(channel, link);
            reads.Read<GeneralBlock>();
        });
        return;
    }

    // Blocks overlap: what one has carried is no reason to send the next.
    const auto writeIfChanged = [&]<class Block>(const Block& block) {
        if (Block::Of(known) != Block::Of(edited))
            write(Block::kSet, block);
        CopyBlock(block, known);
    };
    writeIfChanged(MaskBlock{edited});
    writeIfChanged(GeneralBlock{edited});
    writeIfChanged(ScheduleBlock{edited});
    writeIfChanged(MotionBlock{edited, reservedMotion_[channel]});
    writeIfChanged(PtzBlock{edited});
    // Otherwise the recorder judges the outputs' block against what it holds: it carries the states that
    // the recorder told last, all at rest in delay mode, so that it switches none.
    if (save.outputs) {
        // Told later, as a write is, though it may have ended by now.
        writes.WriteBy(
            Command::SetOutputTiming,
            [this, early = save.outputs,
             refused = writes.NoteNotCarriedOut(Command::SetOutputTiming, save.outputs->isSwitching
                                                                              ? BlockEnd::NotCarriedOutInTime
                                                                              : BlockEnd::NotCarriedOut)](
                const Answers::WriteEnd& end) {
                QMetaObject::invokeMethod(
                    this,
                    [early, end, refused] {
                        early->Then([early, end, refused](bool isAcknowledged, bool isSent) {
                            if (early->isNotCarriedOut)
                                refused();
                            end(isAcknowledged, isSent);
                        });
                    },
                    Qt::QueuedConnection);
            },
            [] {});
    } else if (SendsOutputs(channel, known, edited)) {
        sys_camera_set block = edited.camera;
        const bool pulses = block.OutputMode == optolink::Outputs::kTriggerMode;
        if (pulses)
            block.OutputState = {};
        else
            block.OutputState = known.camera.OutputState;
        const auto send = [&](const Answers::WriteEnd& end) {
            const auto saved = [=, this](bool isAcknowledged, bool isSent) {
                ReadOutputs(channel);
                end(isAcknowledged, isSent);
            };
            // A block on and off is judged output by output against the states last told, like a click.
            if (pulses || !TellsOutputs(channel))
                return keys_->SaveOutputs(channel, block, saved);
            ++savesAwaitingTold_.at(channel);
            SaveOutputsAsTold(
                channel, block,
                [=, this](bool isAcknowledged, bool isSent) {
                    --savesAwaitingTold_.at(channel);
                    saved(isAcknowledged, isSent);
                },
                std::chrono::steady_clock::now() + control_.AnswerTime(), false);
        };
        writes.WriteBy(Command::SetGPIO, send, [] {});
    }
    if (writes.IsEmpty())
        EndSave(channel, {});
}

// The GUI thread does not wait: it looks again now and then, as a claim on an answer may end without a
// word. A read asked between the look and the sending sends the block back to waiting. After a lost
// answer, one fresh read is asked. Where no answer comes within the line's answer time the block is not
// sent, and the page is told so. A block that goes late does no harm, as its states are those told last
// as it goes: on a slow line, reads of one name follow each other, so a wait as short as a click's would
// refuse saves that lose nothing.
void CameraClient::SaveOutputsAsTold(int channel, sys_camera_set block, OutputsSaved done,
                                     std::chrono::steady_clock::time_point until, bool isAsked) {
    constexpr auto kLookAgain = 50ms;
    if (const auto told = Told(channel)) {
        block.OutputState = told->block.states;
        const auto isOutdated = std::make_shared<std::atomic<bool>>(false);
        keys_->SaveOutputs(
            channel, block,
            [=, this](bool isAcknowledged, bool isSent) {
                if (!isSent && *isOutdated && std::chrono::steady_clock::now() < until &&
                    control_.IsChannelConnected(channel))
                    return SaveOutputsAsTold(channel, block, done, until, isAsked);
                done(isAcknowledged, isSent);
            },
            [this, channel, told = *told, isOutdated] {
                const bool isStill = IsStillTold(channel, told);
                *isOutdated = !isStill;
                return isStill;
            });
        return;
    }
    if (!isAsked && IsToldNothing(channel)) {
        isAsked = true;
        ReadOutputs(channel);
    }
    if (std::chrono::steady_clock::now() >= until || !control_.IsChannelConnected(channel)) {
        QMetaObject::invokeMethod(this, std::bind_front(done, false, false), Qt::QueuedConnection);
        return;
    }
    QTimer::singleShot(kLookAgain, this,
                       [=, this] { SaveOutputsAsTold(channel, block, done, until, isAsked); });
}

void CameraClient::EndSave(int channel, const ChannelSaveEnd& end) {
    const SaveEnded ended = std::move(saves_[channel].front().ended);
    const bool relinked = saves_[channel].front().reconnects;
    saves_[channel].pop_front();
    if (relinked)
        emit Relinked(channel);
    if (!saves_[channel].empty())
        StartSave(channel);
    if (ended)
        ended(end);
}

void CameraClient::LoadDetections(Done done) {
    ++ownRefreshes_;
    control_.Ask<RefreshBlock>(Command::ReqRefreshCameraSet_General, [=, this](const auto& refreshed) {
        --ownRefreshes_;
        if (done)
            done(AnswerStatus(refreshed.has_value()));
    });
}

// The request carries all channels, so the others are fetched first.
void CameraClient::SaveDetections(std::map<int, SettingsService::DetectionsEdit> edits, Done done) {
    const auto finish = [=, this](const std::map<int, ChannelDetections>& channels,
                                  std::optional<Receipt> receipt) {
        for (const auto& [channel, saved] : receipt ? channels : std::map<int, ChannelDetections>()) {
            Change(channel, [&saved = saved](ChannelSettings& settings) {
                settings.camera.Detections = saved.detections;
                settings.camera.AlarmActions = saved.alarmActions;
            });
        }
        if (done)
            done(AnswerStatus(receipt.has_value()));
    };
    ++ownRefreshes_;
    control_.Ask<RefreshBlock>(Command::ReqRefreshCameraSet_General, [=, this](const auto& refreshed) {
        --ownRefreshes_;
        if (!refreshed)
            return finish({}, std::nullopt);
        std::map<int, ChannelDetections> all, edited;
        for (int channel = 0; channel < control_.ChannelCount(); ++channel)
            all.try_emplace(channel, Camera(channel)->Detections, Camera(channel)->AlarmActions);
        for (const auto& [channel, edit] : edits) {
            edit(edited[channel] = all[channel]);
            all[channel] = edited[channel];
        }
        control_.Ask({Command::SetAlarmActions, AlarmActionsBlock::Of(all)},
                     [=](std::optional<Receipt> receipt) { finish(edited, receipt); });
    });
}

}  // namespace kelvo::VORN_NET
