#include "ui/setup/camera/pages/GeneralPage.h"

#include "ui/setup/camera/FieldControls.h"
#include "ui/setup/camera/Ticker.h"
#include "ui/setup/camera/pages/ConnectionGroup.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

using Camera = sys_camera_set;

const QStringList kPreSeconds = {"1", "2", "3", "5", "7", "10"};
const QStringList kPostSeconds = kPreSeconds + QStringList{"15", "20", "30", "45", "60"};

QString RateText(double rate) {
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(rate, 'f', 2);
}

}  // namespace

GeneralPage::GeneralPage(CameraEditSession& session, const CameraTools& tools)
    : session_(session), tools_(tools), preview_(new ChannelPreview(session, tools)) {
    auto* options = new QGridLayout;
    options->addWidget(InformationGroup(), 0, 0, 1, 2);
    options->addWidget(DisplayGroup(), 1, 0);
    options->addWidget(AlarmRecordingGroup(), 1, 1);
    options->addWidget(AudioGroup(), 2, 0);
    options->addWidget(SecurityGroup(), 2, 1);

    QVBoxLayout* right = ColumnOf({new ConnectionGroup(session)});
    right->insertLayout(1, options);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(ColumnOf({PreviewGroup(), VideoGroup(), AdvancedGroup()}));
    columns->addLayout(right, 1);
}

void GeneralPage::DisableWhileAttached(QWidget* control) {
    EnableWhile(session_, {control}, [this](const Camera&) { return !session_.IsAttached(); });
}

QGroupBox* GeneralPage::PreviewGroup() {
    auto* perSecond = Named<TStaticText>("KBytePerSecond");
    auto* perHour = Named<TStaticText>("MBytePerHour");
    const auto showRate = [=, this] {
        const bool isEnabled = session_.Values().camera.EnableCam;
        const double kilobytes =
            isEnabled ? session_.GetSite().Live().BytesPerSecond(session_.Channel()) / 1024 : 0;
        perSecond->setText(RateText(kilobytes));
        perHour->setText(RateText(kilobytes * 3600 / 1024));
    };
    new Ticker(this, 1s, showRate);
    connect(&session_, &CameraEditSession::Reloaded, this, showRate);

    auto* rates = new QWidget;
    auto* row = new QHBoxLayout(rates);
    row->setContentsMargins({});
    for (const auto& [value, unit] : {std::pair(perSecond, "KByte/Sec"), std::pair(perHour, "MByte/Hour")}) {
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(value, 1);
        row->addWidget(new TLabel(unit));
    }
    return GroupOf("Preview", {preview_, rates});
}

QGroupBox* GeneralPage::VideoGroup() {
    const auto list = [this](const char* name, int Camera::*field, QStringList CameraCapabilities::*offered,
                             Choices (*choices)(const QStringList&)) {
        QComboBox* box =
            FieldList(session_, name, field, [=, this] { return choices(session_.Capabilities().*offered); });
        EnableWhile(session_, {box}, [box](const Camera&) { return box->count() > 0; });
        return box;
    };
    using Offer = CameraCapabilities;
    return FormOf(
        "Image",
        {{"Resolution", list("Resolution", &Camera::Resolution, &Offer::resolutions, Positions)},
         {"Quality", list("Quality", &Camera::CompressionR, &Offer::qualities, Positions)},
         {"Video Format", list("VideoFormat", &Camera::VideoFormat, &Offer::videoFormats, Positions)},
         {"Frame Rate", list("FrameRate", &Camera::FrameRate, &Offer::frameRates, Numbers)}});
}

QGroupBox* GeneralPage::InformationGroup() {
    TFlatBitBtn* toAll = ActionButton("BitBtnAllShow", "Apply to All", [this] {
        const auto texts = [](auto& camera) {
            return std::tie(camera.ShowTag, camera.ShowTime, camera.ShowDate);
        };
        const Camera source = session_.Values().camera;
        session_.EditEveryChannel([&](ChannelSettings& values) { texts(values.camera) = texts(source); });
    });
    return GroupOf("Information",
                   {FieldBox(session_, "ShowTag", "Show Tag", &Camera::ShowTag),
                    FieldBox(session_, "ShowDate", "Show Date", &Camera::ShowDate),
                    FieldBox(session_, "ShowTime", "Show Time", &Camera::ShowTime), WithCaption(toAll)},
                   Qt::Horizontal);
}

QGroupBox* GeneralPage::DisplayGroup() {
    QCheckBox* keyFrames =
        FieldBox(session_, "PlayIFrameOnly", "Display I frame only", &Camera::PlayIFrameOnly);
    DisableWhileAttached(keyFrames);
    return GroupOf("Display", {keyFrames, FieldBox(session_, "OriginalSize", "Disable Digital Zoom",
                                                   &Camera::OriginalSize)});
}

QGroupBox* GeneralPage::AudioGroup() {
    QGroupBox* group = GroupOf("Audio", {FieldBox(session_, "RecAudio", "Enable Audio", &Camera::RecAudio)});
    DisableWhileAttached(group);
    return group;
}

QGroupBox* GeneralPage::SecurityGroup() {
    QGroupBox* group = GroupOf("Security", {FieldBox(session_, "HideCam", "Hide Camera", &Camera::HideCam)});
    if (session_.GetSite().GetFeatures().cameraHiding)
        DisableWhileAttached(group);
    else
        group->setEnabled(false);
    return group;
}

QGroupBox* GeneralPage::AlarmRecordingGroup() {
    QWidget* times =
        RowOf({new TLabel("Pre/Post"), FieldList(session_, "PreRec", &Camera::PreRec, Numbers(kPreSeconds)),
               new TLabel("/"), FieldList(session_, "PostRec", &Camera::PostRec, Numbers(kPostSeconds)),
               new TLabel("sec")});
    EnableWhile(session_, {times}, &Camera::AlarmRec);
    QGroupBox* group = GroupOf("Pre && Post Alarm Recording",
                               {FieldBox(session_, "AlarmRec", "Alarm Recording", &Camera::AlarmRec), times});
    DisableWhileAttached(group);
    return group;
}

QGroupBox* GeneralPage::AdvancedGroup() {
    TFlatBitBtn* button = ActionButton("BitBtnAdvSetup", "Advanced", [this] {
        tools_.editOverlay(window());
        preview_->FollowLivePane();
    });
    QGroupBox* group = GroupOf("Advanced Setup", {WithCaption(button)});
    if (!tools_.editOverlay)
        group->hide();
    return group;
}

}  // namespace kelvo
