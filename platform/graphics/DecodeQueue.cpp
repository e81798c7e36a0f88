/*
 * Runs tasks on the shared pool, with a cap on how many are there at once. A new task takes a free
 * slot or is held; a finishing pool task passes its slot to the oldest held one, or gives it up
 * when none is left.
 */
#include "graphics/DecodeQueue.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/WorkInFlight.h"

namespace gfx {

// Pool tasks share ownership of this, so it outlives a queue dropped while they run.
struct DecodeQueue::State {
    std::string label;
    std::size_t slots = 1;
    dispatch::QoS qos = dispatch::QoS::UserInitiated;
    std::mutex mutex;
    std::size_t running = 0;
    // Each held task counts as work in flight until the pool has it.
    std::deque<std::pair<dispatch::Task, std::shared_ptr<void>>> held;
};

void DecodeQueue::start(const std::shared_ptr<State>& state, dispatch::Task task) {
    dispatch::global(state->qos).async([state, task = std::move(task)]() mutable {
        task();
        // Frees what the task captured before the next one starts.
        task = nullptr;
        dispatch::Task next;
        std::shared_ptr<void> counted;
        {
            std::lock_guard lock(state->mutex);
            // Checking and giving up the slot under one lock matters: otherwise a task could be
            // held just as the last runner leaves, with nothing to start it.
            if (state->held.empty()) {
                --state->running;
                return;
            }
            next = std::move(state->held.front().first);
            counted = std::move(state->held.front().second);
            state->held.pop_front();
        }
        // `running` stays as it is, since the slot is passed on; `counted` lives until the pool
        // has the next task.
        start(state, std::move(next));
    });
}

DecodeQueue::DecodeQueue(std::string label, std::size_t slots, dispatch::QoS qos)
    : state_(std::make_shared<State>()) {
    state_->label = std::move(label);
    // With no slots, tasks would be held and never started.
    state_->slots = std::max<std::size_t>(1, slots);
    state_->qos = qos;
}

DecodeQueue& DecodeQueue::shared() {
    // The pool has max(4, cores) threads (foundation/Dispatch.cpp).
    static auto* queue = [] {
        // hardware_concurrency may return 0, which gives 4 and so 2 slots; 8 cores give 6.
        const std::size_t pool = std::max(4u, std::thread::hardware_concurrency());
        return new DecodeQueue("gfx.decode", std::max<std::size_t>(2, pool - 2));
    }();  // never destroyed, like the pool its tasks run on
    return *queue;
}

void DecodeQueue::async(dispatch::Task task) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->running >= state_->slots) {
            state_->held.emplace_back(std::move(task), fnd::holdWorkInFlight());
            return;
        }
        ++state_->running;
    }
    start(state_, std::move(task));
}

const std::string& DecodeQueue::label() const {
    return state_->label;
}

std::size_t DecodeQueue::slots() const {
    return state_->slots;
}

std::size_t DecodeQueue::runningCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

std::size_t DecodeQueue::queuedCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->held.size();
}

}  // namespace gfx
