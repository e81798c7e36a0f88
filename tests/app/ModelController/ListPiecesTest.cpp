/*
 * Exercises the building blocks of a list one at a time, without the screen that normally joins
 * them. The footer tests set content sizes and scroll offsets by hand, move the clock with
 * advance() and count how often the delegate is asked for more. The placeholder and layer tests
 * build a view, change it and read it back. The row tests register classes under names, put such a
 * name in a row's "cellClass" and check what the data sources and the height delegate make of it.
 * Most expectations depend on the order of calls, because loading, settling and caching all carry
 * state from one step to the next.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/Base/UILoadMoreControl.h"
#include "Reusable/Base/UIView+Velmor.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "ui/Animation.h"

namespace {

// Only counts the requests and never answers them, so a load stays in progress until the test
// itself calls endLoadingAndFull().
class CountingLoadMoreDelegate : public UILoadMoreControlDelegate {
public:
    int calls = 0;
    void loadMoreControlDidLoadMore(UILoadMoreControl&) override { ++calls; }
};

// Puts the footer in a bare scroll view, whose content height is a plain number, so the distance
// past the end can be set to half a point. build() has to run before scrollTo(), which uses both
// views unchecked.
class LoadMoreFooterTest : public harness::TestEnvironment {
protected:
    // A 400-point list with `contentHeight` of rows and the footer below it.
    void build(double contentHeight, ui::EdgeInsets inset = {}) {
        scroll = ui::make<ui::ScrollView>(ui::Rect(0, 0, 320, 400));
        scroll->setContentSize({320, contentHeight});
        scroll->setContentInset(inset);
        footer = UILoadMoreControl::make(ui::Rect(0, 400, 320, 400));
        footer->setDelegate(delegate);
        scroll->addSubview(footer);
        footer->setTableFull(false);
        // Moves the clock on by the footer's own delay, so that a test's first scroll does not
        // fall inside it.
        advance(UILoadMoreControl::kReloadDelay);
    }
    void scrollTo(double y) {
        scroll->setContentOffset({0, y});
        // The scroll view is given no delegate here, so the footer has to be told of each move by
        // hand.
        footer->scrollViewDidScroll(*scroll);
    }
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<UILoadMoreControl> footer;
    std::shared_ptr<CountingLoadMoreDelegate> delegate = std::make_shared<CountingLoadMoreDelegate>();
};

TEST_F(LoadMoreFooterTest, StartsFresh) {
    auto f = UILoadMoreControl::make(ui::Rect(0, 0, 320, 100));
    EXPECT_FALSE(f->bLoading());
    EXPECT_FALSE(f->bFull());
    EXPECT_FALSE(f->isUserInteractionEnabled());
    EXPECT_EQ(f->backgroundColor(), ui::Color::clear());
    EXPECT_TRUE(f->labelInfo()->isHidden());
    EXPECT_EQ(f->labelInfo()->text(), "没有更多数据");
    // Placed 20 points from the top, not in the middle of the frame, which would be 50 for this
    // height of 100.
    EXPECT_EQ(f->activity()->center().y, 20);
    EXPECT_FALSE(f->activity()->isAnimating());
}

TEST_F(LoadMoreFooterTest, ALongListLoadsPastFortyPointsOnlyAndOnceUntilItSettles) {
    // The top inset of 64 is there to be lost and found again: loading replaces the whole inset,
    // and the end of loading has to bring this one back.
    build(1000, ui::EdgeInsets{64, 0, 0, 0});
    // The distance past the end is offset plus visible height minus content height: 640 + 400 -
    // 1000 = 40, which is the limit itself and does not load yet.
    scrollTo(1000 - 400 + 40);
    EXPECT_EQ(delegate->calls, 0);
    // The footer has moved from 400 to the end of the content although no load began, so its
    // position does not depend on loading.
    EXPECT_EQ(footer->frame().origin.y, 1000);
    // Half a point more, 40.5, is past the limit and asks once.
    scrollTo(1000 - 400 + 40.5);
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_TRUE(footer->bLoading());
    EXPECT_TRUE(footer->activity()->isAnimating());
    EXPECT_EQ(scroll->contentInset(), (ui::EdgeInsets{0, 0, 50, 0}));  // replaced, not added to
    ASSERT_TRUE(ui::Animator::last());
    EXPECT_DOUBLE_EQ(ui::Animator::last()->duration, 0.3);
    // At 80 points the limit is passed again, but the running load blocks a second request.
    scrollTo(1000 - 400 + 80);
    EXPECT_EQ(delegate->calls, 1);

    // The content grows before the load is ended, as it does when new rows arrive, because ending
    // the load places the footer at the content's end: 1500 here.
    scroll->setContentSize({320, 1500});
    footer->endLoadingAndFull(false);
    EXPECT_FALSE(footer->activity()->isAnimating());
    EXPECT_EQ(scroll->contentInset(), (ui::EdgeInsets{64, 0, 0, 0}));
    EXPECT_EQ(footer->frame().origin.y, 1500);
    scrollTo(1500 - 400 + 41);  // still settling
    EXPECT_EQ(delegate->calls, 1);
    // The wait after a load is probed from both sides: 0.1 seconds after the end a scroll is still
    // refused, and at 0.15 seconds in all the next one loads.
    advance(0.1);
    scrollTo(1500 - 400 + 42);
    EXPECT_EQ(delegate->calls, 1);
    advance(0.05);
    scrollTo(1500 - 400 + 43);
    EXPECT_EQ(delegate->calls, 2);

    // This ends the second load, begun by the scroll just above. Once full, even 200 points past
    // the end and a second later, the footer asks for nothing.
    footer->endLoadingAndFull(true);
    EXPECT_TRUE(footer->bFull());
    EXPECT_FALSE(footer->labelInfo()->isHidden());
    advance(1);
    scrollTo(1500 - 400 + 200);
    EXPECT_EQ(delegate->calls, 2);
}

TEST_F(LoadMoreFooterTest, AShortListLoadsOnItsFirstScrollAndShowsTheEndBelowTheVisibleArea) {
    build(300);
    // One point is enough: 1 + 400 - 300 is 101, already past 40. The footer stays at 400, the
    // larger of the content height and the visible height, so it is not drawn over the empty part
    // of the list.
    scrollTo(1);
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_EQ(footer->frame().origin.y, 400);
    footer->endLoadingAndFull(true);
    EXPECT_EQ(footer->frame().origin.y, 400);
    EXPECT_FALSE(footer->labelInfo()->isHidden());
}

TEST_F(LoadMoreFooterTest, EndingBeforeAnyLoadOnlyStopsTheIndicator) {
    build(1000);
    footer->activity()->startAnimating();
    // With no load running, the argument is ignored in both directions: true does not mark the
    // list full here, and false below does not clear a full mark set by setTableFull().
    footer->endLoadingAndFull(true);
    EXPECT_FALSE(footer->activity()->isAnimating());
    EXPECT_FALSE(footer->bFull());
    footer->setTableFull(true);
    footer->endLoadingAndFull(false);
    EXPECT_TRUE(footer->bFull());
}

TEST_F(LoadMoreFooterTest, TheSettleStepDoesNothingOnceTheFooterIsGone) {
    build(1000);
    scrollTo(700);
    // Ending the load leaves a timed settle step pending, and that step must not keep the footer
    // alive. Both owners are dropped, the superview and the fixture's member, so expiry proves
    // that nothing else holds it; the clock then runs past the step.
    footer->endLoadingAndFull(false);
    std::weak_ptr<UILoadMoreControl> weak = footer;
    footer->removeFromSuperview();
    footer.reset();
    EXPECT_TRUE(weak.expired());
    advance(1);
}

// --- placeholder view and layer properties ---------------------------------------------------

class ListViewsTest : public harness::TestEnvironment {};

TEST_F(ListViewsTest, APlaceholderMadeInCodeHasNoOutletsButATappableRecogniser) {
    auto view = PlaceholderView::make(ui::Rect(0, 0, 100, 100));
    EXPECT_FALSE(view->tipTitleLabel());
    auto attached = ui::gestureRecognizers(*view);
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0], view->tapGestureRecognizer());
    // Setting up again, directly or through awakeFromNib(), must not attach a second recogniser,
    // or one tap would be reported twice.
    view->setupView();
    view->awakeFromNib();
    EXPECT_EQ(ui::gestureRecognizers(*view).size(), 1u);
    view->tapGestureRecognizer()->addAction([](ui::GestureRecognizer&) {});
    // A count of one after adding one action also shows that the view itself had attached none.
    EXPECT_EQ(view->tapGestureRecognizer()->actionCount(), 1u);
}

TEST_F(ListViewsTest, ThePlaceholderNibWiresItsSixParts) {
    // The nibs have to be registered before the view is loaded from one.
    registerListFrameworkNibs();
    auto view = loadPlaceholderView(nullptr);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->tipTitleLabel() && view->tipDescLabel() && view->tipImageView() &&
                view->activityView() && view->loadingView() && view->centerYConstraint());
    EXPECT_TRUE(view->activityView()->isAnimating());
    EXPECT_EQ(view->constraintConstant(kPlaceholderCenterYConstraint), 0);
    EXPECT_EQ(ui::gestureRecognizers(*view).size(), 1u);
}

// The contrast of two opaque colours as the web's accessibility guidelines reckon it: 1 to 21.
double contrast(const gfx::Color& a, const gfx::Color& b) {
    // Undoes the screen's gamma for one channel in 0 to 1: dark values lie on a straight line, the
    // rest on a power curve.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto luminance = [&](const gfx::Color& c) {
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter. White
    // on black gives (1 + 0.05) / (0 + 0.05) = 21, equal colours give 1, and the added 0.05 keeps
    // the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The placeholder's title and its description (the empty lists' "暂时没有消息", "暂无消息") are
// read on the placeholder's own ground: at least 3 to 1, as the app's grey secondary text is.
TEST_F(ListViewsTest, ThePlaceholderTextsAreLegibleOnItsGround) {
    registerListFrameworkNibs();
    auto view = loadPlaceholderView(nullptr);
    // The background colour is optional and is dereferenced in the loop, so its absence has to
    // stop the test here.
    ASSERT_TRUE(view && view->backgroundColor());
    for (const auto& label : {view->tipTitleLabel(), view->tipDescLabel()}) {
        ASSERT_TRUE(label);
        EXPECT_GE(contrast(label->textColor(), *view->backgroundColor()), 3.0)
            << label->accessibilityIdentifier();
    }
}

TEST_F(ListViewsTest, LayerPropertiesReadAndWriteTheLayer) {
    auto view = ui::make<ui::View>(ui::Rect(0, 0, 10, 10));
    setCornerRadius(*view, 8);
    EXPECT_EQ(cornerRadius(*view), 8);
    // Rounding the corners does not turn clipping on; a caller that wants the content cut has to
    // ask for it.
    EXPECT_FALSE(view->clipsToBounds());
    setBorderWidth(*view, 1.5);
    EXPECT_EQ(view->layer().borderWidth, 1.5);
    setBorderColor(*view, ui::Color::red());
    EXPECT_EQ(borderColor(*view), ui::Color::red());
    // An empty optional removes the colour, and reading it gives an empty optional back, not a
    // default colour.
    setBorderColor(*view, std::nullopt);
    EXPECT_FALSE(borderColor(*view));
    setShadowColor(*view, ui::Color::black());
    EXPECT_EQ(view->layer().shadowColor, ui::Color::black());
    setShadowOpacity(*view, 0.3f);
    EXPECT_EQ(shadowOpacity(*view), 0.3f);
    // 0.3f widened to double is about 0.300000012, so it differs from the literal 0.3, while the
    // reading above compares float with float and matches.
    EXPECT_NE(view->layer().shadowOpacity, 0.3);  // kept in single precision
    setShadowOffset(*view, {2, 3});
    EXPECT_EQ(shadowOffset(*view), (ui::Size{2, 3}));
    setShadowRadius(*view, 4);
    EXPECT_EQ(shadowRadius(*view), 4);
}

// --- data sources, row classes, row heights ------------------------------------------------------

class MeasuredCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    using BaseTableViewCell::setInfo;
    // Shared by all instances, because the cells the height delegate measures are never handed to
    // the test.
    static inline int configured = 0;
    // Overriding one setInfo() hides the base's other overloads of that name; the
    // using-declaration above keeps them callable.
    void setInfo() override { ++configured; }
    // A fixed height that differs from FeedCell's 80, so a result of 70 can only have come from
    // measuring.
    ui::Size sizeThatFits(ui::Size size) const override { return {size.width, 70}; }
};

class RowClassTest : public harness::TestEnvironment {
protected:
    // The table registration is given nothing but a name, so the classes are registered under
    // their names first. The counter is static and outlives a test, hence the reset.
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        registerCellClass<FeedCell>("FeedCell");
        registerCellClass<MeasuredCell>("MeasuredCell");
        registerCellNodeClass<FeedNode>("FeedNode");
        MeasuredCell::configured = 0;
        table = ui::make<ui::TableView>(ui::Rect(0, 0, 320, 480));
        registerCellClassWithTable(*table, "FeedCell");
        registerCellClassWithTable(*table, "MeasuredCell");
    }
    std::shared_ptr<ui::TableView> table;
};

TEST_F(RowClassTest, TheBaseCellRunsSetInfoOnEveryAssignmentAndStartsEmpty) {
    auto made = ui::make<FeedCell>();
    FeedCell& cell = *made;
    EXPECT_EQ(cell.index(), -1);
    EXPECT_FALSE(cell.info());
    EXPECT_FALSE(cell.viewController());
    json::Value row{{"Content", "a"}};
    cell.setInfo(row);
    cell.setInfo(row);
    // Every assignment counts, an equal row and an empty one included. With the change made in
    // place by modifyInfo() that makes four runs, and the label shows the last.
    cell.setInfo(std::nullopt);
    cell.modifyInfo([](std::optional<json::Value>& info) { info = json::Value{{"Content", "b"}}; });
    EXPECT_EQ(cell.indexSeenBySetInfo.size(), 4u);
    EXPECT_EQ(cell.textLabel()->text(), "b");
    // The base class answers -1, meaning no height of its own; MeasuredCell leaves it so and is
    // measured instead.
    EXPECT_EQ(BaseTableViewCell::rowHeightForObject(*table, row), -1);
}

// A refilled cell writes into its last row's storage: whatever the shapes, it must end
// up holding exactly the new row, and the row it copied from must stay as it was.
TEST_F(RowClassTest, ACellRefilledFromHeldRowsHoldsExactlyEachNewRow) {
    auto cell = ui::make<MeasuredCell>();
    // The order matters, since each row is written over the one before. "Rank" goes from number to
    // text and back, "Tags" from one element to two and then to an object, and later rows drop,
    // add or rename keys. The two huge "Third" values lie above the signed 64-bit range and differ
    // by one, which a double could not tell apart.
    const json::Value rows[] = {
        json::Value{{"Name", "a fairly long name past the short-text buffer"}, {"Rank", 1}, {"Tags", {"x"}}},
        json::Value{{"Name", "b"}, {"Rank", "2"}, {"Tags", {"y", "z"}}},
        json::Value{{"Name", "c"}, {"Rank", 3}, {"Tags", json::Value{{"deep", "d"}}}},
        json::Value{{"Name", "d"}, {"Other", nullptr}},
        json::Value{{"Name", "e"}, {"Other", 1.5}, {"Third", true}},
        json::Value{{"Name", "f"}, {"Other", 2.5}, {"Third", false}},
        json::Value{{"Name", "g"}, {"Other", -7}, {"Third", 18446744073709551615u}},
        json::Value{{"Name", "h"}, {"Other", -8}, {"Third", 18446744073709551614u}},
        // As many keys, one of them another: the members before it were written already.
        json::Value{{"Name", "i"}, {"Other", -9}, {"Thirds", 1}},
        json::Value::object(),
        json::Value{{"Name", "j"}},
    };
    for (const auto& row : rows) {
        // A copy taken beforehand, so that a write reaching the source row through the cell would
        // show.
        const json::Value before = row;
        cell->setInfoFrom(row);
        ASSERT_TRUE(cell->info());
        EXPECT_EQ(*cell->info(), row);
        EXPECT_EQ(row, before);
    }
    // One run for each of the eleven rows, the empty object included.
    EXPECT_EQ(MeasuredCell::configured, 11);
}

TEST_F(RowClassTest, AnUnknownCellClassIsLoggedAndDrawnAsAnEmptyCell) {
    LogRecorder log;
    auto ds = std::make_shared<BaseListTableViewDataSource>(std::weak_ptr<ui::ViewController>{});
    ds->setItems({json::Value{{"cellClass", "Nope"}},
                  json::Value{{"cellClass", "FeedCell"}, {"Content", "x"}}, json::Value("not a row")});
    auto unknown = ds->cellForRow(*table, ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(std::dynamic_pointer_cast<BaseTableViewCell>(unknown));
    EXPECT_NE(log.text().find("Velmor.Nope"), std::string::npos);
    auto known = std::dynamic_pointer_cast<FeedCell>(ds->cellForRow(*table, ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->index(), 1);
    EXPECT_EQ(known->indexSeenBySetInfo, (std::vector<std::int64_t>{-1}));  // index comes last
    EXPECT_FALSE(
        std::dynamic_pointer_cast<BaseTableViewCell>(ds->cellForRow(*table, ui::IndexPath::forRow(2, 0))));
    // A row that is not an object is read as an empty object, so callers can look up keys in it
    // without a check.
    EXPECT_EQ(ds->objectForRowAtIndexPath(ui::IndexPath::forRow(2, 0)), json::Value::object());

    EXPECT_FALSE(cellFromName("Nope").ok());
    // The node side falls back too, but to a plain base node that is left unfilled: no row and an
    // index of -1.
    auto node = ds->nodeForRow(*nodes::NodeTableView::make(), ui::IndexPath::forRow(0, 0));
    auto base = std::dynamic_pointer_cast<BaseTableViewCellNode>(node);
    ASSERT_TRUE(base);
    EXPECT_FALSE(base->info());
    EXPECT_EQ(base->index(), -1);

    auto height = std::make_shared<BaseTableViewVarHeightDelegate>(std::weak_ptr<ui::ViewController>{});
    // The height delegate is given only a table and an index path, so it can reach the rows only
    // through the table's data source. An unknown class has no height and gets the table's
    // default.
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(ds));
    EXPECT_EQ(height->heightForRowAtIndexPath(*table, ui::IndexPath::forRow(0, 0)), table->rowHeight());
}

TEST_F(RowClassTest, NodesAreMadeFreshPerRowAndFilledControllerRowThenIndex) {
    auto screen = std::make_shared<ui::ViewController>();
    auto ds = std::make_shared<BaseListTableViewDataSource>(screen);
    ds->setItems({json::Value{{"cellClass", "FeedNode"}}, json::Value{{"cellClass", "FeedNode"}}});
    auto nodeTable = nodes::NodeTableView::make();
    auto a = std::dynamic_pointer_cast<FeedNode>(ds->nodeForRow(*nodeTable, ui::IndexPath::forRow(1, 0)));
    // Asking twice for the same row gives two nodes: unlike table cells, they are not reused.
    auto b = std::dynamic_pointer_cast<FeedNode>(ds->nodeForRow(*nodeTable, ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The index was still -1 when setInfo() ran, so code in there must not rely on it; the
    // controller is already set by then.
    EXPECT_EQ(a->indexSeenBySetInfo, (std::vector<std::int64_t>{-1}));
    EXPECT_TRUE(a->controllerSetBeforeInfo);
    EXPECT_EQ(a->index(), 1);
    // The test held the only strong reference to the screen; neither the node nor the data source
    // keeps it alive.
    screen.reset();
    EXPECT_FALSE(a->viewController());
    EXPECT_FALSE(ds->asObjectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).has_value());
}

TEST_F(RowClassTest, RowHeightsComeFromTheClassOrAreMeasuredOncePerIndexPath) {
    auto ds = std::make_shared<BaseListTableViewDataSource>(std::weak_ptr<ui::ViewController>{});
    ds->setItems({json::Value{{"cellClass", "FeedCell"}}, json::Value{{"cellClass", "MeasuredCell"}}});
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(ds));
    auto height = std::make_shared<BaseTableViewVarHeightDelegate>(std::weak_ptr<ui::ViewController>{});
    EXPECT_EQ(height->heightForRowAtIndexPath(*table, ui::IndexPath::forRow(0, 0)), 80);
    // FeedCell's class supplies the 80 by itself, so nothing is measured and nothing is cached.
    EXPECT_EQ(table->cachedCellHeightCount(), 0u);
    EXPECT_EQ(height->heightForRowAtIndexPath(*table, ui::IndexPath::forRow(1, 0)), 70);
    // The second request is answered from the table's cache, which is why the cell is configured
    // once in all.
    EXPECT_EQ(height->heightForRowAtIndexPath(*table, ui::IndexPath::forRow(1, 0)), 70);
    EXPECT_EQ(MeasuredCell::configured, 1);
    EXPECT_EQ(table->cachedCellHeightCount(), 1u);
    // A row past the end has height 0, whereas a row with an unknown class gets the table's
    // default height.
    EXPECT_EQ(height->heightForRowAtIndexPath(*table, ui::IndexPath::forRow(5, 0)), 0);
}

TEST_F(RowClassTest, SectionsShowTitledRowsAndKeepTheCellIndex) {
    auto ds = std::make_shared<BaseSectionTableViewDataSource>(std::weak_ptr<ui::ViewController>{});
    EXPECT_FALSE(ds->hasContent());
    ds->setItems({{json::Value{{"cellClass", "FeedCell"}, {"Content", "甲"}}}, {}});
    ds->setSections({"本周", "上周"});
    EXPECT_EQ(ds->numberOfSections(*table), 2);
    EXPECT_EQ(ds->titleForHeader(*table, 0), "本周");
    EXPECT_EQ(ds->titleForHeader(*table, 1), "上周");
    EXPECT_EQ(ds->numberOfRows(*table, 0), 1);
    EXPECT_EQ(ds->numberOfRows(*table, 1), 0);
    auto cell = std::dynamic_pointer_cast<FeedCell>(ds->cellForRow(*table, ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    // Unlike the flat list, the sectioned source does not number its cells, because a row number
    // alone would be ambiguous between sections.
    EXPECT_EQ(cell->index(), -1);
    EXPECT_EQ(cell->textLabel()->text(), "甲");
    EXPECT_FALSE(ds->objectForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
    EXPECT_TRUE(ds->hasContent());

    ds->setSections({});  // rows without titles: one section without rows
    EXPECT_EQ(ds->numberOfSections(*table), 1);
    EXPECT_EQ(ds->numberOfRows(*table, 0), 0);
    EXPECT_EQ(ds->titleForHeader(*table, 0), "");
    // Content is judged by the stored rows, not by the titles: the rows are still there although
    // no section shows them.
    EXPECT_TRUE(ds->hasContent());

    // Three titles over two lists of rows: index 2 lies past the rows and has to give 0.
    ds->setSections({"一", "二", "三"});  // a title without its rows reads as an empty section
    EXPECT_EQ(ds->numberOfRows(*table, 2), 0);
}

TEST_F(RowClassTest, ThePlainDataSourceHasNoRowsAndAPlainModel) {
    auto ds = std::make_shared<BaseTableViewDataSource>(std::weak_ptr<ui::ViewController>{});
    EXPECT_EQ(ds->numberOfRows(*table, 0), 0);
    EXPECT_FALSE(ds->hasContent());
    EXPECT_FALSE(ds->objectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    auto model = ds->model();
    EXPECT_TRUE(std::dynamic_pointer_cast<PageModel>(model));
    // Repeated reads give the same model, so a delegate set on it stays in effect.
    EXPECT_EQ(ds->model(), model);
}

}  // namespace
