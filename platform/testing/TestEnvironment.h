// The per-test world: a fresh application home folder, the virtual clock,
// the main run loop bound to the test's thread and every singleton reset.
// advance() moves virtual time and fires what falls due in order;
// runUntil() lets real I/O finish without moving virtual time and fails the
// test instead of hanging when its real time-out passes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/Clock.h"

namespace harness {

class Environment {
public:
    Environment();
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    fnd::VirtualClock& clock() { return *clock_; }
    const std::filesystem::path& home() const { return home_; }

    // Runs what is due now, then steps virtual time to each due task or
    // timer in turn up to now + seconds.
    void advance(fnd::TimeInterval seconds);
    // Runs every task that is due now.
    void drain();
    // Drains the main queue until `done` holds, waiting for background work
    // for at most `realTimeoutSeconds` of real time. Fails the test on time-out.
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 10.0);

private:
    std::shared_ptr<fnd::VirtualClock> clock_;
    std::filesystem::path home_;
};

// Fixture base for tests that need the environment.
class TestEnvironment : public ::testing::Test {
protected:
    void SetUp() override { env_ = std::make_unique<Environment>(); }
    void TearDown() override { env_.reset(); }

    Environment& env() { return *env_; }
    void advance(fnd::TimeInterval seconds) { env_->advance(seconds); }
    void drain() { env_->drain(); }
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 10.0) {
        return env_->runUntil(done, realTimeoutSeconds);
    }

private:
    std::unique_ptr<Environment> env_;
};

}  // namespace harness
