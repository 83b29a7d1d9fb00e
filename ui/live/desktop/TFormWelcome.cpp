#include "ui/live/desktop/TFormWelcome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWindow>

#include "core/foundation/Product.h"
#include "ui/viewer/CMultiMonitor.h"
#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

constexpr int kExposeWaitMs = 300;

}  // namespace

TFormWelcome::TFormWelcome(int maximum, int step)
    : QWidget(nullptr, Qt::SplashScreen),
      step_(step),
      status_(Named<TLabel>("Label1", "Welcome ........", this)),
      progress_(Named<QProgressBar>("ProgressBar1", this)) {
    setObjectName("FormWelcome");
    setWindowTitle("Welcome");
    setPalette(DarkPalette());
    setFixedSize(520, 300);
    Named<TImage>("Image_Welcome", this);

    auto* version = Named<TLabel>("Label2", "ver. " + ProductVersion().section('.', 0, 2), this);
    auto* beta = Named<TLabel>("Label3", "beta", this);
    for (TLabel* label : {version, beta}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    beta->setGeometry(394, 216, 90, 18);
    version->setGeometry(394, 234, 90, 20);
    status_->setGeometry(36, 234, 356, 20);
    progress_->setGeometry(36, 260, 448, 4);
    progress_->setRange(0, maximum);
    progress_->setValue(0);
    progress_->setTextVisible(false);
}

void TFormWelcome::Present() {
    const CMultiMonitor monitors;
    move(0, 0);
    monitors.MoveWindowToCursorMonitor(*this);
    monitors.CenterWindowOnMonitor(*this);
    show();
    for (const QDeadlineTimer deadline(kExposeWaitMs);
         !windowHandle()->isExposed() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers, kExposeWaitMs);
}

void TFormWelcome::ShowStatus(const QString& text) {
    status_->setText(text);
    repaint();
}

void TFormWelcome::Step(const QString& text, int steps) {
    progress_->setValue(std::min(progress_->value() + steps * step_, progress_->maximum()));
    ShowStatus(text);
}

void TFormWelcome::Finish(const QString& text) {
    progress_->setValue(progress_->maximum());
    ShowStatus(text);
}

}  // namespace kelvo
