#pragma once

#include "ui/lightview/TLiveForm.h"
#include "ui/live/desktop/Tray.h"
#include "ui/widgets/TDoing.h"

namespace kelvo::quickview {

// The light viewer's window. It connects only when Connect is pressed, with what the program's
// connection block says: the recorder, the account and the channels that may be shown.
class QuickviewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr auto kConnectWait = std::chrono::seconds(10);

    // `program` is the file whose block is read: its ".dat" twin, or else its own end.
    QuickviewWindow(const QString& program, ViewerLink& link, ViewerTexts& texts, ProcThread& pool,
                    SoundDevices* sound, const SkinSource& skin);

    lightview::TLiveForm& Form() { return *form_; }
    // Reads the block and starts the attempt; the busy box follows it.
    void ConnectFromFile();
    bool IsWaiting() const { return busy_.isVisible(); }

signals:
    // With what the user is to read; the window has shown it.
    void ConnectRefused(const QString& reason);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc leaves full screen.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Refuse(const QString& reason);
    void FollowAttempt();

    const QString program_;
    ViewerTexts& texts_;
    lightview::TLiveForm* const form_;
    Tray tray_;
    TDoing busy_;
    QTimer waitStep_;
    std::chrono::steady_clock::time_point waitEnd_;
};

}  // namespace kelvo::quickview
