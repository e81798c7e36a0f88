// A few entries kept most recent first in the node itself: the layouts a node keeps and the
// widths a text keeps measurements for. A node is laid out and measured once per row as a list
// scrolls, so this storage spares each of them a heap block of its own.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace nodes::detail {

template <typename T, std::size_t Capacity>
class RecentList {
public:
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

    // In front, the oldest entry giving way when the list is full.
    T& pushFront(T item) {
        if (size_ < Capacity) ++size_;
        std::move_backward(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(size_ - 1),
                           items_.begin() + static_cast<std::ptrdiff_t>(size_));
        items_[0] = std::move(item);
        return items_[0];
    }
    // Moves the entry at `at` to the front.
    T& moveToFront(T* at) {
        std::rotate(begin(), at, at + 1);
        return items_[0];
    }
    template <typename Predicate>
    void eraseIf(Predicate drop) {
        T* kept = std::remove_if(begin(), end(), drop);
        for (T* p = kept; p != end(); ++p) *p = T{};  // what the entries held goes now
        size_ = static_cast<std::size_t>(kept - begin());
    }
    void clear() {
        eraseIf([](const T&) { return true; });
    }

private:
    std::array<T, Capacity> items_{};
    std::size_t size_ = 0;
};

}  // namespace nodes::detail
