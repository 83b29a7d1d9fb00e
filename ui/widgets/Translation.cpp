#include "ui/widgets/Translation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>

namespace kelvo {
namespace {

constexpr const char* kEnglishProperty = "englishCaption";

// In captions of buttons, groups and tabs an ampersand is written twice.
QString TranslateEscaped(QString english) {
    return Translate(english.replace("&&", "&")).replace('&', "&&");
}

void TranslateCaption(QWidget* control, const char* property, QString (*translate)(QString)) {
    if (!control->property(kEnglishProperty).isValid())
        control->setProperty(kEnglishProperty, control->property(property));
    if (const QString english = control->property(kEnglishProperty).toString(); !english.isEmpty())
        control->setProperty(property, translate(english));
}

QString TranslatePlain(QString english) {
    return Translate(english);
}

void TranslateHeadings(QAbstractItemModel& grid, Qt::Orientation orientation, int count) {
    for (int section = 0; section < count; ++section) {
        const QString english = grid.headerData(section, orientation).toString();
        if (const QString translation = TranslateItem(english); translation != english)
            grid.setHeaderData(section, orientation, translation);
    }
}

// The items of a check list are indented, and so are their keys.
void TranslateItems(QListWidget& list) {
    const QString indent(4, ' ');
    for (int row = 0; row < list.count(); ++row) {
        const QString english = list.item(row)->text();
        if (const QString translation = TranslateItem(english); translation != english)
            list.item(row)->setText(english.startsWith(indent) ? indent + translation : translation);
    }
}

void SetHintText(QWidget* control, const QString& hint) {
    control->setToolTip(hint);
    control->setAccessibleName(hint);
}

}  // namespace

void TranslateControl(QWidget* control) {
    if (qobject_cast<QAbstractButton*>(control)) {
        TranslateCaption(control, "text", TranslateEscaped);
    } else if (qobject_cast<QLabel*>(control)) {
        TranslateCaption(control, "text", TranslatePlain);
    } else if (qobject_cast<QGroupBox*>(control)) {
        TranslateCaption(control, "title", TranslateEscaped);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        for (int tab = 0; tab < tabs->count(); ++tab)
            tabs->setTabText(tab, TranslateEscaped(tabs->tabText(tab)));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        for (int item = 0; item < combo->count(); ++item)
            combo->setItemText(item, TranslateItem(combo->itemText(item)));
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        TranslateItems(*list);
    } else if (auto* grid = qobject_cast<QTableView*>(control); grid && grid->model()) {
        TranslateHeadings(*grid->model(), Qt::Horizontal, grid->model()->columnCount());
        TranslateHeadings(*grid->model(), Qt::Vertical, grid->model()->rowCount());
    } else if (control->isWindow()) {
        TranslateCaption(control, "windowTitle", TranslatePlain);
    }
}

void TranslateFormCaptions(QWidget* window) {
    TranslateControl(window);
    for (QWidget* control : window->findChildren<QWidget*>())
        TranslateControl(control);
}

void SetHint(QWidget* control, Text hint) {
    SetHintText(control, UiText(hint));
}

void SetHint(QWidget* control, const QString& english) {
    SetHintText(control, Translate(english));
}

void SetTranslatedHints(QWidget* window, std::span<const NamedHint> hints) {
    for (const auto& [objectName, hint] : hints) {
        for (QWidget* control : window->findChildren<QWidget*>(objectName))
            SetHint(control, hint);
    }
}

}  // namespace kelvo
