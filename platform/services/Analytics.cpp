#include "services/Analytics.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "log/Log.h"
#include "services/detail/BackendSlot.h"

namespace services {
namespace {

detail::BackendSlot<Analytics>& slot() {
    static auto* s = new detail::BackendSlot<Analytics>(
        "services.Analytics",
        []() -> std::shared_ptr<Analytics> { return std::make_shared<JsonLinesAnalytics>(""); },
        []() -> std::shared_ptr<Analytics> { return std::make_shared<ScriptedAnalytics>(); });
    return *s;
}

bool writeAll(int fd, std::string_view data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const auto n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The file's size and whether its last line was cut off (a run ended mid-write).
struct Tail {
    std::size_t size = 0;
    bool torn = false;
};
Tail tailOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) return {};
    char last = '\n';
    const bool read = ::pread(fd, &last, 1, st.st_size - 1) == 1;
    return {static_cast<std::size_t>(st.st_size), read && last != '\n'};
}

void appendLine(const std::filesystem::path& file, const std::string& line, std::size_t maxBytes) {
    if (auto status = fnd::Paths::ensureDirectory(file.parent_path()); !status.ok()) {
        VLOG_WARN("analytics: folder cannot be made: {}", status.error().message);
        return;
    }
    auto fd = fnd::openOwnerOnlyForAppend(file);
    if (!fd) {
        VLOG_WARN("analytics: file cannot be opened: {}", fd.error().message);
        return;
    }
    Tail tail = tailOf(*fd);
    if (tail.size > 0 && tail.size + line.size() + 1 > maxBytes) {
        // Full: the file becomes the one older file (replacing the one before) and a new one starts.
        ::close(*fd);
        const auto older = JsonLinesAnalytics::olderFile(file);
        if (::rename(file.c_str(), older.c_str()) != 0) {
            VLOG_WARN("analytics: full file cannot be rolled: {}", std::strerror(errno));
            return;
        }
        fd = fnd::openOwnerOnlyForAppend(file);
        if (!fd) {
            VLOG_WARN("analytics: file cannot be opened: {}", fd.error().message);
            return;
        }
        tail = tailOf(*fd);
    }
    // A line cut off by an earlier run stays on its own line; the new one starts on the next.
    const std::string data = (tail.torn ? "\n" : "") + line + "\n";
    if (!writeAll(*fd, data)) VLOG_WARN("analytics: line not written: {}", std::strerror(errno));
    ::close(*fd);
}

}  // namespace

std::shared_ptr<Analytics> Analytics::shared() {
    return slot().get();
}
void Analytics::install(std::shared_ptr<Analytics> backend) {
    slot().install(std::move(backend));
}

std::filesystem::path JsonLinesAnalytics::olderFile(const std::filesystem::path& file) {
    auto older = file;
    older.replace_extension(".1" + file.extension().string());
    return older;
}

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, std::size_t maxBytes)
    : file_(file.empty() ? fnd::Paths::caches() / "analytics.jsonl" : std::move(file)),
      maxBytes_(maxBytes),
      queue_(dispatch::makeSerial("services.analytics", dispatch::QoS::Background)) {}

void JsonLinesAnalytics::append(nlohmann::json line) {
    line["time"] = fnd::Clock::current().unixNow();
    // Written off the caller's thread, in call order.
    queue_->async([file = file_, maxBytes = maxBytes_,
                   text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)] {
        appendLine(file, text, maxBytes);
    });
}

void JsonLinesAnalytics::start(const AnalyticsConfiguration& configuration) {
    VLOG_INFO("analytics started (channel {}, version {})", configuration.channel, configuration.appVersion);
    append({{"kind", "start"},
            {"channel", configuration.channel},
            {"crashReports", configuration.crashReports},
            {"appVersion", configuration.appVersion}});
}

void JsonLinesAnalytics::event(const std::string& name, const nlohmann::json& attributes) {
    append({{"kind", "event"},
            {"name", name},
            {"attributes", attributes.is_null() ? nlohmann::json::object() : attributes}});
}

void JsonLinesAnalytics::beginPageView(const std::string& page) {
    {
        std::lock_guard lock(mutex_);
        pageStarts_[page] = fnd::Clock::current().monotonicNow();
    }
    append({{"kind", "pageBegin"}, {"name", page}});
}

void JsonLinesAnalytics::endPageView(const std::string& page) {
    nlohmann::json line = {{"kind", "pageEnd"}, {"name", page}};
    {
        std::lock_guard lock(mutex_);
        if (auto it = pageStarts_.find(page); it != pageStarts_.end()) {
            line["seconds"] = fnd::Clock::current().monotonicNow() - it->second;
            pageStarts_.erase(it);
        }
    }
    append(std::move(line));
}

std::shared_ptr<ScriptedAnalytics> ScriptedAnalytics::installed() {
    return std::dynamic_pointer_cast<ScriptedAnalytics>(Analytics::shared());
}

void ScriptedAnalytics::start(const AnalyticsConfiguration& configuration) {
    std::lock_guard lock(mutex_);
    starts_.push_back(configuration);
}

void ScriptedAnalytics::event(const std::string& name, const nlohmann::json& attributes) {
    std::lock_guard lock(mutex_);
    entries_.push_back({"event", name, attributes});
}

void ScriptedAnalytics::beginPageView(const std::string& page) {
    std::lock_guard lock(mutex_);
    entries_.push_back({"pageBegin", page, nullptr});
}

void ScriptedAnalytics::endPageView(const std::string& page) {
    std::lock_guard lock(mutex_);
    entries_.push_back({"pageEnd", page, nullptr});
}

std::vector<AnalyticsConfiguration> ScriptedAnalytics::starts() const {
    std::lock_guard lock(mutex_);
    return starts_;
}

std::vector<ScriptedAnalytics::Entry> ScriptedAnalytics::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> ScriptedAnalytics::eventNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& e : entries_) {
        if (e.kind == "event") names.push_back(e.name);
    }
    return names;
}

}  // namespace services
