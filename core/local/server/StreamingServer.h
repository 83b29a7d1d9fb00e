#pragma once

#include "core/config/SettingsStore.h"
#include "core/config/users/UserAccounts.h"
#include "core/site/LiveSource.h"
#include "core/streamhub/StreamHub.h"

namespace kelvo {

using VORN_NET::ConnectionId;

// One logged-in connection.
struct Connect_Info {
    ConnectionId Client;
    User_Group Account;  // the row that passed the login, without its password

    // Each client keeps the connection that takes notices on channel 0.
    bool TakesNotices() const { return Client.channel == 0; }
};

// The recorder's side of the streaming server: who may log in, who is connected, and what they send.
// The signals come on the GUI thread, with no lock held; their slots may call anything here. Only the
// two calls of RemoteUsers may be made on other threads. A process has one.
class StreamingServer : public QObject, public RemoteUsers {
    Q_OBJECT

public:
    StreamingServer(const SettingsStore& settings, QString mapFolder, CLogFileManager& logs)
        : settings_(settings), mapFolder_(std::move(mapFolder)), logs_(logs) {}
    ~StreamingServer() override { Stop(); }

    // Starts, stops or moves to the settings' port. Whoever is connected at a stop or move is cut off.
    Status EnableStreamingServer(bool on);
    bool IsRunning() const { return port_.has_value(); }
    // The port it listens on while it runs.
    std::optional<int> Port() const { return port_; }

    std::vector<Connect_Info> Connections() const;
    bool IsRemoteUserConnected(const QString& user) const override;
    // Tells the user's clients, then closes all their connections.
    void DropRemoteUser(const QString& user) override;

    // Gives NoticeDue for each connection that takes notices, after the present call has returned.
    // `channel` is for a notice that is about one.
    void QueueClientNotice(const QString& name, int channel = -1);
    // Gives EventNoticeDue likewise, for motion and alarm inputs, while the event notices are on.
    void NoticeEvent(const ChannelEvent& event);
    void SetRemoteEventSwitch(bool on) { remoteEventSwitch_ = on; }

signals:
    void CommandReceived(const kelvo::Connect_Info& from, const QByteArray& payload);
    void NoticeDue(const kelvo::Connect_Info& to, const QString& name, int channel);
    void EventNoticeDue(const kelvo::Connect_Info& to, const kelvo::ChannelEvent& event);
    void ClientGone(const kelvo::Connect_Info& connection);

private:
    Status Start(int port);
    void Stop();
    bool CheckRemoteLogin(const ConnectionId& client, const VORN_NET::LoginRequest& request);
    void OnConnected(const ConnectionId& client);
    void OnDisconnected(const ConnectionId& client);
    void ReadCommand(const ConnectionId& client);

    const SettingsStore& settings_;
    const QString mapFolder_;
    CLogFileManager& logs_;
    std::optional<int> port_;
    bool remoteEventSwitch_ = false;

    mutable std::mutex mutex_;
    std::optional<Connect_Info> admitted_;  // between its check and its connect; logins come one by one
    std::map<ConnectionId, Connect_Info> connections_;
};

}  // namespace kelvo
