// The application's folders. Everything lives under one application home
// folder (settable, per test a fresh one): Documents/, Library/Caches/,
// Library/Preferences/ and tmp/. Folders are created owner-only (0700).
#pragma once

#include <filesystem>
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

// Reads a whole file.
[[nodiscard]] Result<std::string> readFile(const std::filesystem::path& path);

// Reads at most `limit` bytes of a regular file (no FIFO or device is opened for long): a
// file longer than that is an error ("posix", EFBIG), as is anything but a regular file.
[[nodiscard]] Result<std::string> readSmallFile(const std::filesystem::path& path, std::size_t limit);

// Opens `path` for reading and appending the way the application's own record files are opened: created
// 0600 when missing, an older file narrowed to 0600, and anything but a regular file refused at
// once (a symbolic link is not followed, a FIFO or device is not waited on). Answers the
// descriptor (close-on-exec), which the caller closes.
[[nodiscard]] Result<int> openOwnerOnlyForAppend(const std::filesystem::path& path);

}  // namespace fnd
