/*
 * Tests the two node-based list bases against the family feed: paging, refreshing, selection,
 * release and parameters. Each screen attaches a FeedNodeDataSource once its view loads; the
 * model's rows then name "FeedNode" as their cell class, which the fixture registers beforehand.
 * The screens count finished loads, and waitFor uses that running count to let a load and its
 * placeholder fade settle before a test looks at the table.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "Reusable/ModelController/BaseASTableViewController.h"
#include "Reusable/ModelController/BaseAsTableViewController_OnTableList.h"
#include "ViewControllers/TimeLine/ASTextInputViewController.h"
#include "ui/NavigationController.h"

namespace {

// Feeds node lists from the same model as the table list. The cell class set here reaches the rows
// through createModel, which copies it into the FeedModel that stamps it on each parsed row.
class FeedNodeDataSource : public FeedDataSource {
public:
    explicit FeedNodeDataSource(std::weak_ptr<ui::ViewController> screen)
        : FeedDataSource(std::move(screen)) {
        cellClass = "FeedNode";
    }
    // A row that does not exist becomes an empty any, so callers can tell it from a row with data.
    std::any asObjectForRowAtIndexPath(const ui::IndexPath& indexPath) override {
        auto row = objectForRowAtIndexPath(indexPath);
        return row ? std::any(*row) : std::any();
    }
};

// The paged node list (its footer is driven by hand: its delegate forwards no scrolling).
class FeedNodeList : public BaseASTableViewController {
public:
    int finished = 0;
    void viewDidLoad() override {
        BaseASTableViewController::viewDidLoad();
        setDataSourceAs(std::make_shared<FeedNodeDataSource>(weak_from_this()));
    }
    bool needLoadMore() override { return true; }
    void modelDidFinishLoad(Model& model) override {
        ++finished;
        BaseASTableViewController::modelDidFinishLoad(model);
    }
};

// The node variant of the table list base.
class FeedAsList : public BaseAsTableViewController {
public:
    int finished = 0;
    std::vector<ui::IndexPath> asSelected;
    // Counts the table list's selection hook, to show that a node selection does not end up there.
    int objectSelections = 0;
    void viewDidLoad() override {
        BaseAsTableViewController::viewDidLoad();
        setDataSourceAs(std::make_shared<FeedNodeDataSource>(weak_from_this()));
    }
    // Asks for paging on purpose: the test shows that this base makes no footer even so.
    bool needLoadMore() override { return true; }
    void modelDidFinishLoad(Model& model) override {
        ++finished;
        BaseAsTableViewController::modelDidFinishLoad(model);
    }
    void asDidSelect(const std::any& object, const ui::IndexPath& indexPath) override {
        asSelected.push_back(indexPath);
        BaseAsTableViewController::asDidSelect(object, indexPath);
    }
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override {
        ++objectSelections;
        BaseAsTableViewController::didSelectObject(object, indexPath);
    }
};

class NodeListTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        registerCellNodeClass<FeedNode>("FeedNode");
        // More than two pages of ten, so the first and the second page both come back full.
        seedShares(22);
    }
    // The number of loads is a total since the screen was made, so a test passes 1, 2, 3 for
    // successive loads. It is a template because the two screens share no base that declares the
    // counter.
    template <typename T>
    void waitFor(T& screen, int loads) {
        ASSERT_TRUE(runUntil([&] { return screen.finished >= loads; }));
        advance(ui::kPlaceholderFadeDuration);
        drain();
    }
};

TEST_F(NodeListTest, TheNodeListReloadsItsFirstPageAndInsertsItsSecondAfterIt) {
    auto screen = std::make_shared<FeedNodeList>();
    window->setRootViewController(screen);
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->view(), screen->tableViewAs());
    waitFor(*screen, 1);
    auto table = screen->nodeTable();
    EXPECT_EQ(table->numberOfRows(0), 10);
    auto node = std::dynamic_pointer_cast<FeedNode>(table->nodeForRow(ui::IndexPath::forRow(3, 0)));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->index(), 3);
    EXPECT_EQ(node->viewController(), screen);
    auto footer = screen->loadmoreControl();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->superview(), screen->tableViewAs());

    // The history already holds the batches of the first load, so only growth from here on says
    // anything about the second page.
    const auto batchesBefore = screen->tableViewAs()->updateHistory().size();
    screen->loadMoreControlDidLoadMore(*footer);
    // Already moved before the answer arrives: ten rows are shown, so the next page goes in from
    // row 10.
    EXPECT_EQ(screen->startRow(), 10);
    waitFor(*screen, 2);
    EXPECT_EQ(table->numberOfRows(0), 20);
    const auto& history = screen->tableViewAs()->updateHistory();
    // The second page must arrive as one batch holding one insertion of rows 10 to 19, which
    // leaves the first ten rows alone.
    ASSERT_EQ(history.size(), batchesBefore + 1);
    const auto& batch = history.back();
    EXPECT_TRUE(batch.applied);
    ASSERT_EQ(batch.updates.size(), 1u);
    EXPECT_EQ(batch.updates[0].kind, ui::TableUpdate::Kind::InsertRows);
    EXPECT_EQ(batch.updates[0].animation, ui::TableViewRowAnimation::None);
    ASSERT_EQ(batch.updates[0].indexPaths.size(), 10u);
    EXPECT_EQ(batch.updates[0].indexPaths.front(), ui::IndexPath::forRow(10, 0));
    EXPECT_EQ(batch.updates[0].indexPaths.back(), ui::IndexPath::forRow(19, 0));

    screen->refresh();  // a refresh reloads from the new first page, whatever startRow holds
    waitFor(*screen, 3);
    EXPECT_EQ(table->numberOfRows(0), 10);
    // Still 10 from the earlier page, although the table is back to rows 0 to 9.
    EXPECT_EQ(screen->startRow(), 10);
}

TEST_F(NodeListTest, TheNodeTableBaseBringsRowsInByBatchesAndRoutesSelections) {
    auto screen = std::make_shared<FeedAsList>();
    window->setRootViewController(ui::NavigationController::withRoot(screen));
    screen->loadViewIfNeeded();
    waitFor(*screen, 1);
    auto nodeTable = screen->tableViewAs();
    // The node table commits its updates later than the load finishes, so the rows may be counted
    // only after this wait.
    nodeTable->waitUntilAllUpdatesAreCommitted();
    EXPECT_EQ(nodeTable->numberOfRows(0), 10);
    EXPECT_FALSE(screen->tableViewIfMade());  // the plain table is never made
    EXPECT_FALSE(screen->loadmoreControl());  // no footer, whatever needLoadMore says

    screen->refresh();
    waitFor(*screen, 2);
    nodeTable->waitUntilAllUpdatesAreCommitted();
    EXPECT_EQ(nodeTable->numberOfRows(0), 10);
    // Ten rows replace ten rows, so the last update of the refresh reloads rows in place.
    EXPECT_TRUE(nodeTable->view()->updateHistory().back().applied);
    EXPECT_EQ(nodeTable->view()->updateHistory().back().updates.back().kind,
              ui::TableUpdate::Kind::ReloadRows);

    screen->delegate()->didSelectRow(*nodeTable, ui::IndexPath::forRow(2, 0));
    EXPECT_EQ(screen->asSelected, (std::vector<ui::IndexPath>{ui::IndexPath::forRow(2, 0)}));
    EXPECT_EQ(screen->objectSelections, 0);
    // Row 50 lies beyond the ten rows shown, so the selection is dropped and the list of
    // selections keeps its one entry.
    screen->delegate()->didSelectRow(*nodeTable, ui::IndexPath::forRow(50, 0));
    EXPECT_EQ(screen->asSelected.size(), 1u);

    // Scrolling through the delegate must not create the plain table as a side effect.
    screen->delegate()->scrollViewDidScroll(*nodeTable->view());
    EXPECT_FALSE(screen->tableViewIfMade());

    screen->view()->setFrame(ui::Rect(0, 0, 300, 500));
    screen->view()->layoutIfNeeded();
    EXPECT_EQ(nodeTable->view()->frame(), screen->view()->bounds());
}

// The screen goes out of scope without its view ever being loaded, so its teardown has to cope
// with a table that was never made. The expired pointer shows that nothing else kept the screen
// alive.
TEST_F(NodeListTest, ReleasingANodeListWhoseViewNeverLoadedMakesNothing) {
    std::weak_ptr<FeedAsList> weak;
    {
        auto screen = std::make_shared<FeedAsList>();
        weak = screen;
    }
    EXPECT_TRUE(weak.expired());
}

// Both node-list bases keep the parameters they are given (a load sends what param() reads),
// and read anything that is no dictionary as an empty one, as the table list does.
TEST_F(NodeListTest, NodeListsKeepTheParametersTheyAreGiven) {
    auto check = [](auto& screen) {
        screen.setParam(json::Value{{"cate", 2}});
        EXPECT_EQ(screen.param(), (json::Value{{"cate", 2}}));
        // Writes through the reference that param() returns, so the change has to show up in the
        // next read.
        screen.param()["limit"] = 10;
        EXPECT_EQ(screen.param(), (json::Value{{"cate", 2}, {"limit", 10}}));
        // An array replaces the earlier parameters with an empty dictionary instead of leaving
        // them in place.
        screen.setParam(json::Value::array());
        EXPECT_EQ(screen.param(), json::Value::object());
    };
    auto nodeList = std::make_shared<BaseASTableViewController>();
    check(*nodeList);
    auto inputList = std::make_shared<ASTextInputViewController>();
    check(*inputList);
}

}  // namespace
