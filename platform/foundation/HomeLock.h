// One application home to one running program: an advisory lock (flock) on a file in the home,
// held while the HomeLock lives (for a program, its whole life). The kernel lets go of the lock
// when the process ends, however it ends, so a crash leaves no stale lock behind. The file holds
// the holder's pid, for the line that refuses a second program.
#pragma once

#include <filesystem>

#include <sys/types.h>

#include "foundation/Result.h"

namespace fnd {

inline constexpr const char* kHomeLockDomain = "home";
enum class HomeLockError : std::int64_t {
    InUse = 1,  // another running program holds the home; userInfo "pid" names it when known
    Io = 2,     // the home or its lock file cannot be made or opened
};

class HomeLock {
public:
    static constexpr const char* kFileName = "running.lock";

    // Takes the lock of `home`, making the folder (0700) when it is missing. A home that another
    // process holds is HomeLockError::InUse, with a message naming the home and that process's
    // pid; nothing in the home is written then.
    [[nodiscard]] static Result<HomeLock> take(const std::filesystem::path& home);

    HomeLock(HomeLock&& other) noexcept;
    HomeLock& operator=(HomeLock&& other) noexcept;
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;
    ~HomeLock();

    const std::filesystem::path& home() const { return home_; }

private:
    HomeLock(std::filesystem::path home, int fd) : home_(std::move(home)), fd_(fd) {}
    std::filesystem::path home_;
    int fd_ = -1;
};

// Takes the lock of `home` for the rest of the process (a second call for the same home keeps
// the lock it has; one for another home lets go of the first).
[[nodiscard]] Status holdHomeForProcess(const std::filesystem::path& home);

}  // namespace fnd
