/*
 * Checks flow layout geometry, cell reuse, scrolling, selection and paging of collection views,
 * and then the carousel. Items answers the collection view as both data source and delegate, and a
 * test steers it by filling its vectors before layout or before an insert. Most collection tests
 * go through show, which wires up a view, puts it on the fixture's screen and lays it out, so
 * frames and cells can be read at once. The carousel test takes its labels from Pages and is one
 * long sequence: each drag or scroll starts from the index the last one reached.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/CarouselView.h"
#include "ui/CollectionView.h"
#include "ui/Label.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using ui::IndexPath;
using ui::Rect;
using ui::Size;

// Counts holds one entry per section, so its length is the number of sections. The vectors are
// public because tests change them in the middle of a run, as the insert test does.
class Items : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    std::int64_t numberOfSections(ui::CollectionView&) override {
        return static_cast<std::int64_t>(counts.size());
    }
    std::int64_t numberOfItems(ui::CollectionView&, std::int64_t s) override {
        return counts[static_cast<std::size_t>(s)];
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view,
                                                        const IndexPath& ip) override {
        // The identifier must match the one registered on the view. The tag is set on each request
        // because a reused cell still carries its old one. Section 0, row 150 gives 150, and tags
        // stay distinct while a section has at most 1000 items.
        auto cell = view.dequeueReusableCell("item", ip);
        cell->setTag(ip.section * 1000 + ip.row);
        return cell;
    }
    std::optional<Size> sizeForItem(ui::CollectionView&, const IndexPath& ip) override {
        // No answer here leaves the size to the layout's itemSize.
        if (sizes.empty()) return std::nullopt;
        // The sizes repeat when there are more items than entries: with two sizes, item 2 gets the
        // first one again.
        return sizes[static_cast<std::size_t>(ip.row) % sizes.size()];
    }
    void didSelectItem(ui::CollectionView&, const IndexPath& ip) override { selected.push_back(ip); }
    std::vector<std::int64_t> counts{1};
    std::vector<Size> sizes;
    std::vector<IndexPath> selected;
};

class CollectionViewTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    // The cell class, data source and delegate are set before the layout pass, because that pass
    // asks for cells under "item". The view is placed at the origin with the given size, and its
    // visible cells exist when it is returned.
    std::shared_ptr<ui::CollectionView> show(const std::shared_ptr<ui::FlowLayout>& layout,
                                             const std::shared_ptr<Items>& items, Size size) {
        auto view = ui::make<ui::CollectionView>(Rect(ui::Point{0, 0}, size), layout);
        view->registerClass<ui::CollectionViewCell>("item");
        view->setDataSource(items);
        view->setDelegate(items);
        screen->view()->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    harness::UiDriver driver;
};

TEST_F(CollectionViewTest, FlowLayoutFrames) {
    struct Case {
        const char* name;
        bool leftAligned;
        Size bounds;
        ui::ScrollDirection direction;
        Size itemSize;
        // A filled list takes the place of itemSize, which such cases leave at zero.
        std::vector<Size> sizes;  // per item, via the delegate
        ui::EdgeInsets inset;
        Size header;
        std::int64_t count;
        std::vector<Rect> frames;
        Size content;
    };
    const auto V = ui::ScrollDirection::Vertical;
    // With a 10-point minimum gap, three 100-point items fill 320 exactly, and two 50-point lines
    // make 50 + 10 + 50 = 110. A lone 200-point item starts at (320 - 200) / 2 = 60. In the inset
    // case 280 points are left for three 80-point items, so the gaps grow to 20; the first line is
    // at 30 + 10 = 40 and the content ends at 130 + 80 + 10 = 220. The horizontal case justifies
    // downwards: 200 - 2 * 90 = 20, so the second item is at y 110. In the last case 150 + 10 + 60
    // + 10 + 120 = 350 exceeds 320, so the third item wraps.
    std::vector<Case> cases = {
        {"full lines are justified; a shorter last line keeps their gap",
         false,
         {320, 480},
         V,
         {100, 50},
         {},
         {},
         {},
         5,
         {Rect(0, 0, 100, 50), Rect(110, 0, 100, 50), Rect(220, 0, 100, 50), Rect(0, 60, 100, 50),
          Rect(110, 60, 100, 50)},
         {320, 110}},
        {"a grid's last lone item stands in the first column",
         false,
         {320, 480},
         V,
         {100, 50},
         {},
         {},
         {},
         4,
         {Rect(0, 0, 100, 50), Rect(110, 0, 100, 50), Rect(220, 0, 100, 50), Rect(0, 60, 100, 50)},
         {320, 110}},
        {"a lone item is centred",
         false,
         {320, 480},
         V,
         {200, 40},
         {},
         {},
         {},
         2,
         {Rect(60, 0, 200, 40), Rect(60, 50, 200, 40)},
         {320, 90}},
        {"insets and a header",
         false,
         {320, 480},
         V,
         {80, 80},
         {},
         {10, 20, 10, 20},
         {320, 30},
         4,
         {Rect(20, 40, 80, 80), Rect(120, 40, 80, 80), Rect(220, 40, 80, 80), Rect(20, 130, 80, 80)},
         {320, 220}},
        {"items centred across their line",
         false,
         {320, 480},
         V,
         {},
         {{100, 40}, {100, 60}},
         {},
         {},
         2,
         {Rect(0, 10, 100, 40), Rect(220, 0, 100, 60)},
         {320, 60}},
        {"horizontal columns",
         false,
         {320, 200},
         ui::ScrollDirection::Horizontal,
         {90, 90},
         {},
         {},
         {},
         3,
         {Rect(0, 0, 90, 90), Rect(0, 110, 90, 90), Rect(100, 0, 90, 90)},
         {190, 200}},
        {"left aligned packs lines from the left",
         true,
         {320, 480},
         V,
         {100, 50},
         {},
         {},
         {},
         5,
         {Rect(0, 0, 100, 50), Rect(110, 0, 100, 50), Rect(220, 0, 100, 50), Rect(0, 60, 100, 50),
          Rect(110, 60, 100, 50)},
         {320, 110}},
        {"left aligned keeps a lone item left",
         true,
         {320, 480},
         V,
         {200, 40},
         {},
         {0, 8, 0, 8},
         {},
         2,
         {Rect(8, 0, 200, 40), Rect(8, 50, 200, 40)},
         {320, 90}},
        {"left aligned with varied widths",
         true,
         {320, 480},
         V,
         {},
         {{150, 30}, {60, 30}, {120, 30}},
         {},
         {},
         3,
         {Rect(0, 0, 150, 30), Rect(160, 0, 60, 30), Rect(0, 40, 120, 30)},
         {320, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both branches become a shared_ptr<FlowLayout>, so the rest of the loop treats the two
        // layouts alike and the object itself decides the alignment.
        auto layout = c.leftAligned ? std::make_shared<ui::LeftAlignedFlowLayout>()
                                    : std::make_shared<ui::FlowLayout>();
        layout->itemSize = c.itemSize;
        layout->scrollDirection = c.direction;
        layout->sectionInset = c.inset;
        layout->headerReferenceSize = c.header;
        auto items = std::make_shared<Items>();
        items->counts = {c.count};
        items->sizes = c.sizes;
        auto view = show(layout, items, c.bounds);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            auto a = view->layoutAttributesForItem(IndexPath::forItem(static_cast<std::int64_t>(i), 0));
            ASSERT_TRUE(a) << i;
            EXPECT_EQ(a->frame, c.frames[i]) << "item " << i;
        }
        EXPECT_EQ(view->contentSize(), c.content);
        // The expected header frame is fixed at 320 by 30, which suits the one case that has a
        // header. A case with another header size needs its own expectation here.
        if (c.header.height > 0) {
            auto h =
                layout->layoutAttributesForSupplementaryView(ui::kCollectionElementKindSectionHeader, {0, 0});
            ASSERT_TRUE(h);
            EXPECT_EQ(h->frame, Rect(0, 0, 320, 30));
        }
        // Takes this case's view off the shared screen before the next one is added.
        view->removeFromSuperview();
    }
}

// The lines fill the width inside the content inset: a grid of three squares of
// (375 - 8) / 3 - 1 with a 2-point right inset is justified to 373 points, and a
// new inset lays the lines out again.
TEST_F(CollectionViewTest, FlowLayoutLinesFillTheWidthInsideTheContentInset) {
    auto layout = std::make_shared<ui::FlowLayout>();
    // This is 367 / 3 - 1, about 121.333 points.
    const double side = (375.0 - 8) / 3 - 1;
    layout->itemSize = {side, side};
    layout->minimumInteritemSpacing = 4;
    layout->minimumLineSpacing = 4;
    auto items = std::make_shared<Items>();
    items->counts = {4};
    auto view = ui::make<ui::CollectionView>(Rect(0, 0, 375, 480), layout);
    view->registerClass<ui::CollectionViewCell>("item");
    view->setDataSource(items);
    view->setDelegate(items);
    view->setContentInset({0, 0, 0, 2});
    screen->view()->addSubview(view);
    view->layoutIfNeeded();
    // Asks the view again at each call, so the same lambda reads the old positions before the
    // second inset and the new ones after it. The item must exist, since the result is
    // dereferenced directly.
    auto x = [&](std::int64_t item) {
        return view->layoutAttributesForItem(IndexPath::forItem(item, 0))->frame.minX();
    };
    EXPECT_DOUBLE_EQ(x(0), 0);
    // Three squares take 364 of the 373 points. The other 9 are split into two gaps of 4.5, above
    // the minimum of 4, so the second square starts at 121.333 + 4.5 and the third at twice that.
    EXPECT_NEAR(x(1), 125.833, 1e-3);
    EXPECT_NEAR(x(2), 251.667, 1e-3);
    EXPECT_DOUBLE_EQ(view->contentSize().width, 373);
    EXPECT_DOUBLE_EQ(view->maximumContentOffset().x, 0) << "the content and its inset fit the width";

    view->setContentInset({0, 10, 0, 10});
    view->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(x(0), 0) << "items are placed in the content, which starts after the inset";
    // Three squares with two 4-point gaps need 372 points, so they no longer fit and the third one
    // starts a new line. The second ends flush with the right edge, at about 233.667 + 121.333.
    EXPECT_NEAR(x(1), 355 - side, 1e-9) << "two squares fit in 355 points, justified to it";
    EXPECT_DOUBLE_EQ(x(2), 0);
    EXPECT_DOUBLE_EQ(view->contentSize().width, 355);
}

TEST_F(CollectionViewTest, OnlyVisibleItemsHaveCellsAndScrollToItemBringsOneIn) {
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->itemSize = {100, 100};
    auto items = std::make_shared<Items>();
    items->counts = {300};
    auto view = show(layout, items, {320, 480});
    // Three per line, lines 110 apart: lines 0..4 meet the first 480 points.
    EXPECT_EQ(view->visibleCells().size(), 15u);
    // 300 items make 100 lines, each 100 high with a gap of 10; the last line has no gap after it.
    EXPECT_EQ(view->contentSize().height, 100 * 110 - 10);
    ASSERT_TRUE(view->scrollToItem(IndexPath::forItem(150, 0), ui::CollectionViewScrollPosition::Top, false));
    EXPECT_EQ(view->contentOffset().y, 50 * 110);
    auto cell = view->cellForItem(IndexPath::forItem(150, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->tag(), 150);
    EXPECT_FALSE(view->cellForItem(IndexPath::forItem(0, 0)));
    // Twice the first screenful is the ceiling for shown and waiting cells together. Without
    // reuse, the count would grow with the items passed.
    EXPECT_LE(view->visibleCells().size() + view->reusableCellCount(), 30u);
    // The last valid row is 299, so a scroll to 300 is refused.
    EXPECT_FALSE(
        view->scrollToItem(IndexPath::forItem(300, 0), ui::CollectionViewScrollPosition::Top, false));

    ASSERT_TRUE(driver.tap(cell));
    EXPECT_EQ(items->selected, (std::vector<IndexPath>{IndexPath::forItem(150, 0)}));
    EXPECT_TRUE(cell->isSelected());

    // Counts are checked like a table's.
    items->counts = {302};
    // The data source already reports 302. One insert would make 301, so the view refuses it and
    // keeps 300; two inserts agree with the new count and go through. The count has to change
    // before the insert call.
    EXPECT_FALSE(view->insertItems({IndexPath::forItem(0, 0)}));
    EXPECT_EQ(view->numberOfItems(0), 300);
    EXPECT_TRUE(view->insertItems({IndexPath::forItem(0, 0), IndexPath::forItem(1, 0)}));
    EXPECT_EQ(view->numberOfItems(0), 302);
}

TEST_F(CollectionViewTest, HorizontalPagingSnapsToWholePages) {
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->scrollDirection = ui::ScrollDirection::Horizontal;
    layout->itemSize = {320, 200};
    // With no gap, item n starts exactly at page n, 320 points apart. A gap would push item 1 past
    // the offset where the second page stops.
    layout->minimumLineSpacing = 0;
    auto items = std::make_shared<Items>();
    items->counts = {5};
    auto view = show(layout, items, {320, 200});
    view->setPagingEnabled(true);
    ASSERT_TRUE(driver.drag(view, {-120, 0}, {600, 0}));
    // The drag covers 120 points, less than half a page, yet the view comes to rest on the next
    // whole page. Items 0 and 2 only touch the edges there and do not count as visible.
    EXPECT_EQ(view->contentOffset().x, 320);
    EXPECT_EQ(view->indexPathsForVisibleItems(), (std::vector<IndexPath>{IndexPath::forItem(1, 0)}));
}

class Pages : public ui::CarouselDataSource {
public:
    std::int64_t numberOfItems(ui::CarouselView&) override { return 10; }
    std::shared_ptr<ui::View> viewForItem(ui::CarouselView&, std::int64_t index,
                                          std::shared_ptr<ui::View> reusing) override {
        // The cast gives null both when there is nothing to reuse and when the view is not a
        // label, so either way a new one is made. Only new labels raise the counter, which lets
        // the test see how much was reused.
        auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
        if (!label) {
            label = ui::make<ui::Label>(Rect(0, 0, 100, 100));
            label->setUserInteractionEnabled(true);
            ++made;
        }
        // Set outside the branch because a reused label still shows its former page.
        label->setText("page " + std::to_string(index));
        return label;
    }
    int made = 0;
};

TEST_F(CollectionViewTest, CarouselCurrentIndexFollowsDragsAndScrolls) {
    auto pages = std::make_shared<Pages>();
    auto carousel = ui::make<ui::CarouselView>(Rect(0, 0, 300, 100));
    carousel->setItemWidth(100);
    std::vector<std::int64_t> changes;
    // Installed before the data source. The recorded list starts with 1, so loading at index 0 is
    // not reported as a change.
    carousel->onCurrentItemIndexChanged = [&](std::int64_t i) { changes.push_back(i); };
    screen->view()->addSubview(carousel);
    carousel->setDataSource(pages);
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    // The list reaches three items past the current one, beyond what 300 points can show. On the
    // left there is nothing before item 0 while wrapping is off.
    EXPECT_EQ(carousel->indexesForVisibleItems(), (std::vector<std::int64_t>{0, 1, 2, 3}));

    struct Case {
        double drag;
        double velocity;
        std::int64_t current;
    };
    // One item is 100 points, and each drag starts where the last one stopped. The offsets run 1.3
    // to 1, then 1.4 to 1, then 1.6 to 2. The fling leaves from 2.2 and its speed carries it to 7,
    // and 500 points back give 2.
    for (const auto& c :
         std::vector<Case>{{-130, 0, 1}, {-40, 0, 1}, {-60, 0, 2}, {-20, -2000, 7}, {500, 0, 2}}) {
        ASSERT_TRUE(carousel->beginDrag());
        carousel->dragBy(c.drag);
        carousel->endDrag(c.velocity);
        EXPECT_EQ(carousel->currentItemIndex(), c.current) << c.drag << " " << c.velocity;
        EXPECT_EQ(carousel->scrollOffset(), static_cast<double>(c.current));
    }
    // The second drag ends on the index it started from and adds nothing. The fling adds only its
    // final index, not the items it passes.
    EXPECT_EQ(changes, (std::vector<std::int64_t>{1, 2, 7, 2}));

    // Every shown item gets the transform for its fractional offset from the centre.
    std::vector<double> offsets;
    carousel->itemTransform = [&](double offset) {
        offsets.push_back(offset);
        return ui::AffineTransform::makeScale(1 - std::abs(offset) / 10, 1);
    };
    carousel->setScrollOffset(4.5);
    carousel->layoutIfNeeded();
    EXPECT_EQ(carousel->currentItemIndex(), 5);  // rounds half away from zero
    // The offset is the item's index minus the scroll offset. Item 4 is at -0.5 and scales by 1 -
    // 0.05; item 6 is at 1.5 and scales by 1 - 0.15.
    EXPECT_EQ(carousel->itemView(4)->transform(), ui::AffineTransform::makeScale(0.95, 1));
    EXPECT_EQ(carousel->itemView(6)->transform(), ui::AffineTransform::makeScale(0.85, 1));
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), -0.5), offsets.end());

    bool ended = false;
    carousel->onScrollAnimationEnded = [&] { ended = true; };
    carousel->scrollToItem(9, true);
    // An animated scroll changes the current index at once, while the end callback waits for the
    // full duration on the test's clock.
    EXPECT_EQ(carousel->currentItemIndex(), 9);
    EXPECT_FALSE(ended);
    advance(ui::CarouselView::kScrollDuration);
    EXPECT_TRUE(ended);
    EXPECT_LE(pages->made, 8);  // views that left came back for reuse
    EXPECT_EQ(carousel->itemView(9)->displayedText(), "page 9");

    // Wrapping goes the short way round; a tap on a side item selects and centres it.
    carousel->setWrapEnabled(true);
    // From 9 to 1 the short way is two steps forward through 0, against eight back. The scroll
    // offset is brought back into range, so it reads 1 and not 11.
    carousel->scrollToItem(1, false);
    EXPECT_EQ(carousel->currentItemIndex(), 1);
    EXPECT_EQ(carousel->scrollOffset(), 1);
    std::vector<std::int64_t> taps;
    carousel->onItemTapped = [&](std::int64_t i) { taps.push_back(i); };
    // Removes the scaling, and the layout pass below places the items without it before the tap.
    carousel->itemTransform = nullptr;
    carousel->layoutIfNeeded();
    ASSERT_TRUE(driver.tap(carousel->itemView(2)));
    EXPECT_EQ(taps, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(carousel->currentItemIndex(), 2);
    // Three items on each side of item 2 are listed. The third on the left is index -1, which
    // wraps to 9, and the list is in index order, so 9 comes last.
    EXPECT_EQ(carousel->indexesForVisibleItems(), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 9}));
}

}  // namespace
