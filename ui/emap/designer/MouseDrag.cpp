#include "ui/emap/designer/MouseDrag.h"

#include <QMouseEvent>
#include <QTimer>

namespace kelvo {
namespace {

constexpr int kLargestClickMove = 3;

}  // namespace

MouseDrag::MouseDrag(QWidget* source, std::function<bool(QPoint)> accepts, QCursor cursor)
    : QObject(source),
      source_(source),
      accepts_(std::move(accepts)),
      cursor_(std::move(cursor)),
      restingCursor_(source->cursor()) {
    source->installEventFilter(this);
}

bool MouseDrag::eventFilter(QObject*, QEvent* event) {
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return false;
    const bool isLeft = mouse->button() == Qt::LeftButton;
    if (event->type() == QEvent::MouseMove && pressed_ && mouse->buttons().testFlag(Qt::LeftButton)) {
        MoveTo(mouse->pos());
    } else if (event->type() == QEvent::MouseButtonPress && isLeft) {
        pressed_ = mouse->pos();
    } else if (event->type() == QEvent::MouseButtonRelease && isLeft) {
        pressed_.reset();
        if (std::exchange(isDragging_, false)) {
            ReleaseAt(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return isDragging_;
}

void MouseDrag::MoveTo(QPoint point) {
    const QPoint way = point - *pressed_;
    if (!isDragging_ && std::max(std::abs(way.x()), std::abs(way.y())) <= kLargestClickMove)
        return;
    const QPoint place = source_->mapToGlobal(point);
    if (!std::exchange(isDragging_, true))
        emit Started(*pressed_);
    source_->setCursor(accepts_(place) ? cursor_ : Qt::ForbiddenCursor);
    emit Moved(place);
}

void MouseDrag::ReleaseAt(QPoint place) {
    source_->setCursor(restingCursor_);
    QTimer::singleShot(0, this, [=, this] { accepts_(place) ? emit Dropped(place) : emit Cancelled(); });
}

}  // namespace kelvo
