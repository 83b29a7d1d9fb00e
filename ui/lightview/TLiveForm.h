#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "core/platform/ProcessorLoad.h"
#include "core/site/ViewerLink.h"
#include "core/video/filter/LiveFeed.h"
#include "ui/lightview/FrameGate.h"
#include "ui/lightview/ViewerSkin.h"
#include "ui/lightview/ViewerTexts.h"
#include "ui/live/panes/PaneGrid.h"
#include "ui/viewer/ZoomPanel.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo::lightview {

// What sets the two light viewers apart.
struct Traits {
    int channels = 36;
    bool hasLoginFields = false;  // the account and password are typed in the window
    bool hasCloseButton = false;
    bool singlePictureButtons = false;               // a skinned button shows one picture, no caption
    std::optional<SplitKind> layoutOnConnect;        // taken when the connection comes up
    std::vector<std::pair<SplitKind, int>> layouts;  // each with its pane count, on a button's Tag
};

// The live window of a light viewer: one recorder's channels in split layouts, the digital zoom, a
// clock and the connection's state. It connects only when told to. GUI thread only.
class TLiveForm : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kDesignSize{1024, 768};

    TLiveForm(const Traits& traits, ViewerLink& link, ViewerTexts& texts, ProcThread& pool,
              SoundDevices* sound, const SkinSource& skin, QWidget* parent = nullptr);
    ~TLiveForm() override;

    // A channel without access says "Private Channel" and gets no stream.
    void SetAccess(const std::bitset<kMaxChannels>& access);
    // Drops the old connection first. The server's address shows before the attempt.
    Status Connect(const ViewerLogin& login);
    void Disconnect();
    // The account and password typed in the window.
    QString Account() const;
    QString Password() const;

    // After the texts have changed language.
    void Retranslate();
    void SetFullScreen(bool on);
    bool IsFullScreen() const { return fullScreen_; }
    PaneGrid& Grid() { return *grid_; }
    ZoomPanel& Zoom() { return *zoom_; }
    ViewerLink& Link() { return link_; }
    // While it is set, nothing is queued: the panes start again at a key frame.
    void SetHidden(bool hidden);
    bool IsHidden() const { return hidden_; }
    // The state line, as the one-second job leaves it.
    QString StateText() const;
    void ShowStateText(const QString& text);
    // The recorder's address, before and while it is connected.
    void ShowServer(const QString& text);

signals:
    void ConnectRequested();
    void CloseRequested();
    // The window has gone out of sight, or come back: once a second it looks.
    void HiddenChanged(bool hidden);

private:
    void BuildControls();
    QPushButton* MakeButton(const char* name, const QString& caption, QWidget* parent);
    void BuildFeeds(ProcThread& pool, SoundDevices* sound);
    void ApplySplitButton(SplitKind kind);
    void ClockAndStateJob();
    void OnConnectionChanged(bool connected);
    void UpdateChannelCaptions();
    void ApplyCameras();
    void ApplyCamera(int channel);
    void ApplySystem();
    void ApplyChannelStatus(int channel);
    void SampleLoad();
    void CheckVisibility();
    void UpdateAudible();
    void UpdateUse(int channel);
    void ShowZoom();
    // A large picture at original size shows the part that fits at one pixel a pixel.
    void ApplyOriginalSize(int channel);
    void StoreZoom();
    void Arrange();
    bool HasPicture(int channel) const;
    QString ChannelMessage(int channel) const;

    const Traits traits_;
    ViewerLink& link_;
    ViewerTexts& texts_;
    FrameGate gate_;
    std::vector<std::unique_ptr<LiveFeed>> feeds_;
    std::bitset<kMaxChannels> access_;
    std::vector<DigitalZoom> zooms_;  // in preview pixels, for each channel
    ViewerOptions options_;

    PaneGrid* grid_ = nullptr;
    ZoomPanel* zoom_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* serverPanel_ = nullptr;
    QLabel* statePanel_ = nullptr;
    QComboBox* interval_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* password_ = nullptr;
    std::map<SplitKind, QPushButton*> splitButtons_;
    std::vector<std::pair<QPushButton*, QString>> captions_;  // each button's English caption
    QRect designShape_;
    bool fullScreen_ = false;
    bool hidden_ = false;
    bool overloaded_ = false;
    bool connecting_ = false;  // since Connect
    int lastState_ = ViewerLink::NotConnected;
    int clockRuns_ = 0;

    ProcessorLoad load_;
    QTimer clockJob_;
    QTimer captionsJob_;
    QTimer visibilityJob_;
};

}  // namespace kelvo::lightview
