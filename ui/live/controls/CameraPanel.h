#pragma once

#include "core/foundation/BackgroundWork.h"
#include "core/site/Site.h"
#include "ui/widgets/ControlGroup.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {

// Controls for the selected channel's camera. They show only when that camera has a use for them.
class CameraPanel : public ControlGroup {
    Q_OBJECT

public:
    // A negative channel hides the panel.
    void SetChannel(int channel);

signals:
    // It has appeared or gone.
    void Changed();

protected:
    CameraPanel(const char* objectName, const QString& title, QSize size, Site& site, QWidget* parent);

    // Fits the controls to the channel. False when its camera has no use for them.
    virtual bool Fit() = 0;
    // The panel is about to leave the channel.
    virtual void Leave() {}
    void SetShown(bool shown);

    int Channel() const { return channel_; }
    CCamera& Camera() const { return site_.Live().Camera(channel_); }
    std::shared_ptr<const sys_camera_set> Settings() const { return site_.Settings().Camera(channel_); }
    // The permission gate. Also false when the selection has changed behind the login dialog.
    bool MayControl();

    TFlatSpeedBtn* AddButton(const QString& objectName, const QString& caption);

    Site& site_;
    // For reads of the camera. Their answers are dropped when the panel leaves the channel.
    BackgroundWork reads_;

private:
    int channel_ = -1;
};

}  // namespace kelvo
