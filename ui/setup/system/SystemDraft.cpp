#include "ui/setup/system/SystemDraft.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>

#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

using Contacts = std::vector<contact_property>;
constexpr size_t kGone = std::numeric_limits<size_t>::max();

// A contact has no name of its own in the list stored: it is the one that was shown while it keeps the
// address it was shown with, or while only its address has changed.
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
// is; one that it removed leaves the stored list, one that it added joins its end unless somebody else has
// added the same meanwhile. A contact that somebody else has removed stays removed unless the window
// changed it: then it comes back with the window's values. Returns, for each contact of the merged list,
// its place in `stored` as it was, or kAddedContact.
std::vector<int> MergeContacts(const Contacts& shown, const Contacts& edited, const std::vector<int>& origins,
                               Contacts& stored) {
    std::vector<size_t> edits(shown.size(), kGone);
    for (size_t j = 0; j < edited.size(); ++j)
        if (const int origin = origins.at(j); origin >= 0 && size_t(origin) < shown.size())
            edits[origin] = j;
    std::vector<bool> isChanged(shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        isChanged[i] = edits[i] == kGone || edited[edits[i]] != shown[i];
    const std::vector<size_t> places = PairContacts(shown, stored, isChanged);

    struct Entry {
        contact_property contact;
        int origin;
    };
    std::vector<Entry> merged;
    for (size_t k = 0; k < stored.size(); ++k)
        merged.push_back({stored[k], int(k)});
    std::vector<bool> isRemoved(stored.size()), isTaken(stored.size());
    std::vector<contact_property> added;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (places[i] != kGone)
            isTaken[places[i]] = true;
        if (!isChanged[i])
            continue;
        if (places[i] == kGone) {
            if (edits[i] != kGone)
                added.push_back(edited[edits[i]]);
        } else if (edits[i] == kGone) {
            isRemoved[places[i]] = true;
        } else {
            TakeEdits(shown[i], edited[edits[i]], merged[places[i]].contact);
        }
    }
    for (size_t j = 0; j < edited.size(); ++j) {
        if (origins[j] >= 0 && size_t(origins[j]) < shown.size())
            continue;
        // Two operators who add one contact alike mean one contact.
        const auto alike = std::ranges::find_if(merged, [&](const Entry& entry) {
            return entry.origin >= 0 && !isTaken[entry.origin] && entry.contact == edited[j];
        });
        if (alike != merged.end())
            isTaken[alike->origin] = true;
        else
            added.push_back(edited[j]);
    }
    std::erase_if(merged, [&](const Entry& entry) { return isRemoved[entry.origin]; });
    for (const contact_property& contact : added)
        merged.push_back({contact, kAddedContact});

    stored.clear();
    std::vector<int> mergedOrigins;
    for (const Entry& entry : merged) {
        stored.push_back(entry.contact);
        mergedOrigins.push_back(entry.origin);
    }
    return mergedOrigins;
}

std::vector<int> Unmoved(size_t count) {
    std::vector<int> origins(count);
    std::iota(origins.begin(), origins.end(), 0);
    return origins;
}

}  // namespace

SystemEdits MergedEdits(const system_configure& shown, const SystemEdits& edited, system_configure stored) {
    system_configure values = edited.values;
    values.ContactList = shown.ContactList;
    TakeEdits(shown, values, stored);
    std::vector<int> origins = Unmoved(stored.ContactList.size());
    if (edited.values.ContactList != shown.ContactList ||
        edited.contactOrigins != Unmoved(shown.ContactList.size()))
        origins = MergeContacts(shown.ContactList, edited.values.ContactList, edited.contactOrigins,
                                stored.ContactList);
    return {std::move(stored), std::move(origins)};
}

void SystemDraft::Reset(const system_configure& stored) {
    values_ = stored_ = stored;
    contactOrigins_ = Unmoved(stored.ContactList.size());
    emit Changed();
}

void SystemDraft::Reset(const system_configure& stored, const SystemEdits& edits) {
    stored_ = stored;
    values_ = edits.values;
    contactOrigins_ = edits.contactOrigins;
    emit Changed();
}

SystemEdits SystemDraft::EditsSince(const SystemEdits& sent) const {
    SystemEdits since{values_, {}};
    std::vector<bool> isUsed(sent.contactOrigins.size());
    for (size_t j = 0; j < contactOrigins_.size(); ++j) {
        const int was = contactOrigins_[j];
        const auto isSame = [&](size_t k) {
            if (isUsed[k])
                return false;
            if (was != kAddedContact)
                return sent.contactOrigins[k] == was;
            return sent.contactOrigins[k] == kAddedContact &&
                   sent.values.ContactList[k] == values_.ContactList[j];
        };
        int origin = kAddedContact;
        for (size_t k = 0; k < sent.contactOrigins.size() && origin == kAddedContact; ++k) {
            if (isSame(k)) {
                isUsed[k] = true;
                origin = int(k);
            }
        }
        since.contactOrigins.push_back(origin);
    }
    return since;
}

void SystemDraft::EditContacts(const std::vector<contact_property>& contacts,
                               const std::vector<int>& origins) {
    std::vector<int> composed;
    for (const int origin : origins)
        composed.push_back(origin >= 0 && size_t(origin) < contactOrigins_.size() ? contactOrigins_[origin]
                                                                                  : kAddedContact);
    contactOrigins_ = std::move(composed);
    Set(&system_configure::ContactList, contacts);
}

void SystemDraft::Edit(const std::function<void(system_configure&)>& edit) {
    edit(values_);
    // Only EditContacts tells where contacts went; a list that grew otherwise grew at its end.
    contactOrigins_.resize(values_.ContactList.size(), kAddedContact);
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
