#pragma once

#include <deque>
#include <set>

#include "core/remote/commands/CClientControl.h"
#include "core/site/SettingsService.h"

namespace kelvo::VORN_NET {

// Mirrors the recorder's system settings and About texts from each login on, and saves changes to them.
// What travels in no command, such as the split layouts, keeps its default here. Any thread may ask for
// System; the rest is the GUI thread's.
class SystemClient : public QObject {
    Q_OBJECT

public:
    // `defaults` are the values before a recorder has answered, and after each Disconnect.
    explicit SystemClient(CClientControl& control, system_configure defaults = {});

    std::shared_ptr<const system_configure> System() const { return system_.Get(); }
    // The e-mail settings come only with the right Setting.
    void Load(SettingsService::Done done);
    // Loads, edits, checks, and sends the blocks that have changed. Saves run one after the other.
    void Save(SettingsService::SystemEdit edit, SettingsService::Done done);

    // The days to keep travel apart from the other settings. A recorder that does not know the requests
    // leaves them unanswered: the load fails and System() keeps the days last known, and so does the save.
    void LoadKeepDays(SettingsService::Done done);
    void SaveKeepDays(bool enabled, int days, SettingsService::Done done);

    void LoadFolders(SettingsService::FoldersAnswer answer);
    // From then on a login reads only the general settings: a light viewer needs no schedule, mail,
    // monitors or About texts, and saves nothing.
    void ReadGeneralOnly() { generalOnly_ = true; }

signals:
    void Changed();
    // The recorder's operator has saved. It follows the Changed.
    void Replaced();

private:
    struct QueuedSave {
        SettingsService::SystemEdit edit;
        SettingsService::Done done;
    };

    template <class Block>
    void Follow();
    template <class Block>
    void Take(const Block& block);
    void StartSave();
    void EditAndSend();
    template <class Block, class... Later>
    void SendChanged(const system_configure& loaded, const system_configure& edited);
    // The end of a save of which a block could not be sent.
    Status NotSent() const;
    void EndSave(Status status);

    CClientControl& control_;
    const system_configure defaults_;
    Snapshot<system_configure> system_;
    std::set<Command> received_;  // the reads that have been answered since the running save began
    std::deque<QueuedSave> saves_;
    // Of the running save's blocks: one was acknowledged, one went out without an acknowledgement.
    bool isAnySaved_ = false;
    bool isAnyUnconfirmed_ = false;
    bool generalOnly_ = false;
};

}  // namespace kelvo::VORN_NET
