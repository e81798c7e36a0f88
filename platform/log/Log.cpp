#include "log/Log.h"

#include <mutex>

#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/syslog_sink.h>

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

std::shared_ptr<spdlog::logger> makeDefault() {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto logger = std::make_shared<spdlog::logger>("velmor", console);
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

}  // namespace

void setup(const Options& options) {
    std::vector<spdlog::sink_ptr> sinks;
    if (options.console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (options.systemLog) {
        sinks.push_back(
            std::make_shared<spdlog::sinks::syslog_sink_mt>(options.systemLogIdent, 0, LOG_USER, true));
    }
    if (!options.fileFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.fileFolder, ec);
        // Rolls over once a day (every 86400 s) at midnight and keeps the last files.
        sinks.push_back(std::make_shared<spdlog::sinks::daily_file_sink_mt>(
            (options.fileFolder / options.fileBaseName).string(), 0, 0, false,
            static_cast<std::uint16_t>(options.filesKept)));
    }
    std::lock_guard lock(loggerMutex());
    auto& logger = *current();
    logger.sinks() = std::move(sinks);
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
