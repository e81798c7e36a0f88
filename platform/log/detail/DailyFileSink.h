// The log's daily files: one file a day, "<base>_YYYY-MM-DD<ext>" in the log folder, rolled at
// local midnight, the newest `filesKept` kept. Each file is opened the way the application's
// other files are: created 0600, an older wider file narrowed, and anything but a regular file
// of one link refused at once (a symbolic link is not followed, a FIFO or device not waited on).
#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace vlog::detail {

// Opens `file` for appending as above; -1 with `problem` set when it is refused or cannot be made.
// The same rule as fnd::openOwnerOnlyForAppend, written here because the foundation logs
// through this module and so cannot be below it.
int openLogFileForAppend(const std::filesystem::path& file, std::string& problem);

class DailyFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Opens today's file. When it cannot be opened, problem() says why and the sink writes
    // nothing until a later day's file opens. When a later day's file cannot be opened at the
    // roll, the sink warns on the console and writes the day's lines there, unless
    // `consoleHasTheLines` (another sink writes them to the console already).
    DailyFileSink(std::filesystem::path folder, std::string baseName, std::size_t filesKept,
                  bool consoleHasTheLines = false);
    ~DailyFileSink() override;
    DailyFileSink(const DailyFileSink&) = delete;
    DailyFileSink& operator=(const DailyFileSink&) = delete;

    std::string problem();
    std::filesystem::path fileFor(std::chrono::system_clock::time_point when) const;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    void openFor(std::chrono::system_clock::time_point now);
    void roll(const spdlog::details::log_msg& msg);
    void removeOlderFiles() const;

    std::filesystem::path folder_;
    std::string stem_;
    std::string extension_;
    std::size_t filesKept_;
    bool consoleHasTheLines_;
    bool onConsole_ = false;  // the roll found no file: the lines go to the console
    int fd_ = -1;
    std::chrono::system_clock::time_point nextRollover_;
    std::string problem_;
};

}  // namespace vlog::detail
