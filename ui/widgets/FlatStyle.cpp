#include "ui/widgets/FlatStyle.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPainter>
#include <QStyleOption>

#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

constexpr qreal kRadius = 4;
constexpr int kControlHeight = 26;
constexpr QPoint kGroupTitleOffset(10, 7);

QColor Blend(const QColor& from, const QColor& to, float share) {
    const auto mix = [share](float a, float b) { return a + (b - a) * share; };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()));
}

// Draws the shapes of one control, and leaves the painter as it found it.
class Shapes {
public:
    Shapes(QPainter* painter, const QStyleOption* option) : painter_(*painter), option_(*option) {
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing);
    }
    ~Shapes() { painter_.restore(); }

    bool Is(QStyle::State flags) const { return option_.state & flags; }
    bool IsHovered() const { return Is(QStyle::State_MouseOver) && Is(QStyle::State_Enabled); }
    QColor Colour(QPalette::ColorRole role) const { return option_.palette.color(role); }
    QColor Accent() const { return Colour(QPalette::Highlight); }
    QColor Outline() const { return Is(QStyle::State_HasFocus) ? Accent() : Colour(QPalette::Mid); }

    void Box(const QRectF& area, const QColor& fill, const QColor& line, qreal radius = kRadius) {
        painter_.setPen(line);
        painter_.setBrush(fill);
        painter_.drawRoundedRect(area.adjusted(.5, .5, -.5, -.5), radius, radius);
    }

    void Stroke(const QPolygonF& points, QPointF centre, const QColor& colour) {
        painter_.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter_.drawPolyline(points.translated(centre));
    }

    // `direction` is 1 for down and -1 for up.
    void Chevron(const QRectF& area, qreal direction) {
        Stroke({{-3, -1.5 * direction}, {0, 1.5 * direction}, {3, -1.5 * direction}}, area.center(),
               Colour(QPalette::Text));
    }

    void Field() { Box(option_.rect, Colour(QPalette::Base), Outline()); }

    void Button(bool isDefault) {
        const float tint = Is(QStyle::State_Sunken | QStyle::State_On) ? .3f : IsHovered() ? .1f : 0;
        const bool marked = isDefault || Is(QStyle::State_On);
        Box(option_.rect, Blend(Colour(QPalette::Button), Accent(), tint),
            marked ? Accent() : Colour(QPalette::Mid));
    }

    void Indicator(bool round) {
        const bool on = Is(QStyle::State_On | QStyle::State_NoChange);
        const QRectF area = option_.rect;
        const QColor line =
            on || IsHovered() ? Accent() : Blend(Colour(QPalette::Mid), Colour(QPalette::Text), .2f);
        Box(area, on ? Accent() : Colour(QPalette::Base), line, round ? area.width() / 2 : 3);
        if (on && round)
            Box(area.adjusted(4, 4, -4, -4), Qt::white, Qt::white, area.width() / 2);
        else if (Is(QStyle::State_NoChange))
            Stroke({{-3, 0}, {3, 0}}, area.center(), Qt::white);
        else if (on)
            Stroke({{-3.2, .2}, {-1, 2.4}, {3.2, -2.4}}, area.center(), Qt::white);
    }

    void Slider(const QStyleOptionSlider& slider, const QRectF& handle) {
        QRectF groove = slider.rect;
        if (slider.orientation == Qt::Horizontal)
            groove = QRectF(groove.left(), handle.center().y() - 2, groove.width(), 4);
        else
            groove = QRectF(handle.center().x() - 2, groove.top(), 4, groove.height());
        Box(groove, Colour(QPalette::Mid), Colour(QPalette::Mid), 2);
        Box(QRectF(handle.center() - QPointF(7, 7), QSizeF(14, 14)), Accent(),
            Is(QStyle::State_HasFocus) ? Colour(QPalette::Text) : Accent(), 7);
    }

private:
    QPainter& painter_;
    const QStyleOption& option_;
};

QIcon Badge(const QColor& colour, const QString& symbol) {
    QPixmap picture(96, 96);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(picture.rect().adjusted(10, 10, -10, -10));
    QFont font = painter.font();
    font.setPixelSize(46);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, symbol);
    return picture;
}

}  // namespace

void FlatStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    Shapes shapes(painter, option);
    const QColor line = shapes.Colour(QPalette::Mid);
    switch (element) {
        case PE_PanelButtonCommand:
        case PE_PanelButtonTool: {
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            return shapes.Button(button && button->features & QStyleOptionButton::DefaultButton);
        }
        case PE_PanelLineEdit: {
            const QWidget* parent = widget ? widget->parentWidget() : nullptr;
            if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent))
                return;
            return shapes.Field();
        }
        case PE_IndicatorCheckBox:
        case PE_IndicatorItemViewItemCheck:
            return shapes.Indicator(false);
        case PE_IndicatorRadioButton:
            return shapes.Indicator(true);
        case PE_FrameGroupBox:
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
                frame && frame->features & QStyleOptionFrame::Flat)
                return;
            [[fallthrough]];
        case PE_FrameTabWidget:
            return shapes.Box(option->rect, Qt::transparent, line, 6);
        case PE_Frame:
            return shapes.Box(option->rect, Qt::transparent, line, 0);
        case PE_FrameFocusRect:
            if (shapes.Is(State_KeyboardFocusChange))
                shapes.Box(option->rect, Qt::transparent, shapes.Accent());
            return;
        case PE_FrameTabBarBase:
            return;
        default:
            painter->setRenderHint(QPainter::Antialiasing, false);
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void FlatStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const QRect area = option->rect;
    if (element == CE_TabBarTabShape) {
        if (option->state & (State_Selected | State_MouseOver)) {
            const auto role = option->state & State_Selected ? QPalette::Highlight : QPalette::Mid;
            painter->fillRect(area.adjusted(6, area.height() - 3, -6, 0), option->palette.color(role));
        }
    } else if (element == CE_HeaderSection || element == CE_HeaderEmptyArea) {
        painter->fillRect(area, option->palette.mid());
        painter->fillRect(area.adjusted(0, 0, element == CE_HeaderSection ? -1 : 0, -1),
                          option->palette.window());
    } else if (element == CE_ProgressBarGroove) {
        Shapes(painter, option).Field();
    } else if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
               element == CE_ProgressBarContents && bar && bar->maximum > bar->minimum) {
        const double done = (double(bar->progress) - bar->minimum) / (double(bar->maximum) - bar->minimum);
        const QColor accent = option->palette.highlight().color();
        if (done > 0)
            Shapes(painter, option)
                .Box(QRectF(area.topLeft(), QSizeF(area.width() * done, area.height())), accent, accent);
    } else {
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

void FlatStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
    const auto part = [&](SubControl which) { return subControlRect(control, option, which, widget); };
    if (control == CC_ComboBox) {
        Shapes shapes(painter, option);
        shapes.Field();
        shapes.Chevron(part(SC_ComboBoxArrow), 1);
    } else if (control == CC_SpinBox) {
        Shapes shapes(painter, option);
        shapes.Field();
        if (!part(SC_SpinBoxUp).isEmpty()) {
            shapes.Chevron(part(SC_SpinBoxUp), -1);
            shapes.Chevron(part(SC_SpinBoxDown), 1);
        }
    } else if (control == CC_ScrollBar) {
        Shapes shapes(painter, option);
        painter->fillRect(option->rect, option->palette.base());
        const QColor thumb = Blend(shapes.Colour(QPalette::Mid), shapes.Colour(QPalette::Text),
                                   shapes.IsHovered() ? .3f : .1f);
        shapes.Box(part(SC_ScrollBarSlider).adjusted(3, 3, -3, -3), thumb, thumb);
    } else if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
               control == CC_Slider && slider) {
        Shapes(painter, option).Slider(*slider, part(SC_SliderHandle));
    } else {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
}

// A group is a card with its title inside.
QRect FlatStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                const QWidget* widget) const {
    const QRect area = QProxyStyle::subControlRect(control, option, part, widget);
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !group || part == SC_GroupBoxFrame)
        return area;
    if (part != SC_GroupBoxContents)
        return area.translated(kGroupTitleOffset);
    const int titleHeight = group->text.isEmpty() ? 0 : kGroupTitleOffset.y() + group->fontMetrics.height();
    return group->rect.adjusted(1, 1 + titleHeight, -1, -1);
}

QSize FlatStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                  const QWidget* widget) const {
    const QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    switch (type) {
        case CT_PushButton:
            return (size + QSize(8, 0)).expandedTo({0, kControlHeight + 2});
        case CT_LineEdit:
        case CT_ComboBox:
        case CT_SpinBox:
            return size.expandedTo({0, kControlHeight});
        case CT_GroupBox:
            return size + QSize(2 * kGroupTitleOffset.x(), 0);
        case CT_TabBarTab:
            return size + QSize(4, 4);
        default:
            return size;
    }
}

int FlatStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* result) const {
    switch (hint) {
        case SH_DialogButtonBox_ButtonsHaveIcons:
        case SH_ComboBox_Popup:
        case SH_EtchDisabledText:
            return false;
        case SH_Table_GridLineColor:
            return option ? int(option->palette.mid().color().rgb()) : -1;
        default:
            return QProxyStyle::styleHint(hint, option, widget, result);
    }
}

QIcon FlatStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    switch (icon) {
        case SP_MessageBoxInformation:
            return Badge(colours::kAccent, "i");
        case SP_MessageBoxQuestion:
            return Badge(colours::kAccent, "?");
        case SP_MessageBoxWarning:
            return Badge(QColor(0xE8, 0x9B, 0x1C), "!");
        case SP_MessageBoxCritical:
            return Badge(colours::kRecording, "!");
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
    }
}

}  // namespace kelvo
