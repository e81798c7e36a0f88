// Every route of the app's table, sent through the app's own request layer to the
// fixture server with parameters a screen would send, answers a 200 envelope; and a
// single scripted dropped connection reaches the caller as the request's failure.
#include <ctime>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/RequestClient.h"
#include "net/URLError.h"

namespace {

// Adds two helpers to the server fixture: one sends a table entry and waits for its outcome, the
// other writes dates relative to the server's clock.
class RouteWalkTest : public ServerAppTest {
protected:
    // Builds the request from the table entry itself, not through the API:: builders, so it is the
    // entry's path, method and upload flag that get tried. It blocks until one callback has run
    // and returns what was recorded.
    Outcome send(const RouteInfo& route, json::Value parameters) {
        Outcome o;
        if (route.upload) {
            auto upload = backgroundClient().multipartRequest(route.path);
            // 600 bytes of filler under the field name avatar, whichever upload route is being
            // sent, so the cover and photo routes get that name too.
            upload->appendPart(std::string(600, '\xd8'), "avatar", "avatar.jpg", "image/jpeg");
            upload->parameters = std::move(parameters);
            upload->method = route.method;
            // Uploads need performMultipart; perform would fail them without sending.
            upload->performMultipart(o.onSuccess(), o.onFailure());
        } else {
            auto request = baseClient().request(route.path);
            request->parameters = std::move(parameters);
            request->method = route.method;
            request->perform(o.onSuccess(), o.onFailure());
        }
        // An EXPECT, because the ASSERT macros return without a value and can't be used in a
        // function that returns an Outcome. After a timeout the caller gets an outcome with a
        // count of 0 and must check for it.
        EXPECT_TRUE(runUntil([&] { return o.count() == 1; })) << route.path;
        return o;
    }

    // Counts back from the server's clock, so the dates fit the server's idea of today whatever
    // the machine's date is. day(20) takes off 20 * 86400 = 1728000 seconds and formats the result
    // as a UTC date.
    std::string day(std::int64_t daysAgo) const {
        const std::time_t t = static_cast<std::time_t>(server->now() - daysAgo * 86400);
        std::tm tm{};
        gmtime_r(&t, &tm);
        // A date such as 2016-01-31 takes 10 characters and a terminating zero, so 16 is enough.
        char buf[16];
        std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
        return buf;
    }
};

// Walks the whole table against one server, so what a route changes is still there for the routes
// after it. Each route is sent as a signed-in member with the parameters listed for its path, or
// with none.
TEST_F(RouteWalkTest, EveryRouteOfTheTableAnswersAWellFormedEnvelope) {
    using Params = std::function<json::Value()>;
    // Wraps a ready value in a function, so fixed entries and the one that must do work first fit
    // in the same map. The value, dates included, is made while the map is built.
    auto fixed = [](json::Value v) { return Params([v] { return v; }); };
    // The member who sends it, when not the sample family's mother.
    const std::map<std::string, std::int64_t> sender = {{"Family/Index/acceptInvite", 1006}};
    // Keyed by the exact route path. A path not found here, such as Center/Baby/getMyBabyList, is
    // sent with an empty object, so a misspelt key silently drops the parameters. Entries that
    // delete use ids of their own: delShare takes 3003 while the later share calls use 3001 and
    // 3002, and delFriend takes 1005 while the friend calls after it use 1002.
    const std::map<std::string, Params> params = {
        {"Center/Baby/addBaby",
         fixed(
             {{"name", "小米"}, {"birthday", day(20)}, {"gender", "1"}, {"usertype", "1"}, {"avatar", "0"}})},
        {"Center/Baby/deleteBaby", fixed({{"babyid", 502}})},
        {"Center/Baby/getBabyConfig", fixed({{"babyid", 501}})},
        {"Center/Baby/getBabyinfo", fixed({{"babyid", 501}})},
        {"Center/Baby/modifyBabyBirthday", fixed({{"babyid", 501}, {"birthday", day(990)}})},
        {"Center/Baby/modifyBabyGender", fixed({{"babyid", 501}, {"gender", 0}})},
        {"Center/Baby/modifyBabyName", fixed({{"babyid", 501}, {"name", "小雨"}})},
        {"Center/Baby/modifyBabyUserType", fixed({{"babyid", 501}, {"usertype", 1}})},
        {"Center/Baby/setNoPush", fixed({{"babyid", 501}})},
        {"Center/Baby/uploadAvatar", fixed({{"babyid", 501}})},
        {"Center/Baby/uploadCover", fixed({{"babyid", 501}})},
        {"Center/Feed/getBabyFeed", fixed({{"babyid", 501}, {"limit", 10}, {"offset", 0}})},
        {"Center/Feed/getFamilyFeed", fixed({{"limit", 10}, {"offset", 0}})},
        {"Center/Friend/addRelation", fixed({{"rel_name", "干爹"}})},
        {"Center/Friend/delFriend", fixed({{"fid", "1005"}})},
        {"Center/Friend/friendInfo", fixed({{"fid", "1002"}})},
        {"Center/Friend/setNickName", fixed({{"fid", "1002"}, {"nick", "孩子他爸"}})},
        {"Center/Friend/setRelation", fixed({{"fid", "1002"}, {"relation", "1"}, {"rel_name", "爸爸"}})},
        {"Center/Happiness/happinessList", fixed({{"type", 1}, {"limit", 10}, {"offset", 0}})},
        {"Center/Happiness/historyHappinessList", fixed({{"date", day(7)}, {"type", 2}})},
        {"Center/Invite/getInviteUrl", fixed({{"type", "1"}})},
        {"Center/Invite/getMobileInfo", fixed({{"mobile", "13800000008"}, {"name", "陈叔叔"}})},
        {"Center/Invite/sendAddressList2",
         fixed({{"mobiles", "13800000008,13900001234"}, {"names", "陈叔叔,张老师"}, {"type", 1}})},
        {"Center/Invite/sendInviteByMobile", fixed({{"mobile", "13900000099"},
                                                    {"uid", "1001"},
                                                    {"type", "1"},
                                                    {"name", "舅舅"},
                                                    {"nick", "弟弟"}})},
        {"Center/Notice/clearNotice", fixed({{"type", "3"}})},
        {"Center/Notice/getNoticeList", fixed({{"type", 3}})},
        {"Center/Notice/setNoticeConfig", fixed({{"configs", "4-1"}})},
        {"Center/Report/addAdvice", fixed({{"contents", "很好用"}})},
        {"Center/Share/addShare", fixed({{"content", "今天下雪了"}, {"babyid", "501"}, {"images", ""}})},
        {"Center/Share/addShares", fixed({{"content", "一起堆雪人"}, {"babyid", "501,502"}})},
        {"Center/Share/addTag", fixed({{"tag", "雪"}})},
        {"Center/Share/delShare", fixed({{"shareid", 3003}})},
        {"Center/Share/editShare", fixed({{"shareid", 3001}, {"content", "床前明月光"}, {"images", ""}})},
        {"Center/Share/getShare", fixed({{"shareid", 3002}})},
        {"Center/Story/likeStory", fixed({{"id", "1"}, {"num", 2}})},
        {"Center/Story/playStory", fixed({{"id", "1"}})},
        {"Center/Story/searchStory", fixed({{"str", "小"}})},
        {"Center/Story/storyPage", fixed({{"cate", 0}})},
        {"Center/User/modifyCity", fixed({{"cityid", 3302}})},
        {"Center/User/modifyGender", fixed({{"gender", "0"}})},
        {"Center/User/modifyNickGender", fixed({{"name", "小雨妈妈"}, {"gender", "0"}})},
        {"Center/User/modifyUserNick", fixed({{"name", "小雨妈妈"}})},
        {"Common/Comment/post", fixed({{"itemid", 3002}, {"content", "真好看"}, {"type", 1}})},
        {"Common/Comment/remove", fixed({{"itemid", 3001}, {"type", 1}, {"commentid", 802}})},
        {"Common/Favorite/add", fixed({{"itemid", 3002}, {"type", "1"}})},
        {"Common/Favorite/babyPraise", fixed({{"babyid", "501"}})},
        {"Common/Favorite/remove", fixed({{"itemid", 3002}, {"type", "1"}})},
        {"Common/Init/addDeviceToken", fixed({{"token", "device-token-1"}})},
        {"Discover/Index/clearDiscoverDot", fixed({{"mid", "1"}})},
        {"Family/Index/acceptInvite",
         fixed({{"fuid", "1002"}, {"type", "1"}, {"name", "奶奶"}, {"nick", "儿子"}})},
        {"Family/Index/getInviteInfo", fixed({{"fuid", "1002"}})},
        {"Geo/Geography/getCityList", fixed({{"provid", 33}})},
        {"Geo/Lbs/geocoding", fixed({{"lat", 30.26}, {"lng", 120.14}})},
        {"Home/Index/getFamilyList", fixed({{"babyid", "501"}})},
        {"Home/Index/remindFriend", fixed({{"babyid", "501"}, {"userid", "1004"}})},
        {"Home/Index/setTop", fixed({{"babyid", "501"}})},
        {"Home/Index/setCare", fixed({{"babyid", "501"}})},
        {"Passport/User/login", fixed({{"mobile", "13800000001"}, {"pwd", "test-pass-1"}})},
        {"Passport/User/loginByCode", fixed({{"mobile", "13800000002"}, {"code", "135790"}})},
        {"Passport/User/modifyMobile",
         [this] {
             // Changing the number needs a code the server has really issued, so this entry can't
             // be a fixed value. It runs just before its route is sent, asks for a code and reads
             // it back from the server.
             const std::string number = "13900000077";
             // send returns after the answer has come, so the code can be looked up right away.
             // Without one, value_or gives an empty code and the route's own failure shows it.
             send({"Passport/User/sendMobileCode", HTTPMethod::POST, false},
                  {{"mobile", number}, {"type", "4"}});
             return json::Value{{"mobile", number},
                                {"code", server->sentCodeForTesting(number).value_or("")}};
         }},
        {"Passport/User/sendMobileCode", fixed({{"mobile", "13900000078"}, {"type", "1"}})},
        {"Passport/User/setPwd", fixed({{"pwd1", "new-pass-1"}, {"pwd2", "new-pass-1"}})},
    };

    // Without this check an empty table would pass, as the loop would have nothing to do.
    ASSERT_EQ(API::routes().size(), 83u);
    for (const auto& route : API::routes()) {
        // Adds the path to any failure reported in this round, including those from inside send.
        SCOPED_TRACE(route.path);
        // acceptInvite goes out as member 1006, the other routes as 1001.
        auto who = sender.find(route.path);
        signIn(who == sender.end() ? 1001 : who->second);  // logging out signs the last one out
        auto p = params.find(route.path);
        // The parameters are made here, after signing in, because the modifyMobile entry sends a
        // request of its own and needs the session.
        const Outcome o = send(route, p == params.end() ? json::Value::object() : p->second());
        ASSERT_EQ(o.count(), 1u);
        // Reports the route and goes on, so one run lists all the routes that fail. Either pointer
        // may be null and is tested before it is read.
        if (!o.failures.empty()) {
            const auto& f = o.failures[0];
            ADD_FAILURE() << "failed: "
                          << (f.error ? f.error->domain + " " + std::to_string(f.error->code) + " " +
                                            f.error->message
                                      : std::string())
                          << " " << (f.errorModel ? f.errorModel->msg : std::string());
            continue;
        }
        // A success alone is not enough: the server must also have logged a request under this
        // path.
        const auto& request = server->requestsFor(route.path);
        ASSERT_FALSE(request.empty());
    }
}

// Sends the same request three times: it succeeds, is dropped, and succeeds again. The middle one
// must end as a single failure for the caller.
TEST_F(RouteWalkTest, OneScriptedDropReachesTheCallerAsAFailureEvenOnAReusedConnection) {
    signIn();
    const RouteInfo feed{"Center/Feed/getFamilyFeed", HTTPMethod::GET, false};
    // A first answer leaves the connection open for the next request.
    ASSERT_EQ(send(feed, {{"limit", 1}}).successes.size(), 1u);
    server->scriptFailure(feed.path, {fixture::FailureKind::DropConnection, 0, 0, 1});
    // Takes the first request out of the log, or the count below would be 2. The scripted failure
    // has to survive this, since the next send relies on it.
    server->clearRequests();
    const Outcome dropped = send(feed, {{"limit", 1}});
    ASSERT_EQ(dropped.failures.size(), 1u);
    // The error is dereferenced next, so a null one must end the test here.
    ASSERT_TRUE(dropped.failures[0].error);
    EXPECT_TRUE(net::isURLError(*dropped.failures[0].error, net::URLErrorCode::NetworkConnectionLost))
        << dropped.failures[0].error->code;
    // The transport's silent resend is the same request: the log has it once.
    EXPECT_EQ(server->requestsFor(feed.path).size(), 1u);
    // The scripted drop is used up by now, and the client has to recover without being rebuilt.
    EXPECT_EQ(send(feed, {{"limit", 1}}).successes.size(), 1u);
}

}  // namespace
