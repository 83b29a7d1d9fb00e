#include "ui/setup/system/SystemDraft.h"

#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

// Each element of the tuples on its own.
template <class Shown, class Edited, class Stored>
void TakeChanged(const Shown& shown, const Edited& edited, const Stored& stored) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((std::get<I>(edited) != std::get<I>(shown) ? void(std::get<I>(stored) = std::get<I>(edited))
                                                    : void()),
         ...);
    }
    (std::make_index_sequence<std::tuple_size_v<Stored>>{});
}

auto ContactFields(auto& c) {
    return std::tie(c.From, c.To, c.Subject, c.Content, c.AttachImg, c.SendInterval, c.ListEnable);
}

auto DayFields(auto& day) {
    return std::tie(day.enabled, day.hour, day.minute);
}

}  // namespace

system_configure MergedEdits(const system_configure& shown, const system_configure& edited,
                             system_configure stored) {
    TakeChanged(system_configure::Scalars(shown), system_configure::Scalars(edited),
                system_configure::Scalars(stored));
    for (size_t day = 0; day < stored.Reboot.size(); ++day)
        TakeChanged(DayFields(shown.Reboot[day]), DayFields(edited.Reboot[day]),
                    DayFields(stored.Reboot[day]));
    if (edited.SplitList != shown.SplitList)
        stored.SplitList = edited.SplitList;

    const size_t contacts = shown.ContactList.size();
    if (edited.ContactList == shown.ContactList)
        return stored;
    if (edited.ContactList.size() != contacts || stored.ContactList.size() != contacts) {
        stored.ContactList = edited.ContactList;
        return stored;
    }
    for (size_t i = 0; i < contacts; ++i)
        TakeChanged(ContactFields(shown.ContactList[i]), ContactFields(edited.ContactList[i]),
                    ContactFields(stored.ContactList[i]));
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
