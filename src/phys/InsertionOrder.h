#pragma once
#include <cstddef>
#include <utility>
#include <vector>

// Sorts a short list in place, equal keys keeping their order, without the scratch memory a
// library stable sort takes: obstacle and rider lists are sorted on every move.
template <class T, class Less> void insertionOrder(std::vector<T>& list, Less less) {
    for (size_t i = 1; i < list.size(); ++i) {
        T item = std::move(list[i]);
        size_t j = i;
        for (; j > 0 && less(item, list[j - 1]); --j)
            list[j] = std::move(list[j - 1]);
        list[j] = std::move(item);
    }
}
