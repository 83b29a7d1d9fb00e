#pragma once

#include <QCheckBox>
#include <QComboBox>

#include "core/config/SystemSettings.h"

namespace kelvo {

// A contact that a window added, where the origin of a contact is told.
constexpr int kAddedContact = -1;

// A window's edits: the values, and for each contact of their list its place in the list that the window
// showed, or kAddedContact.
struct SystemEdits {
    system_configure values;
    std::vector<int> contactOrigins;
};

// `stored` with each value in which `edited` differs from `shown`, so that a save undoes no change that
// somebody else has made since the window showed its values; the origins of the contacts returned are
// their places in `stored`. A contact of the window is the one it was shown as; in `stored` it is found by
// its values as shown, or by all but its address, or by its address. Each of its values is one value.
SystemEdits MergedEdits(const system_configure& shown, const SystemEdits& edited, system_configure stored);

// The system settings while they are edited, and controls that are tied to their fields.
class SystemDraft : public QObject {
    Q_OBJECT

public:
    const system_configure& Values() const { return values_; }
    const system_configure& Stored() const { return stored_; }
    SystemEdits Edits() const { return {values_, contactOrigins_}; }
    // The edits as made over `sent`, which were these edits once: for a save that went on while the
    // window was edited further.
    SystemEdits EditsSince(const SystemEdits& sent) const;
    bool IsModified() const { return values_ != stored_; }

    // Starts anew from these settings, and with these edits of them.
    void Reset(const system_configure& stored);
    void Reset(const system_configure& stored, const SystemEdits& edits);

    void Edit(const std::function<void(system_configure&)>& edit);
    // `origins` tell the place in the present list of each contact, or kAddedContact.
    void EditContacts(const std::vector<contact_property>& contacts, const std::vector<int>& origins);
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
    std::vector<int> contactOrigins_;  // in stored_.ContactList
};

}  // namespace kelvo
