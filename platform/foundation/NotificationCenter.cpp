/*
 * Keeps named handlers in one list behind a mutex and delivers notifications to them on the
 * posting thread. Adding an observer stores an entry and hands back a token holding a weak pointer
 * to the center and the entry's id; resetting or destroying the token removes that entry. Delivery
 * first copies the matching handlers, then calls them with the mutex released.
 */
#include "foundation/NotificationCenter.h"

#include <algorithm>

namespace fnd {

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::move(other.center_)), id_(std::exchange(other.id_, 0)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = std::move(other.center_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

ObserverToken::~ObserverToken() {
    reset();
}

void ObserverToken::reset() {
    if (id_ == 0) return;
    // A center that is already gone has no entry left to remove, so a token may outlive it.
    if (auto center = center_.lock()) center->remove(id_);
    id_ = 0;
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static std::shared_ptr<NotificationCenter> center = make();  // never released
    return *center;
}

// weak_from_this() is empty unless a shared_ptr owns the center, and a token with an empty pointer
// removes nothing; hence make_shared.
std::shared_ptr<NotificationCenter> NotificationCenter::make() {
    return std::make_shared<NotificationCenter>();
}

ObserverToken NotificationCenter::addObserver(std::string name, Handler handler, const void* sender) {
    std::lock_guard lock(mutex_);
    const auto id = nextId_++;
    entries_.push_back(Entry{id, std::move(name), sender, std::make_shared<Handler>(std::move(handler))});
    return ObserverToken(weak_from_this(), id);
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<void> object,
                              nlohmann::json userInfo) {
    post(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
    // Snapshot under the lock; handlers run unlocked so they may add or
    // remove observers or post again. A handler removed by an earlier one in
    // the same delivery is skipped.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Handler>>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_) {
            if (e.name != notification.name) continue;
            if (e.sender && e.sender != notification.object.get()) continue;
            targets.emplace_back(e.id, e.handler);
        }
    }
    // The shared_ptr in targets keeps a handler alive even when it removes its own observation
    // while running. Observers added during the delivery are not in targets and first hear a later
    // post.
    for (auto& [id, handler] : targets) {
        {
            std::lock_guard lock(mutex_);
            const bool stillThere = std::any_of(entries_.begin(), entries_.end(),
                                                [id = id](const Entry& e) { return e.id == id; });
            if (!stillThere) continue;
        }
        (*handler)(notification);
    }
}

void NotificationCenter::remove(std::uint64_t id) {
    // The handler's captures may own tokens, whose destructors come back into remove() and would
    // lock the same mutex again.
    std::shared_ptr<Handler> dying;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it != entries_.end()) {
        dying = std::move(it->handler);
        entries_.erase(it);
    }
}

std::size_t NotificationCenter::observerCountForTesting(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; }));
}

// nextId_ goes on counting, so a token from before the reset cannot remove an entry added after
// it.
void NotificationCenter::resetForTesting() {
    std::vector<Entry> old;
    {
        std::lock_guard lock(mutex_);
        old.swap(entries_);
    }
}

}  // namespace fnd
