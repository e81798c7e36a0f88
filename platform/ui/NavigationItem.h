// What a controller shows on the navigation bar while it is on top: title or
// title view, left and right items, the back item it gives the screen pushed
// above it, and whether its own back button hides.
//
// Every property is watched: assigning it, or changing an item list in place,
// tells the item's observer (the navigation controller whose stack holds the
// controller), so a bar follows an item changed after its screen appeared.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ui/BarButtonItem.h"

namespace ui {

class NavigationItem;

namespace detail {

// A value of a navigation item that tells the item when it is written.
template <typename T>
class ItemProperty {
public:
    explicit ItemProperty(NavigationItem& owner, T value = T{}) : owner_(&owner), value_(std::move(value)) {}
    ItemProperty(const ItemProperty&) = delete;
    ItemProperty& operator=(const ItemProperty& other) { return *this = other.value_; }
    template <typename U>
    ItemProperty& operator=(U&& value) {
        value_ = std::forward<U>(value);
        changed();
        return *this;
    }
    operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }
    template <typename U>
    bool operator==(const U& other) const {
        return value_ == other;
    }

protected:
    void changed();
    NavigationItem* owner_;
    T value_;
};

// An item list: reads as the vector, and its few in-place changes tell the item too.
class ItemList : public ItemProperty<BarButtonItems> {
public:
    using ItemProperty::ItemProperty;
    using ItemProperty::operator=;
    ItemList& operator=(std::initializer_list<std::shared_ptr<BarButtonItem>> items) {
        ItemProperty::operator=(BarButtonItems(items));
        return *this;
    }
    bool empty() const { return value_.empty(); }
    std::size_t size() const { return value_.size(); }
    const std::shared_ptr<BarButtonItem>& front() const { return value_.front(); }
    const std::shared_ptr<BarButtonItem>& back() const { return value_.back(); }
    const std::shared_ptr<BarButtonItem>& operator[](std::size_t i) const { return value_[i]; }
    BarButtonItems::const_iterator begin() const { return value_.begin(); }
    BarButtonItems::const_iterator end() const { return value_.end(); }
    void clear() {
        value_.clear();
        changed();
    }
    void push_back(std::shared_ptr<BarButtonItem> item) {  // NOLINT(readability-identifier-naming)
        value_.push_back(std::move(item));
        changed();
    }
};

}  // namespace detail

class NavigationItem {
public:
    NavigationItem() = default;
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    detail::ItemProperty<std::string> title{*this};
    detail::ItemProperty<std::shared_ptr<View>> titleView{*this};
    detail::ItemList leftBarButtonItems{*this};
    detail::ItemList rightBarButtonItems{*this};
    // Shown on the bar of the controller pushed above this one.
    detail::ItemProperty<std::shared_ptr<BarButtonItem>> backBarButtonItem{*this};
    detail::ItemProperty<bool> hidesBackButton{*this, false};
    detail::ItemProperty<bool> leftItemsSupplementBackButton{*this, false};

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const {
        return leftBarButtonItems.empty() ? nullptr : leftBarButtonItems.front();
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const {
        return rightBarButtonItems.empty() ? nullptr : rightBarButtonItems.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        leftBarButtonItems = item ? BarButtonItems{std::move(item)} : BarButtonItems{};
    }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        rightBarButtonItems = item ? BarButtonItems{std::move(item)} : BarButtonItems{};
    }

    // The one observer of the item (its navigation controller sets and clears it); it
    // runs after every change.
    void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    template <typename T>
    friend class detail::ItemProperty;
    void changed() {
        if (observer_) observer_();
    }
    std::function<void()> observer_;
};

template <typename T>
void detail::ItemProperty<T>::changed() {
    owner_->changed();
}

}  // namespace ui
