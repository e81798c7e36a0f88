/*
 * Tests the full-screen photo browser at three levels: its pure rules for drags, rounding and
 * progress, a single page on its own, and the whole browser opened from thumbnails. Page tests
 * hand an item to a PhotoGroupCell and watch its image, ring, retry button and zoom limit as the
 * scripted library or a local server answers. Browser tests present the view, let the animations
 * run by advancing the time, and then tap, drag, press or send desktop events. The fixture's
 * snapshot renderer must be installed before a browser is presented and is taken out again
 * afterwards.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <SDL.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "../../DesktopWindowFixture.h"
#include "../Picker/PickerTestSupport.h"
#include "PhotoBrowser/PhotoGroupView.h"
#include "Picker/PhotoPreviewController.h"
#include "render/Snapshots.h"
#include "ui/ActivityViewController.h"
#include "ui/Animation.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Snapshot.h"
#include "webimage/ImageCache.h"
#include "webimage/WebImageManager.h"

namespace {

// Adds a snapshot renderer and two helpers to the picker fixture: one builds the items, the other
// opens a browser on them.
class PhotoBrowserTest : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        render::installSnapshotRenderer();
        host->view()->setBackgroundColor(gfx::Color::rgba(0.2, 0.6, 0.9));
    }
    void TearDown() override {
        // The renderer is set through a free function and not on an object of this fixture, so it
        // is cleared here to keep it from reaching later tests.
        ui::setSnapshotRenderer(nullptr);
        PickerTest::TearDown();
    }
    // Thumbnails of a record: a row of three image views on the host screen.
    std::vector<PhotoGroupItemPtr> itemsOfLibraryPhotos(int count) {
        std::vector<PhotoGroupItemPtr> items;
        for (int i = 0; i < count; ++i) {
            auto asset = addPhoto(1200, 900);
            // The thumbnails stand at x = 10, 110 and 210, each 90 wide, so they do not overlap.
            auto thumb = ui::make<ui::ImageView>(ui::Rect{10.0 + 100.0 * i, 200, 90, 90});
            thumb->setImage(solid(120, 90));
            thumb->setContentMode(ui::ContentMode::ScaleAspectFill);
            host->view()->addSubview(thumb);
            auto item = std::make_shared<PhotoGroupItem>();
            // The browser finds the tapped item by comparing this view, so each item needs its own
            // thumbnail.
            item->thumbView = thumb;
            item->thumbImg = thumb->image();
            item->thumbImageSize = ui::Size{90, 90};
            item->assetId = asset->localIdentifier;
            items.push_back(item);
        }
        return items;
    }
    // Returns once the opening animation has had a second to finish. `tapped` must be a valid
    // index into `items`. The check is an EXPECT because gtest's ASSERT macros work only in
    // functions that return void.
    std::shared_ptr<PhotoGroupView> open(const std::vector<PhotoGroupItemPtr>& items, std::size_t tapped) {
        auto browser = PhotoGroupView::initWithGroupItems(items);
        EXPECT_TRUE(browser);
        browser->presentFromImageView(items[tapped]->thumbView, host->view(), true, nullptr);
        advance(1);
        return browser;
    }
};

}  // namespace

TEST(PhotoBrowserRules, DragDecisionsAndTheirTiming) {
    struct Case {
        double dy, v;
        bool close, upward;
    };
    // The rows bracket both limits: 100 points stay and 121 close; a speed of 800 stays and 1001
    // closes. When the distance decides, its sign gives the direction, so -130 leaves upward
    // although the speed is +10. When the speed decides, the speed's sign does, so 20 at -1500
    // also leaves upward.
    const Case cases[] = {
        {100, 10, false, false}, {130, 10, true, false}, {-130, 10, true, true}, {20, -1500, true, true},
        {60, 800, false, false}, {-20, 40, false, true}, {5, 1001, true, false}, {-121, -40, true, true},
    };
    for (const auto& c : cases) {
        const auto d = PhotoGroupView::dragDecision(c.dy, c.v);
        EXPECT_EQ(d.close, c.close) << c.dy << " at " << c.v;
        // The direction matters only for a drag that closes, so the upward value of the other rows
        // is not compared.
        if (d.close) {
            EXPECT_EQ(d.upward, c.upward) << c.dy << " at " << c.v;
        }
    }
    // The background stays opaque for a short drag, is half gone at 130 points, and stops at 0 for
    // a long one instead of going negative.
    EXPECT_DOUBLE_EQ(PhotoGroupView::backgroundAlphaForDrag(130), 0.5);
    EXPECT_DOUBLE_EQ(PhotoGroupView::backgroundAlphaForDrag(-40), 1.0);
    EXPECT_DOUBLE_EQ(PhotoGroupView::backgroundAlphaForDrag(250), 0.0);
    // The expected times fit 0.8 of distance / speed, held between 0.05 and 0.3 seconds: 100 /
    // 1000 gives 0.08, 600 / 1500 would give 0.32 and is cut to 0.3, and 100 / 4000 would give
    // 0.02 and is raised to 0.05.
    EXPECT_DOUBLE_EQ(PhotoGroupView::throwDuration(600, 1500), 0.3);
    EXPECT_DOUBLE_EQ(PhotoGroupView::throwDuration(100, 4000), 0.05);
    EXPECT_DOUBLE_EQ(PhotoGroupView::throwDuration(100, 1000), 0.08);
    EXPECT_TRUE(PhotoGroupView::isOlderModel("iPhone4,1"));
    EXPECT_FALSE(PhotoGroupView::isOlderModel("iPhone7,2"));
}

TEST(PhotoBrowserRules, PageAndStripRounding) {
    // A page counts as reached at exactly half; a strip offset of n + 0.5 stays on n.
    EXPECT_EQ(PhotoPreviewController::pageForOffset(187.5, 375), 1);
    EXPECT_EQ(PhotoPreviewController::pageForOffset(187.4, 375), 0);
    // With five items the last index is 4, so an offset of 9 ends there.
    const std::pair<double, std::int64_t> strip[] = {{0, 0},    {0.5, 0}, {0.51, 1}, {1.5, 1},
                                                     {1.51, 2}, {3.7, 4}, {9, 4}};
    for (const auto& [offset, item] : strip) {
        EXPECT_EQ(PhotoPreviewController::nearestStripItem(offset, 5), item) << offset;
    }
    // 0.7 would round up to item 1, but a strip of one item has only index 0.
    EXPECT_EQ(PhotoPreviewController::nearestStripItem(0.7, 1), 0);
}

TEST(PhotoBrowserRules, RingProgress) {
    // An unknown total of 0 must not be divided by: no bytes give an empty ring, some bytes a full
    // one. A tiny share such as 1 / 1000 is raised to 0.01, and more bytes than announced stop at
    // 1.
    EXPECT_FLOAT_EQ(PhotoGroupCell::ringProgress(0, 0), 0);
    EXPECT_FLOAT_EQ(PhotoGroupCell::ringProgress(5, 0), 1);
    EXPECT_FLOAT_EQ(PhotoGroupCell::ringProgress(1, 1000), 0.01F);
    EXPECT_FLOAT_EQ(PhotoGroupCell::ringProgress(500, 1000), 0.5F);
    EXPECT_FLOAT_EQ(PhotoGroupCell::ringProgress(2000, 1000), 1);
}

TEST_F(PhotoBrowserTest, ThePageLayoutStepFitsThePhotoToTheWidth) {
    ASSERT_TRUE(ui::configureScreen(320).ok());
    struct Case {
        int w, h;
        ui::Rect container;
        ui::Size content;
        bool bounce;
    };
    // The photo is fitted to the width of 320. 1000 x 3000 becomes 960 high, starts at the top and
    // scrolls. 3000 x 1000 becomes 106.67, cut to 106, and is centred at 284 - 53 = 231. 320 x 569
    // is one point too tall for the screen and is laid out as exactly 568, so it does not scroll.
    // Without a picture the container fills the screen.
    const Case cases[] = {
        {1000, 3000, {0, 0, 320, 960}, {320, 960}, true},
        {3000, 1000, {0, 284 - 53, 320, 106}, {320, 568}, false},
        {320, 569, {0, 0, 320, 568}, {320, 568}, false},
        {0, 0, {0, 0, 320, 568}, {320, 568}, false},
    };
    for (const auto& c : cases) {
        auto page = ui::make<PhotoGroupCell>(ui::Rect{0, 0, 320, 568});
        page->setFrame(ui::Rect{0, 0, 320, 568});
        // The picture is set before the layout calls, as its proportions decide the frame.
        page->imageView()->setImage(c.w > 0 ? solid(c.w, c.h) : nullptr);
        page->resizeSubviewSize();
        page->setLargeImageFrame();
        EXPECT_EQ(page->imageContainerView()->frame(), c.container) << c.w << "x" << c.h;
        EXPECT_EQ(page->contentSize(), c.content);
        EXPECT_EQ(page->alwaysBounceVertical(), c.bounce);
        EXPECT_EQ(page->imageView()->frame().size, c.container.size);
    }
}

TEST_F(PhotoBrowserTest, APageShowsOnlyThePhotoOfTheItemItHoldsNow) {
    auto items = itemsOfLibraryPhotos(2);
    auto page = ui::make<PhotoGroupCell>(ui::Rect{0, 0, 375, 667});
    // The answer is queued before setItem(), since that call is what makes the request.
    library->queueImageAnswer(media::ImageAnswer::Never);
    page->setItem(items[0]);
    // Read now, because the next setItem() adds a request of its own and back() would then name
    // that one.
    const auto held = library->requests().back().id;
    page->setItem(items[1]);
    drain();
    auto second = page->imageView()->image();
    ASSERT_TRUE(second);
    // The first request is answered only after the page has moved on to the second item, as a slow
    // library might do with a reused page.
    library->answerImageRequest(held, media::ImageAnswer::FinalOnly);
    drain();
    EXPECT_EQ(page->imageView()->image(), second) << "the first item's late photo stays off";
    EXPECT_EQ(page->maximumZoomScale(), 3.0);
    // The same item again changes nothing.
    page->setZoomScale(2.0, false);
    // Were the item loaded afresh, the zoom would not stay at 2.0.
    page->setItem(items[1]);
    EXPECT_EQ(page->zoomScale(), 2.0);
}

TEST_F(PhotoBrowserTest, AnIdentifierThatNoLongerResolvesKeepsTheLoadingLook) {
    auto item = std::make_shared<PhotoGroupItem>();
    item->assetId = "GONE/L0/001";
    item->thumbImageSize = ui::Size{90, 90};
    auto page = ui::make<PhotoGroupCell>(ui::Rect{0, 0, 375, 667});
    page->setItem(item);
    // Even after a second there is no photo and no error: the ring stays, zooming stays off with a
    // maximum of 1.0, and no retry is offered.
    advance(1);
    EXPECT_FALSE(page->progressLayer()->isHidden());
    EXPECT_EQ(page->maximumZoomScale(), 1.0);
    EXPECT_TRUE(page->tryAgainBtn()->isHidden());
}

TEST_F(PhotoBrowserTest, AFailedDownloadOffersARetry) {
    auto item = std::make_shared<PhotoGroupItem>();
    // The test counts on nothing listening at this loopback port, so the download fails without
    // leaving the machine.
    item->largeImageURL = "http://127.0.0.1:9/missing.jpg";
    item->thumbImageSize = ui::Size{90, 90};
    auto page = ui::make<PhotoGroupCell>(ui::Rect{0, 0, 375, 667});
    page->setItem(item);
    ASSERT_TRUE(runUntil([&] { return !page->tryAgainBtn()->isHidden(); }));
    EXPECT_TRUE(page->tryAgainBtn()->isEnabled());
    // On a 375 x 667 page the button sits at x = 125.5, centred, and at y = 283.5 - 43 = 240.5, a
    // little above the middle.
    EXPECT_EQ(page->tryAgainBtn()->frame(), (ui::Rect{(375 - 124) / 2.0, (667 - 100) / 2.0 - 43, 124, 100}));
    EXPECT_TRUE(page->progressLayer()->isHidden());
    page->tryAgainBtnOnclick();
    EXPECT_TRUE(page->tryAgainBtn()->isHidden());
    // The button hides at once on a retry; its return shows that a second download was really
    // tried and failed too.
    ASSERT_TRUE(runUntil([&] { return !page->tryAgainBtn()->isHidden(); }));
}

// A loopback server that sends the first half of a photo and holds the rest until released.
class HalfThenHoldServer {
public:
    HalfThenHoldServer() {
        auto data = gfx::Image::filled(gfx::Color::red(), {400, 300})->pngData();
        photo_.assign(data->begin(), data->end());
        server_.Get("/large.png", [this](const httplib::Request&, httplib::Response& res) {
            // httplib calls the provider again with a growing offset until all the bytes are sent.
            // The first call, at offset 0, writes up to the half; the next one starts at the half,
            // waits for the release and writes the rest. The full size is announced from the
            // start, so the client can work out its progress.
            res.set_content_provider(
                photo_.size(), "image/png", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    const std::size_t half = photo_.size() / 2;
                    if (offset >= half) {
                        // The lock lives in this inner block, so it is given up before the bytes
                        // are written.
                        std::unique_lock lock(mutex_);
                        // Bounded, so a failing test cannot hang the server.
                        released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
                    }
                    const std::size_t end = offset < half ? half : photo_.size();
                    sink.write(photo_.data() + offset, end - offset);
                    return true;
                });
        });
        // Binding here, before the thread starts, makes the port known to url() when the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind() blocks for as long as the server runs, so it needs a thread of its
        // own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~HalfThenHoldServer() {
        // The order matters: a handler still waiting is woken first, then the server stops and its
        // listen call returns, and then the thread can be joined. Without the release, a waiting
        // handler could hold up the shutdown for up to ten seconds.
        release();
        server_.stop();
        thread_.join();
    }
    void release() {
        {
            // Setting the flag under the mutex means a handler between its check and its sleep
            // cannot miss the wake-up. The block ends before the notify, so the woken thread does
            // not run into a held lock.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/large.png"; }
    std::size_t size() const { return photo_.size(); }

private:
    httplib::Server server_;
    // Filled before the server thread starts and not changed after that, so the handler reads it
    // without a lock.
    std::string photo_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

TEST_F(PhotoBrowserTest, TheRingFollowsTheDownloadUntilThePhotoIsIn) {
    // Declared before the page, so it is destroyed after it.
    HalfThenHoldServer server;
    auto item = std::make_shared<PhotoGroupItem>();
    item->largeImageURL = server.url();
    item->thumbImg = solid(40, 30);
    item->thumbImageSize = ui::Size{90, 90};
    auto page = ui::make<PhotoGroupCell>(ui::Rect{0, 0, 375, 667});
    page->setItem(item);
    const auto ring = page->progressLayer();
    EXPECT_EQ(ring->strokeEnd(), 0);
    // Uses the same integer division as the server and the same rule as the ring, so the wait
    // below can compare the two values exactly, even for an odd number of bytes.
    const double half = PhotoGroupCell::ringProgress(static_cast<std::int64_t>(server.size() / 2),
                                                     static_cast<std::int64_t>(server.size()));
    ASSERT_TRUE(runUntil([&] { return ring->strokeEnd() == half; })) << "half the bytes: half the ring";
    EXPECT_FALSE(ring->isHidden());
    EXPECT_EQ(page->imageView()->image(), item->thumbImg) << "the thumbnail while the rest comes";
    EXPECT_EQ(page->maximumZoomScale(), 1.0);

    // The half-way state has to be checked before this line; from here on the rest of the photo
    // may arrive.
    server.release();
    ASSERT_TRUE(runUntil([&] { return ring->isHidden(); }));
    EXPECT_EQ(ring->strokeEnd(), 1) << "all the bytes filled the ring before it went";
    EXPECT_EQ(page->imageView()->image()->pixelWidth(), 400);
    EXPECT_EQ(page->maximumZoomScale(), 3.0);
}

TEST_F(PhotoBrowserTest, OpensOnTheTappedPhotoPagesZoomsAndClosesOntoItsThumbnail) {
    // An empty list gives no browser at all, so callers have to check the result.
    EXPECT_FALSE(PhotoGroupView::initWithGroupItems({}));
    auto items = itemsOfLibraryPhotos(3);
    auto browser = open(items, 2);
    ASSERT_TRUE(browser->superview());
    EXPECT_TRUE(browser->isPresented());
    EXPECT_EQ(browser->fromItemIndex, 2) << "found from the tapped view";
    EXPECT_EQ(browser->currentPage(), 2);
    EXPECT_TRUE(browser->snapshotImage());
    EXPECT_EQ(browser->blurBackground()->alpha(), 1);
    // Each page takes a slot of 375 + 20 = 395 points with 10 points of gap on either side, so
    // three pages make 1185 and page 2 starts at 790 + 10 = 800.
    EXPECT_EQ(browser->scrollView()->contentSize().width, (375 + 20) * 3);
    auto page = browser->cellForPage(2);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->frame().origin.x, (375 + 20) * 2 + 10);
    EXPECT_TRUE(page->imageView()->image());
    EXPECT_EQ(page->maximumZoomScale(), 3.0);

    // The strip: tapping the first thumbnail jumps there without animation, and the browser
    // stays open (the strip's tap is not the browser's).
    auto first = browser->carousel()->itemView(0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(harness::succeeded(driver.tap(first)));
    advance(0.5);
    EXPECT_EQ(browser->currentPage(), 0);
    ASSERT_TRUE(browser->superview());
    // The view tagged 100 in a strip item is clear for the page being shown and at 0.7 for the
    // others.
    EXPECT_EQ(browser->carousel()->itemView(0)->viewWithTag(100)->alpha(), 0);
    EXPECT_EQ(browser->carousel()->itemView(1)->viewWithTag(100)->alpha(), 0.7);

    // A double tap zooms to the page's maximum, a second one back.
    auto shown = browser->cellForPage(0);
    ASSERT_TRUE(shown && shown->item());
    browser->doubleTap(ui::Point{100, 100});
    advance(1);
    EXPECT_NEAR(shown->zoomScale(), 3.0, 1e-6);
    browser->doubleTap(ui::Point{100, 100});
    advance(1);
    EXPECT_NEAR(shown->zoomScale(), 1.0, 1e-6);

    // A long press offers the photo to the share sheet.
    browser->longPress();
    advance(1);
    // The history has to start empty for this count to hold. The first index picks the share, the
    // second the item within it.
    ASSERT_EQ(ui::ActivityViewController::history().size(), 1u);
    EXPECT_TRUE(ui::ActivityViewController::history()[0][0].image);
    // The share sheet is taken down first, so the browser is on top again when it is closed.
    host->dismiss(false);
    advance(1);

    // A tap closes onto the first photo's own thumbnail.
    browser->dismiss();
    advance(1);
    EXPECT_FALSE(browser->superview());
    EXPECT_FALSE(browser->isPresented());
}

TEST_F(PhotoBrowserTest, ADragClosesOrSpringsBack) {
    auto items = itemsOfLibraryPhotos(1);
    auto browser = open(items, 0);
    EXPECT_FALSE(browser->scrollView()->alwaysBounceHorizontal()) << "one photo does not bounce";
    auto page = browser->cellForPage(0);
    ASSERT_TRUE(page);
    auto a = [this](double s) { advance(s); };
    // The pan begins after 10 points, where the travel is counted from.
    ASSERT_TRUE(driver.drag(page, ui::Point{0, 110}, 11, 1.1, a).ok());
    advance(1);
    EXPECT_TRUE(browser->superview()) << "100 points slowly springs back";
    EXPECT_EQ(browser->scrollView()->frame().origin.y, 0);
    ASSERT_TRUE(driver.drag(page, ui::Point{0, 140}, 14, 1.4, a).ok());
    advance(1);
    EXPECT_FALSE(browser->superview()) << "130 points closes";
}

TEST_F(PhotoBrowserTest, ALongPressSharesADownloadedPhotoAsItsBytes) {
    const std::string url = "https://img.example/family/800.png";
    auto png = solid(400, 300)->pngData().value();
    auto cache = ui::WebImageManager::shared()->imageCache();
    // The bytes go into the disk cache and a decoded picture into the memory cache, both under the
    // item's address, so the page can show the photo without a network request.
    ASSERT_TRUE(
        cache->storeDataToDisk(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), url)
            .ok());
    cache->storeImageInMemory(solid(400, 300), url);
    auto thumb = ui::make<ui::ImageView>(ui::Rect{10, 200, 90, 90});
    thumb->setImage(solid(90, 90));
    host->view()->addSubview(thumb);
    auto item = std::make_shared<PhotoGroupItem>();
    item->thumbView = thumb;
    item->thumbImageSize = ui::Size{90, 90};
    item->largeImageURL = url;
    auto browser = open({item}, 0);
    browser->longPress();
    advance(1);
    ASSERT_EQ(ui::ActivityViewController::history().size(), 1u);
    const auto& shared = ui::ActivityViewController::history()[0][0];
    EXPECT_EQ(shared.dataUti, "public.png");
    // The sheet gets the file's own bytes from the cache with a type to match, where the library
    // photo in the earlier test was offered as an image.
    EXPECT_EQ(shared.data, png);

    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0};
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    // The format is read from the leading bytes: a GIF header is enough without any picture behind
    // it, and bytes that match no known format give an empty name.
    EXPECT_EQ(gfx::imageDataFormat(gif), "com.compuserve.gif");
    EXPECT_EQ(gfx::imageDataFormat(text), "");
    EXPECT_EQ(gfx::imageDataFormat(solid(8, 8)->jpegData(0.9).value()), "public.jpeg");
}

using checks::pushKey;
using checks::pushMouse;

// The desktop window's mouse and keys over a browser opened on the second screen of a
// navigation stack: a sideways drag turns the page (the scroll view under the finger takes it
// before the browser's own pan), a click on a strip thumbnail jumps there and leaves the browser
// open, and Escape closes the browser before it pops the screen under it.
TEST_F(PhotoBrowserTest, TheDesktopWindowsMouseTurnsPagesAndItsEscapeClosesTheBrowserFirst) {
    checks::DesktopWindowFixture desktop;
    // Where no desktop window can be opened the test is skipped and says why, instead of failing.
    if (!desktop.open(window, [&] { advance(1); }, {375, 667})) GTEST_SKIP() << desktop.whyNot();
    auto nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    window->setRootViewController(nav);
    nav->pushViewController(host, false);
    advance(1);
    auto items = itemsOfLibraryPhotos(3);
    auto browser = PhotoGroupView::initWithGroupItems(items);
    ASSERT_TRUE(browser);
    // Presented in the navigation controller's view and not in the pushed screen's, so the browser
    // lies above the whole stack.
    browser->presentFromImageView(items[0]->thumbView, nav->view(), true, nullptr);
    advance(1);
    ASSERT_TRUE(browser->isPresented());
    ASSERT_EQ(browser->currentPage(), 0);

    auto pump = [&] { desktop.pump(); };
    // Held by reference: the same name shows an empty list after the first Escape and the Back key
    // after the second.
    const auto& programKeys = desktop.programKeys();

    // A drag of 250 points to the left, at a finger's pace.
    pushMouse(SDL_MOUSEBUTTONDOWN, 300, 300);
    // 25 moves of 10 points each. The 250 points in all are more than half of a 395-point page
    // slot.
    for (int x = 290; x >= 50; x -= 10) pushMouse(SDL_MOUSEMOTION, x, 300);
    pushMouse(SDL_MOUSEBUTTONUP, 50, 300);
    pump();
    EXPECT_EQ(browser->currentPage(), 1) << "the drag turned the page";
    EXPECT_EQ(browser->scrollView()->frame().origin.y, 0) << "the browser's pan did not take it";
    ASSERT_TRUE(browser->superview());

    // A click on the third thumbnail of the strip.
    auto third = browser->carousel()->itemView(2);
    ASSERT_TRUE(third);
    desktop.click(*third);
    pump();
    EXPECT_EQ(browser->currentPage(), 2) << "the thumbnail's photo shows";
    EXPECT_TRUE(browser->superview()) << "and the browser stays open";

    // Escape: the browser closes, the screen under it stays; the next one goes back.
    pushKey(SDLK_ESCAPE);
    pump();
    EXPECT_FALSE(browser->superview());
    // Two screens, the root and the host, show that the first Escape did not pop anything.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(programKeys.empty()) << "the browser took the back";
    pushKey(SDLK_ESCAPE);
    pump();
    EXPECT_EQ(programKeys, std::vector<render::Key>{render::Key::Back});
}
