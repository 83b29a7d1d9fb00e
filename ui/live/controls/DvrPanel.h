#pragma once

#include <QTimer>

#include "ui/live/controls/CameraPanel.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// The keypad of a DVR with 4, 8 or 16 channels, or of a device that plays its own recordings.
class DvrPanel : public CameraPanel {
    Q_OBJECT

public:
    DvrPanel(Site& site, QWidget* parent);

signals:
    void SearchRequested();

private:
    bool Fit() override;
    void Leave() override { statusTimer_.stop(); }

    void AddKeys();
    void Press(DvrKey key);
    void ShowPlayStatus();

    TLabel* const playState_;
    TLabel* const playTime_;
    QTimer statusTimer_;
    bool playsOwnRecordings_ = false;
};

}  // namespace kelvo
