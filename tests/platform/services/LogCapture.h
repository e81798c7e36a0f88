// Collects what the logger writes while it lives, to check that a backend
// keeps secrets and personal data out of the log.
#pragma once

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include <spdlog/sinks/ostream_sink.h>

#include "log/Log.h"

class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_)) {
        auto& logger = vlog::logger();
        previous_ = logger.level();
        logger.sinks().push_back(sink_);
        logger.set_level(spdlog::level::trace);
    }
    ~LogCapture() {
        auto& logger = vlog::logger();
        auto& sinks = logger.sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        logger.set_level(previous_);
    }
    std::string text() {
        vlog::logger().flush();
        return stream_.str();
    }

private:
    std::ostringstream stream_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
    spdlog::level::level_enum previous_;
};
