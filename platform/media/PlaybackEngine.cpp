/*
 * Holds the one factory that players get their engines from, behind a mutex. An explicit install
 * wins over the default, which is chosen on the first request and then kept. The testing reset
 * puts the simulated factory back, and is registered only once one of the two functions here has
 * been called.
 */
#include "media/PlaybackEngine.h"

#include <mutex>

#include "foundation/Clock.h"
#include "foundation/Testing.h"
#include "media/GstAudioEngine.h"
#include "media/SimulatedAudio.h"

namespace media {
namespace {

struct FactorySlot {
    std::mutex mutex;
    PlaybackEngineFactory factory;
    // Tells "nothing decided yet" from an installed factory, so that even an empty installed one
    // is kept.
    bool chosen = false;
};

FactorySlot& slot() {
    static FactorySlot* s = [] {
        auto* created = new FactorySlot();
        fnd::registerTestingReset("media.PlaybackEngine", [created] {
            SimulatedAudio::shared().reset();
            std::lock_guard lock(created->mutex);
            created->factory = SimulatedAudio::factory();
            created->chosen = true;
        });
        return created;
    }();
    return *s;
}

}  // namespace

PlaybackEngineFactory installedEngineFactory() {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    if (!s.chosen) {
        // Under the virtual clock (a test) the first use gets the simulated
        // backend, like every later test after its reset.
        s.factory = fnd::Clock::current().isVirtual() ? SimulatedAudio::factory() : GstAudioEngine::factory();
        s.chosen = true;
    }
    return s.factory;
}

void installEngineFactory(PlaybackEngineFactory factory) {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    s.factory = std::move(factory);
    s.chosen = true;
}

}  // namespace media
