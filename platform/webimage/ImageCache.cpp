/*
 * Looks an image up in memory first, then in a folder of files, and puts what it decodes from disk
 * back in memory. lru_ owns the entries and index_ points into it, so both change together with
 * totalCost_ under mutex_. File work runs outside that lock. Storing the downloaded bytes and
 * storing the decoded image are separate calls.
 */
#include "webimage/ImageCache.h"

#include <span>
#include <system_error>

#include "foundation/Digest.h"
#include "foundation/Paths.h"
#include "foundation/Testing.h"
#include "log/Log.h"

namespace ui {

namespace {

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<ImageCache>& sharedSlot() {
    static std::shared_ptr<ImageCache> slot;
    return slot;
}

}  // namespace

std::shared_ptr<ImageCache> ImageCache::shared() {
    // A static initialiser runs once, so the reset is registered once however often shared() is
    // called.
    static const bool registered = [] {
        fnd::registerTestingReset("ui.ImageCache", [] { ImageCache::resetSharedForTesting(); });
        return true;
    }();
    (void)registered;
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<ImageCache>(fnd::Paths::caches() / "WebImageCache");
    return slot;
}

void ImageCache::resetSharedForTesting() {
    std::lock_guard lock(sharedMutex());
    // Drops only the slot's own reference: a caller still holding the old cache keeps it alive,
    // and the next shared() makes another.
    sharedSlot().reset();
}

ImageCache::ImageCache(std::filesystem::path diskFolder) : folder_(std::move(diskFolder)) {}

std::string ImageCache::hashForKey(std::string_view key) {
    return fnd::md5Hex(key);
}

std::filesystem::path ImageCache::cachePathForKey(std::string_view key) const {
    return folder_ / hashForKey(key);
}

std::int64_t ImageCache::costOf(const gfx::Image& image) {
    // The cast comes first so that the whole product is 64-bit. A 1000 by 500 image costs
    // 2,000,000.
    return static_cast<std::int64_t>(image.pixelWidth()) * image.pixelHeight() * 4;
}

gfx::ImagePtr ImageCache::imageFromMemoryCache(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    // splice relinks the node without copying it, so the iterator kept in index_ stays valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->image;
}

gfx::ImagePtr ImageCache::imageFromDiskCache(std::string_view key) {
    const auto path = cachePathForKey(key);
    std::error_code ec;
    // With an error code passed, a failed file check counts as a miss instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto data = fnd::readKeptFile(path, fnd::kKeptFileLimit);
    if (!data) return nullptr;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data->data());
    auto image = gfx::Image::decode(std::span<const std::uint8_t>(bytes, data->size()));
    if (!image && image.error().code == 3) return nullptr;  // no room to decode now: kept for later
    if (!image) {
        VLOG_WARN("dropping undecodable cached image {}: {}", path.string(), image.error().message);
        std::filesystem::remove(path, ec);
        return nullptr;
    }
    // mutex_ must not be held here: storeImageInMemory locks it, and std::mutex is not recursive.
    storeImageInMemory(*image, key);
    return *image;
}

gfx::ImagePtr ImageCache::imageFromCache(std::string_view key) {
    if (auto image = imageFromMemoryCache(key)) return image;
    return imageFromDiskCache(key);
}

bool ImageCache::diskImageExists(std::string_view key) const {
    std::error_code ec;
    // True means a regular file is there, not that it decodes.
    return std::filesystem::is_regular_file(cachePathForKey(key), ec);
}

void ImageCache::storeImageInMemory(gfx::ImagePtr image, std::string_view key) {
    if (!image) return;
    std::lock_guard lock(mutex_);
    const std::string k(key);
    if (auto it = index_.find(k); it != index_.end()) {
        // The replaced entry's cost comes off first, or the key would count twice: an entry of 4
        // replaced by one of 1 lowers the total by 3.
        totalCost_ -= it->second->cost;
        lru_.erase(it->second);
        index_.erase(it);
    }
    const std::int64_t cost = costOf(*image);
    lru_.push_front(Entry{k, std::move(image), cost});
    index_[k] = lru_.begin();
    totalCost_ += cost;
    evictLocked();
}

// The caller must hold mutex_. With a limit of 10 and costs 6, 3, 4 from newest to oldest, the
// total of 13 loses the 4 and stops at 9.
void ImageCache::evictLocked() {
    if (maxCost_ <= 0) return;
    // The newest entry stays even when it alone is over the limit.
    while (totalCost_ > maxCost_ && lru_.size() > 1) {
        totalCost_ -= lru_.back().cost;
        // The index entry goes before the list node, because the key is read from that node.
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
}

fnd::Status ImageCache::storeDataToDisk(std::string_view data, std::string_view key) {
    // Ensured on every store, since clearDisk removes the folder itself.
    VELMOR_TRY(fnd::Paths::ensureDirectory(folder_));
    return fnd::writeFileAtomically(cachePathForKey(key), data);
}

void ImageCache::removeImage(std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(key); it != index_.end()) {
            totalCost_ -= it->second->cost;
            lru_.erase(it->second);
            index_.erase(it);
        }
    }
    // The lock ended with the block above, so memory lookups do not wait for the file removal.
    std::error_code ec;
    std::filesystem::remove(cachePathForKey(key), ec);
}

void ImageCache::clearMemory() {
    std::lock_guard lock(mutex_);
    lru_.clear();
    index_.clear();
    totalCost_ = 0;
}

fnd::Status ImageCache::clearDisk() {
    std::error_code ec;
    // A folder that does not exist is no error for remove_all, so clearing twice succeeds.
    std::filesystem::remove_all(folder_, ec);
    if (ec) return fnd::Error{"ui.webimage", 10, "cannot clear the image cache: " + ec.message(), {}};
    return {};
}

void ImageCache::setMaxMemoryCost(std::int64_t cost) {
    std::lock_guard lock(mutex_);
    maxCost_ = cost;
    // A lowered limit takes effect at once, not at the next store.
    evictLocked();
}

std::int64_t ImageCache::maxMemoryCost() const {
    std::lock_guard lock(mutex_);
    return maxCost_;
}

std::int64_t ImageCache::totalMemoryCost() const {
    std::lock_guard lock(mutex_);
    return totalCost_;
}

std::size_t ImageCache::memoryCount() const {
    std::lock_guard lock(mutex_);
    return lru_.size();
}

std::optional<std::vector<std::uint8_t>> ImageCache::diskDataForKey(std::string_view key) const {
    // Reads the file without decoding it or touching the memory cache; a failed read gives none.
    auto text = fnd::readKeptFile(cachePathForKey(key), fnd::kKeptFileLimit);
    if (!text.ok()) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

}  // namespace ui
