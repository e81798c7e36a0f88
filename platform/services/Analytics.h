// Usage analytics: started with an app key and a channel, then named events
// with attributes and page views (begin and end, the end carrying how long
// the page was shown). shared() is the installed backend. Any thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Dispatch.h"

namespace services {

struct AnalyticsConfiguration {
    std::string appKey;  // secret: never logged or written
    std::string channel;
    bool crashReports = false;
    std::string appVersion;
};

class Analytics {
public:
    virtual ~Analytics() = default;

    static std::shared_ptr<Analytics> shared();
    static void install(std::shared_ptr<Analytics> backend);

    virtual void start(const AnalyticsConfiguration& configuration) = 0;
    virtual void event(const std::string& name,
                       const nlohmann::json& attributes = nlohmann::json::object()) = 0;
    virtual void beginPageView(const std::string& page) = 0;
    virtual void endPageView(const std::string& page) = 0;
};

// Real run: one JSON object per line appended to a file (owner-only), on a
// serial background queue: {"time", "kind": "start"|"event"|"pageBegin"|
// "pageEnd", "name", "attributes", "seconds"}. The app key is not written.
// Only a regular file is written (a link, FIFO or device in its place is left
// alone and the line dropped with a warning); a line cut off by an earlier run
// is ended first. A line that would take the file past `maxBytes` rolls it:
// the file becomes olderFile() (replacing an older one) and a new file starts,
// so the two together stay within twice the cap.
class JsonLinesAnalytics final : public Analytics {
public:
    static constexpr std::size_t kDefaultMaxBytes = 1024 * 1024;

    explicit JsonLinesAnalytics(std::filesystem::path file, std::size_t maxBytes = kDefaultMaxBytes);
    // "analytics.1.jsonl" beside "analytics.jsonl".
    static std::filesystem::path olderFile(const std::filesystem::path& file);

    void start(const AnalyticsConfiguration& configuration) override;
    void event(const std::string& name, const nlohmann::json& attributes) override;
    void beginPageView(const std::string& page) override;
    void endPageView(const std::string& page) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void append(nlohmann::json line);

    std::filesystem::path file_;
    std::size_t maxBytes_;
    std::shared_ptr<dispatch::Queue> queue_;
    std::mutex mutex_;
    std::map<std::string, double> pageStarts_;  // monotonic seconds
};

// Tests: everything recorded in order.
class ScriptedAnalytics final : public Analytics {
public:
    struct Entry {
        std::string kind;  // "event", "pageBegin", "pageEnd"
        std::string name;
        nlohmann::json attributes;
    };
    static std::shared_ptr<ScriptedAnalytics> installed();

    void start(const AnalyticsConfiguration& configuration) override;
    void event(const std::string& name, const nlohmann::json& attributes) override;
    void beginPageView(const std::string& page) override;
    void endPageView(const std::string& page) override;

    std::vector<AnalyticsConfiguration> starts() const;
    std::vector<Entry> entries() const;
    // The names of the events only, in order.
    std::vector<std::string> eventNames() const;

private:
    mutable std::mutex mutex_;
    std::vector<AnalyticsConfiguration> starts_;
    std::vector<Entry> entries_;
};

}  // namespace services
