#include "bench/soak/Viewers.h"

#include "bench/support/Installation.h"

namespace kelvo::bench {
namespace {

constexpr auto kLookInterval = 100ms;

}  // namespace

Viewers::Viewers(uint16_t port) : port_(port) {
    for (auto& client : clients_) {
        client = std::make_unique<Client>();
        for (int channel = 0; channel < kCameras; ++channel) {
            client->subscriptions.push_back(client->site.Live().Subscribe(
                channel, [client = client.get(), channel](const FramePtr& frame) {
                    if (!frame->IsVideo())
                        return;
                    ++client->pictures;
                    client->lastPicture[channel] = Steady::now().time_since_epoch().count();
                }));
            client->site.Live().SetChannelUse(channel, true, false);
        }
    }
    looks_.callOnTimeout(this, &Viewers::Look);
    looks_.start(kLookInterval);
}

Viewers::~Viewers() {
    DisconnectAll();
}

void Viewers::ConnectAll() {
    for (int client = 0; client < kClients; ++client)
        Connect(client);
}

void Viewers::DisconnectAll() {
    for (int client = 0; client < kClients; ++client)
        Disconnect(client);
}

void Viewers::Connect(int client) {
    Client& line = *clients_.at(client);
    if (const Status status = line.site.Connect({VORN_NET::kLoopbackAddress, port_}, "admin", kAdminPassword);
        !status)
        qFatal("%s", qPrintable(status.Message()));
    line.connected = true;
    expected_.push_back({Steady::now(), client});
}

void Viewers::Disconnect(int client) {
    Client& line = *clients_.at(client);
    line.site.Disconnect();
    line.connected = false;
    missed_ += int(std::erase_if(
        expected_, [&](const Expectation& expectation) { return expectation.client == client; }));
}

void Viewers::ExpectAll(Steady::time_point since) {
    for (int client = 0; client < kClients; ++client) {
        if (clients_[client]->connected)
            expected_.push_back({since, client});
    }
}

void Viewers::Look() {
    const Steady::time_point now = Steady::now();
    std::erase_if(expected_, [&](const Expectation& expectation) {
        if (!clients_[expectation.client]->SeesAllSince(expectation.since))
            return false;
        waits_.push_back(std::chrono::duration<double>(now - expectation.since).count());
        return true;
    });
}

bool Viewers::Client::SeesAllSince(Steady::time_point since) const {
    return std::ranges::all_of(lastPicture,
                               [&](const auto& time) { return time > since.time_since_epoch().count(); });
}

void Viewers::Judge(Report& report) const {
    int64_t pictures = 0;
    for (const auto& client : clients_)
        pictures += client->pictures;
    report.Note("pictures that reached the clients", double(pictures), "");
    report.AtMost("times a client did not see every channel again", double(missed_ + expected_.size()), 0);
    report.Note("seconds until a client sees every channel again, worst",
                waits_.empty() ? 0 : *std::ranges::max_element(waits_), "s");
}

}  // namespace kelvo::bench
