#pragma once

// Controls that show and edit the selected channel of a session. Only the user's input edits.

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/setup/camera/CameraEditSession.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {

template <class Value>
using CameraField = CameraEditSession::Field<Value>;
using Condition = std::function<bool(const sys_camera_set&)>;

// Calls `show` after each change, for as long as `control` exists.
void Follow(CameraEditSession& session, const QObject* control,
            const std::function<void(const sys_camera_set&)>& show);
// A control in a form takes its caption along.
void EnableWhile(CameraEditSession& session, const QWidgetList& controls, const Condition& condition);
void ShowWhile(CameraEditSession& session, const QWidgetList& controls, const Condition& condition);

QCheckBox* FieldBox(CameraEditSession& session, const QString& name, const QString& caption,
                    const CameraField<bool>& field);
QLineEdit* FieldEdit(CameraEditSession& session, const QString& name, const CameraField<QString>& field);

// The value for a typed number, or for an empty text; nothing refuses it. What is no number is refused too.
using NumberRule = std::function<std::optional<int>(std::optional<int> typed)>;
QLineEdit* NumberEdit(CameraEditSession& session, const QString& name, const CameraField<int>& field,
                      int digits, const NumberRule& rule);
// The rule for a length of time: the sign is dropped.
NumberRule Duration(int whenEmpty);

struct Choice {
    QString text;
    int value;

    bool operator==(const Choice&) const = default;
};
using Choices = std::vector<Choice>;

// The values are the positions.
Choices Positions(const QStringList& texts);
// The values are the numbers that the texts begin with.
Choices Numbers(const QStringList& texts);
QStringList NumbersFrom(int first, int last);

// A value that is not among the choices selects nothing.
void ShowChoices(QComboBox& list, const Choices& choices, int value);
QComboBox* FieldList(CameraEditSession& session, const QString& name, const CameraField<int>& field,
                     const std::function<Choices()>& choices);
QComboBox* FieldList(CameraEditSession& session, const QString& name, const CameraField<int>& field,
                     const Choices& choices);

// Building blocks of the pages.
TFlatBitBtn* ActionButton(const QString& name, const QString& caption, const std::function<void()>& action);
// A skinned button shows no caption, so it gets one beside it.
QWidget* WithCaption(TFlatBitBtn* button, const QString& caption = {});
QWidget* RowOf(const QWidgetList& controls);
QGroupBox* GroupOf(const QString& title, const QWidgetList& controls,
                   Qt::Orientation direction = Qt::Vertical);
using FormRows = std::vector<std::pair<QString, QWidget*>>;
QGroupBox* FormOf(const QString& title, const FormRows& rows);
QVBoxLayout* ColumnOf(const QWidgetList& groups);

}  // namespace kelvo
