// Where pictures are decoded off the main thread: a task that decodes (and reads the bytes it
// decodes) goes on this queue rather than straight onto the shared pool. The queue's tasks run
// on the pool, at most `slots()` of them at once; the rest wait here, in the order they came,
// on no thread. A decode waits for room in the decode budget on the thread it runs on, so the
// decodes running and waiting hold at most that many of the pool's threads, and the pool's
// other work (the listing, the upload chain, the requests' answers) always has threads left.
// Every method may be called from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "foundation/Dispatch.h"

namespace gfx {

class DecodeQueue final : public dispatch::Queue {
public:
    DecodeQueue(std::string label, std::size_t slots, dispatch::QoS qos = dispatch::QoS::UserInitiated);

    // The app's one queue of decodes: two threads fewer than the pool has, and two at least.
    static DecodeQueue& shared();

    void async(dispatch::Task task) override;
    const std::string& label() const override;

    std::size_t slots() const;
    // Tasks on the pool now (running, or queued there to run), and tasks held here.
    std::size_t runningCount() const;
    std::size_t queuedCount() const;

private:
    struct State;
    // Runs `task` on the pool; after it, the same pool task hands its slot to the next one
    // held, so that the pool counts the queue's work with no gap between two of its tasks.
    static void start(const std::shared_ptr<State>& state, dispatch::Task task);

    std::shared_ptr<State> state_;
};

}  // namespace gfx
