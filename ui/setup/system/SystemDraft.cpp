#include "ui/setup/system/SystemDraft.h"

#include <algorithm>

#include "core/foundation/Edits.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

auto ContactFields(auto& c) {
    return std::tie(c.From, c.To, c.Subject, c.Content, c.AttachImg, c.SendInterval, c.ListEnable);
}

auto DayFields(auto& day) {
    return std::tie(day.enabled, day.hour, day.minute);
}

}  // namespace

system_configure MergedEdits(const system_configure& shown, const system_configure& edited,
                             system_configure stored) {
    TakeEachEdit(system_configure::Scalars(shown), system_configure::Scalars(edited),
                 system_configure::Scalars(stored));
    for (size_t day = 0; day < stored.Reboot.size(); ++day)
        TakeEachEdit(DayFields(shown.Reboot[day]), DayFields(edited.Reboot[day]),
                     DayFields(stored.Reboot[day]));
    TakeEdit(shown.SplitList, edited.SplitList, stored.SplitList);

    const size_t contacts = shown.ContactList.size();
    if (edited.ContactList == shown.ContactList)
        return stored;
    if (edited.ContactList.size() == contacts && stored.ContactList.size() == contacts) {
        for (size_t i = 0; i < contacts; ++i)
            TakeEachEdit(ContactFields(shown.ContactList[i]), ContactFields(edited.ContactList[i]),
                         ContactFields(stored.ContactList[i]));
        return stored;
    }
    // Entries were added or removed: rows no longer pair up by place, so each entry counts as a whole.
    // Those that the window removed or changed leave the stored list, those it added or changed join its
    // end, and the entries that it left alone stay as they are stored, whoever added or removed them.
    std::vector<contact_property> added = edited.ContactList;
    for (const contact_property& contact : shown.ContactList) {
        if (const auto kept = std::ranges::find(added, contact); kept != added.end())
            added.erase(kept);
        else if (const auto gone = std::ranges::find(stored.ContactList, contact);
                 gone != stored.ContactList.end())
            stored.ContactList.erase(gone);
    }
    stored.ContactList.insert(stored.ContactList.end(), added.begin(), added.end());
    return stored;
}

void SystemDraft::Reset(const system_configure& stored) {
    values_ = stored_ = stored;
    emit Changed();
}

void SystemDraft::Edit(const std::function<void(system_configure&)>& edit) {
    edit(values_);
    emit Changed();
}

void SystemDraft::Follow(const QObject* control,
                         const std::function<void(const system_configure&)>& show) const {
    connect(this, &SystemDraft::Changed, control, [=, this] { show(values_); });
}

void SystemDraft::EnableWith(bool system_configure::*field, const QWidgetList& controls) const {
    for (QWidget* control : controls)
        Follow(control, [=](const system_configure& values) { control->setEnabled(values.*field); });
}

QCheckBox* SystemDraft::CheckBox(const char* name, const QString& caption, bool system_configure::*field) {
    auto* box = Named<QCheckBox>(name, caption);
    connect(box, &QCheckBox::clicked, this, [=, this](bool checked) { Set(field, checked); });
    Follow(box, [=](const system_configure& values) { box->setChecked(values.*field); });
    return box;
}

QComboBox* SystemDraft::ComboBox(const char* name, int system_configure::*field, const Items& items) {
    auto* box = Named<QComboBox>(name);
    connect(box, &QComboBox::activated, this, [=, this](int index) { Set(field, index); });
    Follow(box, [=](const system_configure& values) {
        box->clear();
        box->addItems(items(values));
        box->setCurrentIndex(std::min(std::max(values.*field, 0), box->count() - 1));
    });
    return box;
}

}  // namespace kelvo
