#include "ui/live/controls/CameraPanel.h"

#include "ui/widgets/Translation.h"

namespace kelvo {

CameraPanel::CameraPanel(const char* objectName, const QString& title, QSize size, Site& site,
                         QWidget* parent)
    : ControlGroup(title, size, parent), site_(site) {
    setObjectName(objectName);
    hide();
}

void CameraPanel::SetChannel(int channel) {
    if (channel_ >= 0)
        Leave();
    channel_ = channel;
    ++visit_;
    readers_.clear();
    SetShown(channel >= 0 && Fit());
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

void CameraPanel::AskCamera(std::function<Answer(CCamera&, sys_camera_set)> read) {
    readers_.start([this, read = std::move(read), &camera = Camera(), settings = Settings(), visit = visit_] {
        QMetaObject::invokeMethod(this, [this, visit, answer = read(camera, *settings)] {
            if (answer && visit == visit_)
                answer();
        });
    });
}

}  // namespace kelvo
