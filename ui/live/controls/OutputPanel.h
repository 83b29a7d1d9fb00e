#pragma once

#include "ui/live/controls/CameraPanel.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// A camera's alarm outputs. It shows once the camera has told their states, and a click says so when it
// has not been carried out.
class OutputPanel : public CameraPanel {
    Q_OBJECT

public:
    OutputPanel(Site& site, QWidget* parent);

private:
    struct Row {
        TFlatSpeedBtn* button;
        TLabel* label;
    };

    bool Fit() override;
    void ReadStates();
    void ShowStates(const sys_camera_set& states);
    void Switch(size_t output);

    std::vector<Row> rows_;
};

}  // namespace kelvo
