#include "core/remote/commands/SystemClient.h"

#include "core/commands/SystemBlocks.h"
#include "core/foundation/Translator.h"
#include "core/site/SettingsChecks.h"

namespace kelvo::VORN_NET {
namespace {

// The recorder answers in order: these have come when the general settings have.
constexpr Command kFurtherReads[] = {RebootBlock::kGet, EmailBlock::kGet, MonitorBlock::kGet,
                                     AboutBlock::kGet};

// A block that went out and got no acknowledgement may have been saved all the same: a reopened window
// reads what the recorder holds.
constexpr char kLookAgain[] =
    "Close the system set-up without saving and open it again to see what the recorder holds.";

}  // namespace

SystemClient::SystemClient(CClientControl& control, system_configure defaults)
    : control_(control), defaults_(std::move(defaults)), system_(defaults_) {
    Follow<SystemSetBlock>();
    Follow<RebootBlock>();
    Follow<EmailBlock>();
    Follow<MonitorBlock>();
    Follow<AboutBlock>();
    Follow<KeepDaysBlock>();
    control.OnAnswer<SystemSetBlock>(Command::ServerReqRefreshSystemSet, [this](const SystemSetBlock& block) {
        control_.Post([=, this] {
            Take(block);
            emit Replaced();
        });
    });
    connect(&control, &CClientControl::ConnectionChanged, this, [this](bool connected) {
        if (connected && generalOnly_)
            control_.Send(SystemSetBlock::kGet);
        else if (connected)
            Load({});
    });
    connect(&control, &CClientControl::Cleared, this, [this] {
        system_.Set(defaults_);
        received_.clear();
        emit Changed();
    });
}

template <class Block>
void SystemClient::Follow() {
    control_.OnAnswer<Block>(Block::kGet, [this](const Block& block) {
        control_.Post([=, this] {
            received_.insert(Block::kGet);
            Take(block);
        });
    });
}

template <class Block>
void SystemClient::Take(const Block& block) {
    system_configure system = *System();
    CopyBlock(block, system);
    if (system == *System())
        return;
    system_.Set(std::move(system));
    emit Changed();
}

void SystemClient::Load(SettingsService::Done done) {
    for (const Command read : kFurtherReads)
        control_.Send(read);
    control_.Ask<SystemSetBlock>(SystemSetBlock::kGet, [done](const auto& block) {
        if (done)
            done(AnswerStatus(block.has_value()));
    });
}

void SystemClient::Save(SettingsService::SystemEdit edit, SettingsService::Done done) {
    saves_.push_back({std::move(edit), std::move(done)});
    if (saves_.size() == 1)
        StartSave();
}

// A block is sent whole, so what the edit leaves alone must be the recorder's.
void SystemClient::StartSave() {
    received_.clear();
    Load([this](const Status& loaded) {
        const auto hasCome = [this](Command read) { return received_.contains(read); };
        if (loaded && std::ranges::all_of(kFurtherReads, hasCome))
            EditAndSend();
        else
            EndSave(NotSent());
    });
}

void SystemClient::EditAndSend() {
    const auto loaded = System();
    system_configure edited = *loaded;
    saves_.front().edit(edited);
    if (const Status sound = CheckSystem(*loaded, edited); !sound)
        return EndSave(sound);
    // The general settings go last: with a new port they end the connection.
    SendChanged<RebootBlock, EmailBlock, MonitorBlock, SystemSetBlock>(*loaded, edited);
}

template <class Block, class... Later>
void SystemClient::SendChanged(const system_configure& loaded, const system_configure& edited) {
    const auto goOn = [=, this] {
        if constexpr (sizeof...(Later) > 0)
            SendChanged<Later...>(loaded, edited);
        else
            EndSave(Status::Ok());
    };
    if (Block::Of(loaded) == Block::Of(edited))
        return goOn();
    // A block is whole, so the next ones still go behind one whose acknowledgement is missing.
    control_.AskTellingSent<Receipt>({Block::kSet, Block{edited}},
                                     [=, this](const std::optional<Receipt>& receipt, bool isSent) {
                                         if (!isSent)
                                             return EndSave(NotSent());
                                         if (receipt)
                                             Take(Block{edited});
                                         (receipt ? isAnySaved_ : isAnyUnconfirmed_) = true;
                                         goOn();
                                     });
}

Status SystemClient::NotSent() const {
    if (!isAnySaved_ && !isAnyUnconfirmed_)
        return Status::Failure(Translate("The system settings were not saved: the recorder did not answer."));
    return Status::Failure(
        Translate("Part of the system settings was not saved: the recorder did not answer.") + '\n' +
        Translate(kLookAgain));
}

void SystemClient::EndSave(Status status) {
    if (status && std::exchange(isAnyUnconfirmed_, false))
        status = Status::Unconfirmed(
            Translate("The system settings may have been saved, but the recorder has not confirmed it.") +
            '\n' + Translate(kLookAgain));
    isAnySaved_ = isAnyUnconfirmed_ = false;
    const SettingsService::Done done = std::move(saves_.front().done);
    saves_.pop_front();
    if (!saves_.empty())
        StartSave();
    if (done)
        done(status);
}

void SystemClient::LoadKeepDays(SettingsService::Done done) {
    control_.Ask<KeepDaysBlock>(KeepDaysBlock::kGet, [done](const auto& block) {
        if (done)
            done(AnswerStatus(block.has_value()));
    });
}

void SystemClient::SaveKeepDays(bool enabled, int days, SettingsService::Done done) {
    system_configure edited = *System();
    edited.KeepVideoDaysEnable = enabled;
    edited.KeepVideoDays = days;
    if (const Status sound = CheckSystem(*System(), edited); !sound)
        return done ? done(sound) : void();
    control_.AskTellingSent<Receipt>(
        {KeepDaysBlock::kSet, KeepDaysBlock{edited}},
        [=, this](const std::optional<Receipt>& receipt, bool isSent) {
            if (receipt)
                Take(KeepDaysBlock{edited});
            if (!done)
                return;
            if (receipt)
                done(Status::Ok());
            else if (isSent)
                done(Status::Unconfirmed(
                    Translate(
                        "The days to keep may have been saved, but the recorder has not confirmed it.") +
                    '\n' +
                    Translate("Close the disk set-up without saving and open it again to see what the "
                              "recorder holds.")));
            else
                done(Status::Failure(
                    Translate("The days to keep were not saved: the recorder did not answer.")));
        });
}

void SystemClient::LoadFolders(SettingsService::FoldersAnswer answer) {
    control_.Ask<DiskBlock>(Command::GetDiskInformation, [answer](const std::optional<DiskBlock>& block) {
        answer(block ? std::optional(block->folders) : std::nullopt);
    });
}

}  // namespace kelvo::VORN_NET
