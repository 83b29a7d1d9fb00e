#pragma once

#include <QGroupBox>

#include "ui/setup/camera/ChannelPreview.h"

namespace kelvo {

// A channel's connection, its stream, and how it is shown and recorded.
class GeneralPage : public QWidget {
    Q_OBJECT

public:
    GeneralPage(CameraEditSession& session, const CameraTools& tools);

private:
    QGroupBox* PreviewGroup();
    QGroupBox* VideoGroup();
    QGroupBox* InformationGroup();
    QGroupBox* DisplayGroup();
    QGroupBox* AudioGroup();
    QGroupBox* SecurityGroup();
    QGroupBox* AlarmRecordingGroup();
    QGroupBox* AdvancedGroup();
    void DisableWhileAttached(QWidget* control);

    CameraEditSession& session_;
    const CameraTools& tools_;
    ChannelPreview* const preview_;
};

}  // namespace kelvo
