#pragma once

#include <QCursor>
#include <QWidget>
#include <functional>

namespace kelvo {

// Lets the left mouse button drag something out of `source`, which owns this. Places are global ones.
class MouseDrag : public QObject {
    Q_OBJECT

public:
    // `accepts` says where it can be dropped.
    MouseDrag(QWidget* source, std::function<bool(QPoint place)> accepts,
              QCursor cursor = Qt::DragMoveCursor);

signals:
    // Where in the source the button went down.
    void Started(QPoint point);
    void Moved(QPoint place);
    // One of these two follows, from the event loop, so that a listener may open a dialog.
    void Dropped(QPoint place);
    void Cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveTo(QPoint point);
    void ReleaseAt(QPoint place);

    QWidget* const source_;
    const std::function<bool(QPoint)> accepts_;
    const QCursor cursor_;
    const QCursor restingCursor_;
    std::optional<QPoint> pressed_;
    bool isDragging_ = false;
};

}  // namespace kelvo
