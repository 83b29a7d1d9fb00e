#pragma once

#include <QGroupBox>

#include "core/video/sound/AlarmSound.h"
#include "ui/setup/camera/CameraEditSession.h"
#include "ui/setup/camera/CameraTools.h"

namespace kelvo {

// The camera's outputs, and what the recorder does about its motion and alarm events.
class IoPage : public QWidget {
    Q_OBJECT

public:
    IoPage(CameraEditSession& session, const CameraTools& tools);

protected:
    void showEvent(QShowEvent*) override { session_.ShowOutputs(true); }
    void hideEvent(QHideEvent*) override {
        sound_.Stop();
        session_.ShowOutputs(false);
    }

private:
    QGroupBox* OutputModeGroup();
    QGroupBox* OutputContactGroup();

    CameraEditSession& session_;
    AlarmSound sound_;
};

}  // namespace kelvo
