#include "apps/QuickviewX/QuickviewX.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/platform/Folders.h"
#include "core/remote/light/RemoteViewerLink.h"
#include "core/video/sound/SystemSoundDevices.h"
#include "ui/lightview/TLiveForm.h"

namespace kelvo::quickviewx {
namespace {

const lightview::Traits kTraits{
    .channels = kMaxChannels,
    .hasLoginFields = true,
    .singlePictureButtons = true,
    .layoutOnConnect = SplitKind::Split4,
    .layouts = {{SplitKind::Split1, 1},
                {SplitKind::Split4, 4},
                {SplitKind::Split9, 9},
                {SplitKind::Split16, 16},
                {SplitKind::Split36, 36}},
};

QString LanguageFile(int lang) {
    switch (lang) {
        case 1:
            return "Quickview_TC.ini";
        case 2:
            return "Quickview_SC.ini";
        default:
            return "Quickview_EN.ini";
    }
}

}  // namespace

struct QuickviewX::Parts {
    explicit Parts(const QString& folder)
        : folder(folder),
          skin(LoadViewerSkinSource(folder)),
          link(VORN_NET::LoginKind::BrowserViewer, "QuickviewX"),
          form(kTraits, link, texts, pool, &sound, skin) {}

    const QString folder;
    const SkinSource skin;
    QString address;
    int port = kDefaultPort;
    int language = 0;
    ViewerTexts texts;
    ProcThread pool;
    SystemSoundDevices sound;
    VORN_NET::RemoteViewerLink link;
    lightview::TLiveForm form;
};

QuickviewX::QuickviewX(const QString& folder, QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>(folder)) {
    setObjectName("QuickviewX");
    setWindowIcon(QPixmap::fromImage(parts_->skin.Picture("Program.png")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(&parts_->form);
    parts_->form.setParent(this);
    SetLanguage(0);
    connect(&parts_->form, &lightview::TLiveForm::ConnectRequested, this, &QuickviewX::Connect);
    PaneGrid& grid = parts_->form.Grid();
    for (int channel = 0; channel < grid.ChannelCount(); ++channel)
        grid.Pane(channel).installEventFilter(this);
}

QuickviewX::~QuickviewX() {
    emit OnDestroy();
    // The form goes before what it is built on.
    parts_->form.setParent(nullptr);
}

void QuickviewX::SetConnectInfo(const QString& ip, int port) {
    parts_->address = ip;
    parts_->port = port;
    parts_->form.ShowServer(ip.isEmpty() ? "----" : QString("%1:%2").arg(ip).arg(port));
}

void QuickviewX::SetLanguage(int lang) {
    parts_->language = lang;
    parts_->texts.Load(ViewerLanguage::Load(FindResources(parts_->folder, LanguageFile(lang)).value(0)));
    parts_->form.Retranslate();
}

QString QuickviewX::Address() const {
    return parts_->address;
}

int QuickviewX::Port() const {
    return parts_->port;
}

int QuickviewX::Language() const {
    return parts_->language;
}

QWidget& QuickviewX::Form() const {
    return parts_->form;
}

void QuickviewX::Connect() {
    lightview::TLiveForm& form = parts_->form;
    const ViewerLogin login{.host = parts_->address,
                            .port = parts_->port,
                            .account = form.Account(),
                            .password = form.Password(),
                            .access = std::bitset<kMaxChannels>().set()};
    if (const Status status = form.Connect(login); !status) {
        form.ShowStateText(parts_->texts.Text(ViewerText::FailConnectServer));
        QMessageBox::warning(this, parts_->texts.Text(ViewerText::Error), status.Message());
    }
}

void QuickviewX::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        isActiveWindow() ? emit OnActivate() : emit OnDeactivate();
    QWidget::changeEvent(event);
}

void QuickviewX::showEvent(QShowEvent* event) {
    if (!std::exchange(created_, true))
        emit OnCreate();
    QWidget::showEvent(event);
}

void QuickviewX::keyPressEvent(QKeyEvent* event) {
    if (event->text().isEmpty())
        return QWidget::keyPressEvent(event);
    quint16 key = event->text().front().unicode();
    emit OnKeyPress(&key);
    if ((key & 0xFF) == 0)
        return event->accept();
    if (key != event->text().front().unicode()) {
        const QString changed(QChar(key & 0xFF));
        QKeyEvent replaced(event->type(), 0, event->modifiers(), changed, event->isAutoRepeat());
        return QWidget::keyPressEvent(&replaced);
    }
    QWidget::keyPressEvent(event);
}

void QuickviewX::mouseReleaseEvent(QMouseEvent* event) {
    emit OnClick();
    QWidget::mouseReleaseEvent(event);
}

void QuickviewX::mouseDoubleClickEvent(QMouseEvent* event) {
    emit OnDblClick();
    QWidget::mouseDoubleClickEvent(event);
}

bool QuickviewX::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        emit OnClick();
    else if (event->type() == QEvent::MouseButtonDblClick)
        emit OnDblClick();
    return QWidget::eventFilter(watched, event);
}

void QuickviewX::paintEvent(QPaintEvent* event) {
    emit OnPaint();
    QWidget::paintEvent(event);
}

}  // namespace kelvo::quickviewx
