// The one installed backend of a service. The first use picks the real-run
// backend, or the scripted one under the virtual clock (a test); the testing
// reset puts a fresh scripted backend in before each test. Thread-safe.
#pragma once

#include <memory>
#include <mutex>

#include "foundation/Clock.h"
#include "foundation/Testing.h"

namespace services::detail {

template <typename T>
class BackendSlot {
public:
    using Maker = std::shared_ptr<T> (*)();

    BackendSlot(const char* resetKey, Maker real, Maker scripted) : real_(real), scripted_(scripted) {
        fnd::registerTestingReset(resetKey, [this] { install(scripted_()); });
    }

    std::shared_ptr<T> get() {
        std::lock_guard lock(mutex_);
        if (!backend_) backend_ = fnd::Clock::current().isVirtual() ? scripted_() : real_();
        return backend_;
    }

    void install(std::shared_ptr<T> backend) {
        std::lock_guard lock(mutex_);
        backend_ = std::move(backend);
    }

private:
    std::mutex mutex_;
    Maker real_;
    Maker scripted_;
    std::shared_ptr<T> backend_;
};

}  // namespace services::detail
