#pragma once

#include "core/playback/engine/PlayChannelThread.h"

namespace kelvo {

// Plays one channel, or several in step, for as long as it lives. The clock starts with the nearest
// picture once every channel has one ready or has none to come, and it jumps over a hole that all share.
// It lives on the GUI thread, and the channels outlive it.
class PlayGroup : public QObject {
    Q_OBJECT

public:
    // Synchronised channels wait out a hole unless a whole minute is missing.
    static constexpr std::chrono::seconds kLongestSharedHole = 1min;
    // The longest hole, in whole seconds, that a single channel waits out.
    static std::chrono::seconds LongestHoleAt(int speed);

    PlayGroup(std::vector<PlayChannelThread*> channels, const PlayRequest& request,
              std::chrono::seconds longestHole);
    ~PlayGroup() override;

    // 0 once every channel has ended.
    int Speed() const { return speed_; }
    // The picture furthest along that the play has shown, in any channel; before the first one, where
    // the play was asked to start. A channel may already hold its next picture, a whole GOP further on.
    FileTime Position() const;

signals:
    void Ended();

private:
    void Review();

    // Written by the filters' threads as they show a picture.
    struct Shown {
        std::mutex mutex;
        std::optional<FileTime> furthest;
    };

    const std::vector<PlayChannelThread*> channels_;
    const std::chrono::seconds longestHole_;
    const bool forward_;
    int speed_;
    // No channel has an earlier picture still to show.
    FileTime position_;
    bool started_ = false;
    const std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
    std::vector<QMetaObject::Connection> showings_;
};

}  // namespace kelvo
