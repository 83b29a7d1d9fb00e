#include "ui/setup/system/SystemDraft.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>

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

using Contacts = std::vector<contact_property>;
constexpr size_t kGone = std::numeric_limits<size_t>::max();

// A contact has no name of its own: it is the one that was shown while it keeps the address it was shown
// with, or while only its address has changed.
bool IsSameContact(const contact_property& was, const contact_property& now) {
    const auto allButAddress = [](const contact_property& c) {
        return std::tie(c.From, c.Subject, c.Content, c.AttachImg, c.SendInterval, c.ListEnable);
    };
    return was.To == now.To || allButAddress(was) == allButAddress(now);
}

// For each of `shown`, the place in `now` of the same contact, or kGone. An unchanged contact is found
// first, then one at the same place, then one with the same address, then one with only a new address;
// `first` are matched before the others in each round, and each place of `now` serves one contact.
std::vector<size_t> PairContacts(const Contacts& shown, const Contacts& now, const std::vector<bool>& first) {
    std::vector<size_t> pairs(shown.size(), kGone);
    std::vector<bool> taken(now.size());
    std::vector<size_t> order(shown.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::ranges::stable_partition(order, [&](size_t i) { return first[i]; });
    const auto round = [&](const auto& matches, bool atSamePlaceOnly) {
        for (const size_t i : order) {
            const auto fits = [&](size_t j) {
                return j < now.size() && !taken[j] && matches(shown[i], now[j]);
            };
            if (pairs[i] != kGone)
                continue;
            if (fits(i)) {
                pairs[i] = i;
            } else if (!atSamePlaceOnly) {
                for (size_t j = 0; j < now.size() && pairs[i] == kGone; ++j)
                    if (fits(j))
                        pairs[i] = j;
            }
            if (pairs[i] != kGone)
                taken[pairs[i]] = true;
        }
    };
    round(std::equal_to<contact_property>(), false);
    round(IsSameContact, true);
    round([](const auto& was, const auto& is) { return was.To == is.To; }, false);
    round(IsSameContact, false);
    return pairs;
}

// Each contact that the window changed takes the values changed in it over the stored contact that it
// is; one that it removed leaves the stored list, one that it added joins its end. A contact that somebody
// else has removed stays removed unless the window changed it: then it comes back with the window's values.
void MergeContacts(const Contacts& shown, const Contacts& edited, Contacts& stored) {
    // The window changes a contact in its place, so a list that kept its length pairs up by place.
    std::vector<size_t> edits(shown.size());
    std::iota(edits.begin(), edits.end(), size_t{0});
    if (edited.size() != shown.size())
        edits = PairContacts(shown, edited, std::vector<bool>(shown.size()));
    std::vector<bool> isChanged(shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        isChanged[i] = edits[i] == kGone || edited[edits[i]] != shown[i];
    const std::vector<size_t> places = PairContacts(shown, stored, isChanged);

    std::vector<bool> isRemoved(stored.size()), isPlaced(edited.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        if (!isChanged[i] || places[i] == kGone)
            continue;
        if (edits[i] == kGone) {
            isRemoved[places[i]] = true;
        } else {
            TakeEachEdit(ContactFields(shown[i]), ContactFields(edited[edits[i]]),
                         ContactFields(stored[places[i]]));
            isPlaced[edits[i]] = true;
        }
    }
    for (size_t i = 0; i < shown.size(); ++i)
        if (!isChanged[i] && edits[i] != kGone)
            isPlaced[edits[i]] = true;
    for (size_t j = stored.size(); j-- > 0;)
        if (isRemoved[j])
            stored.erase(stored.begin() + j);
    for (size_t j = 0; j < edited.size(); ++j)
        if (!isPlaced[j])
            stored.push_back(edited[j]);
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

    if (edited.ContactList != shown.ContactList)
        MergeContacts(shown.ContactList, edited.ContactList, stored.ContactList);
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
