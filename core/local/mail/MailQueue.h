#pragma once

#include "core/config/SystemSettings.h"
#include "core/platform/Clock.h"

namespace kelvo {

// The finished mail blocks, and the rule of how often a channel may mail. Thread-safe.
class MailQueue {
public:
    static constexpr auto kWriteInterval = 10s;
    // With this many waiting, no event starts a mail.
    static constexpr size_t kMaxBlocks = 20;

    explicit MailQueue(const Clock& clock) : clock_(clock) {}

    // The shortest interval among the enabled recipients governs. A yes counts as a mail.
    bool CanSend(int channel, const std::vector<contact_property>& recipients);
    void Add(int channel, QByteArray block);
    // Blocks that were handed over and may not have been sent: they go first, in this order.
    void PutBack(QByteArrayList blocks);
    bool IsEmpty() const;
    // Empties it.
    QByteArrayList TakeAll();

    // Hands over one block, or all but five when more wait. A block that `write` refuses stays first.
    // One thread at a time.
    void WriteJob(const std::function<bool(const QByteArray& block)>& write);

private:
    const Clock& clock_;
    mutable std::mutex mutex_;
    std::deque<QByteArray> blocks_;
    std::map<int, SteadyTime> lastMails_;
};

}  // namespace kelvo
