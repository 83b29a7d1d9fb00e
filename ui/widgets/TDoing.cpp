#include "ui/widgets/TDoing.h"

#include "core/foundation/Texts.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

constexpr int kMostDots = 10;
constexpr int kSideMargin = 25;
constexpr int kHeight = 75;
constexpr std::chrono::milliseconds kNoticeStep(500);

QString WithDots(const QString& text, int dots) {
    return text + ' ' + QString(dots, '.');
}

}  // namespace

TDoing::TDoing(QWidget* parent)
    : QDialog(parent), label_(Named<TLabel>("Label1", QString(), this)), noticeTimer_(new QTimer(this)) {
    setObjectName("Doing");
    setPalette(LightPalette());
    SetText(UiText(Text::Loading), UiText(Text::Busy), Mode::WithDots);
    connect(noticeTimer_, &QTimer::timeout, this, [this] {
        if (--noticeStepsLeft_ > 0)
            return Step();
        noticeTimer_->stop();
        close();
    });
}

void TDoing::SetText(const QString& text, const QString& caption, Mode mode) {
    noticeTimer_->stop();
    setWindowTitle(caption);
    text_ = text;
    mode_ = mode;
    dots_ = 1;
    label_->setText(mode == Mode::BlankUntilStep ? QString() : text);

    const QString widest = mode == Mode::ClosesOnClick ? text : WithDots(text, kMostDots);
    label_->setGeometry(kSideMargin, 0, label_->fontMetrics().horizontalAdvance(widest) + 2, kHeight);
    setFixedSize(label_->width() + 2 * kSideMargin, kHeight);
}

void TDoing::Step() {
    label_->setText(WithDots(text_, dots_));
    dots_ = dots_ % kMostDots + 1;
}

void TDoing::ShowNotice(const QString& text, const QString& caption, std::chrono::milliseconds duration) {
    SetText(text, caption, Mode::WithDots);
    Step();
    noticeStepsLeft_ = int(duration / kNoticeStep);
    noticeTimer_->start(kNoticeStep);
    KeepAboveOwnWindows(this);
    show();
}

void TDoing::mouseReleaseEvent(QMouseEvent*) {
    if (mode_ == Mode::ClosesOnClick)
        close();
}

}  // namespace kelvo
