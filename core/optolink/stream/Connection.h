#pragma once

#include <QUrl>
#include <stop_token>

#include "core/optolink/Requests.h"
#include "core/platform/Clock.h"

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace kelvo::optolink {

// One connection to a stream: RTSP over TCP, or Motion JPEG over HTTP. Every wait ends at its time
// limit, and within a moment of `stop`.
class Connection {
public:
    explicit Connection(std::stop_token stop) : stop_(std::move(stop)) {}
    Connection(const Connection&) = delete;
    ~Connection();

    // Streaming, or why not; Failure() tells more.
    LinkStatus Open(const QUrl& url, std::chrono::milliseconds limit);
    // Of an Open that failed.
    const LinkFailure& Failure() const { return failure_; }
    std::span<AVStream*> Streams() const;
    // From the next Read on, packets come as the stream carries them, without FFmpeg's parsers: an
    // H.264 picture then comes unit by unit, and in pieces. Only before the first Read.
    void ReadUnparsed();
    // False when the connection has ended.
    bool Read(AVPacket& packet, std::chrono::milliseconds limit);
    // Whether the connection ended from the camera's side, rather than at a time limit or a stop.
    bool EndedByItself() const { return !GivesUp(); }
    // For a connection that ended before its first picture.
    LinkStatus WhyEnded() const;

private:
    bool TimedOut() const;
    bool GivesUp() const { return stop_.stop_requested() || TimedOut(); }
    bool NameResolves(const QString& host) const;
    LinkStatus Fail(const QUrl& url, int error, std::optional<LinkFailure::Cause> cause = {});

    std::stop_token stop_;
    SteadyTime deadline_;
    AVFormatContext* input_ = nullptr;
    int readResult_ = 0;
    LinkFailure failure_;
};

}  // namespace kelvo::optolink
