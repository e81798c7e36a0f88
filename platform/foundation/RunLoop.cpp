#include "foundation/RunLoop.h"

#include <chrono>
#include <limits>

namespace fnd {

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();  // never destroyed: background threads may post at exit
    return *loop;
}

RunLoop::RunLoop() : owner_(std::this_thread::get_id()) {}

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        // A ready task only needs a time stamp to be ordered against delayed
        // tasks already waiting: a delayed task posted later is due later
        // anyway. With none waiting, the stamp of the task before it will do,
        // which keeps the FIFO sorted and spares a clock read per post.
        std::int64_t due = ready_.empty() ? std::numeric_limits<std::int64_t>::min() : ready_.back().due;
        if (!delayed_.empty()) due = std::max(due, Clock::current().monotonicNanos());
        ready_.push_back(Entry{due, nextSeq_++, std::move(task)});
    }
    wake_.notify_one();
}

void RunLoop::postAfter(TimeInterval delay, Task task) {
    if (delay <= 0) {
        post(std::move(task));
        return;
    }
    postAt(Clock::current().monotonicNanos() + secondsToNanos(delay), std::move(task));
}

void RunLoop::postAt(std::int64_t monotonicDue, Task task) {
    {
        std::lock_guard lock(mutex_);
        delayed_.push(Entry{monotonicDue, nextSeq_++, std::move(task)});
    }
    wake_.notify_one();
}

bool RunLoop::takeNext(std::int64_t now, Task& out) {
    const bool readyDue = !ready_.empty() && ready_.front().due <= now;
    const bool delayedDue = !delayed_.empty() && delayed_.top().due <= now;
    if (!readyDue && !delayedDue) return false;
    bool fromReady = readyDue;
    if (readyDue && delayedDue) {
        const Entry& r = ready_.front();
        const Entry& d = delayed_.top();
        fromReady = r.due != d.due ? r.due < d.due : r.seq < d.seq;
    }
    if (fromReady) {
        out = std::move(ready_.front().task);
        ready_.pop_front();
    } else {
        // priority_queue::top is const; the entry is popped right after.
        out = std::move(const_cast<Entry&>(delayed_.top()).task);
        delayed_.pop();
    }
    return true;
}

bool RunLoop::runOne() {
    Task task;
    {
        const std::int64_t now = Clock::current().monotonicNanos();
        std::lock_guard lock(mutex_);
        if (!takeNext(now, task)) return false;
    }
    task();
    return true;
}

std::size_t RunLoop::runUntilIdle() {
    return drain(false);
}

std::size_t RunLoop::drain(bool honourStop) {
    std::size_t count = 0;
    std::deque<Entry> batch;
    for (;;) {
        const std::int64_t now = Clock::current().monotonicNanos();
        {
            // Take everything due at once, merged into time order, so that
            // posting threads contend for the lock once per batch, not per task.
            std::lock_guard lock(mutex_);
            if (honourStop && (stopRequested_ || stopPending_)) break;
            std::deque<Entry> fresh;
            fresh.swap(ready_);
            while (!fresh.empty() && fresh.back().due > now) {
                ready_.push_front(std::move(fresh.back()));
                fresh.pop_back();
            }
            if (delayed_.empty() || delayed_.top().due > now) {
                batch.swap(fresh);
            } else {
                while (!fresh.empty() || (!delayed_.empty() && delayed_.top().due <= now)) {
                    const bool takeDelayed = !delayed_.empty() && delayed_.top().due <= now &&
                                             (fresh.empty() || Later{}(fresh.front(), delayed_.top()));
                    if (takeDelayed) {
                        // priority_queue::top is const; the entry is popped right after.
                        batch.push_back(std::move(const_cast<Entry&>(delayed_.top())));
                        delayed_.pop();
                    } else {
                        batch.push_back(std::move(fresh.front()));
                        fresh.pop_front();
                    }
                }
            }
        }
        if (batch.empty()) break;
        while (!batch.empty()) {
            Task task = std::move(batch.front().task);
            batch.pop_front();
            task();
            ++count;
            if (honourStop && !batch.empty()) {
                std::lock_guard lock(mutex_);
                if (stopRequested_ || stopPending_) {
                    // Leave what was not run in front of anything posted since.
                    while (!batch.empty()) {
                        ready_.push_front(std::move(batch.back()));
                        batch.pop_back();
                    }
                }
            }
        }
    }
    return count;
}

void RunLoop::waitForWork(double realTimeout) {
    std::unique_lock lock(mutex_);
    waitLocked(lock, realTimeout, false);
}

void RunLoop::waitLocked(std::unique_lock<std::mutex>& lock, double realTimeout, bool untilStop) {
    // run() ends on a stop made before it waits; a pump loop (which never honours stops) waits
    // for work, or for a stop made while it waits: one made earlier would have it spin.
    if (untilStop && (stopRequested_ || stopPending_)) return;
    const std::int64_t now = Clock::current().monotonicNanos();
    if (!ready_.empty() && ready_.front().due <= now) return;
    if (!delayed_.empty() && delayed_.top().due <= now) return;
    double wait = realTimeout;
    if (!delayed_.empty() && !Clock::current().isVirtual()) {
        wait = std::min(wait, static_cast<double>(delayed_.top().due - now) * 1e-9);
    }
    const auto seq = nextSeq_;
    const auto stops = stopCount_;
    wake_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, wait)), [&] {
        return nextSeq_ != seq || stopCount_ != stops || (untilStop && (stopRequested_ || stopPending_));
    });
}

void RunLoop::run() {
    {
        // Only a stop() from an earlier run's tasks is stale here; a request from
        // another thread may have come before this run, and is its to honour.
        std::lock_guard lock(mutex_);
        stopRequested_ = false;
    }
    for (;;) {
        drain(true);
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_ || stopPending_) {
                stopRequested_ = false;
                stopPending_ = false;
                return;
            }
        }
        std::unique_lock lock(mutex_);
        waitLocked(lock, 3600.0, true);
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
        ++stopCount_;
    }
    wake_.notify_all();
}

void RunLoop::requestStop() {
    {
        std::lock_guard lock(mutex_);
        stopPending_ = true;
        ++stopCount_;
    }
    wake_.notify_all();
}

std::optional<std::int64_t> RunLoop::nextDueTime() const {
    std::lock_guard lock(mutex_);
    std::optional<std::int64_t> due;
    if (!ready_.empty()) due = ready_.front().due;
    if (!delayed_.empty() && (!due || delayed_.top().due < *due)) due = delayed_.top().due;
    return due;
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return ready_.size() + delayed_.size();
}

void RunLoop::resetForTesting() {
    std::deque<Entry> oldReady;
    std::priority_queue<Entry, std::vector<Entry>, Later> oldDelayed;
    {
        std::lock_guard lock(mutex_);
        oldReady.swap(ready_);
        oldDelayed.swap(delayed_);
        stopRequested_ = false;
        stopPending_ = false;
        owner_.store(std::this_thread::get_id());
    }
    // Tasks are destroyed outside the lock: their captures may post.
}

}  // namespace fnd
