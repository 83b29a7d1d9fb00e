#pragma once

#include <QPointer>

#include "ui/live/controls/CameraPanel.h"
#include "ui/widgets/Controls.h"

class QMessageBox;

namespace kelvo {

// A camera's alarm outputs. It shows once the camera has told their states, and only what has been
// confirmed: an output whose switch went out without an answer reads "?". A click that is not carried
// out says so, in one box that the next such word takes over.
class OutputPanel : public CameraPanel {
    Q_OBJECT

public:
    OutputPanel(Site& site, QWidget* parent);

private:
    struct Row {
        TFlatSpeedBtn* button;
        TLabel* label;
    };
    struct Known {
        sys_camera_set states;
        OutputSet unknown;
    };

    bool Fit() override;
    void ReadStates();
    void ShowStates(const Known& known);
    void Switch(size_t output);
    // `unknown`: the outputs whose state is not known once the click has ended.
    void Tell(size_t output, const OutputOutcome& outcome, const OutputSet& unknown);
    void Say(const QString& text);

    std::vector<Row> rows_;
    QPointer<QMessageBox> box_;
};

}  // namespace kelvo
