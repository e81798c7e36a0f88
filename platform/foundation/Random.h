// The process-wide pseudo-random generator for choices the app makes at
// random (not for secrets: use OpenSSL for those). Seeded from the system at
// start; tests seed it to get the same sequence every run. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace fnd {

class Random {
public:
    static Random& shared();

    // A whole number in [0, n); 0 when n is 0.
    [[nodiscard]] std::uint64_t uniform(std::uint64_t n);
    // A real number in [0, 1).
    [[nodiscard]] double uniformReal();

    void seedForTesting(std::uint64_t seed);
    // Back to a seed from the system.
    void resetForTesting();

private:
    Random();
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

}  // namespace fnd
