#include "ui/setup/camera/TCameraSet.h"

#include <QDialog>

#include "ui/setup/camera/ChannelPicker.h"
#include "ui/setup/camera/FieldControls.h"
#include "ui/setup/camera/pages/AreaPage.h"
#include "ui/setup/camera/pages/GeneralPage.h"
#include "ui/setup/camera/pages/IoPage.h"
#include "ui/setup/camera/pages/PicturePages.h"
#include "ui/setup/camera/pages/PtzPage.h"
#include "ui/setup/camera/pages/SchedulePage.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/TDoing.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr auto kNoticeTime = std::chrono::seconds(3);
// A save that is over within this is not announced.
constexpr auto kQuickSave = std::chrono::milliseconds(300);
// Longer than any save lasts: its end closes the box before.
constexpr auto kLongestSave = std::chrono::minutes(2);
constexpr int kNumberPixels = 28;

constexpr NamedHint kHints[] = {
    {"BitBtnWeb", Text::LinkWebSite},
    {"BitBtnReConnect", Text::Reconnect},
    {"BitBtnAllShow", Text::ApplyToAllChannel},
    {"BitBtnAdvSetup", Text::AdvancedSetup},
    {"BitBtn55", Text::DefaultValue},
    {"BitBtnNormal", Text::NormalRecord},
    {"BitBtnMotion", Text::MotionRecord},
    {"BitBtnNone", Text::NoneRecord},
    {"BitBtnToAll", Text::ApplyToAllChannel},
    {"BitBtnEvent", Text::SensorRecord},
    {"BitBtnMotionAndEvent", Text::SensorMotionRecord},
    {"CertainBitBtnAdd", Text::Add},
    {"CertainBitBtnDel", Text::Delete},
    {"BitBtnEnable", Text::EnableAll},
    {"BitBtnDisable", Text::DisableAll},
    {"BtnEnableAllMask", Text::EnableAll},
    {"BtnDisableAllMask", Text::DisableAll},
    {"BitBtnUL", Text::UpperLeft},
    {"BitBtnUR", Text::UpperRight},
    {"BitBtnDL", Text::LowerLeft},
    {"BitBtnDR", Text::LowerRight},
    {"BitBtnUp", Text::Up},
    {"BitBtnDown", Text::Down},
    {"BitBtnLeft", Text::Left},
    {"BitBtnRight", Text::Right},
    {"BitBtnStop", Text::Home},
    {"BitBtnZi", Text::ZoomIn},
    {"BitBtnZo", Text::ZoomOut},
    {"BitBtnFi", Text::FocusIn},
    {"BitBtnFo", Text::FocusOut},
    {"BitBtnIRISl", Text::IrisLarge},
    {"BitBtnIRISs", Text::IrisSmall},
    {"BitBtnAScan", Text::AutoScan},
    {"BitBtnSScan", Text::StopScan},
    {"BitBtnATour", Text::AutoTour},
    {"BitBtnSTour", Text::StopTour},
    {"BitBtnPreset", Text::PresetSetup},
    {"BitBtnRemove", Text::Remove},
    {"BitBtnAPatrol", Text::AutoPatrol},
    {"BitBtnSPatrol", Text::StopPatrol},
    {"CCD_DefBitBtn", Text::DefaultValue},
    {"BtnMotionMsgToAll", Text::ApplyToAllChannel},
    {"OriginalSize", Text::ShowOriginalSize},
    {"BtnTCEdit", Text::PtzCustomCommands},
};

}  // namespace

TCameraSet::TCameraSet(Site& site, CameraTools tools, QWidget* parent)
    : SetupPage("CameraSet", "Image_CameraSet", parent),
      tools_(std::move(tools)),
      session_(site),
      tabs_(Named<QTabWidget>("CameraSetupPage")),
      saving_(new TDoing(this)) {
    setWindowTitle("Camera Setup");
    auto* columns = new QHBoxLayout(MainGroupBox());
    columns->setContentsMargins(8, 4, 4, 0);
    columns->addWidget(BuildChannelColumn());
    columns->addWidget(tabs_, 1);
    SkipHiddenTabsByKeys(tabs_);
    tabs_->setCornerWidget(FieldBox(session_, "EnableChannel", "Enable Channel", &sys_camera_set::EnableCam));
    AddPages();
    TranslateFormCaptions(this);
    SetTranslatedHints(this, kHints);

    connect(&session_, &CameraEditSession::ReplacedByRemote, this,
            [this] { NoticeRemoteChange(Text::CameraSetChangedByRemote, kNoticeTime); });
    savingDelay_.setSingleShot(true);
    savingDelay_.setInterval(kQuickSave);
    // Low in the window, clear of the "Wait For Server Response" box in the middle of the screen.
    connect(&savingDelay_, &QTimer::timeout, saving_, [this] {
        saving_->ShowNotice(UiText(Text::Saving), UiText(Text::Busy), kLongestSave);
        saving_->move(mapToGlobal(QPoint((width() - saving_->width()) / 2, height() * 2 / 3)));
    });
}

QWidget* TCameraSet::BuildChannelColumn() {
    auto* number = Named<TStaticText>("ChannelLabel");
    QFont large = number->font();
    large.setPixelSize(kNumberPixels);
    number->setFont(large);

    auto* buttons = new ChannelPicker(session_.ChannelCount());
    connect(buttons, &ChannelPicker::Chosen, this, [this](int channel) {
        FinishTyping();
        session_.Select(channel);
    });
    connect(&session_, &CameraEditSession::Reloaded, this, [=, this] {
        number->setNum(session_.Channel() + 1);
        buttons->Show(session_.ChannelCount(), session_.Channel());
    });

    auto* column = new QWidget;
    column->setLayout(ColumnOf({new TLabel("CHANNEL"), number, buttons}));
    column->layout()->setContentsMargins({});
    return column;
}

void TCameraSet::AddPages() {
    const auto ownCamera = [this] { return !session_.IsAttached() || !session_.Values().camera.EnableCam; };
    const auto plainCamera = [=, this] { return ownCamera() && !session_.Camera().SupportsDVR(); };
    const auto masks = [=, this] { return ownCamera() && session_.GetSite().GetFeatures().maskSetup; };
    // No camera takes these settings; they only travel with the rest.
    const auto never = [] { return false; };

    AddPage("General", "General", new GeneralPage(session_, tools_), [] { return true; });
    AddPage("Schedual", "Schedule", new SchedulePage(session_), ownCamera);
    AddPage("ColorAndMotion", "Motion", MotionPage(session_, tools_), plainCamera);
    AddPage("TabSheetMask", "Mask", MaskPage(session_, tools_), masks);
    AddPage("Pan_Tilt", "Pan/Tilt", new PtzPage(session_, tools_), plainCamera);
    AddPage("GPIO", "I/O", new IoPage(session_, tools_), ownCamera);
    AddPage("Image", "Image", ImagePage(session_, tools_), never);
    AddPage("CCD", "CCD", CcdPage(session_, tools_), never);
}

void TCameraSet::AddPage(const char* name, const QString& caption, QWidget* page,
                         const std::function<bool()>& isOffered) {
    page->setObjectName(name);
    const int tab = tabs_->addTab(page, caption);
    Follow(session_, page, [=, this](const sys_camera_set& camera) {
        page->setEnabled(camera.EnableCam);
        if (!isOffered() && tabs_->currentIndex() == tab)
            tabs_->setCurrentIndex(0);
        if (tabs_->isTabVisible(tab) != isOffered())
            tabs_->setTabVisible(tab, isOffered());
    });
}

void TCameraSet::Load(Done done) {
    tabs_->setCurrentIndex(0);
    session_.Open(std::move(done));
}

bool TCameraSet::IsModified() const {
    FinishTyping();
    return session_.IsModified();
}

// The set-up bar tells how the save ended; this window, that it is under way.
void TCameraSet::Save(Done done) {
    FinishTyping();
    savingDelay_.start();
    session_.Save([this, done = std::move(done)](const Status& saved) {
        savingDelay_.stop();
        saving_->close();
        done(saved);
    });
}

// The dialogs are hidden, not closed: closing would ask questions and report on the link.
void TCameraSet::Revert() {
    for (QDialog* dialog : findChildren<QDialog*>())
        dialog->hide();
    session_.Close();
}

}  // namespace kelvo
