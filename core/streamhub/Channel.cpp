#include "core/streamhub/Channel.h"

namespace kelvo::VORN_NET {

void Channel::AddClient(std::shared_ptr<Client> client) {
    const std::lock_guard lock(mutex_);
    client->SetQueueLimit(queueLimit_);
    const ConnectionId id = client->Id();
    clients_.emplace(id, std::move(client));
}

std::shared_ptr<Client> Channel::FindClient(const ConnectionId& id) const {
    const std::lock_guard lock(mutex_);
    const auto found = clients_.find(id);
    return found == clients_.end() ? nullptr : found->second;
}

bool Channel::RemoveClient(const ConnectionId& id) {
    const std::lock_guard lock(mutex_);
    return clients_.erase(id) != 0;
}

Channel::Clients Channel::RemoveAllClients() {
    const std::lock_guard lock(mutex_);
    return std::exchange(clients_, {});
}

size_t Channel::GetClientCount() const {
    const std::lock_guard lock(mutex_);
    return clients_.size();
}

void Channel::SetBufNum(size_t count) {
    const std::lock_guard lock(mutex_);
    queueLimit_ = count;
    for (const auto& [id, client] : clients_)
        client->SetQueueLimit(count);
}

int Channel::WriteFrame(const tagFrame& frame) {
    LiveFrame live(frame);
    int refused = 0;
    const std::lock_guard lock(mutex_);
    for (const auto& [id, client] : clients_) {
        if (!client->OfferFrame(live))
            ++refused;
    }
    return refused;
}

}  // namespace kelvo::VORN_NET
