// The application's folders. Everything lives under one application home
// folder (settable, per test a fresh one): Documents/, Library/Caches/,
// Library/Preferences/ and tmp/. Folders are created owner-only (0700).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "foundation/Result.h"

namespace fnd {

class Paths {
public:
    // The home folder: $VELMOR_HOME, else $XDG_DATA_HOME/velmor, else ~/.local/share/velmor.
    static std::filesystem::path home();
    static void setHome(std::filesystem::path home);

    static std::filesystem::path documents();
    static std::filesystem::path caches();
    static std::filesystem::path preferences();
    static std::filesystem::path temporary();

    // Creates `dir` and any missing parents with mode 0700.
    [[nodiscard]] static Status ensureDirectory(const std::filesystem::path& dir);
};

// Writes `data` to `path` atomically: a temporary file in the same folder,
// flushed, then renamed over the target, so a crash leaves the old or the new
// file, never a torn one. Files are created with mode 0600.
[[nodiscard]] Status writeFileAtomically(const std::filesystem::path& path, std::string_view data);
// Tests: the bytes atomic writes may still put on the disk before it is full (then a write fails
// with ENOSPC, part-way through a file as a real disk does); none gives the disk's own room.
void setAtomicWriteRoomForTesting(std::optional<std::size_t> bytes);

// Whether an open(2) that failed with `error` may succeed later with the file as it is: too few
// descriptors (EMFILE, ENFILE), no memory (ENOMEM), interrupted or would block (EINTR, EAGAIN).
// A caller that meets one keeps what it knows of the file and tries again; it never takes the
// file as broken or gone.
bool isPassingOpenError(int error);

// Reads a whole file.
[[nodiscard]] Result<std::string> readFile(const std::filesystem::path& path);

// Reads a file the application keeps (defaults, secure store, caches, records): at most
// `limit` bytes of a regular file. A symbolic link in its place is not followed and a FIFO or
// device is not waited on: anything but a regular file is an error ("posix", EINVAL or ELOOP), as
// is a file longer than `limit` ("posix", EFBIG). Callers treat an error as a file that is absent.
[[nodiscard]] Result<std::string> readKeptFile(const std::filesystem::path& path, std::size_t limit);

// The most any of the application's own stores reads of one file (its defaults, its secure store,
// an entry of a cache): far beyond what they write, far below what would stall a start.
inline constexpr std::size_t kKeptFileLimit = std::size_t{32} << 20;

// Opens `path` for reading and appending the way the application's own record files are opened: created
// 0600 when missing, an older file narrowed to 0600, and anything but a regular file refused at
// once (a symbolic link is not followed, a FIFO or device is not waited on, a file with a second
// hard link is not written through). Answers the
// descriptor (close-on-exec), which the caller closes.
[[nodiscard]] Result<int> openOwnerOnlyForAppend(const std::filesystem::path& path);

}  // namespace fnd
