/*
 * Finds out whether a host can be reached by connecting to it at intervals on a private thread,
 * and passes each outcome to the main queue. probeLoop hands the result of probeOnce to report,
 * then sleeps on wake_ until the interval ends or stopMonitoring asks it to leave. status_ is
 * written only in the block that report queues. The object must be owned by a shared_ptr, as both
 * factories ensure, because report depends on weak_from_this.
 */
#include "net/Reachability.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/Dispatch.h"
#include "foundation/WorkInFlight.h"

namespace net {

std::string_view toString(ReachabilityStatus status) {
    switch (status) {
        case ReachabilityStatus::Unknown:
            return "Unknown";
        case ReachabilityStatus::NotReachable:
            return "NotReachable";
        case ReachabilityStatus::ReachableViaWWAN:
            return "ReachableViaWWAN";
        case ReachabilityStatus::ReachableViaWiFi:
            return "ReachableViaWiFi";
    }
    return "Unknown";
}

std::shared_ptr<Reachability> Reachability::forHost(std::string host, std::uint16_t port,
                                                    double pollInterval) {
    // make_shared cannot reach the private constructor.
    return std::shared_ptr<Reachability>(new Reachability(std::move(host), port, pollInterval, false));
}

std::shared_ptr<Reachability> Reachability::scriptedForTesting() {
    return std::shared_ptr<Reachability>(new Reachability({}, 0, 0, true));
}

Reachability::Reachability(std::string host, std::uint16_t port, double pollInterval, bool scripted)
    : host_(std::move(host)), port_(port), pollInterval_(pollInterval), scripted_(scripted) {}

// Destroying a std::thread that is still joinable ends the process, so the prober is joined first.
Reachability::~Reachability() {
    stopMonitoring();
}

void Reachability::startMonitoring() {
    // A repeated start returns here instead of assigning over a running thread, which would end
    // the process.
    if (monitoring_.exchange(true)) return;
    if (scripted_) return;
    {
        std::lock_guard lock(mutex_);
        // Without this reset a monitor started again after a stop would leave after a single
        // probe.
        stopRequested_ = false;
    }
    prober_ = std::thread([this] { probeLoop(); });
}

void Reachability::stopMonitoring() {
    if (!monitoring_.exchange(false)) return;
    {
        // Set under the mutex, so the prober cannot miss it between testing the flag and going to
        // sleep.
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    // A probe in progress is not interrupted: this may wait for a name lookup and up to two
    // seconds per address.
    if (prober_.joinable()) prober_.join();
}

void Reachability::setStatusForTesting(ReachabilityStatus status) {
    report(status);
}

void Reachability::report(ReachabilityStatus status) {
    // The weak reference lets a report that arrives after the monitor's end be dropped.
    dispatch::main().async([weak = weak_from_this(), status] {
        auto self = weak.lock();
        // Compared at delivery, so two equal reports queued in a row cause one callback.
        if (!self || self->status_.load() == status) return;
        // Stored first, so status() already gives the new value inside the callback.
        self->status_.store(status);
        if (self->onStatusChange) self->onStatusChange(status);
    });
}

void Reachability::probeLoop() {
    for (;;) {
        {
            // Counted until the answer is queued for the main loop, so a headless run sees it
            // land before its virtual clock moves on.
            auto probing = fnd::holdWorkInFlight();
            report(probeOnce());
        }
        std::unique_lock lock(mutex_);
        // Real time on purpose: the network does not follow a test's virtual clock.
        if (wake_.wait_for(lock, std::chrono::duration<double>(pollInterval_),
                           [&] { return stopRequested_; }))
            return;
    }
}

ReachabilityStatus Reachability::probeOnce() const {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(port_);
    if (::getaddrinfo(host_.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        return ReachabilityStatus::NotReachable;
    }
    ReachabilityStatus result = ReachabilityStatus::NotReachable;
    // Goes on to the next address until one answers, so one dead address of several does not
    // decide the result.
    for (addrinfo* a = found; a && result == ReachabilityStatus::NotReachable; a = a->ai_next) {
        // Non-blocking, so that poll below can bound the wait for the connection.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        int err = rc == 0 ? 0 : errno;
        if (rc != 0 && err == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 2000) == 1) {
                // Writable only means the attempt has ended; SO_ERROR tells how, and replaces
                // EINPROGRESS in err.
                socklen_t len = sizeof err;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            } else {
                err = ETIMEDOUT;
            }
        }
        ::close(fd);
        // A refusal comes from the host itself: the network path is there.
        // A desktop has no cellular link, so reachable means Wi-Fi/Ethernet.
        if (err == 0 || err == ECONNREFUSED) result = ReachabilityStatus::ReachableViaWiFi;
    }
    ::freeaddrinfo(found);
    return result;
}

}  // namespace net
