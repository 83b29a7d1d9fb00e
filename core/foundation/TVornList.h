#pragma once

#include <list>
#include <stdexcept>
#include <utility>

namespace kelvo {

// A doubly linked list with a checked index. Not thread-safe.
template <class T>
class TVornList : public std::list<T> {
public:
    using std::list<T>::list;

    // Walks from the front, so it suits short lists.
    const T& At(size_t index) const {
        if (index >= this->size())
            throw std::out_of_range("overflow");
        return *std::next(this->begin(), index);
    }
    T& At(size_t index) { return const_cast<T&>(std::as_const(*this).At(index)); }
};

}  // namespace kelvo
