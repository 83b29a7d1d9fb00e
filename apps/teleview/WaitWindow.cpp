#include "apps/teleview/WaitWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "ui/widgets/Translation.h"

namespace kelvo::teleview {
namespace {

constexpr QSize kWindowSize(237, 132);

}  // namespace

WaitWindow::WaitWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("FormWaitAck");
    setWindowTitle("Wait For Server Response");
    TranslateFormCaptions(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::WaitCursor);
    resize(kWindowSize);
}

void WaitWindow::SetWaiting(bool waiting) {
    if (!waiting)
        return hide();
    if (isVisible())
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
}

void WaitWindow::paintEvent(QPaintEvent*) {
    constexpr int kMargin = 12;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                     Qt::AlignCenter | Qt::TextWordWrap, windowTitle());
}

}  // namespace kelvo::teleview
