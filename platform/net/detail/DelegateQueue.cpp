#include "net/detail/DelegateQueue.h"

namespace net::detail {

void DelegateQueue::async(dispatch::Task task) {
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(task));
        if (!running_) {
            running_ = true;
            start = true;
        }
    }
    if (start) schedule();
}

bool DelegateQueue::runHereOrAsync(dispatch::Task task) {
    {
        std::lock_guard lock(mutex_);
        if (running_ || !pending_.empty()) {
            pending_.push_back(std::move(task));
            return false;  // the running one hands the queue on to this one
        }
        running_ = true;
    }
    task();
    task = nullptr;  // its captures end inside the queue's turn, like those of queued tasks
    finishOne();
    return true;
}

void DelegateQueue::schedule() {
    // The pool task holds the queue so that queued work survives the session.
    dispatch::global(qos_).async([self = shared_from_this()] {
        dispatch::Task task;
        {
            std::lock_guard lock(self->mutex_);
            task = std::move(self->pending_.front());
            self->pending_.pop_front();
        }
        task();
        task = nullptr;
        self->finishOne();
    });
}

void DelegateQueue::finishOne() {
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        more = !pending_.empty();
        if (!more) running_ = false;
    }
    if (more) schedule();
}

}  // namespace net::detail
