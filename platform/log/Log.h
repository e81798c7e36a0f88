// The application's logger: levels, source file and function on every line,
// and the sinks chosen at set-up (coloured console, system log, daily rolling
// files). Never pass a token, password or key to it: log JSON bodies through
// json::maskedDump().
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#ifndef SPDLOG_ACTIVE_LEVEL
#define SPDLOG_ACTIVE_LEVEL SPDLOG_LEVEL_TRACE
#endif
#include <spdlog/spdlog.h>

namespace vlog {

enum class Level { Trace, Debug, Info, Warn, Error, Off };

struct Options {
    bool console = true;
    bool systemLog = false;
    std::filesystem::path fileFolder;  // empty: no files
    std::string fileBaseName = "velmor.log";
    std::size_t filesKept = 7;  // one file a day
    Level level = Level::Debug;
    std::string systemLogIdent = "velmor";
};

// Replaces the logger's sinks. Safe to call again (tests, settings changes).
void setup(const Options& options);
void setLevel(Level level);

// The one logger; before setup() it writes warnings and worse to the console.
spdlog::logger& logger();

}  // namespace vlog

#define VLOG_TRACE(...) SPDLOG_LOGGER_TRACE(&::vlog::logger(), __VA_ARGS__)
#define VLOG_DEBUG(...) SPDLOG_LOGGER_DEBUG(&::vlog::logger(), __VA_ARGS__)
#define VLOG_INFO(...) SPDLOG_LOGGER_INFO(&::vlog::logger(), __VA_ARGS__)
#define VLOG_WARN(...) SPDLOG_LOGGER_WARN(&::vlog::logger(), __VA_ARGS__)
#define VLOG_ERROR(...) SPDLOG_LOGGER_ERROR(&::vlog::logger(), __VA_ARGS__)
