#include "apps/quickview/QuickviewWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

#include "core/playback/export/ViewerPackage.h"

namespace kelvo::quickview {
namespace {

constexpr auto kWaitStep = std::chrono::milliseconds(500);

const lightview::Traits kTraits{
    .channels = ViewerPackageBlock::kChannels,
    .hasCloseButton = true,
    .layouts = {{SplitKind::Split1, 1},
                {SplitKind::Split4, 4},
                {SplitKind::Split9, 9},
                {SplitKind::Split16, 16},
                {SplitKind::Split36, 36}},
};

// An attempt ends when it has come up, or has failed for good.
bool EndsWait(int state) {
    return state == ViewerLink::Connected || state == ViewerLink::ConnectFailed ||
           state == ViewerLink::Rejected || state == ViewerLink::ClosedByError;
}

}  // namespace

QuickviewWindow::QuickviewWindow(const QString& program, ViewerLink& link, ViewerTexts& texts,
                                 ProcThread& pool, SoundDevices* sound, const SkinSource& skin)
    : program_(program),
      texts_(texts),
      form_(new lightview::TLiveForm(kTraits, link, texts, pool, sound, skin, this)),
      tray_(*this, "Quick View"),
      busy_(this) {
    setWindowTitle("Quick View");
    setFixedSize(form_->size());
    connect(form_, &lightview::TLiveForm::ConnectRequested, this, &QuickviewWindow::ConnectFromFile);
    connect(form_, &lightview::TLiveForm::CloseRequested, this, &QWidget::close);
    connect(form_, &lightview::TLiveForm::HiddenChanged, this, [this](bool hidden) {
        if (hidden && isMinimized())
            tray_.Minimize(false);
    });
    connect(&tray_, &Tray::Activated, this, [this] { tray_.Restore(); });
    waitStep_.setInterval(kWaitStep);
    waitStep_.callOnTimeout(this, &QuickviewWindow::FollowAttempt);
}

void QuickviewWindow::ConnectFromFile() {
    form_->Disconnect();
    const std::optional<ViewerPackageBlock> block = ReadViewerPackageBlock(program_);
    if (!block) {
        Refuse(QString("This viewer holds no connection to a recorder, or it was made for another "
                       "installation: export it again from the recorder, or put its \"%1\" beside it.")
                   .arg(QFileInfo(program_).completeBaseName() + ".dat"));
        return;
    }
    ViewerLogin login{
        .host = block->address, .port = block->port, .account = block->account, .password = block->password};
    for (int channel = 0; channel < ViewerPackageBlock::kChannels; ++channel)
        login.access[channel] = block->channels[channel];
    if (const Status status = form_->Connect(login); !status) {
        Refuse(status.Message());
        return;
    }
    busy_.SetText(texts_.Text(ViewerText::BusyConnecting), texts_.Text(ViewerText::Busy),
                  TDoing::Mode::WithDots);
    busy_.show();
    waitEnd_ = std::chrono::steady_clock::now() + kConnectWait;
    waitStep_.start();
}

void QuickviewWindow::FollowAttempt() {
    busy_.Step();
    const int state = form_->Link().ConnectionState();
    const bool cancelled = !busy_.isVisible();
    if (cancelled && !EndsWait(state)) {
        form_->Disconnect();
        form_->ShowStateText(texts_.Text(ViewerText::ConnectDelete));
    }
    if (cancelled || EndsWait(state) || std::chrono::steady_clock::now() >= waitEnd_) {
        waitStep_.stop();
        busy_.hide();
        if (const auto text = texts_.ConnectionStateText(state); text && !cancelled)
            form_->ShowStateText(*text);
    }
}

void QuickviewWindow::Refuse(const QString& reason) {
    form_->ShowStateText(texts_.Text(ViewerText::ServerClose));
    QMessageBox box(QMessageBox::Warning, texts_.Text(ViewerText::Error), reason, QMessageBox::Ok, this);
    box.setObjectName("ConnectRefusedBox");
    emit ConnectRefused(reason);
    box.exec();
}

void QuickviewWindow::closeEvent(QCloseEvent* event) {
    waitStep_.stop();
    busy_.hide();
    form_->Disconnect();
    event->accept();
}

void QuickviewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && form_->IsFullScreen())
        form_->SetFullScreen(false);
    else
        QWidget::keyPressEvent(event);
}

}  // namespace kelvo::quickview
