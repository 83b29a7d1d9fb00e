#include "ui/playback/enhance/TFormImgEnhance.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "ui/widgets/Controls.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kSliderWidth = 220;
constexpr int kValueWidth = 32;

}  // namespace

TFormImgEnhance::TFormImgEnhance(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName("FormImgEnhance");
    setWindowTitle("Image Enhancement");
    setPalette(LightPalette());

    auto* group = Named<QGroupBox>("GroupBoxImgEnhance", "Image Enhancement");
    auto* grid = new QGridLayout(group);
    brightness_ = AddSlider(*grid, "LabelBrightness", "Brightness", "TrackBrightness", -128, 127);
    contrast_ = AddSlider(*grid, "LabelContrast", "Contrast", "TrackContrast", -128, 127);
    smooth_ = AddSlider(*grid, "LabelNoiseRemoval", "Noise Removal", "TrackNoiseRemoval", 0, 5);
    sharpness_ = AddSlider(*grid, "LabelSharpness", "Sharpness", "TrackSharpness", 0, 30);
    hue_ = AddSlider(*grid, "LabelHue", "Hue", "TrackHue", 0, 256);
    saturation_ = AddSlider(*grid, "LabelSaturation", "Saturation", "TrackSaturation", 0, 200);
    grey_ = Named<QCheckBox>("CheckBoxGrey", "Gray Scale");
    negative_ = Named<QCheckBox>("CheckBoxNegative", "Negative");
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(grey_);
    boxes->addWidget(negative_);
    boxes->addStretch();
    grid->addLayout(boxes, grid->rowCount(), 0, 1, 3);
    for (QCheckBox* box : {grey_, negative_})
        connect(box, &QCheckBox::toggled, this, &TFormImgEnhance::Notify);

    auto* reset = Named<TFlatBitBtn>("BitBtnReset", "Default Value");
    SetHint(reset, Text::DefaultValue);
    connect(reset, &QPushButton::clicked, this, [this] {
        SetValues({});
        emit Changed(Values());
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(reset, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SetValues({});
    TranslateFormCaptions(this);
}

QSlider* TFormImgEnhance::AddSlider(QGridLayout& grid, const char* label, const char* caption,
                                    const char* objectName, int least, int most) {
    auto* slider = Named<QSlider>(objectName, Qt::Horizontal);
    slider->setRange(least, most);
    slider->setMinimumWidth(kSliderWidth);
    auto* value = new QLabel;
    value->setFixedWidth(kValueWidth);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setNum(slider->value());
    connect(slider, &QSlider::valueChanged, value, qOverload<int>(&QLabel::setNum));
    connect(slider, &QSlider::valueChanged, this, &TFormImgEnhance::Notify);
    const int row = grid.rowCount();
    grid.addWidget(Named<QLabel>(label, caption), row, 0);
    grid.addWidget(slider, row, 1);
    grid.addWidget(value, row, 2);
    return slider;
}

Enhancement TFormImgEnhance::Values() const {
    return {.brightness = brightness_->value(),
            .contrast = contrast_->value(),
            .sharpness = sharpness_->value(),
            .smooth = smooth_->value(),
            .hue = hue_->value(),
            .saturation = saturation_->value(),
            .grey = grey_->isChecked(),
            .negative = negative_->isChecked()};
}

void TFormImgEnhance::SetValues(const Enhancement& values) {
    const bool wasLoading = std::exchange(isLoading_, true);
    brightness_->setValue(values.brightness);
    contrast_->setValue(values.contrast);
    smooth_->setValue(values.smooth);
    sharpness_->setValue(values.sharpness);
    hue_->setValue(values.hue);
    saturation_->setValue(values.saturation);
    grey_->setChecked(values.grey);
    negative_->setChecked(values.negative);
    isLoading_ = wasLoading;
}

void TFormImgEnhance::Notify() {
    if (!isLoading_)
        emit Changed(Values());
}

}  // namespace kelvo
