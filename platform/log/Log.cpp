#include "log/Log.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/syslog_sink.h>
#include <sys/stat.h>
#include <unistd.h>

#include "log/detail/DailyFileSink.h"

namespace vlog {
namespace {

spdlog::level::level_enum toSpd(Level level) {
    switch (level) {
        case Level::Trace:
            return spdlog::level::trace;
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
        case Level::Off:
            return spdlog::level::off;
    }
    return spdlog::level::info;
}

// The logger, its sinks and its mutex are made on first use and never destroyed. The last
// lines of a process are written while static objects go: by exit hooks registered before the
// logger was first used (and so run after a static logger would have been destroyed), by the
// thread that waits for signals, and by worker threads still running. Each is one allocation
// for the life of the process; a file or the system log is closed by the process's end.

// Where the configured sinks live. Threads log while set-up replaces the sinks, and the
// logger's own sink list is not guarded; this sink's list is, by the sink's mutex.
const std::shared_ptr<spdlog::sinks::dist_sink_mt>& configuredSinks() {
    static const auto* sinks =
        new std::shared_ptr<spdlog::sinks::dist_sink_mt>(std::make_shared<spdlog::sinks::dist_sink_mt>(
            std::vector<spdlog::sink_ptr>{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()}));
    return *sinks;
}

std::shared_ptr<spdlog::logger> makeDefault() {
    auto logger = std::make_shared<spdlog::logger>("velmor", configuredSinks());
    logger->set_level(spdlog::level::warn);
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ [%s:%# %!] %v");
    return logger;
}

std::mutex& loggerMutex() {
    static auto* m = new std::mutex();
    return *m;
}

spdlog::logger& current() {
    static auto* logger = new std::shared_ptr<spdlog::logger>(makeDefault());
    return **logger;
}

// Log lines carry what members typed and what the server answered: owner-only, like every
// other store of the application. Missing folders are made 0700 and the log folder itself is
// narrowed to 0700 when an older run left it wider.
void makeOwnerOnlyFolder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& piece : folder) {
        partial /= piece;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
    ::chmod(folder.c_str(), 0700);
}

}  // namespace

void setup(const Options& options) {
    std::vector<spdlog::sink_ptr> sinks;
    if (options.console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (options.systemLog) {
        sinks.push_back(
            std::make_shared<spdlog::sinks::syslog_sink_mt>(options.systemLogIdent, 0, LOG_USER, true));
    }
    // Whatever the log folder holds (a file in its place, a folder or link in a day's file's
    // place, no room), the application starts: it logs to the console and says why.
    std::string fileProblem;
    if (!options.fileFolder.empty()) {
        makeOwnerOnlyFolder(options.fileFolder);
        auto daily = std::make_shared<detail::DailyFileSink>(options.fileFolder, options.fileBaseName,
                                                             options.filesKept, options.console);
        fileProblem = daily->problem();
        if (fileProblem.empty()) {
            sinks.push_back(std::move(daily));
        } else if (!options.console) {
            sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        }
    }
    std::lock_guard lock(loggerMutex());
    auto& logger = current();
    configuredSinks()->set_sinks(std::move(sinks));
    logger.set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ [%s:%# %!] %v");
    logger.set_level(toSpd(options.level));
    logger.flush_on(spdlog::level::warn);
    if (!fileProblem.empty()) SPDLOG_LOGGER_WARN(&logger, "log: no log file, console only: {}", fileProblem);
}

void setLevel(Level level) {
    current().set_level(toSpd(level));
}

spdlog::logger& logger() {
    return current();
}

}  // namespace vlog
