// Control events and the target/action table that controls (views and nodes alike) keep:
// actions run in the order they were added; one with a target runs only while the target
// lives, and the target is held for the call. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

enum class ControlEvent : std::uint32_t {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllEvents = 0xFFFFFFFF,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool intersects(ControlEvent a, ControlEvent b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

template <typename Sender>
class ControlActions {
public:
    using Action = std::function<void(Sender& sender)>;
    using ActionId = std::uint64_t;

    // `target` empty: the action always runs; otherwise only while the target lives.
    ActionId add(std::weak_ptr<void> target, Action action, ControlEvent events) {
        // An empty weak pointer is ordered equal to a default one; an expired target is not.
        const std::weak_ptr<void> none;
        const bool hasTarget = target.owner_before(none) || none.owner_before(target);
        const ActionId id = nextId_++;
        entries_.push_back({id, hasTarget, std::move(target), std::move(action), events});
        return id;
    }
    void remove(ActionId id) {
        std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
    }
    // A null target removes every action of `events`.
    void removeTarget(const std::shared_ptr<void>& target, ControlEvent events) {
        std::erase_if(entries_, [&](const Entry& e) {
            if (!intersects(e.events, events)) return false;
            if (!target) return true;
            return e.hasTarget && e.target.lock() == target;
        });
    }
    void clear() { entries_.clear(); }
    std::size_t count(ControlEvent events) const {
        return static_cast<std::size_t>(std::count_if(
            entries_.begin(), entries_.end(), [&](const Entry& e) { return intersects(e.events, events); }));
    }
    // Runs over a copy: an action may add or remove actions.
    void send(Sender& sender, ControlEvent events) const {
        const auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (!intersects(e.events, events)) continue;
            std::shared_ptr<void> keepTarget;
            if (e.hasTarget) {
                keepTarget = e.target.lock();
                if (!keepTarget) continue;
            }
            if (e.action) e.action(sender);
        }
    }

private:
    struct Entry {
        ActionId id;
        bool hasTarget;
        std::weak_ptr<void> target;
        Action action;
        ControlEvent events;
    };
    std::vector<Entry> entries_;
    ActionId nextId_ = 1;
};

}  // namespace ui
