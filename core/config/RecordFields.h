#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <tuple>
#include <utility>

#include "core/foundation/Edits.h"

// Each settings record lists its fields once, in `FieldsOf<Record>::Of`, as a tuple of references. A merge
// of two operators' edits goes by that list, field by field and down into the records, arrays and maps it
// holds, so that a field added to a record later is merged like the rest; `ListsEveryField` fails the
// build where the list has been left behind.
namespace kelvo {

template <class Record>
struct FieldsOf;

template <class Record>
concept ListedRecord = requires(Record& record) {
    FieldsOf<Record>::Of(record);
};

namespace detail {

// Stands in for a field of any type in an aggregate's initialiser.
struct AnyField {
    template <class Field>
    operator Field() const;
};

template <class Record, size_t... I>
consteval bool TakesInitialisers(std::index_sequence<I...>) {
    return requires {
        Record{(void(I), AnyField{})...};
    };
}

}  // namespace detail

// How many fields the aggregate `Record` has: as many as it takes initialisers.
template <class Record, size_t count = 0>
consteval size_t FieldCount() {
    if constexpr (!detail::TakesInitialisers<Record>(std::make_index_sequence<count + 1>{}))
        return count;
    else
        return FieldCount<Record, count + 1>();
}

template <ListedRecord Record>
constexpr bool ListsEveryField = std::tuple_size_v<decltype(FieldsOf<Record>::Of(std::declval<Record&>()))> ==
                                 FieldCount<Record>();

// What `edited` changed from `base` goes over `stored`, value by value at the finest grain: each field of
// a listed record, each element of an array, each key of a map; anything else as a whole. Where both
// changed one value, the later save wins.
template <class Value>
void TakeEdits(const Value& base, const Value& edited, Value& stored);

namespace detail {

template <class>
constexpr bool kIsArray = false;
template <class Element, size_t size>
constexpr bool kIsArray<std::array<Element, size>> = true;

template <class>
constexpr bool kIsMap = false;
template <class Key, class Element, class Order, class Allocator>
constexpr bool kIsMap<std::map<Key, Element, Order, Allocator>> = true;

}  // namespace detail

template <class Value>
void TakeEdits(const Value& base, const Value& edited, Value& stored) {
    if constexpr (ListedRecord<Value>) {
        static_assert(ListsEveryField<Value>, "a field of the record is missing from its FieldsOf list");
        auto baseFields = FieldsOf<Value>::Of(base);
        auto editedFields = FieldsOf<Value>::Of(edited);
        auto storedFields = FieldsOf<Value>::Of(stored);
        [&]<size_t... I>(std::index_sequence<I...>) {
            (TakeEdits(std::get<I>(baseFields), std::get<I>(editedFields), std::get<I>(storedFields)), ...);
        }
        (std::make_index_sequence<std::tuple_size_v<decltype(baseFields)>>{});
    } else if constexpr (detail::kIsArray<Value>) {
        if (edited == base)
            return;
        for (size_t i = 0; i < base.size(); ++i)
            TakeEdits(base[i], edited[i], stored[i]);
    } else if constexpr (detail::kIsMap<Value>) {
        if (edited == base)
            return;
        TakeEditedKeys(base, edited, stored,
                       [](const auto& was, const auto& now, auto& kept) { TakeEdits(was, now, kept); });
    } else {
        TakeEdit(base, edited, stored);
    }
}

}  // namespace kelvo
