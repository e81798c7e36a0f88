// Notifications by name. Observers are called on the poster's thread, in the
// order they registered; an observer may filter on the sender object. A token
// unregisters its observation when destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fnd {

struct Notification {
    std::string name;
    std::shared_ptr<void> object;  // the sender, or a value the poster hands along
    nlohmann::json userInfo;       // null when the poster gave none

    template <typename T>
    std::shared_ptr<T> objectAs() const {
        return std::static_pointer_cast<T>(object);
    }
};

class NotificationCenter;

// Owns one observation; destroying or resetting it removes the observer.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    bool active() const { return id_ != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(std::weak_ptr<NotificationCenter> center, std::uint64_t id)
        : center_(std::move(center)), id_(id) {}
    std::weak_ptr<NotificationCenter> center_;
    std::uint64_t id_ = 0;
};

// Keeps several tokens; an object that observes holds one of these as a member.
class ObserverBag {
public:
    void add(ObserverToken token) { tokens_.push_back(std::move(token)); }
    void clear() { tokens_.clear(); }
    std::size_t size() const { return tokens_.size(); }

private:
    std::vector<ObserverToken> tokens_;
};

class NotificationCenter : public std::enable_shared_from_this<NotificationCenter> {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();
    static std::shared_ptr<NotificationCenter> make();

    // `sender`, when set, limits the observation to notifications whose
    // object is that same pointer.
    [[nodiscard]] ObserverToken addObserver(std::string name, Handler handler, const void* sender = nullptr);

    void post(const std::string& name, std::shared_ptr<void> object = nullptr,
              nlohmann::json userInfo = nullptr);
    void post(const Notification& notification);

    std::size_t observerCountForTesting(const std::string& name) const;
    void resetForTesting();

private:
    friend class ObserverToken;
    void remove(std::uint64_t id);

    struct Entry {
        std::uint64_t id;
        std::string name;
        const void* sender;
        std::shared_ptr<Handler> handler;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
};

}  // namespace fnd
