#include "ui/setup/camera/pages/PicturePages.h"

#include <QSlider>

#include "ui/setup/camera/FieldControls.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

using Camera = sys_camera_set;

constexpr int kHighestLevel = 32;
constexpr int kDefaultLevel = 16;
constexpr int kAbsentLevel = 33;

constexpr struct Level {
    const char* caption;
    int Camera::*field;
    bool isColour;
} kLevels[] = {
    {"Brightness", &Camera::Brightness, false},
    {"Contrast", &Camera::Contrast, false},
    {"Saturation", &Camera::Saturation, true},
    {"Hue", &Camera::Hue, true},
};

constexpr struct CcdOption {
    const char* caption;
    int Camera::*field;
    bool byDefault;
} kCcdOptions[] = {
    {"Auto Electronic Shutter", &Camera::AutoShutter, true},
    {"Back Light Compensation", &Camera::BackLight, false},
    {"Automatic Gain Control", &Camera::AutoGain, false},
    {"Flickerless", &Camera::Flickerless, false},
};

bool LacksColourControls(const Camera& camera) {
    return camera.Saturation == kAbsentLevel && camera.Hue == kAbsentLevel;
}

void SetDefaultLevels(ChannelSettings& values) {
    const bool lacksColour = LacksColourControls(values.camera);
    for (const Level& level : kLevels) {
        if (!level.isColour || !lacksColour)
            values.camera.*level.field = kDefaultLevel;
    }
}

void SetDefaultOptions(ChannelSettings& values) {
    if (!LacksColourControls(values.camera))
        return;
    for (const CcdOption& option : kCcdOptions)
        values.camera.*option.field = option.byDefault;
}

QWidget* LevelBar(CameraEditSession& session, const Level& level) {
    auto* bar = Named<QSlider>(level.caption, Qt::Horizontal);
    auto* number = new TStaticText;
    bar->setMaximum(kHighestLevel);
    QObject::connect(bar, &QSlider::actionTriggered, &session,
                     [&, bar] { session.Set<int>(level.field, bar->sliderPosition()); });

    QWidget* row = RowOf({bar, number});
    const auto isPresent = [&level](const Camera& camera) {
        return !level.isColour || !LacksColourControls(camera);
    };
    ShowWhile(session, {number}, isPresent);
    EnableWhile(session, {row},
                [=, &session](const Camera& camera) { return session.IsCameraRead() && isPresent(camera); });
    Follow(session, bar, [=](const Camera& camera) {
        bar->setValue(camera.*level.field);
        number->setNum(bar->value());
    });
    return row;
}

QWidget* OptionBox(CameraEditSession& session, const CcdOption& option) {
    auto* box = Named<QCheckBox>(option.caption, option.caption);
    QObject::connect(box, &QCheckBox::clicked, &session,
                     [&](bool on) { session.Set<int>(option.field, on); });
    Follow(session, box, [&, box](const Camera& camera) { box->setChecked(camera.*option.field != 0); });
    return box;
}

QWidget* BesidePreview(CameraEditSession& session, const CameraTools& tools, QWidget* controls) {
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(ColumnOf({GroupOf("Preview", {new ChannelPreview(session, tools)})}));
    columns->addLayout(ColumnOf({controls}), 1);
    return page;
}

}  // namespace

QWidget* ImagePage(CameraEditSession& session, const CameraTools& tools) {
    FormRows rows;
    for (const Level& level : kLevels)
        rows.emplace_back(level.caption, LevelBar(session, level));
    rows.emplace_back(
        "", WithCaption(ActionButton("BitBtn55", "Default Value", [&] { session.Edit(SetDefaultLevels); })));
    return BesidePreview(session, tools, FormOf("Image", rows));
}

QWidget* CcdPage(CameraEditSession& session, const CameraTools& tools) {
    QWidgetList controls;
    for (const CcdOption& option : kCcdOptions)
        controls << OptionBox(session, option);
    controls << WithCaption(
        ActionButton("CCD_DefBitBtn", "Default Value", [&] { session.Edit(SetDefaultOptions); }));
    return BesidePreview(session, tools, GroupOf("CCD", controls));
}

}  // namespace kelvo
