#include "core/playback/export/AVIFileSave.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>

#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

enum StreamIndex { kVideoStream, kAudioStream };

// A decoder may hold this many frames back before it gives the first picture.
constexpr int kLongestDecoderDelay = 16;

struct VideoFormat {
    AVCodecID codec;
    uint32_t fourCc;
};

VideoFormat FormatOf(VideoCodec codec) {
    switch (codec) {
        case VideoCodec::MotionJpeg:
            return {AV_CODEC_ID_MJPEG, MKTAG('M', 'J', 'P', 'G')};
        case VideoCodec::H264:
            return {AV_CODEC_ID_H264, MKTAG('H', '2', '6', '4')};
        default:
            return {AV_CODEC_ID_MPEG4, MKTAG('D', 'I', 'V', 'X')};
    }
}

bool NeedsReencoding(const StreamInfo& stream, const ReencodeOptions& alterations) {
    return stream.IsFlipped() || stream.IsMirrored() || alterations.stampTime ||
           std::ranges::any_of(alterations.masks, &SwitchedArea::Enabled);
}

bool HasSound(const AudioFormat& format) {
    constexpr int kHighestSampleRate = 192'000;
    return format.type != AudioType::None && format.sampleRate > 0 && format.sampleRate <= kHighestSampleRate;
}

// A camera may announce sound that is not recorded. That shows only at the end, when the stream's part of
// the header can still be turned into filler.
void RemoveAudioStream(const QString& path) {
    constexpr qint64 kLongestHeader = 64 * 1024;
    constexpr qint64 kStreamCountOffset = 56;
    constexpr qint64 kListToStreamType = 20;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    const qint64 list = file.read(kLongestHeader).indexOf("auds") - kListToStreamType;
    if (list > 0 && file.seek(list) && file.write("JUNK") > 0 && file.seek(kStreamCountOffset))
        file.putChar(1);
}

QString ReencodingFailed() {
    return Translate("The video could not be re-encoded.");
}

}  // namespace

double AviSlotRate(const StreamInfo& stream) {
    constexpr double kFullRate = 30;
    constexpr double kHighestRate = 1000;
    // A recording that does not know its rate gets the full rate: whatever it holds up to that keeps its
    // length, where one slot a second would stretch each second to as many as it has pictures.
    if (!(stream.frameRate > 0))
        return kFullRate;
    const double rate = std::min(stream.frameRate, kHighestRate);
    return rate < kFullRate ? rate + 1 : rate;
}

AVIFileSave::~AVIFileSave() {
    std::ignore = CloseFile();
}

Status AVIFileSave::OpenFile(const QString& path, const StreamInfo& stream, bool withAudio) {
    const QByteArray address = "file:" + QFile::encodeName(path);
    if (avformat_alloc_output_context2(&file_, nullptr, "avi", nullptr) < 0 ||
        avio_open(&file_->pb, address.constData(), AVIO_FLAG_WRITE) < 0)
        return Fail(UiText(Text::AVIFileOpenCreateError));
    path_ = path;
    file_->flags |= AVFMT_FLAG_BITEXACT;  // leaves the library's name out
    file_->flush_packets = 0;

    if (NeedsReencoding(stream, alterations_))
        reencoder_.emplace(alterations_).Open(stream);
    if (!AddVideoStream(stream))
        return Fail(UiText(Text::AVIFileCreateStreamVideoError));
    if (withAudio && HasSound(stream.audio) && !AddAudioStream(stream.audio))
        return Fail(UiText(Text::AVIFileCreateStreamAudioError));
    hasHeader_ = avformat_write_header(file_, nullptr) >= 0;
    return hasHeader_ ? status_ : Fail(UiText(Text::AVIStreamSetFormatVideoError));
}

bool AVIFileSave::AddVideoStream(const StreamInfo& stream) {
    AVStream* video = avformat_new_stream(file_, nullptr);
    if (!video)
        return false;
    rate_ = int(AviSlotRate(stream));
    video->time_base = {1, rate_};
    const VideoFormat format = FormatOf(reencoder_ ? VideoCodec::Mpeg4 : stream.codec);
    AVCodecParameters& parameters = *video->codecpar;
    parameters.codec_type = AVMEDIA_TYPE_VIDEO;
    parameters.codec_id = format.codec;
    parameters.codec_tag = format.fourCc;
    parameters.width = stream.PictureSize().width();
    parameters.height = stream.PictureSize().height();
    return true;
}

bool AVIFileSave::AddAudioStream(const AudioFormat& format) {
    AVStream* audio = avformat_new_stream(file_, nullptr);
    if (!audio)
        return false;
    pcm_ = {format.sampleRate, format.Channels()};
    sound_.emplace(format, pcm_);
    audio->time_base = {1, pcm_.sampleRate};
    AVCodecParameters& parameters = *audio->codecpar;
    parameters.codec_type = AVMEDIA_TYPE_AUDIO;
    parameters.codec_id = AV_CODEC_ID_PCM_S16LE;
    parameters.sample_rate = pcm_.sampleRate;
    parameters.block_align = pcm_.channels * int(sizeof(int16_t));
    parameters.bit_rate = int64_t(parameters.block_align) * pcm_.sampleRate * CHAR_BIT;
    av_channel_layout_default(&parameters.ch_layout, pcm_.channels);
    return true;
}

Status AVIFileSave::WriteFrame(int64_t position, const tagFrame& frame) {
    if (status_ && frame.IsVideo())
        WriteVideo(position, frame);
    return status_;
}

Status AVIFileSave::WriteSound(Ticks at, const tagFrame& frame) {
    if (status_ && frame.type == FrameType::Audio && sound_)
        WriteAudio(at, frame);
    return status_;
}

void AVIFileSave::WriteVideo(int64_t position, const tagFrame& frame) {
    if (!reencoder_) {
        WritePicture(position, frame.Data(), frame.IsKey());
        return;
    }
    if (reencoder_->Push(frame))
        slotsWaiting_.push_back(position);
    if (!WriteReencoded() && !hasPicture_ && ++framesSwallowed_ > kLongestDecoderDelay)
        std::ignore = Fail(ReencodingFailed());
}

// The frames' slots, in the order they came, go to the pictures in the order they are shown, which a
// stream with B frames gives some frames late. A damaged frame leaves a slot empty at the end, as do the
// frames up to the next key frame; only a stream that gives no picture at all fails.
bool AVIFileSave::WriteReencoded() {
    bool wrote = false;
    while (status_ && !slotsWaiting_.empty()) {
        const auto picture = reencoder_->Next();
        if (!picture)
            break;
        WritePicture(slotsWaiting_.front(), picture->data, picture->keyFrame);
        slotsWaiting_.pop_front();
        wrote = true;
    }
    return wrote;
}

void AVIFileSave::WritePicture(int64_t position, Bytes data, bool isKey) {
    if (WritePacket(kVideoStream, position, data, isKey)) {
        hasPicture_ = true;
        videoSlots_ = std::max(videoSlots_, position + 1);
    } else
        std::ignore = Fail(UiText(Text::AVIStreamWriteIFrameError));
}

// The format has no time stamps: the sound keeps to its times by silence and by cuts.
void AVIFileSave::WriteAudio(Ticks at, const tagFrame& frame) {
    const Pcm pcm = sound_->Decode(frame.Data());
    if (pcm.samples.empty())
        return;
    const int64_t rate = pcm_.sampleRate;
    const int64_t due = std::llround(double(at.count()) * double(rate) / double(Ticks(1s).count()));
    const int64_t slack = rate / (2 * rate_);
    std::span<const int16_t> samples = pcm.samples;
    if (const int64_t early = due - audioPosition_; early > slack) {
        while (status_ && audioPosition_ < due) {
            const int64_t length = std::min(due - audioPosition_, rate);
            WriteSamples(std::vector<int16_t>(length * pcm_.channels));
        }
    } else if (const int64_t late = -early; late > slack)
        samples = samples.subspan(std::min<size_t>(late * pcm_.channels, samples.size()));
    if (!samples.empty())
        WriteSamples(samples);
}

void AVIFileSave::WriteSamples(std::span<const int16_t> samples) {
    const Bytes data(reinterpret_cast<const uint8_t*>(samples.data()), samples.size_bytes());
    if (!WritePacket(kAudioStream, audioPosition_, data, true))
        std::ignore = Fail(UiText(Text::AVIStreamWriteAudioFrameError));
    audioPosition_ += std::ssize(samples) / pcm_.channels;
}

bool AVIFileSave::WritePacket(int streamIndex, int64_t position, Bytes data, bool isKey) {
    packet_->stream_index = streamIndex;
    packet_->pts = packet_->dts = position;
    packet_->data = const_cast<uint8_t*>(data.data());
    packet_->size = int(data.size());
    packet_->flags = isKey ? AV_PKT_FLAG_KEY : 0;
    return av_write_frame(file_, packet_.get()) >= 0;
}

Status AVIFileSave::CloseFile() {
    if (!file_)
        return status_;
    if (reencoder_ && status_) {
        reencoder_->Drain();
        WriteReencoded();
    }
    const bool isComplete = !hasHeader_ || av_write_trailer(file_) >= 0;
    const bool isClosed = avio_closep(&file_->pb) >= 0;
    avformat_free_context(std::exchange(file_, nullptr));
    if (!hasPicture_ && !path_.isEmpty())
        QFile::remove(path_);
    else if (sound_ && audioPosition_ == 0)
        RemoveAudioStream(path_);

    if (!isComplete || !isClosed)
        return Fail(UiText(Text::AVIStreamWriteIFrameError));
    return !hasPicture_ && framesSwallowed_ > 0 ? Fail(ReencodingFailed()) : status_;
}

// The first failure is the one that is reported.
Status AVIFileSave::Fail(const QString& message) {
    if (status_)
        status_ = Status::Failure(message);
    return status_;
}

}  // namespace kelvo
