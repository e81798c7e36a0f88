/*
 * Resolves the application's home folder and the folders below it, and reads and writes files
 * there. The home is worked out once under a mutex and kept; the folder getters build on it and
 * create what is missing. Atomic writes fill a temporary file beside the target and rename it into
 * place, within a byte budget that tests can set. The guarded openers check the opened descriptor
 * rather than the path, so the file checked is the file used.
 */
#include "foundation/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Testing.h"

namespace fnd {
namespace fs = std::filesystem;

namespace {

// Function-local, so the mutex exists at its first use even when that comes from another file's
// static initialiser.
std::mutex& homeMutex() {
    static std::mutex m;
    return m;
}

// Touched only with homeMutex() held. An empty path means that the home is not resolved yet.
fs::path& homeOverride() {
    static fs::path p;
    return p;
}

// The first variable that is set and not empty wins. The first is taken as the home itself, the
// other two get a subfolder appended, and the temporary folder is the last resort.
fs::path defaultHome() {
    if (const char* v = std::getenv("VELMOR_HOME"); v && *v) return v;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "velmor";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/velmor";
    return fs::temp_directory_path() / "velmor";
}

fs::path ensured(fs::path p) {
    (void)Paths::ensureDirectory(p);  // a failure shows at first use of the folder
    return p;
}

// Reads errno at the time of the call, so build the error before any close or unlink, which may
// overwrite it.
Error posixError(const std::string& what, const fs::path& path) {
    return makeError("posix", errno, what + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

fs::path Paths::home() {
    std::lock_guard lock(homeMutex());
    // The environment is consulted once; later changes to the variables have no effect unless
    // setHome stores an empty path, which makes the next call resolve again.
    if (homeOverride().empty()) homeOverride() = defaultHome();
    return homeOverride();
}

void Paths::setHome(fs::path home) {
    std::lock_guard lock(homeMutex());
    homeOverride() = std::move(home);
}

fs::path Paths::documents() {
    return ensured(home() / "Documents");
}
fs::path Paths::caches() {
    return ensured(home() / "Library" / "Caches");
}
fs::path Paths::preferences() {
    return ensured(home() / "Library" / "Preferences");
}
fs::path Paths::temporary() {
    return ensured(home() / "tmp");
}

Status Paths::ensureDirectory(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    fs::path partial;
    // Goes down one level at a time, since mkdir makes only the last component: for a/b/c with
    // only a present it makes a/b, then a/b/c.
    for (const auto& part : dir) {
        partial /= part;
        if (fs::is_directory(partial, ec)) continue;
        // EEXIST passes because another thread or process may have made the folder since the
        // check.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return posixError("mkdir", partial);
    }
    return {};
}

namespace {

// The room a test leaves for atomic writes, in bytes; none: the disk's own.
std::mutex gRoomMutex;
std::optional<std::size_t> gRoom;

// write(2), within the room a test left: past it the disk is full (ENOSPC).
ssize_t writeWithinRoom(int fd, const char* p, std::size_t size) {
    // Held across the write so that two threads cannot both spend the same remaining room.
    std::lock_guard lock(gRoomMutex);
    if (!gRoom) return ::write(fd, p, size);
    if (*gRoom == 0) {
        errno = ENOSPC;
        return -1;
    }
    // A short write, as a filling disk gives: with room 10 and 25 bytes to write, 10 go out, and
    // the caller's next round gets ENOSPC.
    const ssize_t n = ::write(fd, p, std::min(size, *gRoom));
    if (n > 0) *gRoom -= static_cast<std::size_t>(n);
    return n;
}

// Runs during static initialisation, so the reset that lifts the limit is registered without
// anyone calling into this code.
[[maybe_unused]] const bool gRoomReset = [] {
    registerTestingReset("fnd::atomicWriteRoom", [] { setAtomicWriteRoomForTesting(std::nullopt); });
    return true;
}();

}  // namespace

void setAtomicWriteRoomForTesting(std::optional<std::size_t> bytes) {
    std::lock_guard lock(gRoomMutex);
    gRoom = bytes;
}

Status writeFileAtomically(const fs::path& path, std::string_view data) {
    if (path.has_parent_path()) VELMOR_TRY(Paths::ensureDirectory(path.parent_path()));
    // In the target's own folder, because rename cannot move a file across file systems. mkstemp
    // replaces the six X in place, so tmpl then holds the real name.
    std::string tmpl = path.string() + ".tmp.XXXXXX";
    const int fd = ::mkstemp(tmpl.data());  // mode 0600
    if (fd < 0) return posixError("create", tmpl);
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = writeWithinRoom(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Error e = posixError("write", tmpl);
            ::close(fd);
            ::unlink(tmpl.c_str());
            return e;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        Error e = posixError("flush", tmpl);
        ::unlink(tmpl.c_str());
        return e;
    }
    // Replaces the name in one step: a reader opens either the old content or the whole new one.
    // The file keeps the temporary's mode 0600, and a symbolic link at path is itself replaced,
    // not its target.
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        Error e = posixError("rename", path);
        ::unlink(tmpl.c_str());
        return e;
    }
    // The rename itself is kept once the folder is flushed.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return {};
}

Result<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return makeError("posix", ENOENT, "cannot open " + path.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return makeError("posix", EIO, "cannot read " + path.string());
    return ss.str();
}

// These errors come from a lack of descriptors or memory or from an interruption; they say nothing
// about the file itself, so a later attempt may succeed.
bool isPassingOpenError(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EINTR || error == EAGAIN;
}

Result<std::string> readKeptFile(const fs::path& path, std::size_t limit) {
    // O_NOFOLLOW: a link in the file's place is refused; O_NONBLOCK: a FIFO or device is not
    // waited on, and fstat then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return posixError("open", path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return makeError("posix", EINVAL, path.string() + " is not a regular file");
    }
    // Refuses early by the reported size; the count after the loop catches a file that grows while
    // it is read.
    if (static_cast<std::uintmax_t>(st.st_size) > limit) {
        ::close(fd);
        return makeError("posix", EFBIG, path.string() + " is longer than expected");
    }
    // One byte more than the size read tells a file that grew since; never more than allowed.
    std::string data(std::min(limit, static_cast<std::size_t>(st.st_size)) + 1, '\0');
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Error e = posixError("read", path);
            ::close(fd);
            return e;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        // Grows only when the buffer is full, up to limit + 1 bytes. With limit 100 and size 40
        // the buffer starts at 41; if the file has grown it becomes 82, then 101, and a 101st byte
        // proves it too long.
        if (got == data.size() && data.size() <= limit) data.resize(std::min(limit + 1, data.size() * 2));
    }
    ::close(fd);
    if (got > limit) return makeError("posix", EFBIG, path.string() + " is longer than expected");
    data.resize(got);
    return data;
}

// On success the caller owns the descriptor and must close it; the failure paths after the open
// close it here.
Result<int> openOwnerOnlyForAppend(const fs::path& path) {
    // O_NONBLOCK: a FIFO or device in its place is not waited on; fstat then refuses it.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return posixError("open", path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return makeError("posix", EINVAL, path.string() + " is not a regular file");
    }
    // O_NOFOLLOW does not see a hard link: a file with another name elsewhere is not ours to
    // write (nor to narrow).
    if (st.st_nlink > 1) {
        ::close(fd);
        return makeError("posix", EMLINK, path.string() + " has more than one link");
    }
    // The mode given to open applies only to a new file, so an existing one is set to 0600 here.
    // The mask 07777 includes the set-id and sticky bits, which are cleared too.
    if ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
        Error e = posixError("chmod", path);
        ::close(fd);
        return e;
    }
    // Non-blocking mode was wanted only for the open. Clearing just that bit keeps O_APPEND, so
    // writes still go to the end of the file.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace fnd
