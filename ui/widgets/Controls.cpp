#include "ui/widgets/Controls.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTabWidget>

namespace kelvo {

namespace {

class HiddenTabSkipper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool backwards = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        auto* tabs = static_cast<QTabWidget*>(watched);
        const int count = tabs->count();
        if (!(key->modifiers() & Qt::ControlModifier) ||
            (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || count < 2)
            return false;
        int index = tabs->currentIndex();
        for (int pass = 1; pass < count; ++pass) {
            index = (index + (backwards ? count - 1 : 1)) % count;
            if (tabs->isTabVisible(index) && tabs->isTabEnabled(index)) {
                tabs->setCurrentIndex(index);
                break;
            }
        }
        return true;
    }
};

// A key that no control took comes to the window last.
class EscapeWatch : public QObject {
public:
    EscapeWatch(QWidget* window, std::function<void()> action)
        : QObject(window), window_(window), action_(std::move(action)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || key->isAutoRepeat())
            return false;
        // Later, so that a box that the action opens is not opened inside the key's delivery.
        QMetaObject::invokeMethod(this, action_, Qt::QueuedConnection);
        return true;
    }

private:
    QWidget* const window_;
    const std::function<void()> action_;
};

}  // namespace

void SkipHiddenTabsByKeys(QTabWidget* tabs) {
    tabs->installEventFilter(new HiddenTabSkipper(tabs));
}

void OnEscape(QWidget* window, std::function<void()> action) {
    window->installEventFilter(new EscapeWatch(window, std::move(action)));
}

void PressOnEscape(QWidget* window, QAbstractButton* button) {
    OnEscape(window, [button = QPointer(button)] {
        if (button)
            button->click();
    });
}

QPixmap WithoutKeyColour(QImage picture) {
    if (picture.isNull())
        return {};
    picture.convertTo(QImage::Format_ARGB32);
    const QRgb key = picture.pixel(0, picture.height() - 1);
    auto* pixels = reinterpret_cast<QRgb*>(picture.bits());
    std::replace(pixels, pixels + picture.width() * picture.height(), key, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(picture);
}

PlainLabel::PlainLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

void TImage::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    updateGeometry();
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
}

QComboBox* NumberList(const QString& objectName, int first, int last) {
    auto* list = new QComboBox;
    list->setObjectName(objectName);
    for (int number = first; number <= last; ++number)
        list->addItem(QString::number(number));
    return list;
}

}  // namespace kelvo
