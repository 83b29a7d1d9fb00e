#pragma once

#include <condition_variable>

#include "core/commands/PlaybackBlocks.h"
#include "core/playback/StoreRecordings.h"
#include "core/streamhub/StreamHub.h"

namespace kelvo::VORN_NET {

// A search of the hour that holds `time`, positioned there; null when the channel has nothing in that hour.
std::unique_ptr<SearchResult> OpenHour(const StorageSystem& store, int channel, FileTime time);

// Sends one connection recorded frames, for as long as it has credit and keeps up. Only the destructor
// waits for the disk.
class PlayVideoThread {
public:
    PlayVideoThread(const StorageSystem& store, const ConnectionId& client);

    // After either, nothing more of the playback before leaves the recorder. A new one has no credit.
    void Play(int channel, const PlayVideoRequest& request) { Replace(Order{channel, request}); }
    void End() { Replace(std::nullopt); }
    // Replaces what is left.
    void SetCredit(int frames);

private:
    struct Order {
        int channel;
        PlayVideoRequest request;
    };

    void Replace(std::optional<Order> order);
    void Execute(const std::stop_token& stop);
    void Stream(const Order& order, uint64_t round, const std::stop_token& stop);

    const StorageSystem& store_;
    const ConnectionId client_;

    std::mutex mutex_;  // held while sending
    std::condition_variable_any changed_;
    std::optional<Order> waiting_;
    uint64_t round_ = 0;  // counts the replacements
    int credit_ = 0;
    TVornThread thread_;
};

}  // namespace kelvo::VORN_NET
