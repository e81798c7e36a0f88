#include "log/Log.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/syslog_sink.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Where the configured sinks live. Threads log while set-up replaces the sinks, and the
// logger's own sink list is not guarded; this sink's list is, by the sink's mutex.
std::shared_ptr<spdlog::sinks::dist_sink_mt>& configuredSinks() {
    static auto sinks = std::make_shared<spdlog::sinks::dist_sink_mt>(
        std::vector<spdlog::sink_ptr>{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()});
    return sinks;
}

std::shared_ptr<spdlog::logger> makeDefault() {
    auto logger = std::make_shared<spdlog::logger>("velmor", configuredSinks());
    logger->set_level(spdlog::level::warn);
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ [%s:%# %!] %v");
    return logger;
}

std::mutex& loggerMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<spdlog::logger>& current() {
    static std::shared_ptr<spdlog::logger> logger = makeDefault();
    return logger;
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

// A new file is created 0600 before the sink opens it (no moment with wider rights); a file an
// older run left wider is narrowed once opened.
spdlog::file_event_handlers ownerOnlyFiles() {
    spdlog::file_event_handlers handlers;
    handlers.before_open = [](const spdlog::filename_t& name) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    };
    handlers.after_open = [](const spdlog::filename_t&, std::FILE* file) {
        if (file) ::fchmod(::fileno(file), 0600);
    };
    return handlers;
}

}  // namespace

void setup(const Options& options) {
    std::vector<spdlog::sink_ptr> sinks;
    if (options.console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (options.systemLog) {
        sinks.push_back(
            std::make_shared<spdlog::sinks::syslog_sink_mt>(options.systemLogIdent, 0, LOG_USER, true));
    }
    if (!options.fileFolder.empty()) {
        makeOwnerOnlyFolder(options.fileFolder);
        // Rolls over once a day (every 86400 s) at midnight and keeps the last files.
        sinks.push_back(std::make_shared<spdlog::sinks::daily_file_sink_mt>(
            (options.fileFolder / options.fileBaseName).string(), 0, 0, false,
            static_cast<std::uint16_t>(options.filesKept), ownerOnlyFiles()));
    }
    std::lock_guard lock(loggerMutex());
    auto& logger = *current();
    configuredSinks()->set_sinks(std::move(sinks));
    logger.set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ [%s:%# %!] %v");
    logger.set_level(toSpd(options.level));
    logger.flush_on(spdlog::level::warn);
}

void setLevel(Level level) {
    current()->set_level(toSpd(level));
}

spdlog::logger& logger() {
    return *current();
}

}  // namespace vlog
