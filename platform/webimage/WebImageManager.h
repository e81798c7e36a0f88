// Loads images from http and https addresses: the memory cache answers at
// once (the completion runs before loadImage returns), the disk cache and the
// network answer later on the main queue. Other schemes (file:, data:, ...)
// are refused with an error value, synchronously, and never read. Bytes are
// decoded off the main thread; only bytes that decode are cached. A cancelled
// load never calls its completion. Call from the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Dispatch.h"
#include "foundation/Result.h"
#include "graphics/Image.h"
#include "net/Session.h"
#include "webimage/ImageCache.h"

namespace ui {

inline constexpr std::string_view kWebImageErrorDomain = "ui.webimage";
enum class WebImageErrorCode : std::int64_t {
    UnsupportedURL = 1,  // not an http or https address
    BadImageData = 2,    // the answer's body is not an image
    BadStatusCode = 3,   // the server answered outside 200..299
};

enum class WebImageOptions : std::uint32_t {
    None = 0,
    RefreshCached = 1 << 0,  // skip the caches and load again
    MemoryOnly = 1 << 1,     // keep the result out of the disk cache
};
constexpr WebImageOptions operator|(WebImageOptions a, WebImageOptions b) {
    return static_cast<WebImageOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasOption(WebImageOptions set, WebImageOptions o) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(o)) != 0;
}

struct WebImageResult {
    gfx::ImagePtr image;  // null on failure
    std::optional<fnd::Error> error;
    ImageCacheType cacheType = ImageCacheType::None;
    std::string url;
};
using WebImageCompletion = std::function<void(const WebImageResult&)>;
// (bytes received, bytes expected or -1), on the main queue: as a download's bytes arrive, and once
// more with the whole size just before a successful completion (a disk hit reports only that).
using WebImageProgress = std::function<void(std::int64_t, std::int64_t)>;

// One load in progress; cancel() stops it and silences its completion.
class WebImageOperation {
public:
    explicit WebImageOperation(std::string url) : url_(std::move(url)) {}
    const std::string& url() const { return url_; }
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }
    bool isFinished() const { return finished_.load(); }

private:
    friend class WebImageManager;
    void setTask(std::shared_ptr<net::Task> task);
    // True for the one caller that may deliver the result.
    bool finish();

    const std::string url_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::shared_ptr<net::Task> task_;
};

// True for "http://host..." and "https://host..." (scheme in any case).
[[nodiscard]] bool isLoadableImageURL(std::string_view url);

class WebImageManager : public std::enable_shared_from_this<WebImageManager> {
public:
    static std::shared_ptr<WebImageManager> shared();
    [[nodiscard]] static std::shared_ptr<WebImageManager> create(std::shared_ptr<ImageCache> cache,
                                                                 std::shared_ptr<net::Session> session);

    // The key the caches use for an address: the address text itself.
    [[nodiscard]] std::string cacheKeyForURL(std::string_view url) const { return std::string(url); }
    const std::shared_ptr<ImageCache>& imageCache() const { return cache_; }

    // Never null; an operation that already finished for a cache hit or a refusal.
    std::shared_ptr<WebImageOperation> loadImage(const std::string& url, WebImageOptions options,
                                                 WebImageProgress progress, WebImageCompletion completion);
    std::size_t runningCount() const;

    static void resetSharedForTesting();

private:
    WebImageManager(std::shared_ptr<ImageCache> cache, std::shared_ptr<net::Session> session);
    void download(const std::shared_ptr<WebImageOperation>& op, WebImageOptions options,
                  const WebImageProgress& progress, const WebImageCompletion& completion);

    std::shared_ptr<ImageCache> cache_;
    std::shared_ptr<net::Session> session_;
    std::shared_ptr<std::atomic<std::size_t>> running_ = std::make_shared<std::atomic<std::size_t>>(0);
};

}  // namespace ui
