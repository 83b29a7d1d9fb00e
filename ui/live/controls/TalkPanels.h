#pragma once

#include "ui/live/controls/CameraPanel.h"
#include "ui/live/controls/TalkBack.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// Talks to the selected camera, until the selection changes.
class ChatPanel : public CameraPanel {
    Q_OBJECT

public:
    ChatPanel(Site& site, TalkBack& talk, QWidget* parent);

private:
    bool Fit() override { return site_.GetFeatures().talkBack && Camera().SupportsAudioOut(); }
    void Leave() override { talk_.StopChat(); }
    void Toggle();

    TalkBack& talk_;
};

// Talks to all cameras.
class BroadcastPanel : public ControlGroup {
    Q_OBJECT

public:
    BroadcastPanel(Site& site, TalkBack& talk, QWidget* parent);

private:
    void Toggle();

    Site& site_;
    TalkBack& talk_;
};

}  // namespace kelvo
