/*
 * Puts records on the fixture server and drives the feed screen for the list tests. Seeding and
 * counting wait for their answers and then clear the server's request record, so feedOffsets
 * reports only what was sent after them. Seed before showing a screen, or its own requests are
 * cleared too.
 */
#include "ListTestSupport.h"

#include <algorithm>

#include "ui/NavigationController.h"

void ListTest::seedShares(int n) {
    int done = 0;
    for (int i = 0; i < n; ++i) {
        // A failure counts as done as well, so the wait ends once each request is answered, stored
        // or not.
        API::Center::Share::addShare(json::Value{{"content", "记录 " + std::to_string(i)}, {"babyid", "501"}})
            ->perform([&](const ApiResult&) { ++done; }, [&](const APIError&) { ++done; });
    }
    ASSERT_TRUE(runUntil([&] { return done == n; }));
    server->clearRequests();
}

std::int64_t ListTest::familyFeedCount() {
    // Stays -1 when the request fails, which seedSharesTo rejects.
    std::int64_t count = -1;
    bool done = false;
    API::Center::Feed::getFamilyFeed(json::Value{{"limit", 1}, {"offset", 0}})
        ->perform(
            [&](const ApiResult& r) {
                count = json::getInt64(r.result["FeedCount"]);
                done = true;
            },
            [&](const APIError&) { done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
    server->clearRequests();
    return count;
}

void ListTest::seedSharesTo(std::int64_t total) {
    const auto now = familyFeedCount();
    ASSERT_GE(now, 0);
    ASSERT_LE(now, total) << "the sample family already holds more family records";
    // With 3 records held and a total of 25, this adds 22.
    seedShares(static_cast<int>(total - now));
}

std::shared_ptr<FeedListController> ListTest::showScreen(std::function<void(FeedListController&)> configure) {
    auto screen = std::make_shared<FeedListController>();
    // Runs before the view loads, because viewDidLoad copies markCache into the data source it
    // attaches.
    if (configure) configure(*screen);
    auto nav = ui::NavigationController::withRoot(screen);
    window->setRootViewController(nav);
    screen->loadViewIfNeeded();
    return screen;
}

void ListTest::waitForLoads(FeedListController& screen, std::size_t count) {
    ASSERT_TRUE(runUntil([&] {
        // The count runs from the screen's creation, not from this call.
        return countOf(screen.calls, "modelDidFinishLoad") +
                   countOf(screen.calls, "modelDidFailLoadWithError") >=
               count;
    }));
    // Let the placeholder switch (a fade on the clock) finish.
    advance(ui::kPlaceholderFadeDuration);
    drain();
}

std::size_t ListTest::countOf(const std::vector<std::string>& calls, const std::string& name) {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
}

std::vector<std::string> ListTest::feedOffsets() {
    std::vector<std::string> out;
    for (const auto& r : server->requestsFor("Center/Feed/getFamilyFeed"))
        out.push_back(r.queryValue("offset").value_or("?"));
    return out;
}
