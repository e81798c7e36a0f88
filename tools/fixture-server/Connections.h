// Connection plumbing of the server: the worker pool that counts open connections,
// and closing one request's connection before it is answered.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace fixture {

// Counts the connections the server holds: a connection is open from accept
// until its worker has closed it, including while it waits for a free worker.
class CountingPool final : public httplib::TaskQueue {
public:
    CountingPool(int threads, std::atomic<int>& open, std::atomic<int>& peak, std::atomic<int>& accepted)
        : open_(open), peak_(peak), accepted_(accepted) {
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    }
    ~CountingPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        const int now = ++open_;
        ++accepted_;
        int peak = peak_.load();
        while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
        }
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(fn));
        }
        wake_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& w : workers_) w.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                fn = std::move(jobs_.front());
                jobs_.pop_front();
            }
            fn();
            --open_;
        }
    }

    std::atomic<int>& open_;
    std::atomic<int>& peak_;
    std::atomic<int>& accepted_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

// Shuts down the connection whose peer is 127.0.0.1:<remotePort> on the server's port.
void dropConnection(int localPort, int remotePort);

}  // namespace fixture
