#include "ui/emap/designer/TMapCamSet.h"

#include <QFormLayout>

#include "ui/emap/canvas/IconPictures.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QSize kSize{360, 138};

QString TwoDigits(int number) {
    return QString::number(number).rightJustified(2, '0');
}

}  // namespace

int SensorInputCount(Site& site, int channel) {
    const bool exists = channel >= 0 && channel < site.ChannelCount();
    return exists ? std::clamp(site.Live().Camera(channel).GetInputCount(), 0, PlacedIcon::kMaxInputs) : 0;
}

// The warning does not wait for its answer: what it stands above may close under it, and with it the
// list whose choice called for it.
bool CheckCameraFree(QWidget* parent, const MapTree& tree, MapId map, int channel) {
    if (!tree.IsCameraPlaced(map, channel))
        return true;
    PostWarning(
        parent, UiText(Text::Warning),
        UiText(Text::MapChoiceCh) + QString::number(channel + 1) + UiText(Text::ChannelAlreadySelected),
        Qt::ApplicationModal);
    return false;
}

TMapCamSet::TMapCamSet(Site& site, const MapTree& tree, MapId map, const PlacedIcon& icon, QWidget* parent)
    : QDialog(parent),
      site_(site),
      tree_(tree),
      map_(map),
      icon_(icon),
      detail_(Named<QComboBox>(icon.IsCamera() ? "CamDirSelect" : "CamIOSelect")) {
    setObjectName("MapCamSet");
    setWindowTitle("Camera Setting");
    setMinimumSize(kSize);
    auto* channels = Named<QComboBox>("CamCHSelect");
    TFlatBitBtn* ok = MakeButton("CamSetOk", "OK", Text::Ok);
    ok->setDefault(true);
    auto* form = new QFormLayout(this);
    form->addRow(Named<TLabel>("SelectCamera_Label", "Select Camera"), channels);
    form->addRow(icon.IsCamera() ? Named<TLabel>("SelectDirection_Label", "Select Direction")
                                 : Named<TLabel>("SelectOutput_Label", "Select Alarm In No."),
                 detail_);
    form->addRow(new ButtonBay({ok}));
    form->setAlignment(ok->parentWidget(), Qt::AlignRight);
    TranslateFormCaptions(this);

    for (int channel = 0; channel < site.ChannelCount(); ++channel) {
        channels->addItem(UiText(Text::MapChoiceCh) + ':' + TwoDigits(channel + 1));
        if (!icon_.IsPlaced() && !(icon.IsCamera() && tree.IsCameraPlaced(map, channel)))
            icon_.channel = channel;
    }
    channels->setCurrentIndex(icon_.channel);
    if (icon.IsCamera()) {
        detail_->addItems(DirectionNames());
        detail_->setCurrentIndex(int(icon.kind));
    } else {
        ListInputs();
    }

    connect(channels, &QComboBox::currentIndexChanged, this, &TMapCamSet::ChooseChannel);
    connect(detail_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (icon_.IsCamera())
            icon_.kind = IconKind(index);
        else
            icon_.input = std::max(index, 0);
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TMapCamSet::ChooseChannel(int channel) {
    icon_.channel = PlacedIcon::kNoChannel;
    if (icon_.IsCamera() && !CheckCameraFree(this, tree_, map_, channel))
        return;
    icon_.channel = channel;
    if (!icon_.IsCamera())
        ListInputs();
}

void TMapCamSet::ListInputs() {
    detail_->clear();
    for (int input = 0; input < SensorInputCount(site_, icon_.channel); ++input)
        detail_->addItem("DI " + TwoDigits(input + 1));
    detail_->setEnabled(detail_->count() > 0);
}

}  // namespace kelvo
