#pragma once

#include <QComboBox>

#include "core/cards/CameraCards.h"
#include "core/site/Site.h"
#include "ui/cards/TFormPlayer.h"

namespace kelvo {

// The recorder's card player: the recordings on a channel's camera, fetched when they are chosen.
class CameraCardPlayer : public TFormPlayer {
    Q_OBJECT

public:
    CameraCardPlayer(Site& site, CameraCards& cards, SoundDevices& sound, QWidget* parent = nullptr);

    // Shows the window, modal, with this channel's recordings.
    void ShowChannel(int channel);

protected:
    void Open(const CardRecording& recording) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ListChannel();
    void StartLoading();
    void LogSave(const QString& source, const QString& copy);

    Site& site_;
    CameraCards& cards_;
    QComboBox* const channels_;
    BackgroundWork camera_;
};

}  // namespace kelvo
