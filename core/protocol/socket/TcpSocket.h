#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>

#include "core/protocol/SPacketSpliter.h"

namespace kelvo::VORN_NET {

using Tcp = boost::asio::ip::tcp;
using ErrorCode = boost::system::error_code;

// A connection that carries packets both ways and never blocks its thread. The subclass keeps the
// queues; its hooks run on the socket's thread. Unless noted, the other members serve any thread.
class TcpSocket : public std::enable_shared_from_this<TcpSocket> {
public:
    virtual ~TcpSocket() = default;

    // Sends what the connection takes without waiting, then closes it.
    void Close();

protected:
    enum class Ending { ClosedHere, ClosedByPeer, Failed };

    explicit TcpSocket(boost::asio::io_context& context);

    // For connecting or adopting a connection, before anything is sent or received.
    Tcp::socket& Socket() { return socket_; }
    // Sets the options of an open socket; needed once, before the first transfer.
    void Configure();

    // Starts receiving, or goes on after CanReceive() has said no.
    void ResumeReceiving();
    // Tells that NextToSend() has something new.
    void ResumeSending();

    virtual bool CanReceive() = 0;
    virtual void OnReceived(SPacket packet) = 0;
    virtual std::optional<SPacket> NextToSend() = 0;
    // Called once. Nothing is received or sent afterwards.
    virtual void OnEnded(Ending ending) = 0;

    // On the socket's thread only.
    void End(Ending ending);

private:
    void Receive();
    void ReadAvailable();
    void Send();
    void DropUnsent();
    void WaitUntil(Tcp::socket::wait_type ready, bool& waiting, void (TcpSocket::*then)());
    void Post(void (TcpSocket::*step)());

    boost::asio::io_context& context_;
    Tcp::socket socket_;
    SPacketSpliter splitter_;
    std::optional<SPacket> sending_;
    size_t sentBytes_ = 0;
    bool awaitsInput_ = false;
    bool awaitsRoom_ = false;
    bool ended_ = false;
};

// Keeps a descriptor from programs that this one starts: they would hold the port or the peer.
void KeepFromChildren(int descriptor);

}  // namespace kelvo::VORN_NET
