// The one key-value store of raw answer bodies (GET answers of list pages), kept in
// memory and on disk under caches/"com.Tamzuko.Velmor"/"url", entries dropped after
// seven days. Every operation is asynchronous on the cache's own serial queue, in the
// order asked, so a removal asked before a lookup is seen by it. Safe from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Dispatch.h"
#include "foundation/Result.h"

class ResponseCache : public std::enable_shared_from_this<ResponseCache> {
public:
    static constexpr double kDefaultAgeLimit = 604800.0;
    static constexpr std::size_t kMemoryCountLimit = 256;

    // The shared cache, made on first use (exactly once).
    static ResponseCache& sharedCache();
    // A cache over `folder`; an empty folder is refused: "ResponseCache must be created with a path".
    [[nodiscard]] static fnd::Result<std::shared_ptr<ResponseCache>> create(std::filesystem::path folder);

    using Lookup = std::function<void(const std::string& key, const std::optional<std::string>& value)>;
    // The completion runs on the cache's queue; value absent on a miss or an aged entry.
    void objectForKey(std::string key, Lookup completion);
    // Stores (replacing) without completion.
    void setObject(std::string value, std::string key);
    // Memory and disk; the completion (optional) runs on the cache's queue.
    void removeAllObjects(std::function<void()> completion = {});

    void setAgeLimit(double seconds);
    double ageLimit() const { return ageLimit_; }
    const std::filesystem::path& folder() const { return folder_; }
    // Drops the entries older than the age limit (the periodic trim; also run at creation).
    void trimToAgeLimit(std::function<void()> completion = {});

private:
    explicit ResponseCache(std::filesystem::path folder);
    std::filesystem::path fileFor(const std::string& key) const;
    void rememberLocked(const std::string& key, std::string value, double storedAt);

    struct MemoryEntry {
        std::string value;
        double storedAt = 0;
        std::list<std::string>::iterator order;
    };

    const std::filesystem::path folder_;
    std::shared_ptr<dispatch::Queue> queue_;
    std::atomic<double> ageLimit_{kDefaultAgeLimit};
    // Touched on queue_ only.
    std::map<std::string, MemoryEntry> memory_;
    std::list<std::string> insertionOrder_;
};
