/*
 * Runs a complete list screen against the scripted server and checks what the member would see:
 * rows, footer, placeholders and alerts. A test first prepares the server's answer, then calls
 * showScreen(), which starts the first load by itself, so anything scripted later would miss that
 * load. waitForLoads() takes the screen's running total of finished loads, not the number still to
 * come. From there scrolls, taps and refreshes lead to further requests, which the server records
 * for the test to count. Where nothing should happen, the clock is moved and the queues drained
 * before counting, so that an unwanted request has had time to appear.
 */
#include <set>

#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "Reusable/Constants.h"
#include "Reusable/ResponseCache.h"
#include "testing/ui/UiDriver.h"
#include "ui/AlertController.h"

namespace {

// The request count belongs to the server and so covers all screens a test has shown, while the
// load counts belong to one screen.
class ListScreenTest : public ListTest {
protected:
    std::size_t feedRequests() { return server->requestsFor("Center/Feed/getFamilyFeed").size(); }
    std::shared_ptr<PlaceholderView> place(FeedListController& s, ui::PlaceholderState state) {
        // Null when the state has no view or one of another class, so callers assert on it before
        // reading its outlets.
        return std::dynamic_pointer_cast<PlaceholderView>(s.placeholderStates()->view(state));
    }
    void pullTo(FeedListController& s, double y) {
        // Layout comes first, so that the offset is measured against the rows the table holds now.
        // Setting the offset is enough: the table's delegate passes the scroll on to the footer.
        s.tableView()->layoutIfNeeded();
        s.tableView()->setContentOffset({0, y});
    }
};

TEST_F(ListScreenTest, HooksRunInTheirOrderAndTheFirstLoadStartsWhenTheDataSourceIsSet) {
    auto screen = showScreen();
    waitForLoads(*screen, 1);
    // The recorded order matters: the placeholders and the delegate exist before "refresh", so
    // even an answer that came at once would find the table ready to show it.
    EXPECT_EQ(screen->calls, (std::vector<std::string>{
                                 "viewDidLoad", "setupTableView", "registerCell", "setupPlaceholderViews",
                                 "createEmptyPlace", "createErrorPlace", "createLoadingPlace",
                                 "createDelegate", "refresh", "showLoading", "modelDidFinishLoad"}));
    auto table = screen->tableView();
    EXPECT_EQ(table->dataSource(), screen->dataSource());
    EXPECT_EQ(table->delegate(), screen->delegate());
    EXPECT_TRUE(std::dynamic_pointer_cast<BaseTableViewVarHeightDelegate>(screen->delegate()));
    // The screen has no model of its own: it hands out the data source's and makes itself that
    // model's delegate, which is how finished loads reach it.
    EXPECT_EQ(screen->model(), screen->dataSource()->model());
    EXPECT_EQ(screen->model()->delegate(), screen);
    // Translucent bar: below it; the height ignores the bar.
    EXPECT_EQ(table->frame().origin.y, 64);
    EXPECT_EQ(table->frame().size.height, screenHeight() - 64);
    EXPECT_FALSE(screen->automaticallyAdjustsScrollViewInsets());
}

TEST_F(ListScreenTest, FirstPageThenLoadMorePastFortyPointsThenNoMoreData) {
    // 25 records make pages of 10, 10 and 5, so the third answer is the one that ends the list.
    seedSharesTo(25);
    auto screen = showScreen();
    waitForLoads(*screen, 1);
    auto table = screen->tableView();
    EXPECT_EQ(table->numberOfRows(0), 10);
    auto footer = screen->loadmoreControl();
    ASSERT_TRUE(footer);
    // The footer is a subview of the table and so scrolls with the rows. It starts one table
    // height down and is moved to the content's end later.
    EXPECT_EQ(footer->superview(), table);
    EXPECT_EQ(footer->frame(),
              ui::Rect(0, table->frame().size.height, table->frame().size.width, table->frame().size.height));
    EXPECT_FALSE(footer->bFull());
    EXPECT_TRUE(footer->labelInfo()->isHidden());

    // 10 rows of 80 points in a 603-point table: the end is 800 - 603 = 197 away.
    const double h = table->frame().size.height;
    // Offset 237 with a height of 603, exactly 40 past the end at 197: not yet enough.
    pullTo(*screen, 800 - h + 40);
    EXPECT_FALSE(footer->bLoading());
    EXPECT_EQ(feedRequests(), 1u);
    pullTo(*screen, 800 - h + 40.5);
    EXPECT_TRUE(footer->bLoading());
    EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{0, 0, 50, 0}));
    pullTo(*screen, 800 - h + 60);  // scrolling on while it loads asks nothing more
    waitForLoads(*screen, 2);
    // The offset sent is the number of rows already loaded, so the second page starts at 10.
    EXPECT_EQ(feedOffsets(), (std::vector<std::string>{"0", "10"}));
    EXPECT_EQ(table->numberOfRows(0), 20);
    EXPECT_EQ(table->contentInset(), ui::EdgeInsets{});
    // The same footer is kept from page to page, not made anew for each load.
    EXPECT_EQ(screen->loadmoreControl(), footer);

    // Twenty rows of 80 points now make 1600, so the limit has moved along with the content.
    pullTo(*screen, 1600 - h + 41);
    waitForLoads(*screen, 3);
    EXPECT_EQ(table->numberOfRows(0), 25);
    EXPECT_TRUE(footer->bFull());
    EXPECT_FALSE(footer->labelInfo()->isHidden());
    EXPECT_EQ(footer->labelInfo()->text(), "没有更多数据");
    // 25 rows of 80 points.
    EXPECT_EQ(footer->frame().origin.y, 2000);  // at the content's end of a long list
    pullTo(*screen, 2000 - h + 200);
    advance(1);
    drain();
    EXPECT_EQ(feedRequests(), 3u);

    screen->refresh();  // a refresh asks for the first page again and reports more pages
    waitForLoads(*screen, 4);
    EXPECT_EQ(feedOffsets().back(), "0");
    // The first page replaces the 25 rows instead of being added to them, and the full mark is
    // cleared so that paging can begin again.
    EXPECT_EQ(table->numberOfRows(0), 10);
    EXPECT_FALSE(footer->bFull());
}

TEST_F(ListScreenTest, RefreshIsRefusedWhileLoadingAndLoadMoreWhileTheLoadingStateShows) {
    // The delay holds the first answer back, so that both refusals are tried while that load is
    // still open.
    server->scriptFailure("Center/Feed/getFamilyFeed", {fixture::FailureKind::Delay, 200, 0.3, 1});
    auto screen = showScreen();
    // The requested state is known at once, but the state on screen changes only after the queue
    // has run, hence the drain before the next check.
    EXPECT_EQ(screen->placeholderStates()->lastState(), ui::PlaceholderState::Loading);
    screen->refresh();
    drain();  // the loading state is on screen now
    ASSERT_EQ(screen->placeholderStates()->currentState(), ui::PlaceholderState::Loading);
    // Called directly with a throwaway footer, because the screen has no rows yet and therefore no
    // footer to scroll to.
    screen->loadMoreControlDidLoadMore(*UILoadMoreControl::make({}));
    waitForLoads(*screen, 1);
    // The first load's request is the only one, so neither the refresh nor the load-more call got
    // through.
    EXPECT_EQ(feedRequests(), 1u);
}

TEST_F(ListScreenTest, PlaceholdersShowTheirTextsAndTheErrorOneRetriesOnATap) {
    // The failure is scripted for one request only, which lets the retry further down succeed.
    server->scriptFailure("Center/Feed/getFamilyFeed", {fixture::FailureKind::DropConnection, 0, 0, 1});
    auto screen = showScreen();
    auto loading = place(*screen, ui::PlaceholderState::Loading);
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->tipTitleLabel()->text(), "加载中...");
    // The placeholders share one nib; each state hides the parts it does not use, here the
    // description, and for errors the activity view.
    EXPECT_TRUE(loading->tipDescLabel()->isHidden());
    EXPECT_FALSE(loading->activityView()->isHidden());
    EXPECT_EQ(loading->frame(), screen->view()->frame());

    waitForLoads(*screen, 1);
    EXPECT_EQ(screen->placeholderStates()->currentState(), ui::PlaceholderState::Error);
    auto error = place(*screen, ui::PlaceholderState::Error);
    ASSERT_TRUE(error);
    // A lost connection carries no message of the server's: the member reads the app's own.
    EXPECT_EQ(error->tipTitleLabel()->text(), kListFailureMessage);
    // Laid out across the screen, not the nib's 320 points.
    error->layoutIfNeeded();
    EXPECT_EQ(error->tipTitleLabel()->frame().size.width, error->bounds().size.width);
    EXPECT_DOUBLE_EQ(error->tipImageView()->frame().midX(), error->bounds().midX());
    EXPECT_TRUE(error->activityView()->isHidden());
    EXPECT_FALSE(screen->loadmoreControl());  // no rows, no footer
    // Without rows the placeholder carries the error, so no alert is raised on top of it.
    EXPECT_TRUE(ui::AlertController::history().empty());

    harness::UiDriver driver(window);
    // The tap goes through the window like a finger's, so it also shows that nothing lies over the
    // placeholder.
    ASSERT_TRUE(driver.tap(error).ok());
    waitForLoads(*screen, 2);
    EXPECT_EQ(feedRequests(), 2u);
    EXPECT_EQ(screen->placeholderStates()->currentState(), ui::PlaceholderState::Content);
    // The fixture may hold fewer records than a full page, so the expected number is the smaller
    // of ten and what exists.
    EXPECT_EQ(screen->tableView()->numberOfRows(0), std::min<std::int64_t>(10, familyFeedCount()));
}

TEST_F(ListScreenTest, AnEmptyFirstPageShowsTheEmptyMessageAndNoFooter) {
    server->selectAnswer("Center/Feed/getFamilyFeed", "empty");
    auto screen = showScreen();
    waitForLoads(*screen, 1);
    EXPECT_EQ(screen->placeholderStates()->currentState(), ui::PlaceholderState::Empty);
    auto empty = place(*screen, ui::PlaceholderState::Empty);
    ASSERT_TRUE(empty);
    // The title is emptied and the description carries the message, the other way round from the
    // loading state.
    EXPECT_EQ(empty->tipTitleLabel()->text(), "");
    EXPECT_EQ(empty->tipDescLabel()->text(), "暂时没有消息");
    EXPECT_TRUE(empty->activityView()->isHidden());
    EXPECT_FALSE(screen->loadmoreControl());
    harness::UiDriver driver(window);
    (void)driver.tap(empty);  // a tap on the empty placeholder does nothing here
    advance(1);
    drain();
    // Still the one request: only the error placeholder retries on a tap.
    EXPECT_EQ(feedRequests(), 1u);
}

TEST_F(ListScreenTest, AFailureWhileRowsShowAlertsExceptForACancelledRequest) {
    auto screen = showScreen();
    waitForLoads(*screen, 1);
    // (A dropped kept-alive connection is retried by the transport: answer with a page instead.)
    server->scriptFailure("Center/Feed/getFamilyFeed", {fixture::FailureKind::HTMLBody, 500, 0, 1});
    // The rows are already on screen, so this failure must leave them there and speak through an
    // alert instead of a placeholder.
    screen->refresh();
    waitForLoads(*screen, 2);
    EXPECT_EQ(screen->tableView()->numberOfRows(0), std::min<std::int64_t>(10, familyFeedCount()))
        << "the rows stay";
    EXPECT_EQ(screen->placeholderStates()->currentState(), ui::PlaceholderState::Content);
    harness::UiDriver driver(window);
    auto alert = driver.visibleAlert();
    ASSERT_EQ(ui::AlertController::history().size(), 1u);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "");
    EXPECT_FALSE(alert->message().value_or("").empty());
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title, "确定");
    // The alert is dismissed before the next part, but the history keeps it, so what follows
    // compares counts and does not expect an empty history.
    ASSERT_TRUE(driver.tapAlertAction("确定").ok());
    advance(1);

    const auto alertsBefore = ui::AlertController::history().size();
    // The callback is called directly with the code for a cancelled request, -999. With rows
    // showing, it must pass without an alert.
    screen->modelDidFailLoadWithError(*screen->model(), fnd::Error{"NSURLErrorDomain", -999, "已取消", {}});
    advance(1);
    drain();
    EXPECT_EQ(ui::AlertController::history().size(), alertsBefore);
    EXPECT_EQ(screen->placeholderStates()->currentState(), ui::PlaceholderState::Content);
}

TEST_F(ListScreenTest, ACancelledRequestWithNoRowsStillShowsTheErrorPlaceholder) {
    // An empty answer leaves the screen without rows, which is what makes the same cancelled
    // request count here.
    server->selectAnswer("Center/Feed/getFamilyFeed", "empty");
    auto screen = showScreen();
    waitForLoads(*screen, 1);
    screen->modelDidFailLoadWithError(*screen->model(), fnd::Error{"NSURLErrorDomain", -999, "已取消", {}});
    advance(1);
    drain();
    EXPECT_EQ(screen->placeholderStates()->currentState(), ui::PlaceholderState::Error);
    // The error's own text, "已取消", is not shown: outside the model's error domain the app's
    // general message takes its place.
    EXPECT_EQ(place(*screen, ui::PlaceholderState::Error)->tipTitleLabel()->text(), kListFailureMessage);
    EXPECT_TRUE(ui::AlertController::history().empty());
    // A message of the server's is shown as it came.
    screen->modelDidFailLoadWithError(*screen->model(),
                                      fnd::Error{kPageModelErrorDomain, 400, "宝宝不存在", {}});
    // An error in the model's own domain keeps its text, and it replaces the message already
    // shown.
    EXPECT_EQ(place(*screen, ui::PlaceholderState::Error)->tipTitleLabel()->text(), "宝宝不存在");
}

TEST_F(ListScreenTest, CachedFirstPageThenNetworkPageShowsTheFreshRowsOnce) {
    // More than one page of records, so the cached page is a full ten rows.
    seedShares(12);
    {
        // The first screen only fills the cache; it is let go at the end of the block, before the
        // second one is shown.
        auto first = showScreen([](FeedListController& s) { s.markCache = true; });
        waitForLoads(*first, 1);
        bool stored = false;
        ResponseCache::sharedCache().objectForKey("",
                                                  [&](const std::string&, const std::optional<std::string>&) {
                                                      // What the cache returns is ignored; only the fact
                                                      // that it answered counts. The flag is set on the
                                                      // main queue, whatever thread the callback arrives
                                                      // on.
                                                      dispatch::main().async([&] { stored = true; });
                                                  });
        ASSERT_TRUE(runUntil([&] { return stored; }));
    }
    // One more record makes the network's page differ from the cached one: the new record on top
    // and nine of the old ones below it.
    seedShares(1);
    // The network answer is held back so that the cached page is shown first.
    server->scriptFailure("Center/Feed/getFamilyFeed", {fixture::FailureKind::Delay, 200, 0.3, 1});
    auto screen = showScreen([](FeedListController& s) { s.markCache = true; });
    // Two finished loads on this new screen: the cached page, then the network's.
    waitForLoads(*screen, 2);
    auto table = screen->tableView();
    ASSERT_EQ(table->numberOfRows(0), 10);
    std::set<std::int64_t> ids;
    for (std::int64_t r = 0; r < 10; ++r) {
        auto row = screen->dataSource()->objectForRowAtIndexPath(ui::IndexPath::forRow(r, 0));
        ASSERT_TRUE(row);
        ids.insert(json::getInt64(*row, "ShareId"));
    }
    // The set drops repeats, so ten ids from ten rows mean that no record appears twice.
    EXPECT_EQ(ids.size(), 10u);
    auto top = screen->dataSource()->objectForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    // The set is sorted, so its last element is the highest id, and the top row has to carry it.
    EXPECT_EQ(json::getInt64(*top, "ShareId"), *ids.rbegin());  // the newest record, from the network
    // Showing the first page twice counts once: an offset of 20 would make the next load skip ten
    // records.
    EXPECT_EQ(screen->feedModel()->offset(), 10);
}

TEST_F(ListScreenTest, ATappedRowReachesDidSelectObjectAndARowPastTheEndNothing) {
    auto screen = showScreen();
    waitForLoads(*screen, 1);
    auto table = screen->tableView();
    auto cell = table->cellForRow(ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(cell);
    auto feedCell = std::dynamic_pointer_cast<FeedCell>(cell);
    ASSERT_TRUE(feedCell);
    // The second row is used because its index of 1 cannot be confused with a default of 0.
    EXPECT_EQ(feedCell->index(), 1);
    EXPECT_EQ(feedCell->viewController(), screen);
    harness::UiDriver driver(window);
    ASSERT_TRUE(driver.tap(cell).ok());
    ASSERT_EQ(screen->selected.size(), 1u);
    EXPECT_EQ(screen->selected[0],
              *screen->dataSource()->objectForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    ASSERT_FALSE(table->selectionHistory().empty());
    // The last entry is an animated deselection, so the row does not stay highlighted after the
    // tap.
    EXPECT_FALSE(table->selectionHistory().back().selected);
    EXPECT_TRUE(table->selectionHistory().back().animated);

    // An index past the last row finds no object, so the hook is not called and the count stays at
    // one.
    screen->delegate()->didSelectRowAtIndexPath(ui::IndexPath::forRow(99, 0));
    EXPECT_EQ(screen->selected.size(), 1u);
}

TEST_F(ListScreenTest, AScreenWithoutPagingNeverGetsAFooterAndAReleasedScreenIgnoresLateAnswers) {
    auto screen = showScreen([](FeedListController& s) {
        s.pages = false;
        s.setVariableHeightRows(false);  // before the delegate is first read
    });
    waitForLoads(*screen, 1);
    EXPECT_FALSE(screen->loadmoreControl());
    EXPECT_FALSE(std::dynamic_pointer_cast<BaseTableViewVarHeightDelegate>(screen->delegate()));
    // The delegate has been made by now and is kept, so the setting has to be chosen before
    // anything reads it.
    screen->setVariableHeightRows(true);  // later: no effect
    EXPECT_FALSE(std::dynamic_pointer_cast<BaseTableViewVarHeightDelegate>(screen->delegate()));

    // No data source: no model, no table data source, and a refresh that loads nothing.
    screen->setDataSource(nullptr);
    EXPECT_FALSE(screen->model());
    EXPECT_FALSE(screen->tableView()->dataSource());
    // The loading state is still requested although nothing can load, and no second request
    // follows.
    EXPECT_EQ(screen->placeholderStates()->lastState(), ui::PlaceholderState::Loading);
    advance(1);
    drain();
    EXPECT_EQ(feedRequests(), 1u);

    // A delegate whose screen is gone does nothing.
    BaseTableViewDelegate orphan{std::weak_ptr<ui::ViewController>{}};
    orphan.didSelectRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    orphan.scrollViewDidScroll(*screen->tableView());

    // A screen closed before its answer arrives: the answer finds no model and does nothing.
    std::weak_ptr<FeedListController> weak;
    std::weak_ptr<Model> weakModel;
    {
        auto other = showScreen();
        weak = other;
        weakModel = other->model();
        // The window gives up its reference here and the block's end drops the last one, so the
        // screen and its model are gone while the request is still under way.
        window->setRootViewController(nullptr);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weakModel.expired());
    // The first screen's request and this one: the request is sent even though its screen has been
    // released.
    waitForRequests(2);
    advance(1);
    drain();
}

}  // namespace
