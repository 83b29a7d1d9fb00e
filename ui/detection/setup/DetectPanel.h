#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "ui/detection/DetectionTools.h"
#include "ui/detection/model/ShapeEditor.h"
#include "ui/viewer/CViewer.h"
#include "ui/widgets/TDoing.h"

namespace kelvo {

// Edits one detection in place: its parameters here, its shapes on the preview.
class DetectPanel : public QWidget {
    Q_OBJECT

public:
    // The preview has the size of the reference grid.
    DetectPanel(CViewer& preview, const DetectionTools& tools);

    ~DetectPanel() override { EndTrial(); }

    // Null: nothing to edit. The record must last until the next call.
    void LoadDetectPanel(detect_info* record);

signals:
    // While it is on, the record must stay loaded and unchanged.
    void SimulatingChanged(bool on);

private:
    QGroupBox* BuildParameters();
    QGroupBox* BuildAreas();
    QLayout* BuildSimulation();
    // A slot that runs a function of the ShapeEditor, and shows the result.
    auto ShapeSlot(auto edit);
    void ApplyDetectAbilities();
    // A simulation locks the edits, and tries the record on the channel's live picture.
    void SetSimulating(bool on);
    void StartTrial();
    void EndTrial();
    // Counts, or blinks "EVENT" while the detection fires and a moment after it began.
    void ShowTrialResult();
    void ShowCounts();

    CViewer& preview_;
    const DetectionTools& tools_;
    detect_info* record_ = nullptr;
    std::optional<ShapeEditor> shapes_;
    bool isSimulating_ = false;
    bool hasSimulated_ = false;  // the counts show before the first simulation and during one

    // While it lasts, the live picture runs only the tried detection, and its events go nowhere else.
    struct Trial {
        std::shared_ptr<VornFilterObj> filter;
        DetectionMap ownDetections;
        DetectionMap tried;
        VornFilterObj::FrameCallback ownEvents;
        bool isFiring = false;
        std::optional<std::chrono::steady_clock::time_point> firedAt;
        int countIn = 0;
        int countOut = 0;
    };
    std::optional<Trial> trial_;
    QTimer flash_;

    QCheckBox* enable_;
    QSlider* sensitivity_;
    QSpinBox* interval_;
    QWidgetList sensitivityRow_;
    QWidgetList intervalRow_;
    QRadioButton* areaMode_;
    QRadioButton* sizeMode_;
    QPushButton* selectAll_;
    QPushButton* clear_;
    QPushButton* clearSize_;
    QPushButton* reset_;
    QPushButton* simulate_;
    QLabel* counts_;
    TDoing* busy_;
};

}  // namespace kelvo
