#pragma once

#include <iterator>
#include <ranges>
#include <set>
#include <tuple>
#include <utility>

namespace kelvo {

// An operator's edits saved over what is stored by then, which others may have changed since the operator
// was shown `base`: what `edited` changed from `base` goes over `stored`, and all else stays as stored.
// Where both changed one value, the later save wins.

// The value as a whole. `stored` may be a tuple of references, as std::tie makes.
template <class Value, class Target>
void TakeEdit(const Value& base, const Value& edited, Target&& stored) {
    if (edited != base)
        stored = edited;
}

// Each element of tuples on its own.
template <class Tuple, class Target>
void TakeEachEdit(const Tuple& base, const Tuple& edited, Target&& stored) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (TakeEdit(std::get<I>(base), std::get<I>(edited), std::get<I>(stored)), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// Each key of maps on its own: one that `edited` added, changed or removed. Where `stored` still holds a
// key whose value `edited` changed, `takeEdit(base value, edited value, stored value)` takes the change.
template <class Map, class TakeValue>
void TakeEditedKeys(const Map& base, const Map& edited, Map& stored, const TakeValue& takeEdit) {
    std::set<typename Map::key_type> keys;
    for (const Map* map : {&base, &edited})
        std::ranges::copy(*map | std::views::keys, std::inserter(keys, keys.end()));
    for (const auto& key : keys) {
        const auto wanted = edited.find(key);
        const auto was = base.find(key);
        const bool isInEdited = wanted != edited.end(), isInBase = was != base.end();
        if (isInEdited && isInBase && wanted->second == was->second)
            continue;
        if (!isInEdited) {
            stored.erase(key);
        } else if (const auto kept = stored.find(key); isInBase && kept != stored.end()) {
            takeEdit(was->second, wanted->second, kept->second);
        } else {
            stored.insert_or_assign(key, wanted->second);
        }
    }
}

// The same with each value as a whole.
template <class Map>
void TakeEditedKeys(const Map& base, const Map& edited, Map& stored) {
    TakeEditedKeys(base, edited, stored,
                   [](const auto&, const auto& changed, auto& value) { value = changed; });
}

}  // namespace kelvo
