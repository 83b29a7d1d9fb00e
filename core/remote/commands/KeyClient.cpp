#include "core/remote/commands/KeyClient.h"

#include <algorithm>
#include <mutex>
#include <span>

#include "core/commands/CameraKeys.h"
#include "core/commands/OutputBlock.h"

namespace kelvo::VORN_NET {
namespace {

constexpr std::pair<Command, int CameraFittings::*> kFittings[] = {
    {Command::GetCameraSet_Support_DVR, &CameraFittings::dvrChannels},
    {Command::GetCameraSet_Input_Num, &CameraFittings::inputs},
    {Command::GetCameraSet_Output_Num, &CameraFittings::outputs},
};

// What each stop ends. A start that still waits to be sent when its stop comes is never sent: a move
// must not outlive its key.
constexpr Command kMoveStarts[] = {Command::SetPTZ_UP_START, Command::SetPTZ_LEFT_START,
                                   Command::SetPTZ_DOWN_START, Command::SetPTZ_RIGHT_START};
constexpr Command kScanStarts[] = {Command::SetPTZ_AUTOSCAN};
constexpr Command kPatrolStarts[] = {Command::SetPTZ_AUTOPATROL};
constexpr Command kTourStarts[] = {Command::SetPTZ_AUTOTOUR};
constexpr struct {
    Command stop;
    std::span<const Command> starts;
} kStops[] = {
    {Command::SetPTZ_STOP, kMoveStarts},
    {Command::SetPTZ_STOPSCAN, kScanStarts},
    {Command::SetPTZ_STOPPATROL, kPatrolStarts},
    {Command::SetPTZ_STOPTOUR, kTourStarts},
};

// The row of a stop; null for any other request.
const auto* StopRow(Command command) {
    const auto row = std::ranges::find(kStops, command, [](const auto& one) { return one.stop; });
    return row != std::end(kStops) ? &*row : nullptr;
}

// `label` is as in "12:Door".
std::optional<Request> PresetRequest(int channel, PtzOperation operation, const QString& label) {
    bool isNumber = false;
    const int32_t number = label.section(':', 0, 0).toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return operation == PtzOperation::SetPreset ? Request(channel, Command::SetPTZPreset, number, label)
                                                : Request(channel, Command::SetPTZRemove, number);
}

std::optional<Request> PtzRequest(int channel, PtzOperation operation, const PtzArgument& argument) {
    const auto* label = std::get_if<QString>(&argument);
    if (label && (operation == PtzOperation::SetPreset || operation == PtzOperation::RemovePreset))
        return PresetRequest(channel, operation, *label);

    const auto key = std::ranges::find(kPtzKeys, operation, &PtzKeyRow::operation);
    if (key == std::end(kPtzKeys))
        return std::nullopt;
    if (key->values == PtzValues::None)
        return Request(channel, key->command);
    if (const auto* number = std::get_if<int>(&argument); number && key->values == PtzValues::Number)
        return Request(channel, key->command, *number);
    if (const auto* tie = std::get_if<AlarmPreset>(&argument);
        tie && key->values == PtzValues::AlarmPointAndPreset)
        return Request(channel, key->command, tie->alarmPoint, tie->preset);
    return std::nullopt;
}

}  // namespace

KeyClient::KeyClient(CClientControl& control, const LiveClient& live) : control_(control) {
    for (const auto& [command, count] : kFittings)
        Follow(command, count);
    connect(&control, &CClientControl::ChannelConnected, this, &KeyClient::AskFittings);
    connect(&live, &LiveClient::StatusChanged, this, [this, &live](int channel) {
        const bool online = !live.Status(channel).videoLost;
        if (std::exchange(online_[channel], online) != online)
            AskFittings(channel);
    });
    connect(&control, &CClientControl::ChannelConnected, this, &KeyClient::SendOwedStops);
    // A step, a move or a key is answered at once, as the client times its line by that answer; the camera's
    // queue may still give it up afterwards, which the recorder tells after the answer.
    control.Listen(kGivenUpNotice,
                   [this](int link, Bytes payload) { OnNotCarriedOut(link, payload, PtzRefusal::GivenUp); });
    // PTZ requests learn this from their own end; DVR keys go unawaited.
    control.Listen(kNotCarriedOutNotice, [this](int link, Bytes payload) {
        OnNotCarriedOut(link, payload, PtzRefusal::NotCarriedOut);
    });
    connect(&control, &CClientControl::Cleared, this, [this] {
        for (int channel = 0; channel < kMaxChannels; ++channel)
            SetFittings(channel, {});
        const std::lock_guard lock(ptzMutex_);
        for (std::vector<Command>& owed : owedStops_)
            owed.clear();
        holds_.fill(std::nullopt);
        repeated_.fill(std::nullopt);
        heldStarts_.fill({});
    });
}

void KeyClient::PTZControl(int channel, PtzOperation operation, const PtzArgument& argument, WriteDone done) {
    const std::optional<Request> request = PtzRequest(channel, operation, argument);
    std::function<void()> sent;
    if (request) {
        const Command command = request->Row().code;
        {
            // A start's own release stops it, and a stop that goes now is owed no more.
            const std::lock_guard lock(ptzMutex_);
            std::erase_if(owedStops_.at(channel), [command](Command owed) {
                return owed == command || std::ranges::count(StopRow(owed)->starts, command) > 0;
            });
        }
        if (const auto* stop = StopRow(command)) {
            const std::lock_guard lock(ptzMutex_);
            for (const PtzWrite& write : ptzWrites_.at(channel)) {
                if (std::ranges::count(stop->starts, write.command) > 0)
                    *write.isEnded = true;
            }
            for (const Command start : stop->starts)
                control_.Withdraw(channel, start);
            if (const auto& hold = holds_.at(channel); hold && std::ranges::count(stop->starts, hold->start))
                holds_.at(channel).reset();
        }
        bool isDropped = false;
        if (const auto* stop = StopRow(command)) {
            const std::lock_guard lock(ptzMutex_);
            HeldStarts& starts = heldStarts_.at(channel);
            if (starts.start && std::ranges::count(stop->starts, *starts.start) > 0) {
                starts.isLetGo = true;
                isDropped = IsHeldMoveDropped(channel);
            }
        }
        if (isDropped)
            TellRefused(channel, PtzRefusal::GivenUp);
        if (std::ranges::count(kMoveStarts, command) > 0) {
            const std::lock_guard lock(ptzMutex_);
            const uint64_t hold = ++lastHold_;
            holds_.at(channel) = Hold{command, hold};
            repeated_.at(channel).reset();
            heldStarts_.at(channel) = {.start = command, .sent = 1};
            // Under the lock of the requests: it only notes the connection, and sets a time.
            sent = [this, channel, hold] {
                const ClientHandle connection = control_.ChannelConnection(channel);
                repeats_.At(StepTimer::Clock::now() + kHeldMoveRepeat,
                            [=, this] { RepeatHeld(channel, hold, connection); });
            };
        }
    }
    Write(channel, request, std::move(done), std::move(sent));
}

// Under the lock, so that no start goes again behind the stop that lets its key go. A start that comes
// late is no harm: the recorder moves nothing for the start of a move that has ended. Nor is one that
// does not go into a line that has fallen silent, which would only come out of it with the stop behind.
void KeyClient::RepeatHeld(int channel, uint64_t hold, ClientHandle connection) {
    const std::lock_guard lock(ptzMutex_);
    const std::optional<Hold>& held = holds_.at(channel);
    if (!held || held->id != hold || control_.ChannelConnection(channel) != connection)
        return;
    if (!control_.IsLineSilent(channel, kLineBeat * 3 / 2)) {
        if (!control_.Send(Request(channel, held->start)))
            return;
        repeated_.at(channel) = held->start;
        ++heldStarts_.at(channel).sent;
    }
    repeats_.At(StepTimer::Clock::now() + kHeldMoveRepeat,
                [=, this] { RepeatHeld(channel, hold, connection); });
}

void KeyClient::SendDVRKey(int channel, DvrKey key) {
    constexpr int32_t kUnusedValue = 0;
    if (const auto row = std::ranges::find(kDvrKeys, key, &DvrKeyRow::key); row != std::end(kDvrKeys))
        control_.Send({channel, row->command, kUnusedValue});
}

OutputSet KeyClient::UnknownOutputs(int channel) const {
    const std::lock_guard lock(outputMutex_);
    return unknownOutputs_.at(channel);
}

uint64_t KeyClient::OutputsReadMark(int channel) const {
    const std::lock_guard lock(outputMutex_);
    return unknownMarks_.at(channel);
}

void KeyClient::TakeOutputsRead(int channel, uint64_t mark) {
    const std::lock_guard lock(outputMutex_);
    if (unknownMarks_.at(channel) == mark)
        unknownOutputs_.at(channel).reset();
}

void KeyClient::TakeLateClick(int channel, int32_t echo) {
    const std::lock_guard lock(outputMutex_);
    auto& unanswered = unansweredClicks_.at(channel);
    const auto late = unanswered.find(echo);
    if (late == unanswered.end())
        return;
    if (late->second == unknownMarks_.at(channel))
        unknownOutputs_.at(channel).reset();
    unanswered.erase(late);
}

// Clicks go at once, side by side: none waits for the answer of one before it.
void KeyClient::ClickOutput(int channel, const OutputClickBlock& click, ClickDone done) {
    const uint64_t mark = OutputsReadMark(channel);
    // Two clicks of one output may be out side by side, so each brings a value of its own.
    const int32_t echo = control_.NextEcho();
    const auto ended = [=, this](const std::optional<OutputsAfter>& after, RequestEnd end) {
        if (end == RequestEnd::Unanswered) {
            const std::lock_guard lock(outputMutex_);
            unknownOutputs_.at(channel).set(size_t(click.output));
            auto& unanswered = unansweredClicks_.at(channel);
            constexpr size_t kMostKept = 16;  // those whose answers are lost for good
            if (unanswered.size() >= kMostKept)
                unanswered.erase(unanswered.begin());
            unanswered[echo] = ++unknownMarks_.at(channel);
        } else if (after) {
            // It tells every output as it stands, unless a click sent since went unanswered.
            TakeOutputsRead(channel, mark);
        }
        if (done)
            done(after, end);
    };
    control_.AskTellingEnd<OutputsAfter>(
        Request(channel, Command::SetOutputClick, click, echo).Echoing(echo, click.output), ended, {}, true);
}

void KeyClient::SetOutputState(int channel, const sys_camera_set& settings, OutputSet clicked, OutputEnd done,
                               std::function<bool()> mayGo) {
    SendOutputs(channel, settings, clicked, std::move(done), std::move(mayGo));
}

void KeyClient::SaveOutputs(int channel, const sys_camera_set& settings, OutputDone done,
                            std::function<bool()> mayGo) {
    SendOutputs(
        channel, settings, {},
        [done = std::move(done)](bool taken, RequestEnd end) {
            if (done)
                done(taken, end != RequestEnd::NotSent);
        },
        std::move(mayGo));
}

// The recorder carries out what reaches it, answered or not: a click that went out without an answer
// may have been made, and one that the recorder said it did not carry out was not.
void KeyClient::SendOutputs(int channel, const sys_camera_set& block, OutputSet clicked, OutputEnd done,
                            std::function<bool()> mayGo) {
    const auto taken = [=, this](std::optional<Receipt> receipt, RequestEnd end) {
        if (!receipt && end == RequestEnd::Unanswered && clicked.any()) {
            const std::lock_guard lock(outputMutex_);
            unknownOutputs_.at(channel) |= clicked;
            ++unknownMarks_.at(channel);
        }
        if (done)
            done(receipt.has_value(), end);
    };
    // Its answer comes once the camera has taken what it switches, a block that switches nothing at once.
    const int32_t echo = control_.NextEcho();
    control_.AskTellingEnd<Receipt>(
        Request(channel, Command::SetGPIO, OutputBlock{block}, echo).Echoing(echo), taken, {}, true,
        std::move(mayGo));
}

void KeyClient::Write(int channel, const std::optional<Request>& request, WriteDone done,
                      std::function<void()> sent) {
    if (!request) {
        if (done)
            QMetaObject::invokeMethod(this, std::bind_front(done, false), Qt::QueuedConnection);
        return;
    }
    const auto isEnded = std::make_shared<bool>(false);
    {
        const std::lock_guard lock(ptzMutex_);
        ptzWrites_.at(channel).push_back({request->Row().code, isEnded});
    }
    // What the user is told of: a click that moves the head, a go-to among them.
    const bool isHarmful = request->Row().cost == Cost::Harmful || request->Row().cost == Cost::Soon;
    const Command command = request->Row().code;
    const bool isStop = StopRow(command) != nullptr;
    const bool isAllowed = control_.Allows(command);
    const auto finished = [=, this](std::optional<Receipt> receipt, RequestEnd end) {
        const bool isSent = end != RequestEnd::NotSent;
        bool isStopped = false;
        {
            const std::lock_guard lock(ptzMutex_);
            std::erase_if(ptzWrites_.at(channel),
                          [&](const PtzWrite& write) { return write.isEnded == isEnded; });
            isStopped = *isEnded;
            // The head may still be doing what it stops, as the stop may not have reached the recorder. A
            // move's stop is owed to no one: the recorder stops a move whose connection ends or falls
            // silent, and a stop ends no move of another connection.
            std::vector<Command>& owed = owedStops_.at(channel);
            if (isStop && command != Command::SetPTZ_STOP && isAllowed && !receipt &&
                std::ranges::count(owed, command) == 0)
                owed.push_back(command);
        }
        if (!isSent && !isStopped && !isAllowed && !isStop)
            TellRefused(channel, PtzRefusal::NotAllowed);
        else if (!isSent && !isStopped && isHarmful && control_.IsChannelConnected(channel))
            TellRefused(channel, PtzRefusal::Unanswered);
        else if (end == RequestEnd::NotCarriedOut && !isStopped && isHarmful)
            TellRefused(channel, PtzRefusal::NotCarriedOut);
        else if (isSent && !receipt && !isStopped && isHarmful)
            TellRefused(channel, std::nullopt);
        if (done)
            done(receipt.has_value());
    };
    control_.AskTellingEnd<Receipt>(*request, finished, std::move(sent));
}

void KeyClient::OnNotCarriedOut(int link, Bytes payload, PtzRefusal why) {
    const auto values = ReadValues<QByteArray, int32_t>(payload, false, control_.ChannelCount());
    const CommandRow* row = values ? FindCommand(std::get<0>(*values).toStdString()) : nullptr;
    if (!row || !row->NamesChannel() || std::get<1>(*values) != link)
        return;
    const bool isPtz = std::ranges::count(kPtzKeys, row->code, &PtzKeyRow::command) > 0;
    const bool isDvr = std::ranges::count(kDvrKeys, row->code, &DvrKeyRow::command) > 0;
    if (isDvr)
        return TellRefused(link, why, true);
    if (!isPtz || why != PtzRefusal::GivenUp || MayComeLate(row->cost))
        return;
    bool isHeldMove = false, isDropped = false;
    {
        const std::lock_guard lock(ptzMutex_);
        HeldStarts& starts = heldStarts_.at(link);
        isHeldMove = starts.start == row->code;
        if (isHeldMove) {
            ++starts.givenUp;
            isDropped = IsHeldMoveDropped(link);
        }
    }
    if (isDropped)
        return TellRefused(link, why);
    if (isHeldMove)
        return;
    {
        // The start of a move whose key is still held goes again, and its next repeat moves the head; one
        // that has gone again may have moved it.
        const std::lock_guard lock(ptzMutex_);
        const auto& hold = holds_.at(link);
        if ((hold && hold->start == row->code) || repeated_.at(link) == row->code)
            return;
    }
    TellRefused(link, why);
}

// Under the lock: once its key is let go, a held move none of whose starts went.
bool KeyClient::IsHeldMoveDropped(int channel) {
    HeldStarts& starts = heldStarts_.at(channel);
    if (!starts.isLetGo || starts.givenUp < starts.sent)
        return false;
    starts = {};
    return true;
}

// The clicks refused together, as those behind the first are refused with it, are told of once.
void KeyClient::TellRefused(int channel, std::optional<PtzRefusal> why, bool isDvr) {
    const size_t slot = isDvr ? kDvrToTell + (why == PtzRefusal::GivenUp)
                        : why ? size_t(*why)
                              : kUnansweredToTell;
    bool& toTell = refusalToTell_.at(channel).at(slot);
    if (std::exchange(toTell, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, channel, why, isDvr, &toTell] {
            toTell = false;
            if (isDvr)
                emit DvrKeyRefused(channel, *why);
            else if (why)
                emit PtzRefused(channel, *why);
            else
                emit PtzUnconfirmed(channel);
        },
        Qt::QueuedConnection);
}

// A stop that found the line down, or got no answer, goes as soon as it is back: late, it does no harm.
void KeyClient::SendOwedStops(int channel) {
    std::vector<Command> owed;
    {
        const std::lock_guard lock(ptzMutex_);
        owed.swap(owedStops_.at(channel));
    }
    for (const Command stop : owed)
        Write(channel, Request(channel, stop), {});
}

void KeyClient::Follow(Command command, int CameraFittings::*count) {
    control_.OnAnswer<int32_t>(command, [=, this](int channel, int value) {
        control_.Post([=, this] {
            CameraFittings fittings = Fittings(channel);
            fittings.*count = std::max(value, 0);
            SetFittings(channel, fittings);
        });
    });
}

void KeyClient::AskFittings(int channel) const {
    for (const auto& [command, count] : kFittings)
        control_.Send({channel, command});
}

void KeyClient::SetFittings(int channel, const CameraFittings& fittings) {
    if (fittings == Fittings(channel))
        return;
    fittings_[channel].Set(fittings);
    emit FittingsChanged(channel);
}

}  // namespace kelvo::VORN_NET
