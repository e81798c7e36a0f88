/*
 * Draws pseudo-random numbers from one mutex-guarded 64-bit Mersenne Twister, seeded from
 * std::random_device until a test fixes the seed. A reset registered on first use of the shared
 * instance undoes that.
 */
#include "foundation/Random.h"

#include "foundation/Testing.h"

namespace fnd {
namespace {
std::uint64_t systemSeed() {
    std::random_device device;
    // Each device() call yields 32 bits, so two draws fill the halves of the seed.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
}  // namespace

Random& Random::shared() {
    static Random* const instance = [] {
        auto* random = new Random();
        registerTestingReset("fnd::Random", [random] { random->resetForTesting(); });
        return random;
    }();
    return *instance;
}

Random::Random() : engine_(systemSeed()) {}

std::uint64_t Random::uniform(std::uint64_t n) {
    // Zero returns early because n - 1 would wrap to the largest 64-bit value.
    if (n == 0) return 0;
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(engine_);
}

double Random::uniformReal() {
    std::lock_guard lock(mutex_);
    // 53 random bits scaled: exactly uniform over the doubles of [0, 1) spaced 2^-53.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

void Random::seedForTesting(std::uint64_t seed) {
    std::lock_guard lock(mutex_);
    engine_.seed(seed);
}

void Random::resetForTesting() {
    std::lock_guard lock(mutex_);
    engine_.seed(systemSeed());
}

}  // namespace fnd
