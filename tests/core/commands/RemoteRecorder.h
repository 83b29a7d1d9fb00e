#pragma once

#include <future>

#include "core/remote/commands/RecorderClient.h"
#include "tests/core/local/TestRecorder.h"
#include "tests/support/Sockets.h"

namespace kelvo::test {

using namespace VORN_NET;

// Runs a call that waits for the recorder on another thread, since the recorder serves on this one.
auto OffThread(auto call) {
    auto result = std::async(std::launch::async, call);
    EXPECT_TRUE(WaitFor([&] { return result.wait_for(0s) == std::future_status::ready; }));
    return result.get();
}

// Counts how often a signal comes.
class SignalCount : public QObject {
public:
    SignalCount(auto& sender, auto signal) {
        connect(&sender, signal, this, [this] { ++count; });
    }

    int count = 0;
};

// How a call that takes a SettingsService::Done ends.
Status Outcome(auto call) {
    std::optional<Status> outcome;
    call([&](const Status& status) { outcome = status; });
    EXPECT_TRUE(WaitFor([&] { return outcome.has_value(); }));
    return outcome.value_or(Status::Failure("There was no end."));
}

// A request whose values are given as they travel.
inline QByteArray RawRequest(Command command, const QByteArray& values) {
    return EncodeCommand(RowOf(command).kind, RowOf(command).name) + values;
}

// One logged-in connection that shows the bytes as they travel.
class RawClient {
public:
    explicit RawClient(const tagCLIENT_VIDEOINFO& login) {
        VORN_M4_ClientStartup();
        handle_ = VORN_M4_ClientStart(login);
        EXPECT_EQ(ReadCommandName(AsBytes(Next())), kLoginSucceeded);
    }
    RawClient(const RawClient&) = delete;
    ~RawClient() {
        VORN_M4_ClientStop(handle_);
        VORN_M4_ClientCleanup();
    }

    bool IsConnected() const { return VORN_M4_ClientGetState(handle_) == ClientState::Connected; }
    void Send(const QByteArray& payload) { EXPECT_TRUE(SendCommandPacket(handle_, payload)); }
    void Send(const Request& request) { Send(request.Payload()); }

    // The next payload from the recorder.
    QByteArray Next() {
        std::optional<SPacket> packet;
        EXPECT_TRUE(WaitFor(
            [&] { return packet || (packet = VORN_M4_ClientReadLastCommandPacketByHandle(handle_)); }));
        return packet ? ToByteArray(packet->Payload()) : QByteArray();
    }
    // The bytes behind the name of the next payload, which must be called `name`.
    QByteArray NextValues(std::string_view name) {
        const QByteArray payload = Next();
        EXPECT_EQ(ReadCommandName(AsBytes(payload)), name);
        return payload.mid(EncodeCommand(CommandKind::Answer, name).size());
    }
    QByteArray Ask(const Request& request) {
        Send(request);
        return NextValues(request.Row().reply);
    }
    // The names of all answers to the requests sent so far, but for those that wait for a camera.
    QStringList Answers() {
        QStringList names;
        for (const Command fence : {Command::GetUserGroup, Command::GetDateFormat}) {
            Send(fence);
            for (QByteArray next; !(next = Next()).isEmpty();) {
                const std::string_view name = ReadCommandName(AsBytes(next));
                if (name == RowOf(fence).reply)
                    break;
                names << QString::fromStdString(std::string(name));
            }
        }
        return names;
    }

private:
    ClientHandle handle_ = 0;
};

// A recorder that serves on a free port once it is started, and clients for it.
class RemoteRecorder : public TestRecorder {
public:
    explicit RemoteRecorder(const Clock& clock = SystemClock()) : TestRecorder(clock) {
        Store().EditSystem([this](system_configure& system) {
            system.WebServer = true;
            system.ServerPort = port;
        });
    }

    // In a group of its own, with the right Network too. The password is the name and "-pw".
    void AddUser(const QString& name, std::initializer_list<Right> rights) {
        RightSet granted = RightSet::Of(rights);
        granted[Right::Network] = true;
        UserTable users = *Store().Users();
        users.push_back(User_Group::GroupRow(name, granted));
        users.push_back({name, name, name + "-pw", granted});
        EXPECT_TRUE(Store().SaveUserGroup(users));
    }

    tagCLIENT_VIDEOINFO LoginOf(const QString& user = "admin", int channel = 0) const {
        return {.channel = channel,
                .recorder = {kLoopbackAddress, port},
                .user = user,
                .password = user == "admin" ? kAdminPassword : user + "-pw",
                .programName = "teleview",
                .mapFolder = clientFolder.Path() + "/E_Map"};
    }

    // Returns when all connections are logged in and the user's rights are known. `through` is the port of
    // a line between the two.
    void Connect(RecorderClient& client, const QString& user = "admin", uint16_t through = 0) const {
        tagCLIENT_VIDEOINFO login = LoginOf(user);
        if (through != 0)
            login.recorder.port = through;
        EXPECT_TRUE(client.control.Connect(login));
        EXPECT_TRUE(WaitFor([&] {
            return client.users.CurrentUser().User == user &&
                   std::ranges::all_of(std::views::iota(0, kChannels), [&](int channel) {
                       return client.control.IsChannelConnected(channel);
                   });
        }));
    }

    uint16_t port = FreePort();
    TempFolder clientFolder;
};

}  // namespace kelvo::test
