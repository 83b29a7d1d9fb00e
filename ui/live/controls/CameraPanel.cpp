#include "ui/live/controls/CameraPanel.h"

#include "ui/widgets/Translation.h"

namespace kelvo {

CameraPanel::CameraPanel(const char* objectName, const QString& title, QSize size, Site& site,
                         QWidget* parent)
    : ControlGroup(title, size, parent), site_(site) {
    setObjectName(objectName);
    hide();
}

// A fit of the same channel anew, as its settings or its camera's support change, leaves nothing that
// the panel's controls hold: a held key's release ends its move, as the key still shows it held.
void CameraPanel::SetChannel(int channel) {
    if (channel_ >= 0 && channel != channel_)
        Leave();
    channel_ = channel;
    reads_.Cancel();
    const bool shown = channel >= 0 && Fit();
    if (channel >= 0 && !shown)
        Leave();
    SetShown(shown);
}

void CameraPanel::SetShown(bool shown) {
    setVisible(shown);
    emit Changed();
}

bool CameraPanel::MayControl() {
    const int channel = channel_;
    return site_.Require(Right::Control) && channel >= 0 && channel == channel_;
}

TFlatSpeedBtn* CameraPanel::AddButton(const QString& objectName, const QString& caption) {
    auto* button = new TFlatSpeedBtn(caption, this);
    button->setObjectName(objectName);
    SetHint(button, caption);
    return button;
}

}  // namespace kelvo
