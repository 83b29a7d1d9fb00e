#include "core/streamlink/StreamLink.h"

#include <map>

#include "core/protocol/socket/SocketThread.h"
#include "core/streamlink/ServerLink.h"

namespace kelvo::VORN_NET {
namespace {

// A link's socket needs its thread's context, so each call in progress keeps both.
struct Connection {
    std::shared_ptr<SocketThread> thread;
    std::shared_ptr<ServerLink> link;
};

struct Library {
    std::mutex mutex;
    int users = 0;
    ClientHandle lastHandle = 0;
    std::shared_ptr<SocketThread> thread;
    std::map<ClientHandle, Connection> connections;
} library;

Connection Find(ClientHandle handle) {
    const std::lock_guard lock(library.mutex);
    const auto found = library.connections.find(handle);
    return found == library.connections.end() ? Connection{} : found->second;
}

}  // namespace

void VORN_M4_ClientStartup() {
    const std::lock_guard lock(library.mutex);
    if (library.users++ == 0)
        library.thread = std::make_shared<SocketThread>();
}

void VORN_M4_ClientCleanup() {
    std::unique_lock lock(library.mutex);
    if (library.users == 0 || --library.users > 0)
        return;
    const auto thread = std::move(library.thread);
    const auto connections = std::exchange(library.connections, {});
    lock.unlock();

    for (const auto& [handle, connection] : connections)
        connection.link->Stop();
    thread->Stop();
}

ClientHandle VORN_M4_ClientStart(const tagCLIENT_VIDEOINFO& info, ClientCallbacks callbacks) {
    const std::lock_guard lock(library.mutex);
    if (!library.thread)
        return 0;
    const ClientHandle handle = ++library.lastHandle;
    const auto link =
        std::make_shared<ServerLink>(library.thread->Context(), handle, info, std::move(callbacks));
    library.connections[handle] = {library.thread, link};
    link->Connect();
    return handle;
}

void VORN_M4_ClientStop(ClientHandle handle) {
    std::unique_lock lock(library.mutex);
    const auto connection = library.connections.extract(handle);
    lock.unlock();
    if (connection)
        connection.mapped().link->Stop();
}

ClientState VORN_M4_ClientGetState(ClientHandle handle) {
    const std::lock_guard lock(library.mutex);
    if (const auto found = library.connections.find(handle); found != library.connections.end())
        return found->second.link->State();
    const bool wasGivenOut = handle > 0 && handle <= library.lastHandle;
    return wasGivenOut ? ClientState::ClosedNormally : ClientState::NotConnected;
}

bool VORN_M4_ClientCommandPackettoServerByHandle(ClientHandle handle, SPacket packet) {
    const Connection connection = Find(handle);
    return connection.link && connection.link->QueuePacket(std::move(packet));
}

std::optional<SPacket> VORN_M4_ClientReadLastCommandPacketByHandle(ClientHandle handle) {
    const Connection connection = Find(handle);
    return connection.link ? connection.link->PopCommand() : std::nullopt;
}

}  // namespace kelvo::VORN_NET
