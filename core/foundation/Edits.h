#pragma once

#include <iterator>
#include <optional>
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

// Each key of maps on its own: one that `edited` added, changed or removed.
template <class Map>
void TakeEditedKeys(const Map& base, const Map& edited, Map& stored) {
    const auto at = [](const Map& map, const auto& key) {
        const auto found = map.find(key);
        return found == map.end() ? std::nullopt : std::optional(found->second);
    };
    std::set<typename Map::key_type> keys;
    for (const Map* map : {&base, &edited})
        std::ranges::copy(*map | std::views::keys, std::inserter(keys, keys.end()));
    for (const auto& key : keys) {
        const auto wanted = at(edited, key);
        if (wanted == at(base, key))
            continue;
        if (wanted)
            stored.insert_or_assign(key, *wanted);
        else
            stored.erase(key);
    }
}

}  // namespace kelvo
