#pragma once

#include <QObject>
#include <deque>

#include "core/video/ProcThread.h"
#include "core/video/decode/CVideoDecoderMpeg4.h"
#include "core/video/decode/Snapshot.h"
#include "core/video/display/CDDrawer.h"
#include "core/video/filter/AnalysisStep.h"
#include "core/video/filter/Pacing.h"
#include "core/video/sound/CVornSoundDev.h"

namespace kelvo {

// The pipeline of one stream: frames go in; pictures come out in any number of windows, and sound
// out of the loudspeaker, each when it is due. It starts running, in real time.
// Any thread may call anything. Signals and the frame callback come from the pool's threads.
class VornFilterObj : public QObject {
    Q_OBJECT

public:
    // Either queue refuses frames beyond this; feeders keep far below it.
    static constexpr int kMaxQueuedFrames = 1024;
    // Beyond this many verdicts a search waits for PopDetectState; a viewer loses the oldest.
    static constexpr int kMaxDetectStates = 1024;

    enum class Purpose { Viewing, Search };
    using FrameCallback = std::function<void(FramePtr)>;

    struct QueueSizes {
        int video = 0;  // with system frames
        int audio = 0;
    };

    // Without `sound`, audio frames are refused.
    explicit VornFilterObj(ProcThread& pool, SoundDevices* sound = nullptr,
                           Purpose purpose = Purpose::Viewing);
    ~VornFilterObj() override;

    // Takes video, audio and system frames. False when the frame was not queued; a system frame is
    // not when it repeats the one before, is too short or names an impossible picture size.
    bool PushFrame(FramePtr frame);
    QueueSizes GetQueueSizes() const;
    // Every video frame pushed so far has been analysed, and shown or dropped.
    bool IsDrained() const;

    // 0: live, where the newest picture wins. 1: real time. n: n times faster; none is dropped.
    void SetSpeed(int speed);
    void Pause();
    void Resume();
    // Resumes on a clock that other streams may share. Sound from before the origin is dropped.
    void ResumeAt(const PlayOrigin& origin);
    // Pictures before `time` are decoded and not shown. Ends with the first later one, or with a flush.
    void SkipUntil(FileTime time);
    // Pauses, and shows one more picture as soon as there is one.
    void StepFrame();
    // The pictures that the decoder still holds back come out after the frames that wait, as at the end
    // of a recording; the next picture comes from a key frame.
    void DrainVideo();
    // Pauses, forgets the steps and flushes.
    void Stop();
    // Drops what waits, except system frames. Decoding goes on at the next key frame.
    void FlushVideo();
    void FlushAudio();
    void Flush();

    // Of the picture shown last; zero before the first and after Blank.
    FileTime GetLastFrameTime() const;
    // Of the decoded picture that waits for its turn.
    std::optional<FileTime> NextPictureTime() const;
    // Empty before the first system frame or picture.
    QSize VideoSize() const;

    // Adds a window or changes its view; it gets the current picture at once.
    void AttachWindow(DisplayTarget& target, const View& view);
    // On return the target is not called again.
    void RemoveDisplayWindow(DisplayTarget& target);
    // Whether a window or the analyzer has any use for pictures.
    bool IsVideoNeeded() const;
    // Takes the current picture away from all windows.
    void Blank();

    // These two show at once, also on a paused picture.
    void SetMaskRegions(const PrivacyMasks& masks);
    void SetEnhancement(const Enhancement& enhancement);
    Enhancement GetEnhancement() const;

    // The picture shown last: upright, at its own size, without masks or enhancement. May be null.
    QImage SnapshotToBitmap() const;
    Status SaveSnapshotJpeg(const QString& path, const SnapshotCaptions& captions, int quality) const;

    // Both discard the verdicts that wait. The analyzer runs while there are settings, or while a
    // search is in fast mode, as it is at first. The settings lie on the reference grid.
    void SetAnalyzer(std::unique_ptr<PictureAnalyzer> analyzer);
    void ApplyDetectSettings(const DetectionMap& settings);
    DetectionMap DetectSettings() const;
    void SetFastMode(bool on);
    // While the analyzer runs: tint the changed blocks instead of blanking the masks.
    void SetSearchFlag(bool on);
    // While the analyzer runs: show at most one picture in this time.
    void SetDetectInterval(std::chrono::milliseconds interval);
    void ResetDetector(DetectType type);
    void ResetAlarms();
    std::optional<Receive_Detect_State> PopDetectState();
    int GetDetectStateCount() const;
    // Receives the analyzer's event frames, and must not call the filter object. Once it has been
    // replaced it is not called again. Returns the one that it replaces.
    FrameCallback SetFrameCallback(FrameCallback callback);

signals:
    void PictureShown(kelvo::FileTime time);
    // A video frame has left the queue or a picture has been shown: a feeder may look again.
    void Progressed();
    void VideoSizeChanged(QSize size);
    // A window has come where there was none, or the last has gone. Comes on the caller's thread.
    void VideoNeedChanged(bool needed);
    // From the settings and the analyzer. Connect it queued.
    void OverlayChanged(const kelvo::OSDParam& change);

private:
    // The waiting picture, already scaled for the windows: when it falls due, it only has to be handed
    // over, so that streams on one clock show together even on a busy machine.
    struct Prepared {
        uint64_t pendingNumber;
        uint64_t redraws;
        std::vector<CDDrawer::Delivery> deliveries;
    };

    bool PushSystemFrame(FramePtr frame);
    bool Enqueue(std::deque<FramePtr>& queue, FramePtr frame, ProcThread::JobId job);
    // Runs `change` under the lock, then lets the jobs act on it.
    void Control(const std::function<void()>& change);

    ProcThread::NextRun VideoJob();
    ProcThread::NextRun AudioJob();
    bool DecodeNext();
    // Takes one picture from the decoder. With `decodeMutex_` held.
    void TakeDecoded(int backlog);
    FramePtr TakeOwnFrame(FileTime time);
    bool DisplayNext();
    void PrepareNext();

    // With `mutex_` held.
    bool MayDecode() const;
    bool IsWorthShowing(int backlog);
    void QueueVerdicts(std::vector<Receive_Detect_State> verdicts);
    void DropSoundBefore(FileTime time);
    // What is shown changes: the windows, the retouch, or the picture itself.
    void Redraw();
    bool IsCurrent(const std::optional<Prepared>& prepared) const;
    ProcThread::NextRun PendingDueTime(SteadyTime now);

    ProcThread& pool_;
    const Purpose purpose_;
    CDDrawer drawer_;
    std::optional<CVornSoundDev> sound_;

    // Held while a frame is decoded and analysed; taken before `mutex_`.
    mutable std::mutex decodeMutex_;
    CVideoDecoderMpeg4 decoder_;
    // Frames taken by the decoder whose pictures have not come out yet.
    static constexpr size_t kMostFramesInFlight = 32;
    std::deque<FramePtr> inFlight_;
    bool borderCrop_ = false;
    AnalysisStep analysis_;
    FrameCallback frameCallback_;

    mutable std::mutex mutex_;
    std::optional<StreamInfo> lastPushedStream_;
    std::deque<FramePtr> videoQueue_;
    std::deque<FramePtr> audioQueue_;
    std::deque<Receive_Detect_State> detectStates_;
    PacingClock clock_;
    Thinning thinning_;
    bool paused_ = false;
    int pendingSteps_ = 0;
    std::optional<FileTime> skipUntil_;
    bool busy_ = false;           // the video job holds a frame or a picture
    bool picturesReady_ = false;  // the decoder has pictures to give
    bool reorders_ = false;       // the stream has B frames
    QSize videoSize_{0, 0};
    std::optional<DecodedPicture> pending_;
    uint64_t pendingNumber_ = 0;  // counts the pictures that have waited
    DecodedPicture shown_;
    bool needsRedraw_ = false;
    uint64_t redraws_ = 0;
    std::optional<Prepared> prepared_;
    Retouch retouch_;
    std::chrono::milliseconds detectInterval_{0};
    SteadyTime nextAnalysedShow_;

    const ProcThread::JobId videoJob_;
    const ProcThread::JobId audioJob_;
};

}  // namespace kelvo
