/*
 * Looks for an image in memory, then on disk, then on the network, and reports it through the
 * caller's completion. loadImage settles refusals and memory hits on the spot; other loads move to
 * the decode queue, which tries the disk copy and otherwise has download start a network task. The
 * task's answer returns to the decode queue to be decoded, and both routes end in deliver, which
 * goes back to the main queue. The operation's cancelled flag is read again at that last step. The
 * running counter is held by shared pointer, so a late answer can lower it after the manager is
 * gone.
 */
#include "webimage/WebImageManager.h"

#include <cctype>
#include <span>

#include "foundation/Paths.h"
#include "foundation/Testing.h"
#include "graphics/DecodeQueue.h"
#include "log/Log.h"

namespace ui {

namespace {

fnd::Error makeError(WebImageErrorCode code, std::string message, const std::string& url) {
    return fnd::Error{std::string(kWebImageErrorDomain),
                      static_cast<std::int64_t>(code),
                      std::move(message),
                      {{"url", url}}};
}

// Guards sharedSlot(). Both are function-local statics, built on first use, so a caller that runs
// during static initialisation still finds them ready.
std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<WebImageManager>& sharedSlot() {
    static std::shared_ptr<WebImageManager> slot;
    return slot;
}

// Delivers once on the main queue, unless the operation was cancelled first.
void deliver(const std::shared_ptr<WebImageOperation>& op, const std::shared_ptr<ImageCache>& cache,
             WebImageProgress progress, WebImageCompletion completion, WebImageResult result,
             std::int64_t received, std::int64_t expected,
             const std::shared_ptr<std::atomic<std::size_t>>& running) {
    dispatch::main().async([op, cache, progress = std::move(progress), completion = std::move(completion),
                            result = std::move(result), received, expected, running]() mutable {
        // Lowered before the cancel check, so a load cancelled after its answer still leaves the
        // count, and before the completion, so a completion that reads runningCount() does not
        // find its own load in it.
        running->fetch_sub(1);
        if (op->isCancelled()) return;
        // The address text serves as the key here and must stay equal to what cacheKeyForURL
        // returns, or loadImage would look in the wrong place. A cancelled load has returned above
        // and stores nothing in memory.
        if (result.image) cache->storeImageInMemory(result.image, result.url);
        if (progress && !result.error) progress(received, expected);
        if (completion) completion(result);
    });
}

}  // namespace

void WebImageOperation::cancel() {
    // The flag is set before task_ is read. download does the reverse, storing the task and then
    // reading the flag, so whichever side comes second sees the other's write and the task is
    // cancelled in either order.
    cancelled_.store(true);
    std::shared_ptr<net::Task> task;
    {
        // Only the copy is made under the lock; the task is cancelled after its release, so
        // nothing set off by that call can wait on mutex_.
        std::lock_guard lock(mutex_);
        task = task_;
    }
    if (task) task->cancel();
}

void WebImageOperation::setTask(std::shared_ptr<net::Task> task) {
    std::lock_guard lock(mutex_);
    task_ = std::move(task);
}

bool WebImageOperation::finish() {
    // The exchange succeeds only while finished_ is false: the first caller turns it true and gets
    // true, a later one gets false.
    bool expected = false;
    return finished_.compare_exchange_strong(expected, true);
}

bool isLoadableImageURL(std::string_view url) {
    const auto sep = url.find("://");
    if (sep == std::string_view::npos) return false;
    std::string scheme;
    for (const char c : url.substr(0, sep))
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (scheme != "http" && scheme != "https") return false;
    const std::string_view rest = url.substr(sep + 3);
    const auto hostEnd = rest.find_first_of("/?#");
    return hostEnd != 0 && !rest.empty();
}

std::shared_ptr<WebImageManager> WebImageManager::shared() {
    // The static makes the hook register once, however often the manager is reset. It is
    // registered before the mutex is taken, because the hook locks that same non-recursive mutex.
    static const bool registered = [] {
        fnd::registerTestingReset("ui.WebImageManager", [] { WebImageManager::resetSharedForTesting(); });
        return true;
    }();
    (void)registered;
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot)
        slot = create(ImageCache::shared(),
                      net::Session::create(net::SessionConfiguration::defaultConfiguration()));
    return slot;
}

void WebImageManager::resetSharedForTesting() {
    std::lock_guard lock(sharedMutex());
    sharedSlot().reset();
}

std::shared_ptr<WebImageManager> WebImageManager::create(std::shared_ptr<ImageCache> cache,
                                                         std::shared_ptr<net::Session> session) {
    // The constructor is private, so std::make_shared cannot reach it. Shared ownership is
    // required: loadImage calls shared_from_this().
    return std::shared_ptr<WebImageManager>(new WebImageManager(std::move(cache), std::move(session)));
}

WebImageManager::WebImageManager(std::shared_ptr<ImageCache> cache, std::shared_ptr<net::Session> session)
    : cache_(std::move(cache)), session_(std::move(session)) {}

std::size_t WebImageManager::runningCount() const {
    return running_->load();
}

std::shared_ptr<WebImageOperation> WebImageManager::loadImage(const std::string& url, WebImageOptions options,
                                                              WebImageProgress progress,
                                                              WebImageCompletion completion) {
    auto op = std::make_shared<WebImageOperation>(url);
    if (!isLoadableImageURL(url)) {
        // Marked finished before the completion runs, so isFinished() already holds inside it and
        // when loadImage returns.
        op->finish();
        VLOG_DEBUG("refusing to load image from {}", url);
        if (completion) {
            completion(WebImageResult{
                nullptr,
                makeError(WebImageErrorCode::UnsupportedURL, "only http and https images are loaded", url),
                ImageCacheType::None, url});
        }
        return op;
    }
    const std::string key = cacheKeyForURL(url);
    if (!hasOption(options, WebImageOptions::RefreshCached)) {
        if (auto image = cache_->imageFromMemoryCache(key)) {
            op->finish();
            if (completion) completion(WebImageResult{image, std::nullopt, ImageCacheType::Memory, url});
            return op;
        }
    }
    // Raised before the work is queued: the queue may lower it at once, and an unsigned count
    // lowered first would wrap. Refusals and memory hits have returned above and are never
    // counted.
    running_->fetch_add(1);
    // The disk's copy is read and decoded where decodes run, off the pool's other work.
    gfx::DecodeQueue::shared().async([self = shared_from_this(), op, key, options,
                                      progress = std::move(progress),
                                      completion = std::move(completion)]() mutable {
        if (op->isCancelled()) {
            self->running_->fetch_sub(1);
            return;
        }
        if (!hasOption(options, WebImageOptions::RefreshCached)) {
            // Read without touching the memory cache here: the main queue stores it.
            const auto path = self->cache_->cachePathForKey(key);
            if (self->cache_->diskImageExists(key)) {
                if (auto data = fnd::readKeptFile(path, fnd::kKeptFileLimit)) {
                    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data->data());
                    if (auto image = gfx::Image::decode(std::span<const std::uint8_t>(bytes, data->size()))) {
                        op->finish();
                        deliver(op, self->cache_, std::move(progress), std::move(completion),
                                WebImageResult{*image, std::nullopt, ImageCacheType::Disk, op->url()},
                                static_cast<std::int64_t>(data->size()),
                                static_cast<std::int64_t>(data->size()), self->running_);
                        return;
                    }
                }
                self->cache_->removeImage(key);  // unreadable: load it again
            }
        }
        // Both callbacks are still whole here, since they are moved from only in the disk branch
        // that returns.
        self->download(op, options, progress, completion);
    });
    return op;
}

void WebImageManager::download(const std::shared_ptr<WebImageOperation>& op, WebImageOptions options,
                               const WebImageProgress& progress, const WebImageCompletion& completion) {
    net::Request request;
    request.url = op->url();
    request.headers.set("Accept", "image/*;q=0.8");
    // The handlers capture these two pointers instead of this, so an answer may arrive after the
    // manager has been destroyed.
    auto cache = cache_;
    auto running = running_;
    net::CompletionHandler onAnswer = [op, cache, options, progress, completion,
                                       running](const net::TaskResult& answer) {
        // The session's delegate queue: decode elsewhere so other answers are not held up.
        gfx::DecodeQueue::shared().async([op, cache, options, progress, completion, running, answer] {
            if (!op->finish()) {
                running->fetch_sub(1);
                return;
            }
            WebImageResult result;
            result.url = op->url();
            const std::int64_t received = static_cast<std::int64_t>(answer.data.size());
            // Without a stated length the body's own size stands in, so 5000 bytes are reported as
            // 5000 of 5000.
            const std::int64_t expected = answer.response && answer.response->expectedContentLength
                                              ? *answer.response->expectedContentLength
                                              : received;
            if (answer.error) {
                result.error = answer.error;
            } else if (!answer.response || answer.response->statusCode < 200 ||
                       answer.response->statusCode > 299) {
                result.error =
                    makeError(WebImageErrorCode::BadStatusCode,
                              "image request answered with status " +
                                  std::to_string(answer.response ? answer.response->statusCode : 0),
                              op->url());
            } else {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(answer.data.data());
                auto image = gfx::Image::decode(std::span<const std::uint8_t>(bytes, answer.data.size()));
                if (!image) {
                    result.error =
                        makeError(WebImageErrorCode::BadImageData,
                                  "the downloaded data is not an image: " + image.error().message, op->url());
                } else {
                    result.image = *image;
                    if (!hasOption(options, WebImageOptions::MemoryOnly)) {
                        // The bytes are stored as received, after they have decoded. A failed
                        // write is only logged, and the caller still gets the image.
                        if (auto stored = cache->storeDataToDisk(answer.data, op->url()); !stored) {
                            VLOG_WARN("image not cached on disk: {}", stored.error().message);
                        }
                    }
                }
            }
            deliver(op, cache, progress, completion, std::move(result), received, expected, running);
        });
    };
    net::DownloadProgressHandler onBytes;
    if (progress) {
        onBytes = [op, progress](std::int64_t received, std::int64_t expected) {
            // Cancellation is tested when the block runs, not when it is queued, so reports
            // already waiting fall silent after cancel().
            dispatch::main().async([op, progress, received, expected] {
                // The main queue keeps order: these all run before the completion.
                if (!op->isCancelled()) progress(received, expected);
            });
        };
    }
    auto task = session_->dataTask(std::move(request), std::move(onAnswer), std::move(onBytes));
    op->setTask(task);
    if (op->isCancelled()) task->cancel();
    task->resume();
}

}  // namespace ui
