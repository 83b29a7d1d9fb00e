#include "core/optolink/stream/StreamDriver.h"

#include "core/optolink/Sleep.h"
#include "core/optolink/stream/StreamReader.h"

namespace kelvo::optolink {
namespace {

constexpr std::chrono::milliseconds kFirstBackOff = 500ms;
constexpr std::chrono::milliseconds kLongestBackOff = 2s;
// Cameras lock an account after a few refused logins: those are tried again ever more rarely.
constexpr std::chrono::milliseconds kLongestBackOffAfterRefusal = 60s;
// The longest wait for a key frame. More pictures than this without a frame are a loss of video.
constexpr int kLongestGop = 1500;

// Of the failures of several streams, the one that says most.
LinkStatus MoreTelling(LinkStatus first, LinkStatus second) {
    return first == LinkStatus::Unreachable || second == LinkStatus::LoginRefused ? second : first;
}

}  // namespace

StreamDriver::StreamDriver(LinkContext context, int videoStream, Locator locator)
    : context_(std::move(context)),
      videoStream_(videoStream),
      locator_(std::move(locator)),
      thread_("camera stream", [this](std::stop_token stop) { Run(stop); }) {}

std::optional<VideoState> StreamDriver::ReadVideo() {
    const auto video = health_.Video();
    if (!video)
        return {};
    VideoState state{.current = *video, .sizes = {*video->size}, .formats = {*video->format}};
    if (video->frameRate)
        state.frameRates = {*video->frameRate};
    return state;
}

void StreamDriver::Run(std::stop_token stop) {
    auto backOff = kFirstBackOff;
    for (SteadyTime next = RealNow(); SleepUntil(next, stop);) {
        // After a refused login, the links to that account of the camera take turns.
        if (const auto turn = context_.logins ? context_.logins->Take(RealNow()) : std::nullopt) {
            next = *turn;
            continue;
        }
        const SteadyTime started = RealNow();
        const LinkStatus status = Attempt(stop);
        health_.Ended(status);
        if (status == LinkStatus::LoginRefused && context_.logins)
            context_.logins->Refused(started);

        // An attempt that waited long for its answer has backed off already.
        const bool dropped = status == LinkStatus::Dropped;
        const auto longest =
            status == LinkStatus::LoginRefused ? kLongestBackOffAfterRefusal : kLongestBackOff;
        backOff = dropped ? kFirstBackOff : std::min(2 * backOff, longest);
        next = (dropped ? RealNow() : started) + backOff;
    }
}

LinkStatus StreamDriver::Attempt(const std::stop_token& stop) {
    auto [urls, loginRefused] = locator_(stop);
    std::stable_partition(urls.begin(), urls.end(), [this](const QUrl& url) { return url == lastLinked_; });

    LinkStatus failure = loginRefused ? LinkStatus::LoginRefused : LinkStatus::Unreachable;
    for (const QUrl& url : urls) {
        StreamReader reader(context_, stop);
        const LinkStatus status = reader.Open(url, videoStream_);
        if (IsConnected(status)) {
            lastLinked_ = url;
            return Play(reader);
        }
        failure = MoreTelling(failure, status);
    }
    return failure;
}

LinkStatus StreamDriver::Play(StreamReader& reader) {
    health_.Linked();
    if (context_.logins)
        context_.logins->Accepted();
    bool hadPictures = false;
    int64_t unusable = 0;
    while (const auto arrival = reader.Read()) {
        if (arrival->isPicture) {
            hadPictures = true;
            unusable = arrival->media ? 0 : unusable + 1;
            if (unusable <= kLongestGop)
                health_.PictureArrived();
        }
        if (arrival->system)
            Deliver(arrival->system);
        for (const FramePtr& held : arrival->held) {
            if (held->IsVideo() || audioOn_)
                Deliver(held);
        }
        if (arrival->media && (arrival->isPicture || audioOn_))
            Deliver(arrival->media);
    }

    return hadPictures ? LinkStatus::Dropped : reader.WhyEnded();
}

void StreamDriver::Deliver(const FramePtr& frame) {
    health_.Measure(*frame);
    context_.deliver(frame);
    if (motionWatched_ || !frame->IsVideo())
        motion_.Push(frame);
}

}  // namespace kelvo::optolink
