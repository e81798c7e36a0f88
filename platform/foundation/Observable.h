// A property whose observers are told each new value when it is set (also
// when it equals the old one). Observers run on the setting thread, in the
// order they registered, outside any lock; an observation lasts as long as its
// token. The token may outlive the property.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace fnd {

// Owns one observation of an Observable; destroying or resetting it ends the
// observation, also during a notification in progress.
class ObservationToken {
public:
    ObservationToken() = default;
    explicit ObservationToken(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ObservationToken(ObservationToken&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    ObservationToken& operator=(ObservationToken&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;
    ~ObservationToken() { reset(); }

    void reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

template <typename T>
class Observable {
public:
    using Handler = std::function<void(const T&)>;

    Observable() : state_(std::make_shared<State>()) {}
    explicit Observable(T initial) : state_(std::make_shared<State>()) { state_->value = std::move(initial); }
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    T get() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    void set(T value) {
        std::vector<std::shared_ptr<Observer>> observers;
        {
            std::lock_guard lock(state_->mutex);
            state_->value = value;
            observers = state_->observers;
        }
        for (const auto& observer : observers) {
            if (observer->active.load()) observer->handler(value);
        }
    }

    [[nodiscard]] ObservationToken observe(Handler handler) {
        auto observer = std::make_shared<Observer>();
        observer->handler = std::move(handler);
        {
            std::lock_guard lock(state_->mutex);
            state_->observers.push_back(observer);
        }
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Observer> weakObserver = observer;
        return ObservationToken([weakState, weakObserver] {
            auto observer = weakObserver.lock();
            if (!observer) return;
            observer->active.store(false);
            if (auto state = weakState.lock()) {
                std::lock_guard lock(state->mutex);
                std::erase(state->observers, observer);
            }
        });
    }

    std::size_t observerCountForTesting() const {
        std::lock_guard lock(state_->mutex);
        return state_->observers.size();
    }

private:
    struct Observer {
        Handler handler;
        std::atomic<bool> active{true};
    };
    struct State {
        mutable std::mutex mutex;
        T value{};
        std::vector<std::shared_ptr<Observer>> observers;
    };
    std::shared_ptr<State> state_;
};

}  // namespace fnd
