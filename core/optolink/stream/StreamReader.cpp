#include "core/optolink/stream/StreamReader.h"

#include "core/optolink/Sleep.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace kelvo::optolink {
namespace {

// How long pictures wait for the next one to tell the stream's rate, or for the sound to tell its own,
// and how many frames may come meanwhile. Then the stream is described as far as it is known: a later
// count puts the rate right, and the sound's description comes with a later key frame.
constexpr auto kLongestWaitForRate = 2s;
constexpr size_t kMostHeld = 256;
// The sound before a connection's first picture that goes out with it: the sound that the picture falls
// into, and what a decoder needs before that to give it whole.
constexpr auto kSoundBeforeFirstPicture = 500ms;

AVStream* Choose(std::span<AVStream*> streams, AVMediaType type, int wanted) {
    std::vector<AVStream*> found;
    std::ranges::copy_if(streams, std::back_inserter(found),
                         [type](const AVStream* stream) { return stream->codecpar->codec_type == type; });
    if (found.empty())
        return nullptr;
    return found[size_t(wanted) < found.size() ? wanted : 0];
}

// Sound whose packets are whole frames as the stream carries them, so that it needs no parser.
bool ComesInFrames(const AVStream* audio) {
    constexpr AVCodecID kWhole[] = {AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_S16BE,  AV_CODEC_ID_PCM_MULAW,
                                    AV_CODEC_ID_PCM_ALAW,  AV_CODEC_ID_ADPCM_G726, AV_CODEC_ID_AMR_NB,
                                    AV_CODEC_ID_AAC};
    return !audio || std::ranges::find(kWhole, audio->codecpar->codec_id) != std::end(kWhole);
}

}  // namespace

StreamReader::StreamReader(const LinkContext& context, std::stop_token stop)
    : context_(context),
      connection_(std::move(stop)),
      videoTimer_(context.clock, FrameTimer::Order::Reordered),
      audioTimer_(context.clock) {}

LinkStatus StreamReader::Open(const QUrl& url, int videoStream) {
    if (const LinkStatus status = connection_.Open(url, context_.options.getTimeout); !IsConnected(status))
        return status;
    hasStreamTimes_ = url.scheme() == "rtsp";

    if (const AVStream* stream = Choose(connection_.Streams(), AVMEDIA_TYPE_VIDEO, videoStream)) {
        const AVCodecParameters& parameters = *stream->codecpar;
        videoIndex_ = stream->index;
        video_ = VideoTrack::For(parameters.codec_id, Bytes(parameters.extradata, parameters.extradata_size));
    }
    const AVStream* audio = Choose(connection_.Streams(), AVMEDIA_TYPE_AUDIO, 0);
    if (audio) {
        audioIndex_ = audio->index;
        audio_.emplace(*audio->codecpar);
    }
    if (!video_) {
        failure_ = {.status = LinkStatus::UnsupportedType};
        return failure_->status;
    }

    // FFmpeg's parser finds where a picture ends by reading every byte of it, and copies it twice: a
    // sixth of what the reading costs. The first bytes of each unit tell the same.
    if (hasStreamTimes_ && video_->Info().codec == VideoCodec::H264 && ComesInFrames(audio)) {
        connection_.ReadUnparsed();
        pictures_.emplace();
    }
    return LinkStatus::Streaming;
}

std::optional<StreamReader::Arrival> StreamReader::Read() {
    // FFmpeg's parser takes the first piece of video within a read that hands out sound, or the first
    // picture itself: that picture began to arrive after the read began.
    const std::optional<SteadyTime> readBegan =
        pictures_ || pictureBegan_ ? std::nullopt : std::optional(context_.clock.Steady());
    if (!connection_.Read(*packet_, context_.options.SilenceLimit()))
        return Gather();
    if (readBegan && av_stream_get_parser(connection_.Streams()[videoIndex_]))
        pictureBegan_ = readBegan;
    if (packet_->stream_index == videoIndex_ && packet_->size > 0) {
        if (!pictures_) {
            const FileTime time = VideoStamp(packet_->pts, CameraClock());
            return TakePicture(Bytes(packet_->data, packet_->size), packet_->flags & AV_PKT_FLAG_KEY, time);
        }
        pictureBegan_ = pictureBegan_.value_or(context_.clock.Steady());
        const auto picture = pictures_->Push(
            {.data = Bytes(packet_->data, packet_->size), .pts = packet_->pts, .cameraClock = CameraClock()});
        if (picture)
            return TakePicture(picture->data, picture->isKey, VideoStamp(picture->pts, picture->cameraClock));
        return Arrival{};
    }
    if (packet_->stream_index == audioIndex_) {
        FramePtr sound =
            audio_->ToFrame(*packet_, Stamp(audioTimer_, audioIndex_, packet_->pts, CameraClock()));
        if (announced_)
            return Arrival{.media = std::move(sound)};
        // Sound before the first picture waits for it.
        if (held_.empty()) {
            if (sound)
                soundBefore_.push_back({std::move(sound), StreamTime(audioIndex_, packet_->pts)});
            if (soundBefore_.size() > kMostHeld)
                soundBefore_.erase(soundBefore_.begin());
            return Arrival{};
        }
        if (sound)
            held_.push_back(std::move(sound));
        if (RealNow() - heldSince_ >= kLongestWaitForRate || held_.size() >= kMostHeld)
            return ReleaseHeld();
    }
    return Arrival{};
}

// The picture that the camera was sending when it ended the connection, as FFmpeg's parser would give
// it; not one that was cut short by a time limit or a stop.
// A picture that still waits for the rate goes out without it.
std::optional<StreamReader::Arrival> StreamReader::Gather() {
    const auto picture = pictures_ && connection_.EndedByItself() ? pictures_->Flush() : std::nullopt;
    if (picture)
        return TakePicture(picture->data, picture->isKey, VideoStamp(picture->pts, picture->cameraClock));
    if (held_.empty())
        return {};
    return ReleaseHeld();
}

StreamReader::Arrival StreamReader::ReleaseHeld() {
    StreamInfo info = video_->Info();
    if (info.frameRate <= 0)
        info.frameRate = rate_.Rate();
    if (audio_)
        info.audio = audio_->Format();
    announced_ = info;
    return Arrival{.system = info.ToFrame(held_.front()->time), .held = std::exchange(held_, {})};
}

StreamReader::Arrival StreamReader::TakePicture(Bytes picture, bool isKey, FileTime time) {
    Arrival arrival{.isPicture = true};
    arrival.media = video_->ToFrame(picture, isKey, time);
    if (!arrival.media)
        return arrival;

    StreamInfo info = video_->Info();
    if (audio_)
        info.audio = audio_->Format();
    // Many cameras state no rate in their stream: the first picture waits for the second, which tells
    // it. MPEG sound tells its rate in its frames: the pictures wait for the first of them. So the
    // description of the recording holds both from the start.
    if (info.frameRate <= 0) {
        rate_.Count(time);
        info.frameRate = rate_.Rate();
    }
    const bool isFirst = !announced_ && held_.empty();
    // Pictures that come in a burst tell no rate: the wait goes on for one that does.
    const bool awaitsRate = info.frameRate <= 0 && (isFirst || RealNow() - heldSince_ < kLongestWaitForRate);
    const bool awaitsSound =
        audio_ && !audio_->IsDescribed() && (isFirst || RealNow() - heldSince_ < kLongestWaitForRate);
    std::vector<FramePtr> soundBefore;
    if (isFirst) {
        heldSince_ = RealNow();
        soundBefore = TakeSoundBefore(time);
    }
    // A recording keeps no sound before the first key frame of a group: the sound that came just before
    // the first picture goes after it.
    const auto holdPicture = [&] {
        held_.push_back(std::move(arrival.media));
        std::ranges::move(soundBefore, std::back_inserter(held_));
    };
    if (!announced_ && (awaitsRate || awaitsSound) && held_.size() < kMostHeld) {
        holdPicture();
        return arrival;
    }
    // A new description starts a new group of pictures in the store: only a key frame may follow it.
    if (info != announced_ && (!announced_ || !held_.empty() || arrival.media->IsKey())) {
        announced_ = info;
        arrival.system = info.ToFrame(held_.empty() ? time : held_.front()->time);
    }
    if (!soundBefore.empty())
        holdPicture();
    arrival.held = std::exchange(held_, {});
    return arrival;
}

// The first frames of a connection often come in a burst, and the first is stamped late. The last of them
// is stamped best: the others keep the stream's spacing from it.
std::vector<FramePtr> StreamReader::TakeSoundBefore(FileTime picture) {
    std::vector<FramePtr> sound;
    const auto& [last, lastStreamTime] = soundBefore_.empty() ? EarlySound{} : soundBefore_.back();
    for (const auto& [frame, streamTime] : std::exchange(soundBefore_, {})) {
        FileTime time = frame->time;
        if (streamTime && lastStreamTime)
            time = std::min(time, last->time - (*lastStreamTime - *streamTime));
        if (time >= picture - kSoundBeforeFirstPicture)
            sound.push_back(time == frame->time ? frame
                                                : FrameFactor::CreateFrame(frame->type, time, frame->Data()));
    }
    return sound;
}

std::optional<Ticks> StreamReader::StreamTime(int stream, int64_t pts) const {
    if (!hasStreamTimes_ || pts == AV_NOPTS_VALUE)
        return {};
    return Ticks(av_rescale_q(pts, connection_.Streams()[stream]->time_base, {1, Ticks::period::den}));
}

// The camera's own clock in microseconds, once it has sent a report of it.
std::optional<int64_t> StreamReader::CameraClock() const {
    if (context_.options.usePcTime)
        return {};
    const auto* report = reinterpret_cast<const AVProducerReferenceTime*>(
        av_packet_get_side_data(packet_.get(), AV_PKT_DATA_PRFT, nullptr));
    if (!report)
        return {};
    return report->wallclock;
}

// A picture is handed out when the next one begins, by the assembler or by FFmpeg's parser, so it
// began to arrive when the one before it was handed out; the first, where the assembler or the parser
// took its first piece. Stamped as it is handed out, it would lie a picture's spacing behind the sound that
// came with it.
FileTime StreamReader::VideoStamp(int64_t pts, std::optional<int64_t> cameraClock) {
    const AVCodecParserContext* parser = av_stream_get_parser(connection_.Streams()[videoIndex_]);
    const bool handedOutAtTheNext = pictures_ || (parser && !(parser->flags & PARSER_FLAG_COMPLETE_FRAMES));
    const SteadyTime now = context_.clock.Steady();
    const auto began = handedOutAtTheNext ? std::exchange(pictureBegan_, now) : std::nullopt;
    return Stamp(videoTimer_, videoIndex_, pts, cameraClock, began);
}

FileTime StreamReader::Stamp(FrameTimer& timer, int stream, int64_t pts, std::optional<int64_t> cameraClock,
                             std::optional<SteadyTime> arrival) const {
    if (cameraClock)
        return FileTime::From(QDateTime::fromMSecsSinceEpoch(*cameraClock / 1000));
    return timer.Stamp(StreamTime(stream, pts), arrival);
}

}  // namespace kelvo::optolink
