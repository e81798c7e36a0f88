/*
 * Checks which source wins when request headers are built and where headers and parameters end up
 * on the wire. Two tests call the client's header builder directly and send nothing; the last one
 * performs a GET and a POST and reads back what the test server recorded. The builder's result
 * depends on the member in the shared AppSession and on the shell's status bar value, so both have
 * to be set before headers are built.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/CustomHeaderBuilder.h"
#include "Reusable/RequestClient.h"

namespace {

class RequestHeadersTest : public ServerAppTest {
protected:
    net::HTTPHeaders build(const HeaderDictionary& own) {
        return baseClient().headerBuilder->buildHeaders(AuthorizationRequirement::None, own);
    }
};

TEST_F(RequestHeadersTest, LaterSourcesReplaceEarlierOnes) {
    struct Case {
        const char* name;
        bool signedIn;
        HeaderDictionary own;
        std::optional<std::string> accept, auth;
    } cases[] = {
        {"defaults only, signed out", false, {}, "application/json", std::nullopt},
        {"own Accept replaces the default", false, {{"Accept", "text/plain"}}, "text/plain", std::nullopt},
        {"own Auth kept while signed out", false, {{"Auth", "mine"}}, "application/json", "mine"},
        {"member token replaces own Auth", true, {{"Auth", "mine"}}, "application/json", "TOKEN"},
    };
    for (const auto& c : cases) {
        if (c.signedIn) {
            // The token is taken from the session when headers are built, so the user must be in
            // place before build(). In the fourth case the caller passes "mine" and "TOKEN" comes
            // out.
            AppSession::sharedInstance().setUser(User::initWithJson({{"UserId", 1}, {"Auth", "TOKEN"}}));
        } else {
            AppSession::sharedInstance().setUser(std::nullopt);
        }
        auto headers = build(c.own);
        EXPECT_EQ(headers.value("Accept"), c.accept) << c.name;
        // A nullopt expectation means the header is absent, which differs from the empty but
        // present "Auth" checked after the loop.
        EXPECT_EQ(headers.value("Auth"), c.auth) << c.name;
        EXPECT_EQ(headers.value("User-Agent"), "iPhone 6,iOS 9.3),NetworkWiFi") << c.name;
    }
    // Own "User-Agent" never survives; an empty token is still sent.
    AppSession::sharedInstance().setUser(User::initWithJson({{"UserId", 1}, {"Auth", ""}}));
    auto headers = build({{"User-Agent", "mine"}});
    EXPECT_EQ(headers.value("User-Agent"), "iPhone 6,iOS 9.3),NetworkWiFi");
    EXPECT_EQ(headers.value("Auth"), "");
}

TEST_F(RequestHeadersTest, UserAgentNamesTheStatusBarNetworkType) {
    struct Case {
        std::optional<std::int64_t> raw;
        const char* name;
    } cases[] = {{0, "Offline"},   {1, "Network2G"},  {2, "Network3G"},
                 {3, "Network4G"}, {4, "NetworkLTE"}, {5, "NetworkWiFi"},
                 {6, "Unknown"},   {99, "Unknown"},   {std::nullopt, "Unknown"}};
    // The cast is unchecked: it holds as long as the client's builder really is a
    // CustomHeaderBuilder.
    auto& builder = static_cast<CustomHeaderBuilder&>(*baseClient().headerBuilder);
    for (const auto& c : cases) {
        // The value is read anew on each userAgent() call. 5 gives "NetworkWiFi"; 6, 99 and no
        // value at all give "Unknown".
        shell->statusBarRaw = c.raw;
        EXPECT_EQ(builder.userAgent(), std::string("iPhone 6,iOS 9.3),") + c.name);
    }
}

TEST_F(RequestHeadersTest, ServerReceivesHeadersAndParametersWhereTheyBelong) {
    signIn();
    auto get = API::Center::Share::getHotTags(json::Value{{"limit", 10}, {"offset", 0}});
    get->headers = {{"X-Screen", "feed"}, {"User-Agent", "ignored"}};
    Outcome g;
    get->perform(g.onSuccess(), g.onFailure());
    Outcome p;
    API::Center::Share::addTag(json::Value{{"tag", "旅行 & 家"}})->perform(p.onSuccess(), p.onFailure());
    ASSERT_TRUE(runUntil([&] { return g.count() == 1 && p.count() == 1; }));
    EXPECT_EQ(g.successes.size(), 1u);

    auto gets = server->requestsFor("Center/Share/getHotTags");
    ASSERT_EQ(gets.size(), 1u);
    const auto& r = gets[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("X-Screen"), "feed");
    EXPECT_EQ(r.header("User-Agent"), "iPhone 6,iOS 9.3),NetworkWiFi");
    EXPECT_TRUE(r.header("Auth").has_value());
    EXPECT_EQ(r.queryValue("limit"), "10");
    EXPECT_EQ(r.queryValue("offset"), "0");
    EXPECT_TRUE(r.body.empty());

    auto posts = server->requestsFor("Center/Share/addTag");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    // The tag holds spaces, an ampersand and Chinese characters. Sent unescaped, the ampersand
    // would end the form value early, so equality proves the round trip.
    EXPECT_EQ(posts[0].formValue("tag"), "旅行 & 家");
    EXPECT_FALSE(posts[0].queryValue("tag").has_value());
    // The tag travels in the body, so these five items are ones the caller did not pass. A sixth
    // would mean a parameter had slipped into the URL.
    EXPECT_EQ(posts[0].query.size(), 5u);
}

}  // namespace
