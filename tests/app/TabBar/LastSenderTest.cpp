// The last sender's child and family-circle state kept from the member's information.
#include <gtest/gtest.h>

#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "TabBarTestSupport.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"

namespace {

// The "updateUserInfo" post marks an answer as handled, so the tests wait on its count before they
// read any state.
class LastSenderTest : public TabBarTest {
protected:
    void SetUp() override {
        TabBarTest::SetUp();
        updates = fnd::NotificationCenter::defaultCenter().addObserver(
            "updateUserInfo", [this](const fnd::Notification&) { ++updatePosts; });
    }

    using Info = std::optional<std::map<std::string, json::Value>>;
    // A child and a family-circle state from before the answer.
    void keepEarlierValues() {
        // No case below expects these values, so a field the answer does not replace shows up as a
        // mismatch.
        delegate->lastSelectedBabyInfo =
            std::map<std::string, json::Value>{{"BabyId", 3}, {"BabyName", "早先"}};
        userDefaults().setString(AppDelegate::kLastFamilyGroupKey, "earlier");
    }

    fnd::ObserverToken updates;
    int updatePosts = 0;
};

TEST_F(LastSenderTest, KeepsTheLastChildAndFamilyCircleStateAsReceived) {
    using Map = std::map<std::string, json::Value>;
    struct Case {
        std::int64_t member;  // members.json: each member's information holds one case
        const char* name;
        Info child;
        std::string familyGroup;
    };
    // An id of 0, as a number or as text, clears the kept child. Otherwise id and name keep the
    // type received: "15" stays text, "abc" is kept, and a missing id is held as null. A missing
    // family group replaces "earlier" with empty text.
    const Case cases[] = {
        {2001, "id 0", std::nullopt, "1"},
        {2002, "id \"0\"", std::nullopt, "0"},
        {2003, "id 15", Map{{"BabyId", 15}, {"BabyName", "小雨"}}, "1"},
        {2004, "id \"15\" stays text", Map{{"BabyId", "15"}, {"BabyName", "小雪"}}, "0"},
        {2005, "id missing", Map{{"BabyId", nullptr}, {"BabyName", nullptr}}, "1"},
        {2006, "family group missing", Map{{"BabyId", 15}, {"BabyName", "小雨"}}, ""},
        {2007, "id not a number", Map{{"BabyId", "abc"}, {"BabyName", "小雨"}}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.member);
        keepEarlierValues();
        // Emptied so that the UserId check below can pass only with information from this answer.
        AppSession::sharedInstance().userInfo.reset();
        // SetUp runs once for the whole loop, so the count carries over from case to case and the
        // wait is for one more than it holds here.
        const int before = updatePosts;
        delegate->getLastSenderBabyInfo();
        ASSERT_TRUE(runUntil([&] { return updatePosts == before + 1; }));
        EXPECT_EQ(delegate->lastSelectedBabyInfo, c.child);
        EXPECT_EQ(userDefaults().stringForKey(AppDelegate::kLastFamilyGroupKey), c.familyGroup);
        ASSERT_TRUE(AppSession::sharedInstance().userInfo);
        EXPECT_EQ((*AppSession::sharedInstance().userInfo)["UserId"], c.member);
    }
}

TEST_F(LastSenderTest, AFailedRequestLeavesEverythingAsItWas) {
    signIn(2003);
    keepEarlierValues();
    const json::Value earlierInfo = {{"UserId", 2003}, {"UserNick", "earlier"}};
    AppSession::sharedInstance().userInfo = earlierInfo;
    server->scriptFailure("Center/User/getUserInfo", {fixture::FailureKind::Status, 500});
    delegate->getLastSenderBabyInfo();
    // A failure brings no post to wait for, so the test waits for the request to reach the server,
    // then drains before checking that nothing changed.
    ASSERT_TRUE(runUntil([&] { return server->requestsFor("Center/User/getUserInfo").size() == 1; }));
    drain();
    EXPECT_EQ(updatePosts, 0);
    EXPECT_EQ(delegate->lastSelectedBabyInfo, (Info{{{"BabyId", 3}, {"BabyName", "早先"}}}));
    EXPECT_EQ(userDefaults().stringForKey(AppDelegate::kLastFamilyGroupKey), "earlier");
    EXPECT_EQ(AppSession::sharedInstance().userInfo, earlierInfo);
}

TEST_F(LastSenderTest, EachCallAsksAgainAndTheLaterAnswerWins) {
    signIn(2003);
    delegate->getLastSenderBabyInfo();
    // Sent without waiting for the first answer; two posts and two requests show that a call under
    // way does not swallow the next.
    delegate->getLastSenderBabyInfo();
    ASSERT_TRUE(runUntil([&] { return updatePosts == 2; }));
    EXPECT_EQ(server->requestsFor("Center/User/getUserInfo").size(), 2u);
    ASSERT_TRUE(delegate->lastSelectedBabyInfo);
    EXPECT_EQ(delegate->lastSelectedBabyInfo->at("BabyId"), 15);
}

}  // namespace
