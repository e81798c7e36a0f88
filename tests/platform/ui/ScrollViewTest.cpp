/*
 * Exercises a scroll view through direct calls and through a driver that performs whole drags, and
 * records what its delegate and content observers hear. Offsets take their final value at once,
 * even for flings and animations, while the matching end events wait for the test clock, so tests
 * check the offset first and then advance. The resting range runs from the negative top inset to
 * content height plus bottom inset minus view height. Later tests change content, insets or height
 * under a resting or held list and check where it settles.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/RefreshControl.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using Events = std::vector<std::string>;

// Turns delegate calls into a list of strings, so a test can compare a whole event sequence at
// once. Because repeated did-scroll calls fold together, the sequences do not depend on how many
// steps a drag takes.
class Recorder : public ui::ScrollViewDelegate {
public:
    void scrollViewDidScroll(ui::ScrollView& s) override {
        // Runs of did-scroll fold into one entry; the offset of the last is kept.
        if (events.empty() || events.back() != "didScroll") events.push_back("didScroll");
        lastOffset = s.contentOffset();
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { events.push_back("willBeginDragging"); }
    // The target arrives by reference and could be changed here to redirect the scroll; it is left
    // as it is, so the view comes to rest where it proposed.
    void scrollViewWillEndDragging(ui::ScrollView&, ui::Point, ui::Point& target) override {
        events.push_back("willEndDragging");
        proposed = target;
    }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override {
        events.push_back("willBeginDecelerating");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override {
        events.push_back("didEndScrollingAnimation");
    }
    // Null until a test sets zoomView, so there is nothing to zoom by default.
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView&) override { return zoomView; }
    void scrollViewDidZoom(ui::ScrollView& s) override {
        // std::to_string prints six decimals, so a scale of 3 is recorded as "didZoom 3.000000".
        events.push_back("didZoom " + std::to_string(s.zoomScale()));
    }
    Events events;
    ui::Point lastOffset;
    ui::Point proposed;
    std::shared_ptr<ui::View> zoomView;
};

class ScrollViewTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        window = ui::make<ui::Window>(ui::Rect(0, 0, 320, 480));
        auto screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        scroll = ui::make<ui::ScrollView>(ui::Rect(0, 0, 320, 400));
        // With a height of 400 and content 2000 high, the largest resting offset is 2000 - 400 =
        // 1600, the figure the tests below build on.
        scroll->setContentSize({320, 2000});
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
        screen->view()->addSubview(scroll);
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
    harness::UiDriver driver;
};

TEST_F(ScrollViewTest, DragEventsComeInThePlatformOrder) {
    // Translation follows the finger, so -50 moves the offset up by 50, whereas velocity is given
    // in the direction of the offset. The rest is the offset expected right after release, before
    // the clock moves.
    struct Case {
        const char* name;
        ui::Point start;
        ui::Point translation;
        ui::Point velocity;
        Events events;
        ui::Point rest;
    };
    // In the fling, 100 + 50 gives 150 and a velocity of 400 carries it 200 further to 350. The
    // last row would pass the end in the same way and is held at 1600. The pull of 80 from the top
    // reaches -40 and returns to 0.
    std::vector<Case> cases = {
        {"held still on release",
         {0, 100},
         {0, -50},
         {0, 0},
         {"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging"},
         {0, 150}},
        {"flung",
         {0, 100},
         {0, -50},
         {0, 400},
         {"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging(decelerate)",
          "willBeginDecelerating", "didScroll"},
         {0, 350}},
        // The offset the finger left is reported once more, no longer dragging, before the bounce.
        {"pulled past the top bounces back",
         {0, 0},
         {0, 80},
         {0, 0},
         {"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging(decelerate)", "didScroll",
          "willBeginDecelerating", "didScroll"},
         {0, 0}},
        {"flung past the end stops at the end",
         {0, 1500},
         {0, -50},
         {0, 5000},
         {"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging(decelerate)",
          "willBeginDecelerating", "didScroll"},
         {0, 1600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the list is cleared, so the did-scroll from this jump does not count as part
        // of the drag.
        scroll->setContentOffset(c.start);
        recorder->events.clear();
        ASSERT_TRUE(driver.drag(scroll, c.translation, c.velocity));
        EXPECT_EQ(recorder->events, c.events);
        EXPECT_EQ(scroll->contentOffset(), c.rest);
        // Deceleration ends on the clock.
        bool decelerating = scroll->isDecelerating();
        advance(ui::ScrollView::kDecelerationDuration);
        // The comparison works both ways: a drag that decelerated must finish with the end event,
        // and one that was held still must not produce it.
        EXPECT_EQ(recorder->events.back() == "didEndDecelerating", decelerating);
        EXPECT_FALSE(scroll->isDecelerating());
    }
}

TEST_F(ScrollViewTest, BouncingPullsHalfAsFarAndOffNeverPassesTheEdge) {
    ASSERT_TRUE(scroll->beginDrag());
    scroll->dragBy({0, 40});
    // Past the edge the content moves at half the finger's speed, so 40 points of pull give an
    // offset of -20.
    EXPECT_EQ(scroll->contentOffset().y, -20);
    scroll->endDrag();
    scroll->setBounces(false);
    ASSERT_TRUE(scroll->beginDrag());
    // With bouncing off, the same pull is held at the edge instead of being halved.
    scroll->dragBy({0, 40});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->endDrag();
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(scroll->beginDrag());
    // The driver reports the refused drag as well, so a disabled scroll view cannot be moved by a
    // simulated gesture.
    EXPECT_FALSE(driver.drag(scroll, {0, -40}));
}

TEST_F(ScrollViewTest, AnimatedOffsetTakesItsValueAtOnceAndEndsOnTheClock) {
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_EQ(recorder->events, (Events{"didScroll"}));
    ASSERT_EQ(scroll->scrollAnimations().size(), 1u);
    // The offset has already arrived, so the animation record is what still tells where the
    // movement leads.
    EXPECT_EQ(scroll->scrollAnimations()[0].to, (ui::Point{0, 300}));
    advance(ui::ScrollView::kScrollAnimationDuration / 2);
    EXPECT_TRUE(scroll->isScrollAnimating());
    // Together with the half step before, the clock is now past the full duration, and the end
    // event must have come.
    advance(ui::ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(recorder->events.back(), "didEndScrollingAnimation");

    // A drag that starts during the animation ends it without the event.
    scroll->setContentOffset({0, 600}, true);
    recorder->events.clear();
    ASSERT_TRUE(scroll->beginDrag());
    scroll->endDrag();
    // Runs the clock on so that a leftover end event from the interrupted animation would appear
    // in the list. No did-scroll is expected either, as the finger never moved.
    advance(1);
    EXPECT_EQ(recorder->events, (Events{"willBeginDragging", "willEndDragging", "didEndDragging"}));

    // Rects are scrolled to by the least distance.
    scroll->scrollRectToVisible(ui::Rect(0, 1100, 320, 100), false);
    // From 600 the view shows 600 to 1000. The rect ends at 1200, so its bottom is brought to the
    // lower edge: 1200 - 400 = 800.
    EXPECT_EQ(scroll->contentOffset().y, 800);
    // 900 to 1000 already lies inside the shown 800 to 1200, so nothing moves.
    scroll->scrollRectToVisible(ui::Rect(0, 900, 320, 100), false);
    EXPECT_EQ(scroll->contentOffset().y, 800);
    // This rect lies above the shown part, so its top is brought to the upper edge.
    scroll->scrollRectToVisible(ui::Rect(0, 100, 320, 100), false);
    EXPECT_EQ(scroll->contentOffset().y, 100);
}

TEST_F(ScrollViewTest, InsetsWidenTheRestingRangeAndPagingSnapsToPages) {
    // The top inset lets the content rest 64 lower, and the bottom inset adds 49 to the far end,
    // giving 1649.
    scroll->setContentInset({64, 0, 49, 0});
    EXPECT_EQ(scroll->minimumContentOffset(), (ui::Point{0, -64}));
    EXPECT_EQ(scroll->maximumContentOffset(), (ui::Point{0, 2000 + 49 - 400}));

    auto pager = ui::make<ui::ScrollView>(ui::Rect(0, 0, 320, 400));
    // Four pages as wide as the view, so page n rests at n * 320.
    pager->setContentSize({320 * 4, 400});
    pager->setPagingEnabled(true);
    window->rootViewController()->view()->addSubview(pager);
    struct Case {
        double drag;
        double velocity;
        double page;
    };
    // Each drag starts on the page where the last one ended, so the order of the rows matters. A
    // drag of 100 is under half a page and returns to 0, and 200 goes on to page 1. With velocity,
    // 40 points are enough to reach page 2, and 60 back to page 1; without it, 30 points fall
    // back.
    for (const auto& c :
         std::vector<Case>{{-100, 0, 0}, {-200, 0, 1}, {-40, 300, 2}, {60, -300, 1}, {-30, 0, 1}}) {
        ASSERT_TRUE(driver.drag(pager, {c.drag, 0}, {c.velocity, 0}));
        EXPECT_EQ(pager->contentOffset().x, c.page * 320) << c.drag << " " << c.velocity;
    }
}

TEST_F(ScrollViewTest, ZoomScalesTheDelegatesViewWithinLimits) {
    recorder->zoomView = ui::make<ui::View>(ui::Rect(0, 0, 320, 400));
    scroll->addSubview(recorder->zoomView);
    // The limits are set before the scale because setZoomScale() holds the value within those in
    // force: 5 becomes 3.
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(3);
    scroll->setZoomScale(5);
    EXPECT_EQ(scroll->zoomScale(), 3);
    // The zoomed size replaces the content size from the fixture: 320 * 3 by 400 * 3.
    EXPECT_EQ(scroll->contentSize(), (ui::Size{960, 1200}));
    EXPECT_EQ(recorder->events.back(), "didZoom 3.000000");
    // The transform scales the view: its bounds stay, its frame covers the content.
    EXPECT_EQ(recorder->zoomView->bounds().size, (ui::Size{320, 400}));
    EXPECT_EQ(recorder->zoomView->frame(), ui::Rect(0, 0, 960, 1200));
    // The scale is what makes the rect fill the view: 320 / 160 and 400 / 200 both give 2. The
    // rect is in unscaled coordinates.
    scroll->zoomToRect(ui::Rect(100, 100, 160, 200), false);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentSize(), (ui::Size{640, 800})) << "a second zoom does not compound the first";
    EXPECT_EQ(recorder->zoomView->frame(), ui::Rect(0, 0, 640, 800));
    // The rect's centre (180, 200) is scaled by 2 and put in the middle of the view by taking off
    // half its size, (160, 200), which gives (200, 200).
    EXPECT_EQ(scroll->contentOffset(), (ui::Point{2 * 180 - 160, 2 * 200 - 200}));
}

TEST_F(ScrollViewTest, PullingPastTheThresholdStartsRefreshingOnce) {
    auto refresh = ui::make<ui::RefreshControl>();
    int changed = 0;
    refresh->addAction([&](ui::Control&) { ++changed; }, ui::ControlEvent::ValueChanged);
    scroll->setRefreshControl(refresh);
    ASSERT_TRUE(driver.drag(scroll, {0, 100}));  // pulls 50: not far enough
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // This drag pulls the content 100, past the threshold, and the refresh starts on release.
    ASSERT_TRUE(driver.drag(scroll, {0, 200}));
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    // The strip stays while refreshing.
    EXPECT_EQ(scroll->adjustedContentInset().top, ui::RefreshControl::kHeight);
    EXPECT_EQ(scroll->contentOffset().y, -ui::RefreshControl::kHeight);
    // A second pull of the same length during the refresh must not send the event again.
    ASSERT_TRUE(driver.drag(scroll, {0, 200}));
    EXPECT_EQ(changed, 1);
    // Ending the refresh takes away the strip's inset, and the list moves back to its ordinary
    // rest at 0.
    refresh->endRefreshing();
    EXPECT_EQ(scroll->adjustedContentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    refresh->beginRefreshing();  // from code: no event
    EXPECT_EQ(changed, 1);
}

TEST_F(ScrollViewTest, EndEventsOfAGoneScrollViewDoNothing) {
    // Leaves a deceleration waiting on the clock, and the next call adds an animation, so two
    // kinds of end event are pending when the view goes.
    ASSERT_TRUE(driver.drag(scroll, {0, -50}, {0, 400}));
    scroll->setContentOffset({0, 10}, true);
    // The parent view and the fixture both hold the scroll view, so both references must go before
    // it is destroyed. The recorder stays alive and would hear a late event.
    scroll->removeFromSuperview();
    scroll.reset();
    recorder->events.clear();
    advance(1);
    EXPECT_TRUE(recorder->events.empty());
}

}  // namespace

TEST_F(ScrollViewTest, APullPastTheTopIsSeenLiftedAtWhereItWasLetGo) {
    // Keeps the offsets reported when no finger is down, which separates the reports made at
    // release from those of the drag itself.
    struct Seen : ui::ScrollViewDelegate {
        void scrollViewDidScroll(ui::ScrollView& s) override {
            if (!s.isDragging()) lifted.push_back(s.contentOffset().y);
        }
        std::vector<double> lifted;
    };
    auto seen = std::make_shared<Seen>();
    scroll->setDelegate(seen);
    scroll->beginDrag();
    scroll->dragBy({0, 100});  // half speed past the edge: 50 points down
    const double pulled = scroll->contentOffset().y;
    ASSERT_LT(pulled, 0);
    scroll->endDrag({0, 0});
    // The release at -50 gives two reports: first the offset the finger left, then the bounce back
    // to 0.
    ASSERT_EQ(seen->lifted.size(), 2u);
    EXPECT_EQ(seen->lifted[0], pulled);
    EXPECT_EQ(seen->lifted[1], 0);
    // Released inside the content: no extra report.
    seen->lifted.clear();
    scroll->setContentOffset({0, 200});
    // Setting the offset from code is itself reported with no finger down, so the list is emptied
    // again before the drag under test.
    seen->lifted.clear();
    scroll->beginDrag();
    scroll->dragBy({0, -30});
    scroll->endDrag({0, 0});
    EXPECT_TRUE(seen->lifted.empty());
}

namespace {

// Takes a snapshot inside the callback: the same index in the three lists belongs to one
// notification. Stored offsets show whether the view had settled before it told its observers.
class ContentWatcher : public ui::ScrollViewContentObserver {
public:
    void scrollViewContentSizeDidChange(ui::ScrollView& s) override {
        sizes.push_back(s.contentSize());
        heights.push_back(s.bounds().size.height);
        offsets.push_back(s.contentOffset());
    }
    std::vector<ui::Size> sizes;
    std::vector<double> heights;
    std::vector<ui::Point> offsets;
};

}  // namespace

// A view at rest at its end settles at the new end when what it shows shrinks under it: the
// content, the bottom inset, or its own height (a keyboard gone gives a list its height back).
// Shown anywhere else, or when the end moves away, the offset stays.
TEST_F(ScrollViewTest, AListAtItsEndSettlesAtTheNewEndWhenItsContentInsetOrHeightShrinks) {
    using Change = std::function<void(ui::ScrollView&)>;
    const Change nothing = [](ui::ScrollView&) {};
    struct Case {
        const char* what;
        Change before;  // how the list stands before the offset is set
        // Chosen to sit exactly at the end in every row except the one that tests an offset still
        // inside.
        double startOffset;
        Change change;
        double settled;
    };
    // The new end is 1618 - 400 = 1218, so a list at 1600 is brought back to it, while one at 1000
    // is not touched.
    const Change shrinkRows = [](ui::ScrollView& s) { s.setContentSize({320, 1618}); };
    const std::vector<Case> cases{
        // Rows removed at the end: 2000 -> 1618 high.
        {"content shrinks", nothing, 1600, shrinkRows, 1218},
        {"content shrinks, offset still inside", nothing, 1000, shrinkRows, 1000},
        {"content grows", nothing, 1600,
         [](ui::ScrollView& s) {
             s.setContentSize({320, 2200});
         },
         1600},
        // A loading strip under the rows goes.
        {"bottom inset goes",
         [](ui::ScrollView& s) {
             // With the strip the end is 2000 + 50 - 400 = 1650; without it the end falls back to
             // 1600.
             s.setContentInset({0, 0, 50, 0});
         },
         1650,
         [](ui::ScrollView& s) {
             s.setContentInset({0, 0, 0, 0});
         },
         1600},
        // The list was 183 points shorter while a keyboard stood over it.
        {"height given back", [](ui::ScrollView& s) { s.setFrame(ui::Rect(0, 0, 320, 217)); }, 1783,
         [](ui::ScrollView& s) {
             s.setFrame(ui::Rect(0, 0, 320, 400));
             // The new height takes effect in the layout pass, so the row runs one before the
             // offset is checked. At 217 high the end was 2000 - 217 = 1783.
             s.layoutIfNeeded();
         },
         1600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each row keeps insets, frames and offsets from leaking into the next.
        auto list = ui::make<ui::ScrollView>(ui::Rect(0, 0, 320, 400));
        window->rootViewController()->view()->addSubview(list);
        list->setContentSize({320, 2000});
        c.before(*list);
        // Finishes the layout of the prepared frame first, so the start offset is set against the
        // height the row asks for.
        list->layoutIfNeeded();
        list->setContentOffset({0, c.startOffset});
        auto seen = std::make_shared<Recorder>();
        // Attached after the start offset is set, so what it hears comes from the change under
        // test.
        list->setDelegate(seen);
        c.change(*list);
        EXPECT_EQ(list->contentOffset().y, c.settled);
        // The delegate hears the move as any scroll.
        if (c.settled != c.startOffset) {
            EXPECT_EQ(seen->lastOffset.y, c.settled);
        }
        list->removeFromSuperview();
    }
}

// While a finger holds the list it follows the finger past the end; the release lands inside.
TEST_F(ScrollViewTest, AListHeldByAFingerSettlesOnlyWhenItIsLetGo) {
    scroll->setContentOffset({0, 1600});
    ASSERT_TRUE(scroll->beginDrag());
    // At the end the drag counts half, so the finger holds the list at 1620, 20 past its end.
    scroll->dragBy({0, -40});
    const double held = scroll->contentOffset().y;
    // The new end is 1300, far behind the held offset, yet the list must not jump away under the
    // finger.
    scroll->setContentSize({320, 1700});
    EXPECT_EQ(scroll->contentOffset().y, held);
    scroll->endDrag();
    // Covers the time of any movement after the release, so the list is at its final rest: 1700 -
    // 400 = 1300.
    advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 1300);
}

// Content observers hear every change of the content size or of the view's height, after the
// offset has settled for it; one that is gone is dropped.
TEST_F(ScrollViewTest, ContentObserversHearContentSizeAndHeightChangesAfterTheSettling) {
    auto watcher = std::make_shared<ContentWatcher>();
    // Lays the view out before anyone observes it, so its first height is not counted as a change.
    scroll->layoutIfNeeded();
    scroll->addContentObserver(watcher);
    // Adding the same observer twice must not double its notifications; the count of one below
    // checks this.
    scroll->addContentObserver(watcher);
    scroll->setContentOffset({0, 1600});
    // The end moves from 1600 to 1400, and the snapshot must already hold 1400.
    scroll->setContentSize({320, 1800});
    ASSERT_EQ(watcher->sizes.size(), 1u);
    EXPECT_EQ(watcher->sizes[0].height, 1800);
    EXPECT_EQ(watcher->offsets[0].y, 1400) << "told after the list settled";
    scroll->setContentSize({320, 1800});
    EXPECT_EQ(watcher->sizes.size(), 1u) << "the same size is no change";
    scroll->setFrame(ui::Rect(0, 0, 320, 300));
    // A height change is reported from the layout pass, so the frame alone is not enough here. The
    // first entry in heights came with the size change and holds 400.
    scroll->layoutIfNeeded();
    ASSERT_EQ(watcher->heights.size(), 2u);
    EXPECT_EQ(watcher->heights[1], 300);
    // Removal goes by address, so the caller passes the raw pointer and keeps its ownership.
    scroll->removeContentObserver(watcher.get());
    scroll->setContentSize({320, 1900});
    EXPECT_EQ(watcher->sizes.size(), 2u);
    auto gone = std::make_shared<ContentWatcher>();
    scroll->addContentObserver(gone);
    // The scroll view does not keep its observers alive, so this destroys the object while it is
    // still registered; the size change that follows must pass over it.
    gone.reset();
    scroll->setContentSize({320, 2000});
}
