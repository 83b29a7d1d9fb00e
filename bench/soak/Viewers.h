#pragma once

#include "bench/soak/StoreCheck.h"
#include "core/remote/site/RemoteSite.h"
#include "tests/support/TempFolder.h"

namespace kelvo::bench {

inline constexpr int kClients = 4;

// Remote clients that watch every channel live, as the remote client's panes do, and how long they wait
// for all pictures after the recorder or they themselves come back.
class Viewers : public QObject {
public:
    explicit Viewers(uint16_t port);
    ~Viewers() override;

    void ConnectAll();
    void DisconnectAll();
    void Connect(int client);
    void Disconnect(int client);

    // From `since` on, each connected client is to receive pictures on every channel.
    void ExpectAll(Steady::time_point since);

    void Judge(Report& report) const;

private:
    struct Client {
        test::TempFolder folder;
        VORN_NET::RecorderClient line;
        RemoteSite site{line, folder.Path(), [] { return 0.f; }};
        std::vector<LiveSource::Subscription> subscriptions;
        std::array<std::atomic<Steady::rep>, kCameras> lastPicture{};
        std::atomic<int64_t> pictures = 0;
        bool connected = false;

        bool SeesAllSince(Steady::time_point since) const;
    };
    struct Expectation {
        Steady::time_point since;
        int client;
    };

    void Look();

    const uint16_t port_;
    std::array<std::unique_ptr<Client>, kClients> clients_;
    std::vector<Expectation> expected_;
    std::vector<double> waits_;  // seconds
    int missed_ = 0;             // expectations still open when their client went
    QTimer looks_;
};

}  // namespace kelvo::bench
