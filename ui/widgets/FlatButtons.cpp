#include "ui/widgets/FlatButtons.h"

#include <QStyleOption>
#include <QStylePainter>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

TFlatBitBtn::TFlatBitBtn(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAttribute(Qt::WA_Hover);
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
}

void TFlatBitBtn::SetNumGlyph(int count) {
    numGlyph_ = std::min<int>(count, kFaceCount);
}

void TFlatBitBtn::SetGlyph(const QImage& glyph) {
    glyph_ = glyph;
    faces_.clear();
    const int width = numGlyph_ > 0 ? glyph.width() / numGlyph_ : 0;
    for (int face = 0; width > 0 && face < numGlyph_; ++face)
        faces_ << WithoutKeyColour(glyph.copy(face * width, 0, width, glyph.height()));
    updateGeometry();
    update();
}

TFlatBitBtn::Face TFlatBitBtn::CurrentFace() const {
    if (!isEnabled())
        return Disabled;
    if (isDown() || StaysDown())
        return Pressed;
    return underMouse() ? MouseOver : Normal;
}

void TFlatBitBtn::SetCaptionShown(bool shown) {
    captionShown_ = shown;
    update();
}

QSize TFlatBitBtn::sizeHint() const {
    return faces_.isEmpty() ? QPushButton::sizeHint() : faces_.first().size();
}

void TFlatBitBtn::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (faces_.isEmpty()) {
        option.state.setFlag(QStyle::State_On, StaysDown());
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    painter.drawPixmap(0, 0, faces_.value(CurrentFace(), faces_.first()));
    if (captionShown_ && !text().isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(std::clamp(height() / 4, 9, 13));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(rect().adjusted(0, 0, -7, -5), Qt::AlignRight | Qt::AlignBottom, text());
    }
    if (hasFocus())
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

TBitBtn::TBitBtn(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAttribute(Qt::WA_Hover);
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
}

void TBitBtn::SetGlyph(const QImage& glyph) {
    glyph_ = glyph;
    face_ = glyph.isNull() ? QPixmap() : WithoutKeyColour(glyph);
    update();
}

void TBitBtn::paintEvent(QPaintEvent* event) {
    if (face_.isNull())
        return QPushButton::paintEvent(event);
    QStylePainter painter(this);
    QRect place(QPoint(), face_.size());
    place.moveCenter(rect().center());
    if (isDown())
        place.translate(1, 1);
    painter.setOpacity(isEnabled() ? 1 : .45);
    painter.drawPixmap(place.topLeft(), face_);
    if (isEnabled() && (isDown() || underMouse())) {
        painter.setOpacity(1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? QColor(0, 0, 0, 60) : QColor(255, 255, 255, 28));
        painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 4, 4);
    }
    if (hasFocus()) {
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

TFlatBitBtn* MakeButton(const char* name, const QString& caption, Text hint) {
    auto* button = Named<TFlatBitBtn>(name, caption);
    SetHint(button, hint);
    return button;
}

void TFlatSpeedBtn::SetDown(bool down) {
    down_ = down;
    update();
}

SingleButtonGroup::SingleButtonGroup(TFlatBitBtn* button, QWidget* parent)
    : QGroupBox(parent), button_(button) {
    button_->setParent(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SingleButtonGroup::resizeEvent(QResizeEvent*) {
    button_->setGeometry(rect());
}

ButtonBay::ButtonBay(const QWidgetList& buttons, QWidget* parent) : QWidget(parent) {
    constexpr int kGap = 6;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    int left = 0;
    for (QWidget* button : buttons) {
        button->setParent(this);
        button->setGeometry({QPoint(left, 0), button->sizeHint()});
        button->installEventFilter(this);
        left += button->width() + kGap;
    }
}

QSize ButtonBay::sizeHint() const {
    return {childrenRect().right() + 1, childrenRect().bottom() + 1};
}

bool ButtonBay::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        updateGeometry();
    return false;
}

}  // namespace kelvo
