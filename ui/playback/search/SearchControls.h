#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "core/playback/search/MotionDecider.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {

// What a search looks for, how finely, and how often it shows a picture.
class SearchControls : public QGroupBox {
    Q_OBJECT

public:
    explicit SearchControls(const Features& features, QWidget* parent = nullptr);

    void ResetBars();
    // What may be changed: what is sought, how finely, and how often a picture is shown.
    void Allow(bool changeOfMode, bool changeOfDetails, bool changeOfRefresh);

    bool SeeksAlarms() const { return alarms_->isChecked(); }
    DetectType Type() const { return DetectType(type_->currentData().toInt()); }
    // The drawn shapes with the sensitivity and the interval chosen here.
    detect_info Completed(detect_info shapes) const;
    std::chrono::milliseconds RefreshInterval() const;

signals:
    void ModeChanged();
    void RefreshIntervalChanged();
    void AllClicked();
    void ClearClicked();

private:
    void LayOut(const Features& features);
    void ShowBarValues();

    const MotionDecider& decider_;
    const bool showsMilliseconds_;

    QRadioButton* const motion_ = Named<QRadioButton>("RadioButton1", "Motion Search");
    QRadioButton* const alarms_ = Named<QRadioButton>("RadioButton3", "Alarm Search");
    QComboBox* const type_ = Named<QComboBox>("ComboBoxDetect");
    QSlider* const sensitivity_ = Named<QSlider>("SensitiveBar", Qt::Horizontal);
    TStaticText* const sensitivityText_ = Named<TStaticText>("SensitiveText");
    QSpinBox* const interval_ = Named<QSpinBox>("EditInterval");
    QSlider* const frequency_ = Named<QSlider>("FrequencyBar", Qt::Horizontal);
    TFlatBitBtn* const all_ = Named<TFlatBitBtn>("BtnAll", "All");
    TFlatBitBtn* const clear_ = Named<TFlatBitBtn>("BtnClear", "Clear");
};

}  // namespace kelvo
