#pragma once

#include <QObject>
#include <atomic>
#include <limits>

#include "core/commands/PerChannel.h"
#include "core/config/Snapshot.h"
#include "core/config/UserGroup.h"
#include "core/foundation/Product.h"
#include "core/platform/Status.h"
#include "core/remote/commands/LineBeats.h"
#include "core/remote/commands/PendingAnswers.h"
#include "core/remote/commands/Request.h"
#include "core/remote/commands/StepTimer.h"

namespace kelvo::VORN_NET {

// How a request ended.
enum class RequestEnd {
    Answered,
    NotSent,        // refused before it went out: never carried out
    Unanswered,     // it went out and got no answer in time: it may have been carried out
    NotCarriedOut,  // the recorder said, in its answer's place, that it did not carry it out
};

// Success, or the failure to show for a request that got no answer.
Status AnswerStatus(bool isAnswered);

// A client's line to one recorder: it logs in, keeps the connections up, sends requests and hands out
// answers and frames. Connect, Disconnect and the registrations belong to the GUI thread, where the
// signals come too. Any thread may call the rest.
class CClientControl : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kAnswerTime = 5s;
    static constexpr int kMaxUserBytes = 100;
    static constexpr int kMaxPasswordBytes = 50;

    explicit CClientControl(std::chrono::milliseconds answerTime = kAnswerTime);
    ~CClientControl() override;

    // Returns at once, and tries until Disconnect. Fails only for a name or password that is too long.
    Status Connect(const tagCLIENT_VIDEOINFO& login);
    void Disconnect();
    // Which channels may be watched: the others get no connection. At first all may.
    void SetChannelAccess(const std::bitset<kMaxChannels>& access) { keeper_.SetAccess(access); }
    // For a listener: disconnects on the GUI thread and then gives Dismissed, once. The caption is the
    // box's; empty for the usual "Warning".
    void Dismiss(const QString& reason, const QString& caption = {});

    // Logged in, and the channel count is known.
    bool IsConnected() const { return connected_; }
    ClientState ControlState() const { return keeper_.State(kControlLink); }
    bool IsChannelConnected(int channel) const { return keeper_.State(channel) == ClientState::Connected; }
    // Names the channel's connection of the moment: each that is opened has another name.
    ClientHandle ChannelConnection(int channel) const { return keeper_.CurrentHandle(channel); }
    // The control connection's, for a status line.
    ClientState State() const { return keeper_.State(kControlLink); }
    // The most there can be until a recorder has told its own.
    int ChannelCount() const { return channelCount_; }
    std::chrono::milliseconds AnswerTime() const { return answerTime_; }
    // How long after its time is up a request's answer may still come, and goes to no other request.
    std::chrono::milliseconds LateAnswerTime() const { return answerTime_; }
    std::shared_ptr<const tagCLIENT_VIDEOINFO> Login() const { return login_.Get(); }
    // From now on, a request that the recorder would refuse for these rights fails without a wait.
    void SetKnownRights(const RightSet& rights) { rights_.Set(rights); }
    // Whether the known rights let a request of `command` go; one that they do not fails without a wait.
    bool Allows(Command command) const;

    // Sends without a wait for the answer. False when the request's connection is not logged in.
    bool Send(const Request& request);
    bool SendFilePacket(const QString& name, const QByteArray& content) const;

    // Both send the request and give its own answer; nothing when that is bad or late, or when the
    // connection is or gets lost. The listeners have had the answer by then. How long a request may
    // first wait to be sent, behind one of its name whose answer is due or may still come, and whether
    // it is then refused, follows from its row's cost (see PendingAnswers); its time runs from its
    // sending. Ask calls `done` once, later, on the GUI thread. Wait needs no event loop, and must not be
    // called by a listener.
    template <class Answer = Receipt>
    void Ask(const Request& request, std::type_identity_t<std::function<void(std::optional<Answer>)>> done,
             std::optional<std::chrono::milliseconds> answerTime = {}) {
        AskPayload(request, answerTime.value_or(answerTime_), std::is_same_v<Answer, Receipt>,
                   [this, row = &request.Row(), done](const std::optional<QByteArray>& payload, RequestEnd) {
                       if (done)
                           done(Read<Answer>(*row, payload));
                   });
    }
    // The same, and tells whether the request went out. One that did may have been carried out although
    // no answer came; one that did not was refused, for an answer before it that is overdue, a later
    // harmful request of its connection that went first, a withdrawal, a missing right or a lost
    // connection, and is never carried out. `sent` is called as it goes out, under a lock of this: it
    // must not call this, nor wait.
    // `mayGo`, where given, is asked as the request would go out, under the same lock: where it says no,
    // the request is refused.
    template <class Answer = Receipt>
    void AskTellingSent(const Request& request,
                        std::type_identity_t<std::function<void(std::optional<Answer>, bool isSent)>> done,
                        std::function<void()> sent = {}, std::function<bool()> mayGo = {}) {
        AskPayload(
            request, answerTime_, std::is_same_v<Answer, Receipt>,
            [this, row = &request.Row(), done](const std::optional<QByteArray>& payload, RequestEnd end) {
                if (done)
                    done(Read<Answer>(*row, payload), end != RequestEnd::NotSent);
            },
            std::move(sent), std::move(mayGo));
    }
    // The same, telling how it ended. An answer that cannot be read ends it as Unanswered. With
    // `asReceipt`, requests of its name go side by side as those whose answers are receipts do, though
    // their answers carry values: each is told once those beside it have their answers, and none is where
    // one of them got none, as it cannot be told whose was lost.
    template <class Answer>
    void AskTellingEnd(const Request& request,
                       std::type_identity_t<std::function<void(std::optional<Answer>, RequestEnd end)>> done,
                       std::function<void()> sent = {}, bool asReceipt = std::is_same_v<Answer, Receipt>,
                       std::function<bool()> mayGo = {}) {
        AskPayload(
            request, answerTime_, asReceipt,
            [this, row = &request.Row(), done](const std::optional<QByteArray>& payload, RequestEnd end) {
                auto answer = Read<Answer>(*row, payload);
                if (done)
                    done(std::move(answer),
                         end == RequestEnd::Answered && !answer ? RequestEnd::Unanswered : end);
            },
            std::move(sent), std::move(mayGo));
    }
    template <class Answer = Receipt>
    std::optional<Answer> Wait(const Request& request) {
        return Read<Answer>(request.Row(), WaitForPayload(request, std::is_same_v<Answer, Receipt>));
    }
    // Ends, unsent, the requests of `command` on the channel's connection that still wait to be sent.
    void Withdraw(int channel, Command command) { pending_.Withdraw(channel, RowOf(command).reply); }
    // Where the answers to the requests of `command` on the link stand.
    PendingAnswers::AnswersState AnswersOf(int link, Command command) {
        return pending_.StateOf(link, RowOf(command).reply);
    }
    // How long a click may wait to go (PendingAnswers::HarmfulWait).
    std::chrono::milliseconds ClickWait() { return pending_.HarmfulWait(answerTime_); }
    // Whether the recorder answers the beats of the link's connection, as ours does.
    bool AnswersBeats(int link) const { return beats_.IsAnswered(link); }
    // Whether the recorder has said, behind a beat's answer, that it takes the named click of an output
    // and the save of the outputs' mode alone ("SetOutputClick", "SetOutputTiming"). Until the link's
    // connection has had such an answer, the control connection's word of the same login holds; before
    // either, and for a recorder that gives no such word, it is false.
    bool TakesOutputClicks(int link) const;
    // A value that a request carries at the end of its payload for the recorder to echo (see
    // Request::Echoing), where requests of its name are answered in the order in which their work ends:
    // none of this client's requests had it of late, and it is never below kLeastEcho, so that it is told
    // from an output that an older recorder echoes for a click. A recorder that knows no echo leaves it
    // unread.
    static constexpr int32_t kLeastEcho = 256;
    int32_t NextEcho() {
        return kLeastEcho +
               int32_t(echoes_.fetch_add(1) % uint32_t(std::numeric_limits<int32_t>::max() - kLeastEcho));
    }

    // Whether the connection has delivered nothing for longer than `limit`, though the recorder answers
    // its beats: its line is stalled, and what is sent into it now may come out much later. A click
    // (a harmful request) is never sent into a line that has been silent for a beat longer than it may
    // wait (PendingAnswers::HarmfulWait); it is refused as one behind an overdue answer is. A line
    // that stays silent for kDeadLineSilence is taken for broken: its connection is opened anew.
    bool IsLineSilent(int link, std::chrono::milliseconds limit) const;
    static constexpr std::chrono::milliseconds kDeadLineSilence = 10s;

    // Listeners are registered before the first Connect. They run on the network thread, in the order of
    // arrival, and must return soon; an answer that lacks some of its `Values` reaches none.

    // For the reply to `command`, awaited or not: listener(values...) for a command of the control
    // connection, else listener(channel, values...). Copies of a notice are left out.
    template <class... Values>
    void OnAnswer(Command command, auto listener) {
        const CommandRow& row = RowOf(command);
        Listen(row.reply, [=, this](int link, Bytes payload) {
            const std::optional<int> channel = ChannelOfAnswer(row, link, payload);
            auto values = ReadValues<Values...>(payload, row.route == Route::Echoed, channelCount_);
            if (!channel || !values)
                return;
            if constexpr (std::is_invocable_v<decltype(listener), Values...>)
                std::apply(listener, std::move(*values));
            else
                std::apply(std::bind_front(listener, *channel), std::move(*values));
        });
    }
    // For what answers no request. `name` must stay.
    void Listen(std::string_view name, std::function<void(int link, Bytes payload)> listener);
    void OnFrame(PacketKind kind, std::function<void(int channel, const FramePtr&)> listener);

    // For a listener: runs `step` on the GUI thread, unless Disconnect comes first.
    void Post(std::function<void()> step);

signals:
    void ConnectionChanged(bool connected);
    // Comes before the ConnectionChanged of the same recorder.
    void ChannelCountChanged();
    // After each login of a channel's connection, which starts with video and audio off.
    void ChannelConnected(int channel);
    // For every login that fails: ConnectFailed or Rejected.
    void AttemptFailed(kelvo::VORN_NET::ClientState state);
    // By Disconnect: all that is known of the recorder is to be forgotten.
    void Cleared();
    // The recorder has ended the login for good.
    void Dismissed(const QString& reason, const QString& caption);
    // For the "Wait For Server Response" window: whether an answer that may take a while is awaited; told
    // again at each request that shows it.
    void WaitingChanged(bool waiting);
    void FileFailed(const QString& reason);

private:
    using PayloadDone = std::function<void(const std::optional<QByteArray>&, RequestEnd end)>;

    template <class Answer>
    std::optional<Answer> Read(const CommandRow& row, const std::optional<QByteArray>& payload) const {
        auto values = payload
                          ? ReadValues<Answer>(AsBytes(*payload), row.route == Route::Echoed, channelCount_)
                          : std::nullopt;
        // In place, so that an Answer that is itself optional does not take the missing answer's place.
        return values ? std::optional<Answer>(std::in_place, std::get<0>(std::move(*values))) : std::nullopt;
    }

    void Begin(const Request& request, std::chrono::milliseconds answerTime, bool isReceipt, PayloadDone done,
               std::function<void()> sent = {}, std::function<bool()> mayGo = {});
    bool SendPacket(const Request& request);
    void AskPayload(const Request& request, std::chrono::milliseconds answerTime, bool isReceipt,
                    PayloadDone done, std::function<void()> sent = {}, std::function<bool()> mayGo = {});
    std::optional<QByteArray> WaitForPayload(const Request& request, bool isReceipt);
    std::optional<int> ChannelOfAnswer(const CommandRow& row, int link, Bytes payload) const;

    void Dispatch(int link, Bytes payload);
    void DeliverFrame(int channel, const SPacket& packet) const;
    void OnStateChanged(int link, ClientState state);
    void AskChannelCount();
    void OnChannelCount(int count);
    void OnControlLost();
    void SetConnected(bool connected);
    void CountShownWait(Command command, int change);
    // How long a click's line may have been silent: a beat longer than the click may wait, and at least
    // two beats.
    std::chrono::milliseconds SilenceLimit(std::chrono::milliseconds answerTime);
    // Sends each connection's beat, and opens anew a connection whose line has died. Until Disconnect.
    void Beat(uint64_t round);
    void SendBeat(int link, bool followed = false);
    void OnBeatAnswer(int link, Bytes payload);
    void OnNotCarriedOut(int link, Bytes payload);

    const std::chrono::milliseconds answerTime_;
    std::multimap<std::string_view, std::function<void(int, Bytes)>> listeners_;
    std::multimap<PacketKind, std::function<void(int, const FramePtr&)>> frameListeners_;
    Snapshot<tagCLIENT_VIDEOINFO> login_;
    Snapshot<RightSet> rights_{RightSet::All()};
    std::atomic<bool> connected_ = false;
    std::atomic<int> channelCount_ = kMaxChannels;
    std::atomic<uint64_t> round_ = 0;  // counts the calls of Disconnect
    std::atomic<uint32_t> echoes_ = 0;
    uint64_t controlLogins_ = 0;  // on the GUI thread
    uint64_t countLogin_ = 0;     // the login that the count was last told to, on the GUI thread
    // Whether the recorder has told its channel count since Connect; on the GUI thread.
    bool isCountTold_ = false;
    int shownWaits_ = 0;
    LineBeats beats_;
    PendingAnswers pending_;
    ConnectionKeeper keeper_;
    StepTimer timer_;  // last, as its steps use the others
};

}  // namespace kelvo::VORN_NET
