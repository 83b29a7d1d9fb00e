#include "ui/setup/system/SystemDraft.h"

#include "ui/widgets/Controls.h"

namespace kelvo {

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
