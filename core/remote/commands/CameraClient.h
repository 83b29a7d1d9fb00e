#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "core/commands/CameraBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/remote/commands/CClientControl.h"
#include "core/site/SettingsService.h"

namespace kelvo::VORN_NET {

class KeyClient;
class LiveClient;

// How a block of a save that the recorder has not acknowledged ended.
enum class BlockEnd {
    Unreachable,    // not sent: the channel's connection was down
    HeldBack,       // not sent, as an answer to a request before it on the connection is missing
    NotAllowed,     // not sent, as the login's rights do not allow it
    Unconfirmed,    // sent: it may have been made all the same
    NotCarriedOut,  // the recorder said that it did not carry it out
    // The same of a block that would have switched outputs, which the recorder does not carry out where it
    // may have come later than its client waited, nor where it cannot store it.
    NotCarriedOutInTime,
};

// How the save of one channel ended.
struct ChannelSaveEnd {
    // A value that the checks refuse: nothing went out.
    Status refused = Status::Ok();
    // The blocks could not be read afresh, as without a connection: nothing went out, but for the
    // outputs' block of a recorder that takes it alone, which was saved where `isOutputsSaved`, and may
    // have been where `isOutputsInDoubt`: it went out and got no answer.
    bool isUnread = false;
    bool isOutputsSaved = false;
    bool isOutputsInDoubt = false;
    // The blocks that the recorder has not acknowledged, by their Set command.
    std::map<Command, BlockEnd> unacknowledged;

    bool IsSaved() const { return refused && !isUnread && unacknowledged.empty(); }
};

// One message for a whole save of these channels: success, or each page that was not saved or may not
// have been, and of which channels when the save had more than one.
Status SaveStatus(const std::map<int, ChannelSaveEnd>& channels);

// Mirrors the settings of the recorder's channels, and saves changes to them. What the panes need, the
// actions and the detections come with each login; the rest when it is loaded. What travels in no answer,
// such as the zoom, keeps its default here. Any thread may ask for the four snapshots; the rest is the GUI
// thread's.
class CameraClient : public QObject {
    Q_OBJECT

public:
    using Done = SettingsService::Done;

    // Until the recorder tells, a channel is neither a camera nor attached, and its CCamera does nothing.
    static constexpr auto kUnknownCameraKind = CameraKind(-1);

    explicit CameraClient(CClientControl& control);
    ~CameraClient() override;

    // Without the right Setting they lack the camera's account and password.
    std::shared_ptr<const ChannelSettings> Channel(int channel) const { return channels_.at(channel).Get(); }
    std::shared_ptr<const sys_camera_set> Camera(int channel) const;
    // As of the last LoadCamera. KeyClient knows the inputs and outputs.
    CameraCapabilities Capabilities(int channel) const { return *capabilities_.at(channel).Get(); }
    // As of the login, the last time the camera came on line as `live` saw it, or the last LoadPtz.
    uint32_t SupportsPTZ(int channel) const { return ptzSupport_.at(channel); }
    // The recorder knows what a camera supports only while it is connected to it, which after a restart
    // of the recorder comes well after the client's connections.
    void FollowLinks(const LiveClient& live);
    // The outputs' block goes through `keys`, which sends the clicks: the save of the I/O page switches
    // no output.
    void SaveOutputsThrough(KeyClient& keys) { keys_ = &keys; }

    // How the recorder holds the channel's outputs: their mode, interval and states go into the record.
    // ReadOutputs asks without a wait; WaitForOutputs waits for the answer, and must not be called on the
    // GUI thread. A recorder that has not answered such a read on the channel's connection is not asked
    // again on it: the record then keeps what this client last set.
    // For the whole client, one read of a channel's outputs is on its way at a time: a read asked while
    // one is joins it, and every answer, however late, goes to all who show them (LastTold).
    void ReadOutputs(int channel);
    std::optional<OutputStateBlock> WaitForOutputs(int channel);
    // The block that the recorder told last on the channel's connection of the moment, by whatever answer
    // or unasked word and however late; nothing where none has come on it since the camera's video was
    // last told lost. It does not wait.
    std::optional<OutputStateBlock> LastTold(int channel) const;
    // Grows with each answer that tells the channel's outputs.
    uint32_t OutputsNews(int channel) const { return outputNews_.at(channel); }
    // A recorder that does not tell the outputs has taken `block`: on and off, the record keeps its states,
    // so that the labels show what this client last set and the next click turns them over from there.
    void TakeOutputsSet(int channel, const sys_camera_set& block);

    // The recorder judges a click of the outputs against the block that it last told the click's
    // connection, which the client has only once that answer has come. So a click starts from the block
    // that the client last had, and goes only while no read of them is on its way.
    struct ToldOutputs {
        OutputStateBlock block;
        ClientHandle connection = 0;
        uint64_t round = 0;   // of the reads asked and answered on the channel
        uint64_t answer = 0;  // its number among the answers that told the channel's outputs
    };
    // Whether the recorder tells the channel's outputs on its connection of the moment: one that does
    // not leaves the record as this client last set it, and judges its clicks against what it holds.
    bool TellsOutputs(int channel) const { return AnswersOutputs(channel); }
    // The block told, once every read asked on the channel's connection has been answered; nothing while
    // an answer is on its way, or was lost, or none has come on this connection.
    std::optional<ToldOutputs> Told(int channel);
    // The block told that a click on and off may start from: the recorder judges a block against the read
    // that it answered last, which a block does not change, and a read's answer tells an output as it was
    // until the camera has taken its switch, which the block's answer says. So behind a block on and off of
    // this client's, only an answer that came after the block's own tells what the next block is judged
    // against: the recorder answers in order, so it was read once the switch had been taken. Nothing while
    // there is none.
    std::optional<ToldOutputs> ToldForClick(int channel);
    // The same, waiting at most `wait` for the answers on their way, and asking anew where one was lost,
    // none has come, or none has been asked behind a block. Not on the GUI thread.
    std::optional<ToldOutputs> WaitForTold(int channel, std::chrono::milliseconds wait);
    // Whether a click from `told` may still go: no read has been asked or answered on the channel since,
    // and its connection is the same. It takes no lock of the line's.
    bool IsStillTold(int channel, const ToldOutputs& told) const;
    // The same for a click's block of `states`, which goes where it may; one on and off (`latches`) is
    // noted as on its way, so that no click starts from `told` behind it until an answer tells the outputs
    // after it: one that tells every output that the block turns over as the block asks, or one that comes
    // after the block's own. `noted` is then its number, else 0. Its end is noted with BlockEnded:
    // `isAnswered` where the recorder answered it, so that every answer after tells the outputs after it;
    // else only the answers to reads asked from then on do. A read is asked behind it where none is on its
    // way. The end of a block that another went behind leaves that one on its way.
    bool MayBlockGo(int channel, const ToldOutputs& told, const std::array<bool, 4>& states, bool latches,
                    uint64_t& noted);
    void BlockEnded(int channel, uint64_t noted, bool isAnswered);
    // A click's hold on the reads of a channel's outputs, taken before it waits for the block told and
    // kept until its block goes out or can go no more, at most until `until`, the end of the click's wait.
    // A read asked in between would be answered before the block reached the recorder, which would then
    // judge the block against that answer, not against the block that the click started from, and so
    // hold the click back. Reads asked during a hold wait, and go once it has ended. A read on its way as
    // the hold is taken goes on, and the click waits for its answer. The hold ends at End, or as it is
    // destroyed, on any thread; it takes no lock of the line's.
    class ReadsHold {
    public:
        ReadsHold(const ReadsHold&) = delete;
        ~ReadsHold() { End(); }
        void End();

    private:
        friend class CameraClient;
        struct Owner;
        ReadsHold(std::shared_ptr<Owner> owner, int channel, uint64_t id)
            : owner_(std::move(owner)), channel_(channel), id_(id) {}
        const std::shared_ptr<Owner> owner_;
        const int channel_;
        const uint64_t id_;
        std::atomic<bool> isOver_ = false;
    };
    std::shared_ptr<ReadsHold> HoldReads(int channel, std::chrono::steady_clock::time_point until);
    // Whether the record's outputs are those told on an earlier connection of the channel, and none has
    // been told on this one yet: since, another party may have changed them, or the recorder restarted.
    bool IsToldOnlyBefore(int channel) const;

    // The general block and the schedule, which the recorder keeps itself, and the outputs; those go once
    // a click's hold on the channel's reads is over, as the poll's do, and the load waits not for them.
    void LoadChannel(int channel, Done done);
    // The recorder asks the camera for these two. The second brings all that a camera keeps and offers.
    void LoadPtz(int channel, Done done);
    void LoadCamera(int channel, Done done);
    // For as long as the set-up window is active: follows which channels are in use.
    void PollCameraEnable(bool on);
    // For as long as the set-up window is shown, in focus or not: reads the outputs of the channel last
    // loaded every 2 s, so that a change made elsewhere shows on its I/O page.
    void PollOutputs(bool on);

    // Loads, edits, checks, and sends the blocks that have changed, all at once. A channel's saves run in
    // turn; those of different channels side by side, each on its channel's connection.
    using SaveEnded = std::function<void(const ChannelSaveEnd&)>;
    void SaveAndTell(int channel, SettingsService::ChannelEdit edit, SaveEnded ended);
    // The same, told as SaveStatus tells it.
    void Save(int channel, SettingsService::ChannelEdit edit, Done done);
    // The same for the general settings alone, which are sent even if they have not changed.
    void Reconnect(int channel, SettingsService::ChannelEdit edit, Done done);
    // Each edit is given the channel's detections as the recorder holds them at the save.
    void SaveDetections(std::map<int, SettingsService::DetectionsEdit> edits, Done done);
    // They come with the general settings of all channels; open windows are not told to start anew.
    void LoadDetections(Done done);

signals:
    void Changed(int channel);
    // The recorder's operator has saved. It follows the Changed.
    void Replaced(int channel);
    // All channels have come, at a login or after a save at the recorder: the panes start afresh.
    void Refreshed();
    // A reconnection of the channel's camera is on its way, and has been made or has failed.
    void Relinking(int channel);
    void Relinked(int channel);

private:
    class Answers;
    // The outputs' block of a save that goes before the reads of the others, as it carries nothing that
    // they bring: how it ended, once it has, and who waits for that.
    struct EarlyOutputs {
        std::optional<std::pair<bool, bool>> end;  // acknowledged, sent
        bool isNotCarriedOut = false;              // as the recorder said
        bool isSwitching = false;                  // it brings a new mode, which switches the relays
        std::function<void(bool isAcknowledged, bool isSent)> waits;

        void End(bool isAcknowledged, bool isSent);
        void Then(std::function<void(bool isAcknowledged, bool isSent)> then);
    };
    struct QueuedSave {
        SettingsService::ChannelEdit edit;
        SaveEnded ended;
        bool reconnects;
        std::shared_ptr<EarlyOutputs> outputs = {};
    };
    // Whether a save of `edited` over `known` sends the outputs' block.
    bool SendsOutputs(int channel, const ChannelSettings& known, const ChannelSettings& edited) const;
    void SendOutputTiming(int channel, const ChannelSettings& known, const ChannelSettings& edited,
                          std::shared_ptr<EarlyOutputs> early);

    template <class Block>
    void Follow();
    void FollowOutputs();
    // An answer that tells the outputs: the record and the clicks take it.
    // `isRead`: it answers a read, which tells the states as they stand after every click sent before it.
    // `isNotice`: the recorder told it unasked, as they changed.
    void TakeOutputs(int channel, const OutputStateBlock& held, bool isRead, bool isNotice = false);
    // The read of the outputs on its way on the channel's connection, if any; false where there is none.
    bool IsReadOnItsWay(int channel) const;
    bool AnswersOutputs(int channel) const;
    void NoteUnanswered(int channel, ClientHandle connection);
    // Around the asking of each read of the outputs, till it stands among the requests that await their
    // answers, and as each ends.
    // The first returns the read's number, for EndRead once its wait is over.
    // While a click holds the channel's reads, Wait waits for the holds to end, and Defer asks nothing,
    // returns nothing and has the read asked once they have ended; Pass asks at once, for the click's own.
    enum class Holds { Pass, Wait, Defer };
    std::optional<uint64_t> BeginAskingOutputs(int channel, Holds holds);
    // Where `joins`, not while a read is on its way.
    void AskOutputs(int channel, Holds holds, bool joins = true);
    // With toldMutex_ held: whether a click may start from `told`, as far as the blocks go; and whether
    // behind a block no read is on its way on `connection`, the channel's, that was asked since it went.
    bool IsFresh(int channel, const ToldOutputs& told) const;
    bool NeedsReadBehindBlock(int channel, ClientHandle connection) const;
    // With toldMutex_ held: drops the holds that are over.
    bool IsHeld(int channel);
    void EndHold(int channel, uint64_t id);
    void AskHeldReads(int channel);
    void EndAskingOutputs(int channel);
    // With what the read's answer tells of the clicks before it (KeyClient::TakeOutputsRead), or of the
    // recorder where none came.
    void EndRead(int channel, uint64_t read, bool isAnswered, ClientHandle connection, uint64_t mark);
    void NoteOutputsRead();
    bool IsToldNothing(int channel);
    void FollowAllChannels();
    void FollowCapabilities();
    void TakeRefresh(const RefreshBlock& block);
    template <class Block>
    void Take(int channel, const Block& block);
    bool Change(int channel, const SettingsService::ChannelEdit& edit);
    static ChannelSettings ClientDefaults();
    void Clear();

    void QueueSave(int channel, QueuedSave save);
    void StartSave(int channel);
    void EditAndSend(int channel);
    // Sends the I/O page's block on and off with the states of the block that the recorder told last,
    // once the answers on their way have come, and not after `until`; `done` as SaveOutputs's.
    using OutputsSaved = std::function<void(bool isAcknowledged, bool isSent)>;
    void SaveOutputsAsTold(int channel, sys_camera_set block, OutputsSaved done,
                           std::chrono::steady_clock::time_point until, bool isAsked);
    void EndSave(int channel, const ChannelSaveEnd& end);

    CClientControl& control_;
    KeyClient* keys_ = nullptr;
    std::array<Snapshot<ChannelSettings>, kMaxChannels> channels_;
    std::array<Snapshot<CameraCapabilities>, kMaxChannels> capabilities_;
    std::array<std::atomic<uint32_t>, kMaxChannels> ptzSupport_{};
    std::array<bool, kMaxChannels> online_{};
    std::array<ReservedMotionValues, kMaxChannels> reservedMotion_;
    std::array<std::deque<QueuedSave>, kMaxChannels> saves_;
    int ownRefreshes_ = 0;  // asked for by saves, and not yet answered
    void StartOrStopPoll();

    QTimer enablePoll_;
    int enablePolls_ = 0;
    bool pollsEnable_ = false;
    bool pollsOutputs_ = false;
    int loadedChannel_ = -1;  // the last loaded for the set-up, whose outputs its poll reads too
    // Per channel, the connection on which a read of the outputs went unanswered, and the last on which
    // one was answered.
    std::array<std::atomic<ClientHandle>, kMaxChannels> silentOnOutputs_{};
    std::array<std::atomic<ClientHandle>, kMaxChannels> answersOutputs_{};
    // Per channel, the connection whose reads of the outputs went unanswered, and how many did so far.
    std::mutex unansweredMutex_;
    std::array<std::pair<ClientHandle, int>, kMaxChannels> unansweredOutputs_{};
    // Per channel, the block of the last answer to a read of the outputs, taken as it comes.
    mutable std::mutex toldMutex_;
    std::condition_variable toldChanged_;
    std::array<ToldOutputs, kMaxChannels> told_{};
    std::array<ToldOutputs, kMaxChannels> latest_{};  // by any word of them, unasked too; its round is 0
    std::array<std::atomic<uint64_t>, kMaxChannels> outputRounds_{};
    std::array<uint64_t, kMaxChannels> answersTaken_{};
    // Per channel, the last block on and off that went, on its connection: the first answer that a click
    // may start from (kAwaitingBlock while the block is on its way), and the last read asked before it.
    static constexpr uint64_t kAwaitingBlock = UINT64_MAX;
    struct BlockBehind {
        uint64_t number = 0;
        ClientHandle connection = 0;
        bool isOnItsWay = false;
        uint64_t freshFrom = 0;
        uint64_t lastReadBefore = 0;
        std::array<bool, 4> turned{};  // the outputs that it turns over, to
        std::array<bool, 4> states{};
    };
    // With toldMutex_ held: an answer taken while the block is on its way that tells the switch made.
    void NoteShownBehindBlock(int channel, const ToldOutputs& told);
    std::array<BlockBehind, kMaxChannels> blocks_{};
    uint64_t lastBlock_ = 0;
    std::array<int, kMaxChannels> askingOutputs_{};
    // Per channel, the clicks' holds on the reads, by number, with their ends; and whether a read was
    // asked while one stood.
    std::shared_ptr<ReadsHold::Owner> holdsOwner_;
    uint64_t lastHold_ = 0;
    std::array<std::map<uint64_t, std::chrono::steady_clock::time_point>, kMaxChannels> holds_;
    std::array<bool, kMaxChannels> isReadHeld_{};
    // Per channel, for each read of the outputs asked and not yet answered, in the order asked: its
    // connection and the clicks' mark (KeyClient::OutputsReadMark) as it was asked. The recorder answers
    // them in order, so each answer, late or not, is that of the oldest.
    struct AskedRead {
        uint64_t number;
        ClientHandle connection;
        uint64_t mark;
        std::chrono::steady_clock::time_point asked;
        bool isAwaited = true;  // its own wait is not over
    };
    uint64_t lastRead_ = 0;
    std::array<std::deque<AskedRead>, kMaxChannels> askedReads_;
    std::array<std::atomic<uint32_t>, kMaxChannels> outputNews_{};
    // Per channel, the saves whose outputs' block waits for the answers on their way: the set-up's own
    // reads of the outputs wait for them, so that on a slow line they do not keep an answer on its way.
    std::array<int, kMaxChannels> savesAwaitingTold_{};
};

}  // namespace kelvo::VORN_NET
