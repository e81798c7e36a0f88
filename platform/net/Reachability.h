// Whether a host can be reached, and how: unknown until the first check, then
// not reachable, WWAN or Wi-Fi/Ethernet. Changes are reported on the main thread
// (through dispatch::main()), only when the status differs from the last one.
// The real monitor probes the host with a TCP connect on a thread of its own;
// the scripted one changes only when a test says so.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace net {

enum class ReachabilityStatus { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

[[nodiscard]] std::string_view toString(ReachabilityStatus status);

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    // Probes host:port every `pollInterval` real seconds while monitoring.
    [[nodiscard]] static std::shared_ptr<Reachability> forHost(std::string host, std::uint16_t port = 443,
                                                               double pollInterval = 5.0);
    // Never probes; setStatusForTesting() decides.
    [[nodiscard]] static std::shared_ptr<Reachability> scriptedForTesting();

    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // Main thread; receives each new status.
    std::function<void(ReachabilityStatus)> onStatusChange;

    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return monitoring_.load(); }

    // The last status reported on the main thread.
    ReachabilityStatus status() const { return status_.load(); }
    bool isReachable() const {
        return status() == ReachabilityStatus::ReachableViaWWAN ||
               status() == ReachabilityStatus::ReachableViaWiFi;
    }

    // Reports `status` as if a probe had found it (any thread; delivered on the main thread).
    void setStatusForTesting(ReachabilityStatus status);

private:
    Reachability(std::string host, std::uint16_t port, double pollInterval, bool scripted);
    void report(ReachabilityStatus status);
    void probeLoop();
    [[nodiscard]] ReachabilityStatus probeOnce() const;

    const std::string host_;
    const std::uint16_t port_;
    const double pollInterval_;
    const bool scripted_;
    std::atomic<ReachabilityStatus> status_{ReachabilityStatus::Unknown};
    std::atomic<bool> monitoring_{false};

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    std::thread prober_;
};

}  // namespace net
