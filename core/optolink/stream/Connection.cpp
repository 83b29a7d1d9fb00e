#include "core/optolink/stream/Connection.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <netdb.h>

#include <future>

namespace kelvo::optolink {
namespace {

constexpr std::pair<const char*, const char*> kOptions[] = {
    {"protocol_whitelist", "tcp,tls,http,https"},  // also binds redirections
    {"http_proxy", ""},                            // not the environment's
    {"rtsp_transport", "tcp"},
    {"allowed_media_types", "video+audio"},
};

// FFmpeg tells only the class of most refusals. Among "other 4xx" are RTSP's "Not Enough Bandwidth"
// and HTTP's "Too Many Requests"; the server error of a camera is "Service Unavailable".
constexpr std::pair<int, LinkStatus> kFailures[] = {
    {AVERROR_HTTP_UNAUTHORIZED, LinkStatus::LoginRefused},
    {AVERROR_HTTP_FORBIDDEN, LinkStatus::LoginRefused},
    {AVERROR_HTTP_SERVER_ERROR, LinkStatus::ConnectionFull},
    {AVERROR_HTTP_OTHER_4XX, LinkStatus::LimitationFull},
    {AVERROR_HTTP_BAD_REQUEST, LinkStatus::UnknownType},
    {AVERROR_HTTP_NOT_FOUND, LinkStatus::UnknownType},
    {AVERROR_INVALIDDATA, LinkStatus::UnknownType},
    {AVERROR(EPROTONOSUPPORT), LinkStatus::UnsupportedType},
};

// The answers that FFmpeg tells apart.
constexpr std::pair<int, const char*> kAnswers[] = {
    {AVERROR_HTTP_BAD_REQUEST, "400 Bad Request"},
    {AVERROR_HTTP_UNAUTHORIZED, "401 Unauthorized"},
    {AVERROR_HTTP_FORBIDDEN, "403 Forbidden"},
    {AVERROR_HTTP_NOT_FOUND, "404 Not Found"},
    {AVERROR_HTTP_OTHER_4XX, "4xx"},
    {AVERROR_HTTP_SERVER_ERROR, "5xx"},
};

constexpr std::pair<int, LinkFailure::Cause> kCauses[] = {
    {AVERROR(ECONNREFUSED), LinkFailure::Cause::ConnectionRefused},
    {AVERROR(ETIMEDOUT), LinkFailure::Cause::NoAnswer},
    {AVERROR(EHOSTUNREACH), LinkFailure::Cause::NoRoute},
    {AVERROR(ENETUNREACH), LinkFailure::Cause::NoRoute},
    {AVERROR_INVALIDDATA, LinkFailure::Cause::NoStream},
};

LinkStatus StatusOf(int error) {
    const auto* known = std::ranges::find(kFailures, error, [](const auto& row) { return row.first; });
    return known != std::end(kFailures) ? known->second : LinkStatus::Unreachable;
}

// Right to some milliseconds, and far cheaper than the exact time: FFmpeg asks six times for every network
// packet.
SteadyTime RoughlyNow() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &time);
    return SteadyTime(std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec));
}

bool LookUp(const std::string& host, int flags) {
    const addrinfo hints{.ai_flags = flags, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    freeaddrinfo(found);
    return true;
}

}  // namespace

Connection::~Connection() {
    // A moment to say goodbye: cameras allow few viewers and are slow to miss one.
    stop_ = {};
    deadline_ = RoughlyNow() + 100ms;
    avformat_close_input(&input_);
}

LinkStatus Connection::Open(const QUrl& url, std::chrono::milliseconds limit) {
    if (!NameResolves(url.host(QUrl::FullyEncoded)))
        return Fail(url, 0, LinkFailure::Cause::UnknownName);

    deadline_ = RoughlyNow() + limit;
    input_ = avformat_alloc_context();
    if (!input_)
        return Fail(url, AVERROR(ENOMEM));
    input_->interrupt_callback = {[](void* self) -> int { return static_cast<Connection*>(self)->GivesUp(); },
                                  this};

    // The format is never guessed: a playlist could make FFmpeg open whatever it names.
    const AVInputFormat* format = av_find_input_format(url.scheme() == "rtsp" ? "rtsp" : "mpjpeg");
    AVDictionary* options = nullptr;
    for (const auto& [name, value] : kOptions)
        av_dict_set(&options, name, value, 0);
    const int result = avformat_open_input(&input_, url.toEncoded().constData(), format, &options);
    av_dict_free(&options);

    if (result < 0)
        return GivesUp() ? Fail(url, result, LinkFailure::Cause::NoAnswer) : Fail(url, result);
    return LinkStatus::Streaming;
}

LinkStatus Connection::Fail(const QUrl& url, int error, std::optional<LinkFailure::Cause> cause) {
    failure_ = {.status = cause ? LinkStatus::Unreachable : StatusOf(error)};
    const auto* answer = std::ranges::find(kAnswers, error, [](const auto& row) { return row.first; });
    const auto* known = std::ranges::find(kCauses, error, [](const auto& row) { return row.first; });
    if (cause) {
        failure_.cause = *cause;
    } else if (answer != std::end(kAnswers)) {
        failure_.cause = LinkFailure::Cause::Answered;
        failure_.detail = url.scheme().toUpper().replace("HTTPS", "HTTP") + ' ' + answer->second;
    } else if (known != std::end(kCauses)) {
        failure_.cause = known->second;
    } else {
        std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
        av_strerror(error, text.data(), text.size());
        failure_.detail = QString::fromLocal8Bit(text.data());
    }
    return failure_.status;
}

std::span<AVStream*> Connection::Streams() const {
    return {input_->streams, input_->nb_streams};
}

void Connection::ReadUnparsed() {
    input_->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
}

bool Connection::Read(AVPacket& packet, std::chrono::milliseconds limit) {
    av_packet_unref(&packet);
    deadline_ = RoughlyNow() + limit;
    readResult_ = av_read_frame(input_, &packet);
    // What FFmpeg hands out after giving up is the part of a picture that it had.
    return readResult_ >= 0 && !GivesUp();
}

LinkStatus Connection::WhyEnded() const {
    return TimedOut() ? LinkStatus::VideoLoss : StatusOf(readResult_);
}

bool Connection::TimedOut() const {
    return RoughlyNow() > deadline_;
}

// FFmpeg's own lookup cannot be interrupted, so the name is tried first where a hung name server
// holds up only a thread that nobody waits for.
bool Connection::NameResolves(const QString& host) const {
    const std::string name = host.toStdString();
    if (LookUp(name, AI_NUMERICHOST))
        return true;

    std::packaged_task lookup([name] { return LookUp(name, 0); });
    auto answer = lookup.get_future();
    std::thread(std::move(lookup)).detach();
    while (answer.wait_for(100ms) != std::future_status::ready) {
        if (stop_.stop_requested())
            return false;
    }
    return answer.get();
}

}  // namespace kelvo::optolink
