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
const LinkFailure& MoreTelling(const LinkFailure& first, const LinkFailure& second) {
    return first.status == LinkStatus::Unreachable || second.status == LinkStatus::LoginRefused ? second
                                                                                                : first;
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
    bool wasRefused = false;
    for (SteadyTime next = RealNow(); SleepUntil(next, stop);) {
        // After a refused login, the links to that account of the camera take turns.
        if (const auto turn = context_.logins ? context_.logins->Take(RealNow()) : std::nullopt) {
            next = *turn;
            continue;
        }
        const SteadyTime started = RealNow();
        std::optional<LinkFailure> failure;
        const LinkStatus status = Attempt(stop, failure);
        health_.Ended(status, stop.stop_requested() ? std::nullopt : failure);
        // A link that is closed tells nothing of the camera.
        if (context_.logins && !stop.stop_requested()) {
            if (status == LinkStatus::LoginRefused)
                context_.logins->Refused(started);
            else
                context_.logins->Resume();
        }

        // An attempt that waited long for its answer has backed off already. Refusals and other endings
        // each count their own waits.
        const bool dropped = status == LinkStatus::Dropped;
        const bool refused = status == LinkStatus::LoginRefused;
        if (dropped || refused != wasRefused)
            backOff = kFirstBackOff;
        if (!dropped)
            backOff = std::min(2 * backOff, refused ? kLongestBackOffAfterRefusal : kLongestBackOff);
        wasRefused = refused;
        next = (dropped ? RealNow() : started) + backOff;
    }
}

LinkStatus StreamDriver::Attempt(const std::stop_token& stop, std::optional<LinkFailure>& failure) {
    auto [urls, loginRefused, refusal] = locator_(stop);
    std::stable_partition(urls.begin(), urls.end(), [this](const QUrl& url) { return url == lastLinked_; });

    LinkFailure failed = loginRefused
                             ? LinkFailure{LinkStatus::LoginRefused, LinkFailure::Cause::Answered, refusal}
                             : LinkFailure{};
    for (const QUrl& url : urls) {
        StreamReader reader(context_, stop);
        const LinkStatus status = reader.Open(url, videoStream_);
        if (IsConnected(status)) {
            lastLinked_ = url;
            return Play(reader);
        }
        failed = MoreTelling(failed, reader.Failure());
    }
    failure = failed;
    return failed.status;
}

LinkStatus StreamDriver::Play(StreamReader& reader) {
    health_.Linked();
    if (context_.logins)
        context_.logins->Resume();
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
