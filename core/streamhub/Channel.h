#pragma once

#include <map>

#include "core/streamhub/Client.h"

namespace kelvo::VORN_NET {

// The connections that logged in to one video channel. Thread-safe.
class Channel {
public:
    using Clients = std::map<ConnectionId, std::shared_ptr<Client>>;

    void AddClient(std::shared_ptr<Client> client);
    std::shared_ptr<Client> FindClient(const ConnectionId& id) const;
    // False if it was not there.
    bool RemoveClient(const ConnectionId& id);
    Clients RemoveAllClients();
    size_t GetClientCount() const;

    // Sets the queue limit of present and future connections.
    void SetBufNum(size_t count);
    // Returns how many connections had no room for the frame.
    int WriteFrame(const tagFrame& frame);

private:
    mutable std::mutex mutex_;
    size_t queueLimit_ = kDefaultQueueLimit;
    Clients clients_;
};

}  // namespace kelvo::VORN_NET
