#pragma once

#include <QComboBox>

#include "core/optolink/PtzProtocols.h"
#include "ui/live/controls/CameraPanel.h"

namespace kelvo {

// Pan, tilt and lens, with presets, custom actions and speed, as far as the camera's protocol has them.
class PtzPanel : public CameraPanel {
    Q_OBJECT

public:
    PtzPanel(Site& site, QWidget* parent);

    // For the mouse over the channel's pane. Nothing happens while the panel is hidden.
    void Zoom(bool in);
    void CentreOn(const PaneClick& click);
    // The head's settings and presets as the channel's settings hold them now, as after the answer of the
    // panel's read has come late.
    void ShowStoredHead();

private:
    bool Fit() override;
    void Leave() override { StopMove(); }

    void AddArrows();
    void AddLensButtons();
    void AddPatrolButtons();
    void AddLists();
    void FitButtons(const PtzProtocol& protocol);
    void ShowLists(int speed, const PresetNames& presets);
    void SwitchList();

    void Send(PtzOperation operation);
    void SendNumber(PtzOperation operation, int number);
    void StartMove(QAbstractButton& arrow, PtzOperation operation);
    void StopMove();

    std::vector<std::pair<QWidget*, bool PtzProtocol::*>> lensButtons_;
    TFlatSpeedBtn* const autoButton_;
    TFlatSpeedBtn* const stopButton_;
    TFlatSpeedBtn* const switchList_;
    QComboBox* const presets_;
    QComboBox* const customActions_;
    QComboBox* const speed_;
    bool patrols_ = false;  // else it scans
    bool continuous_ = false;
    uint64_t move_ = 0;  // the head's taking that the arrow held down made
};

}  // namespace kelvo
