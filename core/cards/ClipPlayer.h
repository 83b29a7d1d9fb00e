#pragma once

#include <QImage>
#include <QObject>
#include <condition_variable>
#include <deque>

#include "core/foundation/TVornThread.h"
#include "core/platform/Clock.h"
#include "core/video/sound/SoundDevices.h"

namespace kelvo {

// Plays one AVI clip on a thread of its own, starting at once. Positions count pictures.
// Use it on the GUI thread, where its signals arrive too.
class ClipPlayer : public QObject {
    Q_OBJECT

public:
    ClipPlayer(QString path, SoundDevices& sound);

    // At the end, both start again from the beginning.
    void Play();
    void PauseOrResume();
    void PlayFrom(int64_t position) { Command(position, true); }
    void StopAt(int64_t position) { Command(position, false); }

    int64_t Position() const { return position_; }
    // 0 until the first picture.
    int64_t Length() const { return length_; }
    bool IsAtEnd() const { return atEnd_; }

signals:
    void PictureChanged(const QImage& picture);
    void Failed();

private:
    struct Orders {
        std::optional<int64_t> seek;
        bool playing = true;
    };

    void Command(std::optional<int64_t> seek, bool playing);
    void Run(std::stop_token stop, const QString& path, SoundDevices& devices);
    void QueueSound(const Pcm* sound);
    std::optional<int64_t> WaitForTurn(std::stop_token stop, SteadyTime& due);
    void Show(const QImage& picture, int64_t position, int64_t length);
    size_t SupplySound(std::span<int16_t> output);

    // The GUI thread's view.
    int64_t position_ = 0;
    int64_t length_ = 0;
    std::atomic<bool> atEnd_ = false;

    std::mutex mutex_;
    std::condition_variable_any changed_;
    Orders orders_;
    std::deque<int16_t> samples_;
    bool pictureUnderWay_ = false;  // the next one waits for the GUI to take it

    TVornThread thread_;
};

}  // namespace kelvo
