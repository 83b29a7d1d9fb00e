#pragma once

#include "core/config/SettingsStore.h"
#include "core/local/mail/MailQueue.h"
#include "core/mail/Mail.h"
#include "core/storage/StorageSystem.h"

namespace kelvo {

// Turns events into one mail for each recipient, with a picture from the recording for those who ask.
class MailComposer {
public:
    static constexpr auto kInterval = 3s;
    // Then those who wait for a picture get their mail without.
    static constexpr int kSnapshotAttempts = 10;
    // An event that finds this many waiting starts no mail.
    static constexpr size_t kMaxPending = 256;

    MailComposer(const SettingsStore& settings, const StorageSystem& storage, MailQueue& queue)
        : settings_(settings), storage_(storage), queue_(queue) {}

    // Notes the event if mail is on and the channel's interval has passed. Any thread; it never waits.
    void Request(int channel, FileTime time, const QString& text);
    // One pass. It reads the store and decodes, so it is not for the GUI thread.
    void ComposeEventMails();
    // The last pass: no event waits for its picture any longer.
    void Finish();

private:
    struct UnsendMailInfo {
        int channel;
        FileTime time;
        QString text;
        // As the list stood at the event: its mails go by one list, even when it is saved anew meanwhile.
        std::vector<contact_property> recipients;
        int passes = 0;
    };

    // False when the event has to wait for its picture.
    bool Compose(const UnsendMailInfo& event, const system_configure& system);
    Mail MailFor(const UnsendMailInfo& event, const system_configure& system, int recipient) const;
    QByteArray Snapshot(const UnsendMailInfo& event) const;

    const SettingsStore& settings_;
    const StorageSystem& storage_;
    MailQueue& queue_;

    std::mutex mutex_;
    std::list<UnsendMailInfo> pending_;
};

}  // namespace kelvo
