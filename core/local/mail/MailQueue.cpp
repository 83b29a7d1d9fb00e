#include "core/local/mail/MailQueue.h"

namespace kelvo {
namespace {

constexpr size_t kCalmBacklog = 5;

}  // namespace

bool MailQueue::CanSend(int channel, const std::vector<contact_property>& recipients) {
    const std::lock_guard lock(mutex_);
    const SteadyTime now = clock_.Steady();
    const auto last = lastMails_.find(channel);
    const auto isDue = [&](const contact_property& recipient) {
        return recipient.ListEnable && (last == lastMails_.end() ||
                                        now - last->second >= std::chrono::seconds(recipient.SendInterval));
    };
    if (blocks_.size() >= kMaxBlocks || std::ranges::none_of(recipients, isDue))
        return false;
    lastMails_[channel] = now;
    return true;
}

void MailQueue::Add(int channel, QByteArray block) {
    const std::lock_guard lock(mutex_);
    lastMails_[channel] = clock_.Steady();
    blocks_.push_back(std::move(block));
}

void MailQueue::PutBack(QByteArrayList blocks) {
    const std::lock_guard lock(mutex_);
    blocks_.insert(blocks_.begin(), std::make_move_iterator(blocks.begin()),
                   std::make_move_iterator(blocks.end()));
}

bool MailQueue::IsEmpty() const {
    const std::lock_guard lock(mutex_);
    return blocks_.empty();
}

QByteArrayList MailQueue::TakeAll() {
    const std::lock_guard lock(mutex_);
    QByteArrayList blocks(std::make_move_iterator(blocks_.begin()), std::make_move_iterator(blocks_.end()));
    blocks_.clear();
    return blocks;
}

void MailQueue::WriteJob(const std::function<bool(const QByteArray&)>& write) {
    std::unique_lock lock(mutex_);
    const size_t waiting = blocks_.size();
    for (size_t left = waiting > kCalmBacklog ? waiting - kCalmBacklog : std::min<size_t>(waiting, 1);
         left > 0; --left) {
        const QByteArray block = blocks_.front();
        lock.unlock();
        if (!write(block))
            return;
        lock.lock();
        blocks_.pop_front();
    }
}

}  // namespace kelvo
