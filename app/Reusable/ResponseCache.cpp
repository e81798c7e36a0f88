/*
 * Keeps values by key in two layers, a bounded map in memory and one file per key, each value with
 * the time it was stored. setObject fills both layers, objectForKey tries memory first and brings
 * a disk hit back into it, and trimming or removing goes through both. These tasks run on one
 * serial queue, so the map and its order list need no lock. The age limit is atomic because it is
 * set from outside the queue, and a mutex guards the shared instance's pointer.
 */
#include "Reusable/ResponseCache.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "Reusable/CustomURLBuilder.h"
#include "foundation/Clock.h"
#include "foundation/Digest.h"
#include "foundation/Paths.h"
#include "foundation/Testing.h"
#include "json/Json.h"
#include "log/Log.h"

namespace {

// On disk each entry is "<stored-at unix seconds>\n" followed by the body.
constexpr char kSeparator = '\n';

std::mutex gSharedMutex;
std::shared_ptr<ResponseCache> gShared;

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.ResponseCache", [] {
        std::lock_guard lock(gSharedMutex);
        gShared.reset();
    });
    return true;
}();

}  // namespace

ResponseCache& ResponseCache::sharedCache() {
    std::lock_guard lock(gSharedMutex);
    if (!gShared) {
        auto made = create(fnd::Paths::caches() / "com.Tamzuko.Velmor" / "url");
        gShared = made.value();  // a non-empty folder is always accepted
        gShared->setAgeLimit(kDefaultAgeLimit);
        // Queued before the reference is handed out, so the first trim runs ahead of any lookup
        // asked through it.
        gShared->trimToAgeLimit();
    }
    return *gShared;
}

fnd::Result<std::shared_ptr<ResponseCache>> ResponseCache::create(std::filesystem::path folder) {
    if (folder.empty())
        return fnd::makeError("ResponseCache", 1, "ResponseCache must be created with a path");
    // The constructor is private, so make_shared cannot reach it. The cache must be owned by a
    // shared_ptr because its tasks call shared_from_this.
    return std::shared_ptr<ResponseCache>(new ResponseCache(std::move(folder)));
}

ResponseCache::ResponseCache(std::filesystem::path folder)
    : folder_(std::move(folder)), queue_(dispatch::makeSerial("ResponseCache", dispatch::QoS::Utility)) {}

void ResponseCache::setAgeLimit(double seconds) {
    // Entries store their time, not an expiry, so a new limit also applies to those already kept.
    ageLimit_.store(seconds);
}

std::filesystem::path ResponseCache::fileFor(const std::string& key) const {
    // The digest gives a file name of fixed length whatever the key contains. The key itself is
    // not written, so it cannot be read back from the folder.
    return folder_ / fnd::md5Hex(key);
}

// Takes no lock itself: call it on queue_ only. A key stored again moves to the end of the order.
void ResponseCache::rememberLocked(const std::string& key, std::string value, double storedAt) {
    if (auto it = memory_.find(key); it != memory_.end()) {
        // The list node goes first, because the iterator to it lives in the map entry erased next.
        insertionOrder_.erase(it->second.order);
        memory_.erase(it);
    }
    insertionOrder_.push_back(key);
    // std::prev(end) is the node just pushed. List iterators stay valid while other nodes come and
    // go, so it can be kept.
    memory_[key] = MemoryEntry{std::move(value), storedAt, std::prev(insertionOrder_.end())};
    // Drops the entry put in longest ago, not the least used, as a memory hit does not reorder.
    // The 257th key pushes out the first, whose file stays on disk.
    while (memory_.size() > kMemoryCountLimit) {
        memory_.erase(insertionOrder_.front());
        insertionOrder_.pop_front();
    }
}

void ResponseCache::objectForKey(std::string key, Lookup completion) {
    // Holding self keeps the cache alive until the task has run, even if the shared pointer was
    // reset meanwhile.
    queue_->async([self = shared_from_this(), key = std::move(key), completion = std::move(completion)] {
        const double now = fnd::Clock::current().unixNow();
        const double limit = self->ageLimit_.load();
        if (auto it = self->memory_.find(key); it != self->memory_.end()) {
            // With the default limit of 604800, a value stored 600000 seconds ago is a hit. An
            // older one falls through to the file.
            if (now - it->second.storedAt <= limit) {
                const std::string value = it->second.value;
                completion(key, value);
                return;
            }
        }
        std::optional<std::string> value;
        auto text = fnd::readKeptFile(self->fileFor(key), fnd::kKeptFileLimit);
        // A file that does not exist is an ordinary miss and is not logged.
        if (!text.ok() && text.error().code != ENOENT) {
            // A link, FIFO, folder or oversized file in an entry's place is a miss.
            VLOG_WARN("response cache entry refused: {}", text.error().message);
        }
        if (text.ok()) {
            const std::string& raw = text.value();
            // Only the first newline separates, so the body may hold more of them. A file without
            // one is a miss and stays in place.
            const auto cut = raw.find(kSeparator);
            if (cut != std::string::npos) {
                const double storedAt = std::strtod(raw.substr(0, cut).c_str(), nullptr);
                if (now - storedAt <= limit) {
                    value = raw.substr(cut + 1);
                    // Passes on the time from the file, not now, so reading an entry does not
                    // lengthen its life.
                    self->rememberLocked(key, *value, storedAt);
                } else {
                    std::error_code ec;
                    std::filesystem::remove(self->fileFor(key), ec);
                }
            }
        }
        completion(key, value);
    });
}

void ResponseCache::setObject(std::string value, std::string key) {
    queue_->async([self = shared_from_this(), value = std::move(value), key = std::move(key)]() mutable {
        // One time serves file and memory, so both copies age together.
        const double now = fnd::Clock::current().unixNow();
        // A folder or write failure costs only the disk copy; the value is still remembered below.
        if (auto dir = fnd::Paths::ensureDirectory(self->folder_); !dir.ok()) {
            VLOG_WARN("response cache folder unavailable: {}", dir.error().message);
        } else {
            std::string raw = json::formatDouble(now);
            raw += kSeparator;
            raw += value;
            if (auto written = fnd::writeFileAtomically(self->fileFor(key), raw); !written.ok())
                VLOG_WARN("response cache store failed: {}", written.error().message);
        }
        self->rememberLocked(key, std::move(value), now);
    });
}

void ResponseCache::removeAllObjects(std::function<void()> completion) {
    queue_->async([self = shared_from_this(), completion = std::move(completion)] {
        // Map and list are cleared together, as the entries hold iterators into the list.
        self->memory_.clear();
        self->insertionOrder_.clear();
        std::error_code ec;
        // With ec given, a folder that does not exist yet yields an empty loop instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(self->folder_, ec)) {
            std::error_code removeError;
            std::filesystem::remove_all(entry.path(), removeError);
        }
        if (completion) completion();
    });
}

void ResponseCache::trimToAgeLimit(std::function<void()> completion) {
    queue_->async([self = shared_from_this(), completion = std::move(completion)] {
        const double now = fnd::Clock::current().unixNow();
        const double limit = self->ageLimit_.load();
        for (auto it = self->memory_.begin(); it != self->memory_.end();) {
            if (now - it->second.storedAt > limit) {
                self->insertionOrder_.erase(it->second.order);
                it = self->memory_.erase(it);
            } else {
                ++it;
            }
        }
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(self->folder_, ec)) {
            auto text = fnd::readKeptFile(entry.path(), fnd::kKeptFileLimit);
            if (!text.ok()) continue;
            const auto cut = text.value().find(kSeparator);
            // A file without the separator counts as stored at 0, the start of 1970, so with the
            // default limit it is removed as aged.
            const double storedAt =
                cut == std::string::npos ? 0 : std::strtod(text.value().substr(0, cut).c_str(), nullptr);
            if (now - storedAt > limit) {
                std::error_code removeError;
                std::filesystem::remove(entry.path(), removeError);
            }
        }
        if (completion) completion();
    });
}
