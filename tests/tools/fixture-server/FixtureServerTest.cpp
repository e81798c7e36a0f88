#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "FixtureServer.h"
#include "testing/TestEnvironment.h"

namespace {

using nlohmann::json;

constexpr std::int64_t kTime = 1767225600;

class FixtureServerTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        startServer();
    }
    void TearDown() override {
        server_.reset();
        TestEnvironment::TearDown();
    }

    void startServer() {
        fixture::ServerSettings s;
        s.fixturesDir = VELMOR_FIXTURES_DIR;
        s.signKey = "00112233445566778899aabbccddeeff";
        s.appId = "10";
        s.version = "1.2.3";
        s.channel = "default";
        s.stateFile = env().home() / "state.sqlite";
        std::string error;
        server_ = fixture::FixtureServer::start(s, &error);
        ASSERT_TRUE(server_) << error;
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    }

    // The path and query of a signed URL (the client adds the host).
    std::string signedPath(const std::string& route, const std::string& device = {}) {
        const std::string url = server_->signedURL(route, kTime, device);
        return url.substr(server_->baseURL().size());
    }

    json get(const std::string& path, const std::string& auth = {}, int* status = nullptr) {
        httplib::Headers h;
        if (!auth.empty()) h.emplace("Auth", auth);
        auto res = client_->Get(path.c_str(), h);
        if (!res) return nullptr;
        if (status) *status = res->status;
        return json::parse(res->body, nullptr, false);
    }

    json post(const std::string& route, const httplib::Params& form, const std::string& auth = {}) {
        httplib::Headers h;
        if (!auth.empty()) h.emplace("Auth", auth);
        auto res = client_->Post(signedPath(route).c_str(), h, form);
        return res ? json::parse(res->body, nullptr, false) : json(nullptr);
    }

    std::unique_ptr<fixture::FixtureServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(FixtureServerTest, RefusesRequestsWhoseSignatureIsWrongOrIncomplete) {
    const std::string token = server_->signInForTesting(1001);
    const std::string route = "Center/Feed/getFamilyFeed";
    const std::string good = signedPath(route, "dev-1");
    const std::string hash = server_->hashFor(route, std::to_string(kTime), "dev-1");
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string p = good;
        p.replace(p.find(from), from.size(), to);
        return p;
    };
    int status = 0;
    EXPECT_EQ(get(good, token, &status)["Status"], 200);
    EXPECT_EQ(status, 200);

    const std::vector<std::pair<const char*, std::string>> refused = {
        {"wrong hash", replace(hash, std::string(32, '0'))},
        {"no time item", replace("&time=" + std::to_string(kTime), "")},
        {"time changed after signing",
         replace("time=" + std::to_string(kTime), "time=" + std::to_string(kTime + 1))},
        {"other device", replace("deviceid=dev-1", "deviceid=dev-2")},
        {"no device id item", replace("&deviceid=dev-1", "")},
        {"other app id", replace("appid=10", "appid=11")},
        {"other version", replace("/v1.2.3/", "/v1.2.4/")},
        {"other route", replace("getFamilyFeed", "getBabyFeed")},
    };
    for (const auto& [name, path] : refused) {
        auto body = get(path, token, &status);
        EXPECT_EQ(status, 403) << name;
        EXPECT_EQ(body["Status"], 403) << name;
    }
}

TEST_F(FixtureServerTest, SignedDeviceIdsAreCheckedOnTheirDecodedText) {
    const std::string token = server_->signInForTesting(1001);
    EXPECT_EQ(get(signedPath("Center/Feed/getFamilyFeed", "设备 1&x=2"), token)["Status"], 200);
    auto r = server_->requests().back();
    EXPECT_EQ(r.queryValue("deviceid"), "设备 1&x=2");
}

TEST_F(FixtureServerTest, MemberRoutesNeedAValidAuthHeader) {
    const std::string path = signedPath("Center/User/getUserInfo");
    EXPECT_EQ(get(path)["Status"], 551);
    EXPECT_EQ(get(path, "not-a-token")["Status"], 551);
    auto info = get(path, server_->signInForTesting(1001));
    EXPECT_EQ(info["Status"], 200);
    EXPECT_EQ(info["Result"]["UserNick"], "小雨妈妈");
}

TEST_F(FixtureServerTest, SignsInByPasswordOrCodeAndOutAgain) {
    auto wrong = post("Passport/User/login", {{"mobile", "13800000001"}, {"pwd", "nope"}});
    EXPECT_EQ(wrong["Status"], 400);
    auto byCode = post("Passport/User/loginByCode", {{"mobile", "13800000002"}, {"code", "135790"}});
    EXPECT_EQ(byCode["Result"]["UserId"], 1002);
    auto ok = post("Passport/User/login", {{"mobile", "13800000001"}, {"pwd", "test-pass-1"}});
    ASSERT_EQ(ok["Status"], 200);
    EXPECT_EQ(ok["Result"]["UserNick"], "小雨妈妈");
    EXPECT_EQ(ok["Result"]["Hx"]["User"], "hx1001");
    const std::string token = ok["Result"]["Auth"];
    EXPECT_EQ(get(signedPath("Center/User/getUserInfo"), token)["Status"], 200);
    EXPECT_EQ(get(signedPath("Passport/User/logout"), token)["Status"], 200);
    EXPECT_EQ(get(signedPath("Center/User/getUserInfo"), token)["Status"], 551);
}

TEST_F(FixtureServerTest, PostedRecordsPhotosLikesAndCommentsShowInTheFeedsAndSurviveARestart) {
    const std::string token = server_->signInForTesting(1001);
    httplib::MultipartFormDataItems items = {
        {"image", std::string(2000, '\xd8'), "avatar.jpg", "image/jpeg"}};
    auto upload = client_->Post(signedPath("Center/Share/uploadPhoto").c_str(), {{"Auth", token}}, items);
    ASSERT_TRUE(upload);
    auto photo = json::parse(upload->body);
    ASSERT_EQ(photo["Status"], 200);
    const std::int64_t photoId = photo["Result"]["Id"];
    auto image = client_->Get(("/photos/" + std::to_string(photoId) + ".jpg").c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->body, std::string(2000, '\xd8'));

    auto added =
        post("Center/Share/addShare",
             {{"content", "小雨学会走路了"}, {"babyid", "501"}, {"images", std::to_string(photoId)}}, token);
    ASSERT_EQ(added["Status"], 200);
    const std::int64_t shareId = added["Result"]["ShareId"];

    EXPECT_EQ(post("Common/Favorite/add", {{"type", "1"}, {"itemid", std::to_string(shareId)}},
                   token)["Result"]["Num"],
              1);
    auto comment = post(
        "Common/Comment/post",
        {{"type", "1"}, {"itemid", std::to_string(shareId)}, {"content", "真棒"}, {"replyid", "0"}}, token);
    EXPECT_EQ(comment["Result"]["Content"], "真棒");

    auto familyFeed = [&] {
        return get(signedPath("Center/Feed/getFamilyFeed") + "&limit=10&offset=0", token);
    };
    auto feed = familyFeed();
    ASSERT_EQ(feed["Status"], 200);
    EXPECT_EQ(feed["Result"]["Feed"][0]["Share"]["ShareId"], shareId);
    EXPECT_EQ(feed["Result"]["Feed"][0]["Share"]["Content"], "小雨学会走路了");
    EXPECT_EQ(feed["Result"]["FeedCount"], 4);
    auto childFeed = [&](const char* child) {
        return get(signedPath("Center/Feed/getBabyFeed") + "&babyid=" + child, token)["Result"]["Feed"];
    };
    EXPECT_EQ(childFeed("501")[0]["Share"]["ShareId"], shareId);
    for (const auto& entry : childFeed("502")) EXPECT_NE(entry["Share"]["ShareId"], shareId);

    server_.reset();
    startServer();
    auto again = get(signedPath("Center/Feed/getFamilyFeed") + "&limit=1&offset=0", token);
    ASSERT_EQ(again["Status"], 200) << "tokens are kept in the state file";
    EXPECT_EQ(again["Result"]["Feed"][0]["Share"]["ShareId"], shareId);
    EXPECT_EQ(again["Result"]["Feed"].size(), 1u);
}

TEST_F(FixtureServerTest, RecordsRequestsAndAppliesScriptedFailuresAsManyTimesAsAsked) {
    const std::string token = server_->signInForTesting(1001);
    const std::string route = "Home/Index/getBabys";
    server_->scriptFailure(route, {fixture::FailureKind::Status, 503, 0, 2});
    int status = 0;
    get(signedPath(route), token, &status);
    EXPECT_EQ(status, 503);
    get(signedPath(route), token, &status);
    EXPECT_EQ(status, 503);
    auto body = get(signedPath(route), token, &status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body["Result"]["Babys"][0]["BabyName"], "小雨");

    server_->scriptFailure(route, {fixture::FailureKind::HTMLBody, 502, 0, 1});
    auto html = client_->Get(signedPath(route).c_str(), {{"Auth", token}});
    ASSERT_TRUE(html);
    EXPECT_EQ(html->status, 502);
    EXPECT_EQ(html->get_header_value("Content-Type").rfind("text/html", 0), 0u);

    auto recorded = server_->requestsFor(route);
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0].method, "GET");
    EXPECT_EQ(recorded[0].route, route);
    EXPECT_EQ(recorded[0].header("Auth"), token);
    EXPECT_EQ(recorded[0].query.front().first, "channel");
}

TEST_F(FixtureServerTest, AnswersNamedFixturesAndUnknownRoutes) {
    const std::string token = server_->signInForTesting(1001);
    server_->selectAnswer("Center/Feed/getFamilyFeed", "empty");
    EXPECT_TRUE(get(signedPath("Center/Feed/getFamilyFeed"), token)["Result"]["Feed"].empty());
    int status = 0;
    EXPECT_EQ(get(signedPath("Center/Nothing/here"), token, &status)["Status"], 404);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(get("/elsewhere", token, &status)["Status"], 404);
    EXPECT_EQ(status, 404);
    // Fixture images are addressed at whatever port the server got.
    auto babies = get(signedPath("Center/Baby/getMyBabyList"), token);
    EXPECT_EQ(babies["Result"]["MyBaby"][0]["AvatarUrl"], server_->baseURL() + "/photos/1.jpg");
    auto image = client_->Get("/photos/1.jpg");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
}

TEST_F(FixtureServerTest, RefusesToStartWithoutFixtures) {
    fixture::ServerSettings s;
    s.fixturesDir = env().home() / "none";
    std::string error;
    EXPECT_FALSE(fixture::FixtureServer::start(s, &error));
    EXPECT_NE(error.find("fixtures"), std::string::npos);
}

}  // namespace
