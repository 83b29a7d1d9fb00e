#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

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
    // A simulation locks the edits. It runs no detector, so the counts stay at zero.
    void SetSimulating(bool on);
    void ShowCounts();

    CViewer& preview_;
    const DetectionTools& tools_;
    detect_info* record_ = nullptr;
    std::optional<ShapeEditor> shapes_;
    bool isSimulating_ = false;
    bool hasSimulated_ = false;  // the counts show before the first simulation and during one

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
