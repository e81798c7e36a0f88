#include "foundation/HomeLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "foundation/Paths.h"

namespace fnd {
namespace fs = std::filesystem;

namespace {

Error lockError(HomeLockError code, std::string message) {
    return makeError(kHomeLockDomain, static_cast<std::int64_t>(code), std::move(message));
}

// The pid the holder wrote into the lock file, if it reads as one.
std::optional<long> holderPid(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return std::nullopt;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (end == text || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

Result<HomeLock> HomeLock::take(const fs::path& home) {
    if (auto s = Paths::ensureDirectory(home); !s.ok())
        return lockError(HomeLockError::Io,
                         "cannot make the home " + home.string() + ": " + s.error().message);
    const fs::path file = home / kFileName;
    // Close-on-exec: a program that starts itself again takes the lock anew.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return lockError(HomeLockError::Io,
                         "cannot open the lock file " + file.string() + ": " + std::strerror(errno));
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        const auto pid = err == EWOULDBLOCK ? holderPid(fd) : std::nullopt;
        ::close(fd);
        if (err != EWOULDBLOCK) {
            return lockError(HomeLockError::Io,
                             "cannot lock the home " + home.string() + ": " + std::strerror(err));
        }
        Error e = lockError(HomeLockError::InUse,
                            "the home " + home.string() + " is in use by another running program" +
                                (pid ? " (pid " + std::to_string(*pid) + ")" : std::string()) +
                                "; end it first, or give this run a home of its own");
        if (pid) e.userInfo = {{"pid", *pid}};
        return e;
    }
    // Ours now: the pid tells a second program who holds the home.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // A failed write leaves the lock held all the same; a refused second program's line then
    // names no pid.
    const bool written = ::ftruncate(fd, 0) == 0 &&
                         ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    (void)written;
    return HomeLock(home, fd);
}

HomeLock::HomeLock(HomeLock&& other) noexcept : home_(std::move(other.home_)), fd_(other.fd_) {
    other.fd_ = -1;
}

HomeLock& HomeLock::operator=(HomeLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        home_ = std::move(other.home_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

HomeLock::~HomeLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets go of the lock
}

Status holdHomeForProcess(const fs::path& home) {
    static std::mutex mutex;
    // Never destroyed: the lock lasts until the process ends, after every static object.
    static auto* held = new std::optional<HomeLock>();
    std::lock_guard lock(mutex);
    std::error_code ec;
    if (*held && fs::equivalent((*held)->home(), home, ec)) return {};
    held->reset();
    auto taken = HomeLock::take(home);
    if (!taken.ok()) return taken.error();
    held->emplace(std::move(taken.value()));
    return {};
}

}  // namespace fnd
