#include "ui/setup/camera/pages/AreaCanvas.h"

#include <QPainter>

#include "ui/setup/camera/Ticker.h"
#include "ui/viewer/Shapes.h"

namespace kelvo {
namespace {

constexpr double kScale = 1.5;
constexpr int kFrameWidth = 2;

}  // namespace

AreaCanvas::AreaCanvas(CameraEditSession& session, const CameraTools& tools)
    : ChannelPreview(session, tools) {
    setFixedSize(QSize(kReferenceWidth, kReferenceHeight) * kScale);
    setCursor(Qt::CrossCursor);
    new Ticker(this, kBlinkInterval, [this] {
        blinkOn_ = !blinkOn_;
        update();
    });
    connect(this, &CViewer::MousePressed, this, [this](Qt::MouseButton button, QPoint position) {
        if (button == Qt::LeftButton)
            dragStart_ = ToGrid(position);
    });
    connect(this, &CViewer::MouseMoved, this, &AreaCanvas::DragTo);
    connect(this, &CViewer::MouseReleased, this, [this] { dragStart_.reset(); });
}

QColor AreaCanvas::ColourOf(int area) {
    return std::array{Qt::blue, Qt::green, Qt::red}.at(area);
}

void AreaCanvas::ShowAreas(const Areas& areas, int chosen) {
    areas_ = areas;
    chosen_ = chosen;
    update();
}

QPoint AreaCanvas::ToGrid(QPoint position) const {
    return {std::clamp(int(position.x() / kScale), 0, kReferenceWidth - 1),
            std::clamp(int(position.y() / kScale), 0, kReferenceHeight - 1)};
}

void AreaCanvas::DragTo(QPoint position) {
    if (!dragStart_)
        return;
    const QRect rect = QRect::span(*dragStart_, ToGrid(position));
    emit Dragged({rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
}

void AreaCanvas::paintEvent(QPaintEvent* event) {
    ChannelPreview::paintEvent(event);
    QPainter painter(this);
    for (int area = 0; area < std::ssize(areas_); ++area) {
        const auto& [isOn, edges] = areas_[area];
        const QRect rect(QPoint(edges.Left, edges.Top) * kScale,
                         QSize(edges.Right - edges.Left, edges.Bottom - edges.Top) * kScale);
        const bool isLit = area == chosen_ && blinkOn_ && !dragStart_;
        if (isOn && isEnabled() && !rect.isEmpty())
            DrawFrame(painter, rect, kFrameWidth, isLit ? Qt::white : ColourOf(area));
    }
}

}  // namespace kelvo
