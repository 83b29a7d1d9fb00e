#pragma once

#include <array>
#include <atomic>

#include "core/streamhub/Channel.h"
#include "core/streamhub/Listener.h"

namespace kelvo::VORN_NET {

struct ServerCallbacks {
    CheckIPCallBack checkIP;
    CheckPasswordCallBack checkPassword;
    ConnectChangingCallback connectChanging;
    CommandWaitingCallBack commandWaiting;
    CheckUploadCallBack checkUpload;
    UploadFailedCallBack uploadFailed;
};

// One run of the server: judges logins, hands the connections to their channels and reports their
// coming and going. Thread-safe.
class Server {
public:
    Server(uint16_t port, const ServerStartInfo& info, ServerCallbacks callbacks);
    ~Server();

    // Ends every connection and thread. Other calls may still be running; they find no connection.
    void Stop();

    void SetMaxConnections(size_t count);
    size_t GetClientCount() const;

    // Null if there is none.
    Channel* FindChannel(int number);
    std::shared_ptr<Client> FindClient(const ConnectionId& id);

    std::optional<SPacket> ReadCommand(const ConnectionId& id);

private:
    static constexpr size_t kIoThreadCount = 2;

    bool HasRoom() const { return GetClientCount() < maxClients_; }
    void ProcessLogin(PendingLogin& login, const std::optional<SPacket>& packet);
    std::optional<int> ChannelOf(const LoginRequest& request) const;
    bool Verify(PendingLogin& login, const ConnectionId& id, const LoginRequest& request) const;
    void Admit(Tcp::socket socket, const ConnectionId& id, const QString& account);
    void StoreUpload(const ConnectionId& id, const SPacket& packet) const;
    void Report(const ConnectionId& id, bool connected, const QString& account = {}) const;
    void StopThreads();

    const ServerCallbacks callbacks_;
    const QString mapFolder_;
    std::atomic<size_t> maxClients_ = 128;
    std::array<SocketThread, kIoThreadCount> ioThreads_;
    std::vector<Channel> channels_;
    Listener listener_;  // last: its thread uses all of the above
};

}  // namespace kelvo::VORN_NET
