// The one way to make a view (and a display node of platform/nodes):
//
//     auto card = ui::make<CardView>(frame);
//
// constructs the object with std::make_shared and then runs its protected
// virtual setUp() hook once, when the object is owned: that is where subviews
// are added, back-pointers set and weak self-captures taken (weakFrom(this)),
// none of which works in a constructor. Every override of setUp calls its
// base's first. Debug builds assert when a view that was not made here gets a
// subview, is added to one or is laid out.
//
// make is the only caller of setUp: the classes with the hook (ui::View,
// nodes::DisplayNode) declare a hidden friend finishMake(MakeKey, T&), found by
// argument-dependent lookup, and only make can create a MakeKey. nodes sits
// above ui in the module order, so it uses this same make. Main thread for
// views; nodes may be made on any thread, as before.
#pragma once

#include <memory>
#include <utility>

#include "foundation/SharedFrom.h"

namespace ui {

using fnd::sharedFrom;
using fnd::weakAction;
using fnd::weakFrom;

template <typename T, typename... Args>
std::shared_ptr<T> make(Args&&... args);

class MakeKey {
    MakeKey() = default;
    template <typename T, typename... Args>
    friend std::shared_ptr<T> make(Args&&... args);
};

// Classes whose objects make sets up: views and display nodes.
template <typename T>
concept Made = requires(T& object, const MakeKey& key) {
    finishMake(key, object);
};

template <typename T, typename... Args>
std::shared_ptr<T> make(Args&&... args) {
    static_assert(Made<T>, "ui::make makes views and display nodes; use std::make_shared for other objects");
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    finishMake(MakeKey{}, *object);
    return object;
}

// What a factory of a class registry or a nib makes: through make where the
// class has the hook, plainly otherwise (data sources, models).
template <typename T, typename... Args>
std::shared_ptr<T> makeObject(Args&&... args) {
    if constexpr (Made<T>) {
        return make<T>(std::forward<Args>(args)...);
    } else {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
}

}  // namespace ui
