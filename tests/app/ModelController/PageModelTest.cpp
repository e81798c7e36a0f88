/*
 * Tests how PageModel turns request answers into rows, an offset, a finished flag and delegate
 * calls. The first group uses ScriptedRequest, whose stored handlers a test calls itself, so it
 * can answer late, twice, out of order or not at all without a server. The second group runs
 * FeedModel against the fixture server and waits for real answers, including one from the response
 * cache. In both, load with false asks for the first page and with true for the next one.
 */
#include <set>

#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "Reusable/ResponseCache.h"

namespace {

// A scripted model wired to a recording delegate, which the struct keeps alive for the whole test.
struct ScriptedWorld {
    std::shared_ptr<ScriptedModel> model = std::make_shared<ScriptedModel>();
    std::shared_ptr<RecordingModelDelegate> delegate = std::make_shared<RecordingModelDelegate>();
    ScriptedWorld() { model->setDelegate(delegate); }
    // Needs at least one load before it. Calling success on it twice answers the same request
    // twice, which is how the tests play a cached answer followed by a network one.
    ScriptedRequest& last() { return *model->requests.back(); }
};

std::vector<int> ids(const PageModel& model) {
    std::vector<int> out;
    for (const auto& row : model.items()) out.push_back(static_cast<int>(json::getInt64(row, "id")));
    return out;
}

std::vector<int> range(int from, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(from + i);
    return out;
}

class PageModelOrderTest : public harness::TestEnvironment {};

TEST_F(PageModelOrderTest, PagesAdvanceTheOffsetAndAFullPageLeavesTheListOpen) {
    ScriptedWorld w;
    // The model adds its own limit and offset to the caller's parameters and keeps the rest, here
    // babyid.
    w.model->load(0, false, json::Value{{"babyid", 7}});
    EXPECT_EQ(w.model->parameters.back(), (json::Value{{"babyid", 7}, {"limit", 10}, {"offset", 0}}));
    w.last().success(listAnswer(0, 10));
    EXPECT_EQ(ids(*w.model), range(0, 10));
    EXPECT_EQ(w.model->offset(), 10);
    EXPECT_FALSE(w.model->finished());

    // The caller's offset of 99 loses to the model's own position, 10 after one full page.
    w.model->load(0, true, json::Value{{"offset", 99}});
    EXPECT_EQ(json::getInt64(w.model->parameters.back(), "offset"), 10);
    // No rows is fewer than the limit of 10, so the list ends while the ten rows already held
    // stay.
    w.last().success(listAnswer(10, 0));
    EXPECT_TRUE(w.model->finished());
    EXPECT_EQ(w.model->items().size(), 10u);
    EXPECT_EQ(w.delegate->finished, 2);
}

// A result without "list" counts as a page of zero rows, which is short of the limit and so ends
// the list.
TEST_F(PageModelOrderTest, AnAnswerWithoutAListAddsNothingAndEndsTheList) {
    ScriptedWorld w;
    w.model->load(0, false, json::Value::object());
    w.last().success(ApiResult(json::Value{{"Status", 200}, {"Result", {{"other", 1}}}}));
    EXPECT_TRUE(w.model->items().empty());
    EXPECT_TRUE(w.model->finished());
}

TEST_F(PageModelOrderTest, AScreensPageSizeStaysAndANonsensePageSizeIsIgnored) {
    ScriptedWorld w;
    w.model->load(0, false, json::Value{{"limit", 20}});
    w.last().success(listAnswer(0, 20));
    EXPECT_EQ(w.model->limit(), 20);
    EXPECT_EQ(w.model->offset(), 20);
    // The limit of 20 given with the first load is remembered, so a later load need not repeat it.
    w.model->load(0, true, json::Value::object());
    EXPECT_EQ(json::getInt64(w.model->parameters.back(), "limit"), 20);

    // Zero, a negative number and text each leave the limit at the 20 set earlier, both in the
    // request and in the model.
    for (const json::Value& bad : {json::Value(0), json::Value(-5), json::Value("many")}) {
        w.model->load(0, false, json::Value{{"limit", bad}});
        EXPECT_EQ(json::getInt64(w.model->parameters.back(), "limit"), 20) << bad;
        EXPECT_EQ(w.model->limit(), 20);
    }
}

TEST_F(PageModelOrderTest, RefreshKeepsOldRowsUntilItsAnswerThenHoldsOnlyTheFirstPage) {
    ScriptedWorld w;
    w.model->load(0, false, {});
    w.last().success(listAnswer(0, 10));
    w.model->load(0, true, {});
    w.last().success(listAnswer(10, 10));
    w.model->load(0, false, {});
    EXPECT_EQ(json::getInt64(w.model->parameters.back(), "offset"), 0);
    // Both old pages are still there while the refresh is under way, so the screen does not go
    // blank.
    EXPECT_EQ(w.model->items().size(), 20u);
    w.last().success(listAnswer(100, 10));
    EXPECT_EQ(ids(*w.model), range(100, 10));
}

TEST_F(PageModelOrderTest, CachedThenNetworkFirstPageEndsWithTheNetworkRowsOnce) {
    ScriptedWorld w;
    w.model->load(0, false, {});
    w.last().success(listAnswer(0, 10, true));
    EXPECT_EQ(ids(*w.model), range(0, 10));
    // A cached first page shows its rows but does not move the offset; only the network answer
    // takes it to 10.
    EXPECT_EQ(w.model->offset(), 0);
    w.last().success(listAnswer(50, 10));
    EXPECT_EQ(ids(*w.model), range(50, 10));
    EXPECT_EQ(w.model->offset(), 10);
    // The delegate hears of both answers, so a screen can draw the cached rows first and the
    // network rows afterwards.
    EXPECT_EQ(w.delegate->finished, 2);
}

TEST_F(PageModelOrderTest, AStoredAnswerArrivingAfterTheNetworkAnswerIsDropped) {
    ScriptedWorld w;
    w.model->load(0, false, {});
    w.last().success(listAnswer(50, 10));
    w.last().success(listAnswer(0, 10, true));
    EXPECT_EQ(ids(*w.model), range(50, 10));
    EXPECT_EQ(w.model->offset(), 10);
    // The late cached answer is not reported either, so the delegate is told only once.
    EXPECT_EQ(w.delegate->finished, 1);
}

// The network answer for page two replaces the cached rows 10 to 19 with 30 to 39 and leaves page
// one alone. The offset ends at 20, not 30, since both answers belong to one page.
TEST_F(PageModelOrderTest, ALaterPageAnsweredTwiceIsNotAddedTwice) {
    ScriptedWorld w;
    w.model->load(0, false, {});
    w.last().success(listAnswer(0, 10));
    w.model->load(0, true, {});
    w.last().success(listAnswer(10, 10, true));
    w.last().success(listAnswer(30, 10));
    std::vector<int> expected = range(0, 10);
    for (int id : range(30, 10)) expected.push_back(id);
    EXPECT_EQ(ids(*w.model), expected);
    EXPECT_EQ(w.model->offset(), 20);
}

TEST_F(PageModelOrderTest, AnAnswerOfASupersededLoadIsDropped) {
    ScriptedWorld w;
    w.model->load(0, false, {});
    w.last().success(listAnswer(0, 10));
    w.model->load(0, true, {});
    // Held separately because last() moves on to the refresh's request with the next load.
    auto loadMore = w.model->requests.back();
    w.model->load(0, false, {});  // a refresh while the next page is under way
    auto refresh = w.model->requests.back();
    refresh->success(listAnswer(200, 10));
    loadMore->success(listAnswer(10, 10));
    // A superseded failure is ignored like a superseded success, so the delegate counts just the
    // first page and the refresh, and no error.
    loadMore->failure(APIError{});
    EXPECT_EQ(ids(*w.model), range(200, 10));
    EXPECT_EQ(w.model->offset(), 10);
    EXPECT_EQ(w.delegate->finished, 2);
    EXPECT_TRUE(w.delegate->errors.empty());
}

TEST_F(PageModelOrderTest, FailuresMapToTheListErrorsAndChangeNothing) {
    struct Case {
        const char* what;
        APIError failure;
        std::string domain;
        std::int64_t code;
        std::string message;
    };
    APIError withAppError;
    // Carries a transport error and a server envelope together, to show that the envelope wins:
    // its status 400 becomes the code and its result the message.
    withAppError.error = fnd::Error{"transport", 1, "x", {}};
    withAppError.errorModel = AppError(json::Value{{"Status", 400}, {"Result", "宝宝不存在"}});
    APIError cancelled;
    cancelled.error = fnd::Error{"NSURLErrorDomain", -999, "cancelled", {}};
    const Case cases[] = {
        {"server envelope", withAppError, kPageModelErrorDomain, 400, "宝宝不存在"},
        {"cancelled", cancelled, "NSURLErrorDomain", -999, "cancelled"},
        {"nothing known", APIError{}, kPageModelErrorDomain, 500, "无法连接到网络，请稍后重试"},
    };
    for (const auto& c : cases) {
        // A fresh world for each case, so that exactly one error is expected each time.
        ScriptedWorld w;
        w.model->load(0, false, {});
        w.last().success(listAnswer(0, 10));
        w.model->load(0, true, {});
        w.last().failure(c.failure);
        ASSERT_EQ(w.delegate->errors.size(), 1u) << c.what;
        EXPECT_EQ(w.delegate->errors[0].domain, c.domain) << c.what;
        EXPECT_EQ(w.delegate->errors[0].code, c.code) << c.what;
        EXPECT_EQ(w.delegate->errors[0].message, c.message) << c.what;
        EXPECT_EQ(w.model->items().size(), 10u);
        // Still 10 after the failed second page, so loading more again asks for that same page.
        EXPECT_EQ(w.model->offset(), 10);
    }
}

TEST_F(PageModelOrderTest, NoRequestFailsAtOnceWith404AndKeepsThePreviousRequest) {
    ScriptedWorld w;
    w.model->load(0, false, {});
    auto before = w.model->request();
    w.model->giveNoRequest = true;
    w.model->load(0, false, {});
    // The error arrives during load itself, with no answer to wait for.
    ASSERT_EQ(w.delegate->errors.size(), 1u);
    EXPECT_EQ(w.delegate->errors[0].domain, kPageModelNoRequestDomain);
    EXPECT_EQ(w.delegate->errors[0].code, 404);
    // A load without a request must not clear the one stored before it.
    EXPECT_EQ(w.model->request(), before);

    PageModel plain;  // a plain model has no route
    auto d = std::make_shared<RecordingModelDelegate>();
    plain.setDelegate(d);
    plain.load(0, false, {});
    EXPECT_EQ(d->errors.size(), 1u);
}

TEST_F(PageModelOrderTest, AnAnswerForAModelThatIsGoneOrHasNoDelegateIsHarmless) {
    auto model = std::make_shared<ScriptedModel>();
    model->load(0, false, {});
    auto request = model->requests.back();
    request->success(listAnswer(0, 3));  // no delegate: the page is still taken
    EXPECT_EQ(model->items().size(), 3u);
    model->load(0, false, {});
    request = model->requests.back();
    model.reset();
    // The test still owns the request after the model is gone, so both handlers run without their
    // model and must not touch it.
    request->success(listAnswer(0, 3));
    request->failure(APIError{});
}

// --- over the fixture server -------------------------------------------------------------

class PageModelServerTest : public ListTest {};

TEST_F(PageModelServerTest, PagesThroughTheFamilyFeedWithLimitAndOffset) {
    seedSharesTo(25);
    auto model = std::make_shared<FeedModel>();
    auto d = std::make_shared<RecordingModelDelegate>();
    model->setDelegate(d);
    for (int page = 0; page < 3; ++page) {
        model->load(0, page > 0, json::Value::object());
        // Each page is awaited before the next load, because a newer load makes the model drop the
        // answer of the one before.
        ASSERT_TRUE(runUntil([&] { return d->finished == page + 1; }));
    }
    EXPECT_EQ(model->items().size(), 25u);
    EXPECT_TRUE(model->finished());
    // The pages hold 10, 10 and 5 rows, but the offset moves by the limit each time, giving 30
    // rather than 25. The short third page is what ends the list.
    EXPECT_EQ(model->offset(), 30);
    EXPECT_EQ(feedOffsets(), (std::vector<std::string>{"0", "10", "20"}));
    for (const auto& r : server->requestsFor("Center/Feed/getFamilyFeed"))
        EXPECT_EQ(r.queryValue("limit"), "10");
    EXPECT_EQ(json::getString(model->items().front(), "cellClass"), "FeedCell");
}

TEST_F(PageModelServerTest, CachedFirstPageThenNetworkPageLeavesNoStaleOrDuplicateRows) {
    seedShares(12);
    {  // a first visit stores the first page in the response cache
        auto model = std::make_shared<FeedModel>();
        model->markCache = true;
        auto d = std::make_shared<RecordingModelDelegate>();
        model->setDelegate(d);
        model->load(0, false, json::Value::object());
        ASSERT_TRUE(runUntil([&] { return d->finished >= 1; }));
        bool stored = false;  // the store runs behind the answer: wait for it
        ResponseCache::sharedCache().objectForKey("",
                                                  [&](const std::string&, const std::optional<std::string>&) {
                                                      // What the lookup finds does not matter, only that
                                                      // it has run. The flag is set on the main queue, not
                                                      // in the cache's own callback.
                                                      dispatch::main().async([&] { stored = true; });
                                                  });
        ASSERT_TRUE(runUntil([&] { return stored; }));
    }
    seedShares(1);  // the server's first page moved on: "记录 0" is now second
    // Holds the network answer back so that the stored page arrives alone; otherwise both could
    // land before the wait below sees a count of exactly 1.
    server->scriptFailure("Center/Feed/getFamilyFeed", {fixture::FailureKind::Delay, 200, 0.3, 1});
    auto model = std::make_shared<FeedModel>();
    // The mark belongs to one model and is used up by its first request, so the second visit has
    // to set it again.
    model->markCache = true;
    auto d = std::make_shared<RecordingModelDelegate>();
    model->setDelegate(d);
    model->load(0, false, json::Value::object());
    ASSERT_TRUE(runUntil([&] { return d->finished == 1; }));
    EXPECT_EQ(model->offset(), 0);  // the stored page
    ASSERT_TRUE(runUntil([&] { return d->finished == 2; }));
    ASSERT_EQ(model->items().size(), 10u);
    EXPECT_EQ(model->offset(), 10);
    // The second seeding starts its numbering at 0 again, so this newest record heads the network
    // page.
    EXPECT_EQ(json::getString(model->items()[0], "Content"), "记录 0");
    std::set<std::int64_t> shareIds;
    for (const auto& row : model->items()) shareIds.insert(json::getInt64(row, "ShareId"));
    // Ten different ids in ten rows: a record taken from both the stored and the network page
    // would make the set smaller.
    EXPECT_EQ(shareIds.size(), 10u);
}

}  // namespace
