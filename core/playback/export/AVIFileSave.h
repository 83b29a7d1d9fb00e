#pragma once

#include <deque>

#include "core/codec/AudioDecoder.h"
#include "core/platform/Status.h"
#include "core/video/decode/Reencoder.h"

struct AVFormatContext;

namespace kelvo {

// The frame slots in one second of a file: one more than a slow camera sends, so that a second with a
// frame too many still fits. The file's header holds the whole part.
double AviSlotRate(const StreamInfo& stream);

// Writes one AVI file: the camera's own pictures, or MPEG-4 when they have to be altered, and the sound
// as 16-bit PCM. After a failure every call repeats it. Not thread-safe.
class AVIFileSave {
public:
    explicit AVIFileSave(const ReencodeOptions& alterations = {}) : alterations_(alterations) {}
    ~AVIFileSave();

    // There is an audio stream when it is asked for and `stream` has sound, unless none is written.
    Status OpenFile(const QString& path, const StreamInfo& stream, bool withAudio);
    // A picture goes into the video slot `position`; slots passed over stay empty, and a player holds the
    // picture before. Frames of other kinds are left out.
    Status WriteFrame(int64_t position, const tagFrame& frame);
    // Sound plays `at` from the file's first slot, within half a slot: silence fills what lies before it,
    // and where the sound before runs into it, as much of its beginning is left out.
    Status WriteSound(Ticks at, const tagFrame& frame);
    // Completes the file, also after a failure. A file without a picture is removed.
    Status CloseFile();

    // The video slots that the file holds: up to its last picture, the empty ones between included.
    int64_t VideoSlots() const { return videoSlots_; }
    // Slots in one second of the file.
    int SlotRate() const { return rate_; }

private:
    bool AddVideoStream(const StreamInfo& stream);
    bool AddAudioStream(const AudioFormat& format);
    void WriteVideo(int64_t position, const tagFrame& frame);
    bool WriteReencoded();
    void WritePicture(int64_t position, Bytes data, bool isKey);
    void WriteAudio(Ticks at, const tagFrame& frame);
    void WriteSamples(std::span<const int16_t> samples);
    bool WritePacket(int streamIndex, int64_t position, Bytes data, bool isKey);
    Status Fail(const QString& message);

    const ReencodeOptions alterations_;
    QString path_;
    AVFormatContext* file_ = nullptr;
    bool hasHeader_ = false;
    AvPtr<AVPacket> packet_ = MakeAvPacket();
    Status status_ = Status::Ok();

    int rate_ = 1;
    std::optional<Reencoder> reencoder_;
    bool hasPicture_ = false;
    int64_t videoSlots_ = 0;
    int framesSwallowed_ = 0;
    std::deque<int64_t> slotsWaiting_;  // of frames whose pictures have not come out yet

    std::optional<AudioDecoder> sound_;
    PcmFormat pcm_;
    int64_t audioPosition_ = 0;  // in samples of one channel
};

}  // namespace kelvo
