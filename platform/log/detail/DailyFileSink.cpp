/*
 * Appends each formatted line straight to the descriptor of the current local day's file, so
 * nothing is buffered here and there is nothing to flush. The constructor and roll both go through
 * openFor, which closes the old descriptor, opens the new one, sets the next midnight and prunes
 * old files. sink_it_ compares the message's own time with that midnight and rolls before writing.
 * The base sink calls sink_it_ with its mutex held, and problem() takes the same mutex, so the
 * descriptor and the problem text need no other guard.
 */
#include "log/detail/DailyFileSink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <spdlog/fmt/fmt.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlog::detail {
namespace fs = std::filesystem;
using SystemClock = std::chrono::system_clock;

namespace {

std::tm localTime(SystemClock::time_point when) {
    const std::time_t t = SystemClock::to_time_t(when);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

// The next local midnight after `now`.
SystemClock::time_point nextMidnight(SystemClock::time_point now) {
    // mktime normalises an overflowing day, so 31 January plus one becomes 1 February. With
    // tm_isdst at -1 it works out daylight saving for the new day itself, which keeps days of 23
    // or 25 hours ending at the right moment.
    std::tm tm = localTime(now);
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    tm.tm_mday += 1;
    tm.tm_isdst = -1;
    return SystemClock::from_time_t(std::mktime(&tm));
}

// write may take only part of the data, so the loop advances by what was taken and retries after a
// signal. Another error, or a write of nothing, gives up and leaves the rest of the line
// unwritten.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int openLogFileForAppend(const fs::path& file, std::string& problem) {
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        problem = file.string() + " cannot be opened: " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // The checks read the open descriptor, not the path, so the file that was checked is the one
    // that gets written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
        ::close(fd);
        problem = file.string() + " is not a regular file of its own";
        return -1;
    }
    // The mode given to open counts only when the file is created; an existing 0644 file is
    // narrowed here.
    if ((st.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
    const int flags = ::fcntl(fd, F_GETFL);
    // Non-blocking mode served only the open, which must not wait on a FIFO; later writes are
    // ordinary blocking ones.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

DailyFileSink::DailyFileSink(fs::path folder, std::string baseName, std::size_t filesKept,
                             bool consoleHasTheLines)
    : folder_(std::move(folder)), filesKept_(filesKept), consoleHasTheLines_(consoleHasTheLines) {
    // "velmor.log" splits into the stem "velmor" and the extension ".log", and the date goes
    // between them.
    const fs::path base(baseName);
    stem_ = base.stem().string();
    extension_ = base.extension().string();
    openFor(SystemClock::now());
}

DailyFileSink::~DailyFileSink() {
    if (fd_ >= 0) ::close(fd_);
}

std::string DailyFileSink::problem() {
    std::lock_guard lock(mutex_);
    return problem_;
}

fs::path DailyFileSink::fileFor(SystemClock::time_point when) const {
    const std::tm tm = localTime(when);
    // tm_mon counts from 0, so 2 is written as 03. The zero padding makes names sort by date,
    // which removeOlderFiles relies on.
    return folder_ / fmt::format("{}_{:04}-{:02}-{:02}{}", stem_, tm.tm_year + 1900, tm.tm_mon + 1,
                                 tm.tm_mday, extension_);
}

void DailyFileSink::openFor(SystemClock::time_point now) {
    if (fd_ >= 0) ::close(fd_);
    problem_.clear();
    fd_ = openLogFileForAppend(fileFor(now), problem_);
    // Set even when the open failed, so the next attempt comes at the next midnight and not with
    // each line.
    nextRollover_ = nextMidnight(now);
    if (fd_ >= 0) removeOlderFiles();
}

// Keeps the newest `filesKept_` files of this sink's name (their dates sort as their names do).
void DailyFileSink::removeOlderFiles() const {
    // Zero switches pruning off and keeps all files.
    if (filesKept_ == 0) return;
    const std::size_t dated = stem_.size() + std::strlen("_YYYY-MM-DD") + extension_.size();
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == dated && name.rfind(stem_ + "_", 0) == 0 &&
            name.compare(name.size() - extension_.size(), extension_.size(), extension_) == 0) {
            files.push_back(it->path());
        }
    }
    if (files.size() <= filesKept_) return;
    // Newest first: with nine files and seven kept, indexes 7 and 8, the two oldest, are removed.
    std::sort(files.begin(), files.end(), std::greater<>());
    for (std::size_t i = filesKept_; i < files.size(); ++i) fs::remove(files[i], ec);
}

// At midnight the next day's file is opened. When it cannot be, the day's lines go to the
// console (unless it has them already) after a warning there that says why, until a later
// day's file opens.
void DailyFileSink::roll(const spdlog::details::log_msg& msg) {
    openFor(msg.time);
    // Set again at each roll, so a later day whose file opens takes the lines off the console.
    onConsole_ = fd_ < 0;
    if (!onConsole_) return;
    const std::string text = "log: no log file, console only: " + problem_;
    // Built and written by hand because the sink's mutex is held here; logging the warning through
    // the logger would come back to this sink and lock it again.
    const spdlog::details::log_msg warning(msg.time, spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION},
                                           msg.logger_name, spdlog::level::warn, text);
    spdlog::memory_buf_t formatted;
    formatter_->format(warning, formatted);
    writeAll(STDERR_FILENO, formatted.data(), formatted.size());
}

void DailyFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    if (msg.time >= nextRollover_) roll(msg);
    // The file when it is open, else standard error after a failed roll if no other sink writes
    // there, else the line is dropped.
    const int fd = fd_ >= 0 ? fd_ : onConsole_ && !consoleHasTheLines_ ? STDERR_FILENO : -1;
    if (fd < 0) return;
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    writeAll(fd, formatted.data(), formatted.size());
}

}  // namespace vlog::detail
