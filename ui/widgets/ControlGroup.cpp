#include "ui/widgets/ControlGroup.h"

#include <QPainter>

#include "core/foundation/Translator.h"

namespace kelvo {

ControlGroup::ControlGroup(const QString& englishName, QSize size, QWidget* parent) : QGroupBox(parent) {
    setAccessibleName(Translate(englishName));
    setFixedSize(size);
}

void ControlGroup::paintEvent(QPaintEvent*) {
    constexpr qreal kRadius = 8;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().window().color().lighter(128));
    painter.drawRoundedRect(rect(), kRadius, kRadius);
}

}  // namespace kelvo
