/*
 * Exercises image loading from address to screen against a small HTTP server running in the same
 * process. A request goes through the memory cache, then the disk cache, then the network, and the
 * tests tell these apart by the reported cache type and by the server's request counts. Pictures
 * have different widths, 4 for red and 6 for blue, so a pixel width shows which address was
 * displayed. The server answers on its own threads, while a test waits with `runUntil` for
 * results. Two atomic flags hold a slow answer back, so that a load can be cancelled or replaced
 * while it is surely under way.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include "../../HostilePictures.h"
#include "foundation/Paths.h"
#include "graphics/DecodeBudget.h"
#include "testing/TestEnvironment.h"
#include "webimage/ImageView+WebCache.h"
#include "webimage/WebImageManager.h"
#include "webimage/WebImageNodeLoading.h"

namespace {

// Encodes a one-colour square of the given side at run time, so no picture files are needed beside
// the tests.
std::string pngBytes(gfx::Color color, int side) {
    auto image = gfx::Image::filled(color, {static_cast<double>(side), static_cast<double>(side)});
    auto data = image->pngData();
    return std::string(data->begin(), data->end());
}

// A loopback server with a few fixed answers, counting the requests per path.
class ImageServer {
public:
    // Encodes the pictures, registers the routes and only then starts listening. The handlers read
    // `red_` and `blue_` without a lock, which holds because nothing writes them once the server
    // thread runs.
    ImageServer() {
        red_ = pngBytes(gfx::Color::red(), 4);
        blue_ = pngBytes(gfx::Color::blue(), 6);
        server_.Get("/red.png", [this](const httplib::Request& r, httplib::Response& res) {
            count(r);
            res.set_content(red_, "image/png");
        });
        server_.Get("/blue.png", [this](const httplib::Request& r, httplib::Response& res) {
            count(r);
            res.set_content(blue_, "image/png");
        });
        // Succeeds as far as status and content type go. The body alone is wrong, so the failure
        // has to come from decoding.
        server_.Get("/broken.png", [this](const httplib::Request& r, httplib::Response& res) {
            count(r);
            res.set_content("<html>not an image</html>", "image/png");
        });
        // A few hundred bytes each that would once decode to gigabytes.
        server_.Get("/bomb.png", [this](const httplib::Request& r, httplib::Response& res) {
            count(r);
            // The claimed size would take 30000 x 30000 x 4 = 3.6 billion bytes at four bytes per
            // pixel.
            res.set_content(hostile::pngClaiming(30000, 30000), "image/png");
        });
        server_.Get("/bomb.svg", [this](const httplib::Request& r, httplib::Response& res) {
            count(r);
            res.set_content(hostile::svgClaiming(30000), "image/svg+xml");
        });
        server_.Get("/slow.png", [this](const httplib::Request& r, httplib::Response& res) {
            count(r);
            // Tells the test that the request has reached the server, so what the test does next
            // happens during the load. The wait that follows lasts at most 500 x 10 ms = 5 s.
            arrived_ = true;
            // Held until the test lets go (bounded, so a failing test cannot hang the server).
            for (int i = 0; i < 500 && !release_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(red_, "image/png");
        });
        // The bytes a few at a time, so that a download is seen in steps.
        server_.Get("/trickle.png", [this](const httplib::Request& r, httplib::Response& res) {
            count(r);
            res.set_content_provider(
                blue_.size(), "image/png", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // The provider is called again with a higher offset until the whole length is
                    // sent. The minimum shortens the last piece: 40 bytes, for instance, would go
                    // out as 16, 16 and 8.
                    const std::size_t n = std::min<std::size_t>(16, blue_.size() - offset);
                    std::this_thread::sleep_for(std::chrono::milliseconds(15));
                    sink.write(blue_.data() + offset, n);
                    return true;
                });
        });
        // Binding happens here, before the thread exists, so the port is known to `url` from the
        // start. A free port is picked, which avoids clashes with other processes.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // The order matters. Releasing first lets a held slow handler return, `stop` then ends the
    // listening loop, and `join` waits for the thread, which must not be destroyed while still
    // joinable.
    ~ImageServer() {
        release_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Not const, because looking up a path that was never requested inserts a count of 0.
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    // Atomic because a handler thread and the test thread use them at the same time: the server
    // sets `arrived_`, the test sets `release_`.
    std::atomic<bool> arrived_{false};
    std::atomic<bool> release_{false};

private:
    // Requests can be handled on several threads, so the map is changed under the same mutex that
    // `hits` takes.
    void count(const httplib::Request& r) {
        std::lock_guard lock(mutex_);
        ++counts_[r.path];
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, int> counts_;

public:
    // Public so that a test can compare a download with the exact number of bytes served.
    std::string red_, blue_;
};

// The server belongs to the fixture object, which is new for each test, so counts and flags start
// afresh.
class WebImageTest : public harness::TestEnvironment {
protected:
    ImageServer server;
};

TEST_F(WebImageTest, OnlyHttpAndHttpsAreLoadedAndNothingElseIsRead) {
    // A real image on disk: a file: address must not show it.
    const auto file = fnd::Paths::documents() / "secret.png";
    ASSERT_TRUE(fnd::Paths::ensureDirectory(fnd::Paths::documents()).ok());
    ASSERT_TRUE(fnd::writeFileAtomically(file, pngBytes(gfx::Color::green(), 2)).ok());
    auto manager = ui::WebImageManager::shared();
    // Covers a scheme in capitals, a bare path, other schemes, an empty address, and http or https
    // without a host. The last one shows that an accepted scheme is not enough.
    for (const std::string& url :
         {"file://" + file.string(), "FILE://" + file.string(), file.string(),
          std::string("data:image/png;base64,iVBORw0KGgo="), std::string("ftp://127.0.0.1/a.png"),
          std::string("javascript:alert(1)"), std::string(""), std::string("http://"),
          std::string("https:///red.png")}) {
        SCOPED_TRACE(url);
        bool called = false;
        auto op =
            manager->loadImage(url, ui::WebImageOptions::None, nullptr, [&](const ui::WebImageResult& r) {
                called = true;
                EXPECT_FALSE(r.image);
                ASSERT_TRUE(r.error);
                EXPECT_EQ(r.error->domain, ui::kWebImageErrorDomain);
                EXPECT_EQ(r.error->code, static_cast<std::int64_t>(ui::WebImageErrorCode::UnsupportedURL));
            });
        // The operation is returned already finished, so the callback has run before the caller
        // even has it in hand. Code using `loadImage` must be ready for that.
        EXPECT_TRUE(called) << "refused at once";
        EXPECT_TRUE(op->isFinished());
    }
    EXPECT_EQ(manager->runningCount(), 0u);
    EXPECT_EQ(manager->imageCache()->memoryCount(), 0u);
    // The refusal happens before the caches are touched: not even the disk folder has been
    // created.
    EXPECT_FALSE(std::filesystem::exists(manager->imageCache()->diskFolder()));

    auto view = ui::make<ui::ImageView>();
    auto placeholder = gfx::Image::filled(gfx::Color::gray(), {1, 1});
    ui::setImageWithURL(view, "file://" + file.string(), placeholder);
    EXPECT_EQ(view->image(), placeholder) << "a refused address shows the placeholder for good";
}

// Follows one address through its sources in turn: network, memory, then disk through a second
// manager. The request count stays at 1 throughout.
TEST_F(WebImageTest, CachesInMemoryAndOnDiskAndAnswersAMemoryHitAtOnce) {
    const std::string url = server.url("/red.png");
    auto manager = ui::WebImageManager::shared();
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::optional<ui::WebImageResult> first;
    manager->loadImage(
        url, ui::WebImageOptions::None,
        [&](std::int64_t got, std::int64_t expected) { progress.emplace_back(got, expected); },
        [&](const ui::WebImageResult& r) { first = r; });
    EXPECT_FALSE(first) << "a network load answers later";
    ASSERT_TRUE(runUntil([&] { return first.has_value(); }));
    ASSERT_TRUE(first->image) << (first->error ? first->error->message : "");
    EXPECT_EQ(first->cacheType, ui::ImageCacheType::None);
    EXPECT_EQ(first->image->pixelWidth(), 4);
    ASSERT_FALSE(progress.empty());
    // The last report has received and expected bytes equal, which means the download was
    // complete.
    EXPECT_EQ(progress.back().first, progress.back().second);

    auto cache = manager->imageCache();
    const auto path = cache->cachePathForKey(manager->cacheKeyForURL(url));
    EXPECT_EQ(path.parent_path(), fnd::Paths::caches() / "WebImageCache");
    EXPECT_EQ(path.filename().string().size(), 32u) << "named by the MD5 of the address";
    EXPECT_EQ(path.filename().string().find(".png"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits: the owner may read and write the file, and nobody else
    // has access.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // Cost is counted in decoded bytes: 4 x 4 pixels at 4 bytes each is 64, whatever the size of
    // the PNG file.
    EXPECT_EQ(cache->totalMemoryCost(), 4 * 4 * 4);

    bool hit = false;
    auto op = manager->loadImage(url, ui::WebImageOptions::None, nullptr, [&](const ui::WebImageResult& r) {
        hit = true;
        EXPECT_EQ(r.cacheType, ui::ImageCacheType::Memory);
        // Compares the image objects themselves, so the hit returns the picture already decoded
        // rather than a new copy.
        EXPECT_EQ(r.image, first->image);
    });
    EXPECT_TRUE(hit) << "a memory hit completes before loadImage returns";
    EXPECT_TRUE(op->isFinished());

    // Another loader over the same folder finds the bytes on disk, without the network.
    auto other =
        ui::WebImageManager::create(std::make_shared<ui::ImageCache>(cache->diskFolder()),
                                    net::Session::create(net::SessionConfiguration::defaultConfiguration()));
    std::optional<ui::WebImageResult> fromDisk;
    other->loadImage(url, ui::WebImageOptions::None, nullptr,
                     [&](const ui::WebImageResult& r) { fromDisk = r; });
    ASSERT_TRUE(runUntil([&] { return fromDisk.has_value(); }));
    ASSERT_TRUE(fromDisk->image);
    EXPECT_EQ(fromDisk->cacheType, ui::ImageCacheType::Disk);
    // A disk hit is also placed in that manager's memory cache, which was empty until then.
    EXPECT_EQ(other->imageCache()->memoryCount(), 1u);
    EXPECT_EQ(server.hits("/red.png"), 1);

    cache->clearMemory();
    EXPECT_EQ(cache->totalMemoryCost(), 0);
    // With the decode budget full, a cached picture still shows: read on the main thread, it
    // decodes within the main thread's reserve; read by a loader off the main thread, it waits
    // for room and shows once there is.
    {
        auto& budget = gfx::DecodeBudget::shared();
        // Takes the whole capacity, so later decodes find no room. `Wait::Never` makes the
        // reservation fail instead of blocking the test if something else already holds a part.
        auto full = budget.reserve(budget.capacity(), gfx::DecodeBudget::Wait::Never);
        ASSERT_TRUE(full.ok());
        auto onMain = cache->imageFromDiskCache(url);
        ASSERT_TRUE(onMain) << "a cached picture was refused on the main thread";
        EXPECT_EQ(onMain->pixelWidth(), 4);
        cache->clearMemory();
        // A new cache object over the same folder starts with empty memory, so this load has to
        // read and decode from disk.
        auto third = ui::WebImageManager::create(
            std::make_shared<ui::ImageCache>(cache->diskFolder()),
            net::Session::create(net::SessionConfiguration::defaultConfiguration()));
        std::optional<ui::WebImageResult> waited;
        third->loadImage(url, ui::WebImageOptions::None, nullptr,
                         [&](const ui::WebImageResult& r) { waited = r; });
        // Waits until the decode is seen queueing for the budget. Checking for a missing result
        // straight away would prove nothing, as the load might not have got that far.
        ASSERT_TRUE(runUntil([&] { return budget.waitingCount() == 1; })) << "the read did not wait for room";
        EXPECT_FALSE(waited);
        *full = gfx::DecodeBudget::Reservation();
        // Giving the reservation back is enough to wake the waiting decode. The load then
        // completes from disk without another request.
        ASSERT_TRUE(runUntil([&] { return waited.has_value(); }));
        ASSERT_TRUE(waited->image) << (waited->error ? waited->error->message : "");
        EXPECT_EQ(waited->cacheType, ui::ImageCacheType::Disk);
        EXPECT_EQ(server.hits("/red.png"), 1) << "fetched again";
    }
    ASSERT_TRUE(cache->clearDisk().ok());
    EXPECT_FALSE(cache->diskImageExists(url));
}

TEST_F(WebImageTest, ADownloadReportsItsBytesAsTheyArriveAndAllBeforeTheImage) {
    const auto total = static_cast<std::int64_t>(server.blue_.size());
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::size_t reportsBeforeImage = 0;
    bool done = false;
    ui::WebImageManager::shared()->loadImage(
        server.url("/trickle.png"), ui::WebImageOptions::None,
        [&](std::int64_t got, std::int64_t expected) { progress.emplace_back(got, expected); },
        [&](const ui::WebImageResult& r) {
            EXPECT_TRUE(r.image);
            // Notes how many reports had come when the image arrived. If the total is still the
            // same at the end, none came after it.
            reportsBeforeImage = progress.size();
            done = true;
        });
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_GE(progress.size(), 3u) << "steps while the bytes arrive, not only at the end";
    EXPECT_EQ(reportsBeforeImage, progress.size());
    for (std::size_t i = 0; i < progress.size(); ++i) {
        // The expected size is known from the first report on, because the server announces the
        // length ahead of the bytes.
        EXPECT_EQ(progress[i].second, total) << i;
        if (i > 0) {
            EXPECT_GE(progress[i].first, progress[i - 1].first) << i;
        }
    }
    // The first report is partial and the last complete, with no step backwards between them.
    EXPECT_LT(progress.front().first, total);
    EXPECT_EQ(progress.back().first, total);
}

TEST_F(WebImageTest, NetworkImageNodesLoadThroughTheLoaderOnceItIsInstalled) {
    // Installs a loader shared by the whole process. It is taken out again at the end, so that
    // nodes in later tests do not use it.
    ui::WebImageNodeLoading::install();
    auto node = nodes::NetworkImageNode::make();
    node->setURL(server.url("/blue.png"));
    ASSERT_TRUE(runUntil([&] { return node->image() != nullptr; }));
    EXPECT_EQ(node->image()->pixelWidth(), 6);
    // Another node of the same address is answered from memory, at once.
    auto again = nodes::NetworkImageNode::make();
    again->setURL(server.url("/blue.png"));
    // Checked with no waiting: a memory hit sets the image within `setURL`.
    EXPECT_TRUE(again->image());
    EXPECT_EQ(server.hits("/blue.png"), 1);

    // A node that moves on before its image came never shows it.
    auto moved = nodes::NetworkImageNode::make();
    moved->setURL(server.url("/slow.png"));
    // The address is changed only once the server has the request, so there really is an answer on
    // its way to be ignored.
    ASSERT_TRUE(runUntil([&] { return server.arrived_.load(); }));
    moved->setURL("");
    server.release_ = true;
    // Waits for the loader to be idle before checking, since an image missing earlier might simply
    // not have arrived yet.
    ASSERT_TRUE(runUntil([&] { return ui::WebImageManager::shared()->runningCount() == 0; }));
    EXPECT_FALSE(moved->image());
    nodes::ImageLoading::setShared(nullptr);
}

TEST_F(WebImageTest, BrokenBodiesAndBadStatusesAreErrorsAndNotCached) {
    auto manager = ui::WebImageManager::shared();
    struct Case {
        std::string path;
        ui::WebImageErrorCode code;
    };
    // The first three answer with success but have bodies that cannot be accepted as pictures. The
    // last has no route, so the server replies with 404 and the status alone is the error.
    for (const Case& c : {Case{"/broken.png", ui::WebImageErrorCode::BadImageData},
                          Case{"/bomb.png", ui::WebImageErrorCode::BadImageData},
                          Case{"/bomb.svg", ui::WebImageErrorCode::BadImageData},
                          Case{"/missing.png", ui::WebImageErrorCode::BadStatusCode}}) {
        SCOPED_TRACE(c.path);
        std::optional<ui::WebImageResult> result;
        manager->loadImage(server.url(c.path), ui::WebImageOptions::None, nullptr,
                           [&](const ui::WebImageResult& r) { result = r; });
        ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(result->image);
        ASSERT_TRUE(result->error);
        EXPECT_EQ(result->error->code, static_cast<std::int64_t>(c.code));
        // Had the failed body been stored on disk, later loads would find the bad bytes there and
        // not ask the server again.
        EXPECT_FALSE(manager->imageCache()->diskImageExists(server.url(c.path)));
    }
    EXPECT_EQ(manager->imageCache()->memoryCount(), 0u);

    // An avatar that is a picture bomb leaves its placeholder.
    auto view = ui::make<ui::ImageView>();
    auto placeholder = gfx::Image::filled(gfx::Color::gray(), {1, 1});
    bool done = false;
    ui::setImageWithURL(view, server.url("/bomb.svg"), placeholder,
                        [&](const ui::WebImageResult&) { done = true; });
    // The completion also runs for a failed load, which gives the test something to wait for.
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_EQ(view->image(), placeholder);
}

// Cancelling in the middle of a load silences it altogether: the callback gets neither an image
// nor an error.
TEST_F(WebImageTest, ACancelledLoadNeverCompletes) {
    auto manager = ui::WebImageManager::shared();
    bool called = false;
    auto op = manager->loadImage(server.url("/slow.png"), ui::WebImageOptions::None, nullptr,
                                 [&](const ui::WebImageResult&) { called = true; });
    ASSERT_TRUE(runUntil([&] { return server.arrived_.load(); }));
    op->cancel();
    server.release_ = true;
    ASSERT_TRUE(runUntil([&] { return manager->runningCount() == 0; }));
    // Runs callbacks that may still be queued after the load has ended, so that a late one would
    // be caught by the check.
    drain();
    EXPECT_FALSE(called);
    EXPECT_TRUE(op->isCancelled());
}

// Setting a new address on a view replaces its earlier load, image and completion alike. This is
// what a reused list cell relies on when it scrolls to another row.
TEST_F(WebImageTest, AnImageViewShowsThePlaceholderThenOnlyItsLatestAddress) {
    auto view = ui::make<ui::ImageView>();
    view->setImage(gfx::Image::filled(gfx::Color::black(), {3, 3}));  // a reused cell's old picture
    auto placeholder = gfx::Image::filled(gfx::Color::gray(), {1, 1});
    int completions = 0;
    ui::setImageWithURL(view, server.url("/red.png"), placeholder,
                        [&](const ui::WebImageResult&) { ++completions; });
    EXPECT_EQ(view->image(), placeholder);
    ui::setImageWithURL(view, server.url("/blue.png"), nullptr,
                        [&](const ui::WebImageResult&) { ++completions; });
    EXPECT_EQ(view->image(), nullptr) << "no placeholder clears the old picture";
    EXPECT_EQ(view->imageURL(), server.url("/blue.png"));
    ASSERT_TRUE(runUntil([&] { return view->image() != nullptr; }));
    // The image can be in place while the earlier load is still winding down. Waiting for idle and
    // then draining gives that one its chance to do harm before the checks.
    ASSERT_TRUE(runUntil([&] { return ui::WebImageManager::shared()->runningCount() == 0; }));
    drain();
    EXPECT_EQ(view->image()->pixelWidth(), 6) << "the earlier address never lands";
    // Two loads were started with a counting callback, and the replaced one stays silent.
    EXPECT_EQ(completions, 1);

    // A second view of the same address is filled from memory at once, placeholder unseen.
    auto again = ui::make<ui::ImageView>();
    ui::setImageWithURL(again, server.url("/blue.png"), placeholder);
    EXPECT_EQ(again->image(), view->image());
    // A load answered from memory leaves no operation attached to the view.
    EXPECT_EQ(ui::currentImageLoad(*again), nullptr);

    // One button, two states, one address not yet cached: neither load cancels the other.
    ui::WebImageManager::shared()->imageCache()->clearMemory();
    auto button = ui::make<ui::Button>();
    ui::setImageWithURL(button, server.url("/red.png"), ui::ControlState::Normal);
    ui::setImageWithURL(button, server.url("/red.png"), ui::ControlState::Highlighted);
    // Waits for both states together. Were loads tracked per button instead of per state, the
    // second call would cancel the first and the normal image would never come.
    ASSERT_TRUE(runUntil([&] {
        return button->imageForState(ui::ControlState::Normal) &&
               button->imageForState(ui::ControlState::Highlighted);
    }));
    EXPECT_EQ(button->imageForState(ui::ControlState::Normal)->pixelWidth(), 4);
}

TEST(ImageCacheTest, MemoryCostLimitDropsTheLeastRecentlyUsed) {
    ui::ImageCache cache(std::filesystem::temp_directory_path() / "unused-image-cache");
    const auto a = gfx::Image::filled(gfx::Color::red(), {10, 10});    // 400
    const auto b = gfx::Image::filled(gfx::Color::green(), {10, 10});  // 400
    const auto c = gfx::Image::filled(gfx::Color::blue(), {10, 10});   // 400
    // Three images of 10 x 10 x 4 = 400 bytes make 1200. The limit has room for two of them, 800,
    // so storing the third forces one out.
    cache.setMaxMemoryCost(1000);
    cache.storeImageInMemory(a, "a");
    cache.storeImageInMemory(b, "b");
    EXPECT_TRUE(cache.imageFromMemoryCache("a"));  // a is now the most recent
    cache.storeImageInMemory(c, "c");
    EXPECT_TRUE(cache.imageFromMemoryCache("a"));
    // Without the read of a just before, a would have been the oldest and the one dropped.
    EXPECT_FALSE(cache.imageFromMemoryCache("b"));
    EXPECT_EQ(cache.totalMemoryCost(), 800);
    cache.storeImageInMemory(a, "a");  // the same key again costs once
    EXPECT_EQ(cache.totalMemoryCost(), 800);
    // Lowering the limit evicts at once. Storing a again made it the newest, so c goes, and a
    // stays although its 400 is above 100. Removing a then brings the cost to 0.
    cache.setMaxMemoryCost(100);
    EXPECT_EQ(cache.memoryCount(), 1u) << "the newest stays even over the limit";
    cache.removeImage("a");
    EXPECT_EQ(cache.totalMemoryCost(), 0);
}

}  // namespace
