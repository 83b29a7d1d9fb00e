#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QTimer>
#include <QUrl>

#include "ui/setup/camera/CameraEditSession.h"
#include "ui/widgets/TDoing.h"

namespace kelvo {

// The web pages on the host of a camera's address. Not valid when the address names no host.
QUrl CameraWebSite(const sys_camera_set& camera);

// Where a channel's pictures come from: a camera's address and login, or another channel.
class ConnectionGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit ConnectionGroup(CameraEditSession& session);

private:
    QComboBox* KindList();
    QComboBox* SourceList();
    void AddCameraRows();
    void AddRow(const QString& caption, QWidget* control, std::optional<CameraKind> onlyFor = {});
    void OpenWebSite();
    void Reconnect();
    void CheckLink();
    void EndWaiting(bool connected);

    CameraEditSession& session_;
    TDoing* const busyBox_;
    QTimer linkTimer_;
    int waitingChannel_ = 0;
    int checksLeft_ = 0;
};

}  // namespace kelvo
