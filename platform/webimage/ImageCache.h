// The web-image loader's cache: decoded images in memory under a total cost
// limit (least recently used go first), and the downloaded bytes on disk, one
// owner-only file per key named by the MD5 of the key. Thread-safe: the loader
// reads and writes the disk off the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/Result.h"
#include "graphics/Image.h"

namespace ui {

enum class ImageCacheType { None, Disk, Memory };

class ImageCache {
public:
    // The cache under fnd::Paths::caches()/"WebImageCache", made on first use.
    static std::shared_ptr<ImageCache> shared();
    explicit ImageCache(std::filesystem::path diskFolder);

    // Lowercase hex MD5 of the key.
    [[nodiscard]] static std::string hashForKey(std::string_view key);
    [[nodiscard]] std::filesystem::path cachePathForKey(std::string_view key) const;
    // Memory cost of an image: its pixels, four bytes each.
    [[nodiscard]] static std::int64_t costOf(const gfx::Image& image);

    [[nodiscard]] gfx::ImagePtr imageFromMemoryCache(std::string_view key);
    // Reads and decodes the file (synchronously) and keeps the image in memory. On the main
    // thread it decodes within the main thread's own reserve, so a full decode budget never
    // keeps a cached picture from showing. A file that does not decode is removed (not one that
    // finds no room in the decode budget).
    [[nodiscard]] gfx::ImagePtr imageFromDiskCache(std::string_view key);
    // Memory first, then disk.
    [[nodiscard]] gfx::ImagePtr imageFromCache(std::string_view key);
    [[nodiscard]] bool diskImageExists(std::string_view key) const;
    // The bytes as they were downloaded (the disk file), or none.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> diskDataForKey(std::string_view key) const;

    void storeImageInMemory(gfx::ImagePtr image, std::string_view key);
    [[nodiscard]] fnd::Status storeDataToDisk(std::string_view data, std::string_view key);
    void removeImage(std::string_view key);
    void clearMemory();
    [[nodiscard]] fnd::Status clearDisk();

    void setMaxMemoryCost(std::int64_t cost);  // 0: no limit
    std::int64_t maxMemoryCost() const;
    std::int64_t totalMemoryCost() const;
    std::size_t memoryCount() const;
    const std::filesystem::path& diskFolder() const { return folder_; }

    static void resetSharedForTesting();

private:
    void evictLocked();

    const std::filesystem::path folder_;
    mutable std::mutex mutex_;
    struct Entry {
        std::string key;
        gfx::ImagePtr image;
        std::int64_t cost = 0;
    };
    // Keys are looked up as views: a list row asks for its picture on every scrolled row.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator, KeyHash, std::equal_to<>> index_;
    std::int64_t totalCost_ = 0;
    std::int64_t maxCost_ = 64LL * 1024 * 1024;
};

}  // namespace ui
