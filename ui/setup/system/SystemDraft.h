#pragma once

#include <QCheckBox>
#include <QComboBox>

#include "core/config/SystemSettings.h"

namespace kelvo {

// `stored` with each value in which `edited` differs from `shown`, so that a save undoes no change that
// somebody else has made since the window showed its values. A contact is known by the address it was
// shown with, or by all else where only its address has changed; each of its values is one value.
system_configure MergedEdits(const system_configure& shown, const system_configure& edited,
                             system_configure stored);

// The system settings while they are edited, and controls that are tied to their fields.
class SystemDraft : public QObject {
    Q_OBJECT

public:
    const system_configure& Values() const { return values_; }
    const system_configure& Stored() const { return stored_; }
    bool IsModified() const { return values_ != stored_; }

    // Starts anew from these settings.
    void Reset(const system_configure& stored);

    void Edit(const std::function<void(system_configure&)>& edit);
    template <class Value>
    void Set(Value system_configure::*field, const Value& value) {
        Edit([&](system_configure& values) { values.*field = value; });
    }

    // Calls `show` after each change, for as long as `control` exists.
    void Follow(const QObject* control, const std::function<void(const system_configure&)>& show) const;
    void EnableWith(bool system_configure::*field, const QWidgetList& controls) const;

    QCheckBox* CheckBox(const char* name, const QString& caption, bool system_configure::*field);
    // The field is the position of the chosen item.
    using Items = std::function<QStringList(const system_configure&)>;
    QComboBox* ComboBox(const char* name, int system_configure::*field, const Items& items);

signals:
    void Changed();

private:
    system_configure stored_;
    system_configure values_;
};

}  // namespace kelvo
