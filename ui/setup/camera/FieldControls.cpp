#include "ui/setup/camera/FieldControls.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kNumberEditWidth = 72;

QWidgetList WithItsCaption(QWidget* control) {
    const QWidget* parent = control->parentWidget();
    const auto* form = parent ? qobject_cast<QFormLayout*>(parent->layout()) : nullptr;
    QWidget* caption = form ? form->labelForField(control) : nullptr;
    return caption ? QWidgetList{control, caption} : QWidgetList{control};
}

void SwitchWhile(CameraEditSession& session, const QWidgetList& controls, void (QWidget::*set)(bool),
                 const Condition& condition) {
    for (QWidget* control : controls) {
        Follow(session, control, [=](const sys_camera_set& camera) {
            for (QWidget* part : WithItsCaption(control))
                (part->*set)(condition(camera));
        });
    }
}

template <class Control>
Control* Make(const QString& name) {
    return Named<Control>(qPrintable(name));
}

}  // namespace

void Follow(CameraEditSession& session, const QObject* control,
            const std::function<void(const sys_camera_set&)>& show) {
    QObject::connect(&session, &CameraEditSession::Changed, control,
                     [&session, show] { show(session.Values().camera); });
}

void EnableWhile(CameraEditSession& session, const QWidgetList& controls, const Condition& condition) {
    SwitchWhile(session, controls, &QWidget::setEnabled, condition);
}

void ShowWhile(CameraEditSession& session, const QWidgetList& controls, const Condition& condition) {
    SwitchWhile(session, controls, &QWidget::setVisible, condition);
}

QCheckBox* FieldBox(CameraEditSession& session, const QString& name, const QString& caption,
                    const CameraField<bool>& field) {
    auto* box = Make<QCheckBox>(name);
    box->setText(caption);
    QObject::connect(box, &QCheckBox::clicked, &session, [=, &session](bool on) { session.Set(field, on); });
    Follow(session, box, [=, &session](const auto&) { box->setChecked(session.Get(field)); });
    return box;
}

QLineEdit* FieldEdit(CameraEditSession& session, const QString& name, const CameraField<QString>& field) {
    auto* edit = Make<QLineEdit>(name);
    QObject::connect(edit, &QLineEdit::textEdited, &session,
                     [=, &session](const QString& text) { session.Set(field, text); });
    Follow(session, edit, [=, &session](const auto&) {
        if (const QString text = session.Get(field); text != edit->text()) {
            edit->setText(text);
            edit->setCursorPosition(0);
        }
    });
    return edit;
}

QLineEdit* NumberEdit(CameraEditSession& session, const QString& name, const CameraField<int>& field,
                      int digits, const NumberRule& rule) {
    auto* edit = Make<QLineEdit>(name);
    edit->setMaxLength(digits);
    edit->setFixedWidth(kNumberEditWidth);

    QObject::connect(edit, &QLineEdit::editingFinished, &session, [=, &session] {
        if (!edit->isModified())
            return;
        edit->setModified(false);
        bool isNumber = false;
        const int number = edit->text().toInt(&isNumber);
        const bool isEmpty = edit->text().isEmpty();
        const std::optional<int> value = isNumber ? rule(number) : isEmpty ? rule({}) : std::nullopt;
        session.Set(field, value.value_or(session.Get(field)));
        if (!value && !isEmpty)
            ShowMessage(edit->window(), Text::Warning, UiText(Text::TheValueIsInvalid));
    });
    QObject::connect(&session, &CameraEditSession::Reloaded, edit, [edit] { edit->setModified(false); });
    Follow(session, edit, [=, &session](const auto&) {
        if (!edit->isModified())
            edit->setText(QString::number(session.Get(field)));
    });
    return edit;
}

NumberRule Duration(int whenEmpty) {
    return [whenEmpty](std::optional<int> typed) { return std::abs(typed.value_or(whenEmpty)); };
}

Choices Positions(const QStringList& texts) {
    Choices choices;
    for (const QString& text : texts)
        choices.push_back({text, int(choices.size())});
    return choices;
}

Choices Numbers(const QStringList& texts) {
    Choices choices;
    for (const QString& text : texts)
        choices.push_back({text, text.section(' ', 0, 0).toInt()});
    return choices;
}

QStringList NumbersFrom(int first, int last) {
    QStringList texts;
    for (int number = first; number <= last; ++number)
        texts << QString::number(number);
    return texts;
}

// An unchanged list is left alone: it may be open.
void ShowChoices(QComboBox& list, const Choices& choices, int value) {
    Choices shown;
    for (int item = 0; item < list.count(); ++item)
        shown.push_back({list.itemText(item), list.itemData(item).toInt()});
    if (shown != choices) {
        list.clear();
        for (const Choice& choice : choices)
            list.addItem(choice.text, choice.value);
    }
    list.setCurrentIndex(list.findData(value));
}

QComboBox* FieldList(CameraEditSession& session, const QString& name, const CameraField<int>& field,
                     const std::function<Choices()>& choices) {
    auto* list = Make<QComboBox>(name);
    QObject::connect(list, &QComboBox::activated, &session,
                     [=, &session](int item) { session.Set(field, list->itemData(item).toInt()); });
    Follow(session, list, [=, &session](const auto&) { ShowChoices(*list, choices(), session.Get(field)); });
    return list;
}

QComboBox* FieldList(CameraEditSession& session, const QString& name, const CameraField<int>& field,
                     const Choices& choices) {
    return FieldList(session, name, field, [choices] { return choices; });
}

TFlatBitBtn* ActionButton(const QString& name, const QString& caption, const std::function<void()>& action) {
    auto* button = Make<TFlatBitBtn>(name);
    button->setText(caption);
    SetHint(button, QString(caption).replace("&&", "&"));
    QObject::connect(button, &QPushButton::clicked, button, [=] {
        // A click does not take the focus, and a number counts only once its field is left.
        if (auto* edit = qobject_cast<QLineEdit*>(button->window()->focusWidget()))
            edit->clearFocus();
        action();
    });
    return button;
}

QWidget* WithCaption(TFlatBitBtn* button, const QString& caption) {
    return RowOf({new ButtonBay({button}), new TLabel(caption.isEmpty() ? button->text() : caption)});
}

QWidget* RowOf(const QWidgetList& controls) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    for (QWidget* control : controls)
        layout->addWidget(control);
    layout->addStretch();
    return row;
}

QGroupBox* GroupOf(const QString& title, const QWidgetList& controls, Qt::Orientation direction) {
    auto* group = new QGroupBox(title);
    auto* layout =
        new QBoxLayout(direction == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, group);
    for (QWidget* control : controls)
        layout->addWidget(control);
    layout->addStretch();
    return group;
}

QGroupBox* FormOf(const QString& title, const FormRows& rows) {
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    for (const auto& [caption, control] : rows) {
        if (caption.isEmpty()) {
            form->addRow(control);
        } else {
            control->setAccessibleName(Translate(caption));
            form->addRow(new TLabel(caption), control);
        }
    }
    return group;
}

QVBoxLayout* ColumnOf(const QWidgetList& groups) {
    auto* column = new QVBoxLayout;
    for (QWidget* group : groups)
        column->addWidget(group);
    column->addStretch(1);
    return column;
}

}  // namespace kelvo
