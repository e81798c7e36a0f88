#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../../LargePictures.h"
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
    // A second server over this one's fixtures and key that keeps no state file, changed as
    // `adjust` says.
    std::unique_ptr<fixture::FixtureServer> startAnother(
        const std::function<void(fixture::ServerSettings&)>& adjust) {
        fixture::ServerSettings s = server_->settings();
        s.stateFile.clear();
        adjust(s);
        return fixture::FixtureServer::start(s);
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

TEST_F(FixtureServerTest, NewNumbersSignUpWithTheSignUpCodeAndEveryCodeSentIsReported) {
    // Without a sign-up code a new number needs the code sent to it.
    EXPECT_EQ(post("Passport/User/loginByCode", {{"mobile", "13900000001"}, {"code", "123456"}})["Status"],
              400);

    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> sent;
    auto dev = startAnother([&](fixture::ServerSettings& s) {
        s.signUpCode = "123456";
        s.codeSent = [&](const std::string& mobile, const std::string& code) {
            std::lock_guard guard(lock);
            sent.emplace_back(mobile, code);
        };
    });
    ASSERT_TRUE(dev);
    httplib::Client client("127.0.0.1", dev->port());
    auto send = [&](const std::string& route, const httplib::Params& form) {
        auto res = client.Post(dev->signedURL(route, kTime).substr(dev->baseURL().size()).c_str(), form);
        return res ? json::parse(res->body, nullptr, false) : json(nullptr);
    };
    const struct {
        const char* name;
        httplib::Params form;
        const char* answer;
    } refused[] = {
        {"another code", {{"mobile", "13900000001"}, {"code", "654321"}}, "验证码错误"},
        {"no code", {{"mobile", "13900000001"}, {"code", ""}}, "验证码错误"},
        // Answered as the code route answers it, not as a wrong code.
        {"not a phone number", {{"mobile", "139"}, {"code", "123456"}}, "请输入正确的手机号码"},
        {"letters in the number", {{"mobile", "1390000000a"}, {"code", "123456"}}, "请输入正确的手机号码"},
        {"a member's number", {{"mobile", "13800000001"}, {"code", "123456"}}, "验证码错误"},
    };
    for (const auto& c : refused) {
        const auto answer = send("Passport/User/loginByCode", c.form);
        EXPECT_EQ(answer["Status"], 400) << c.name;
        EXPECT_EQ(answer["Result"], c.answer) << c.name;
    }

    // Signed up without a code sent first, as a member without a nickname who keeps the code.
    auto first = send("Passport/User/loginByCode", {{"mobile", "13900000001"}, {"code", "123456"}});
    ASSERT_EQ(first["Status"], 200);
    EXPECT_FALSE(first["Result"].contains("UserNick"));
    EXPECT_EQ(first["Result"]["SkipAddBaby"], 0);
    EXPECT_EQ((*dev->memberForTesting("13900000001"))["Code"], "123456");
    auto again = send("Passport/User/loginByCode", {{"mobile", "13900000001"}, {"code", "123456"}});
    EXPECT_EQ(again["Result"]["UserId"], first["Result"]["UserId"]);

    // A new number is sent the sign-up code; a member a code of its own; both are reported.
    EXPECT_EQ(send("Passport/User/sendMobileCode", {{"mobile", "13900000002"}, {"type", "1"}})["Status"],
              200);
    EXPECT_EQ(send("Passport/User/sendMobileCode", {{"mobile", "13800000002"}, {"type", "1"}})["Status"],
              200);
    {
        std::lock_guard guard(lock);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], std::make_pair(std::string("13900000002"), std::string("123456")));
        EXPECT_EQ(sent[1].first, "13800000002");
        EXPECT_EQ(sent[1].second, dev->sentCodeForTesting("13800000002"));
    }
    // The request log still masks every code.
    EXPECT_EQ(dev->requestLog().find("123456"), std::string::npos);
}

TEST_F(FixtureServerTest, PictureUploadsAnswerTheAddressAndKeepItWhereTheirRouteSays) {
    const std::string token = server_->signInForTesting(1001);
    auto upload = [&](const std::string& route, httplib::MultipartFormDataItems items) {
        auto res = client_->Post(signedPath(route).c_str(), {{"Auth", token}}, items);
        return res ? json::parse(res->body, nullptr, false) : json(nullptr);
    };
    const httplib::MultipartFormDataItems picture = {
        {"avatar", std::string(500, '\xd8'), "avatar.jpg", "image/jpeg"}};

    auto avatar = upload("Center/User/uploadAvatar", picture);
    ASSERT_EQ(avatar["Status"], 200);
    EXPECT_EQ(avatar["Result"]["AvatarUrl"], avatar["Result"]["Url"]);
    EXPECT_EQ(get(signedPath("Center/User/getUserInfo"), token)["Result"]["AvatarUrl"],
              avatar["Result"]["Url"]);

    auto items = picture;
    items.push_back({"babyid", "501", "", ""});
    auto cover = upload("Center/Baby/uploadCover", items);
    ASSERT_EQ(cover["Status"], 200);
    EXPECT_EQ(cover["Result"]["CoverUrl"], cover["Result"]["Url"]);
    EXPECT_NE(cover["Result"]["Id"], avatar["Result"]["Id"]);
    EXPECT_EQ(get(signedPath("Center/Baby/getBabyinfo") + "&babyid=501", token)["Result"]["CoverUrl"],
              cover["Result"]["Url"]);

    // The record photo's answer names no column of its own.
    auto photo = upload("Center/Share/uploadPhoto", picture);
    ASSERT_EQ(photo["Status"], 200);
    EXPECT_EQ(photo["Result"].size(), 2u);

    const auto coverBefore = get(signedPath("Center/User/getUserInfo"), token)["Result"]["Cover"];
    auto empty = upload("Center/User/uploadCover", {{"babyid", "0", "", ""}});
    EXPECT_EQ(empty["Status"], 400);
    EXPECT_EQ(empty["Result"], "没有收到图片");
    EXPECT_EQ(get(signedPath("Center/User/getUserInfo"), token)["Result"]["Cover"], coverBefore);
}

TEST_F(FixtureServerTest, PostedRecordsPhotosLikesAndCommentsShowInTheFeedsAndSurviveARestart) {
    const std::string token = server_->signInForTesting(1001);
    // However many records the sample family holds, the post adds one.
    const auto sampleCount =
        get(signedPath("Center/Feed/getFamilyFeed") + "&limit=1&offset=0", token)["Result"]["FeedCount"];
    ASSERT_TRUE(sampleCount.is_number());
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
    // The picture's shooting time is the date text the photo preview shows as it stands.
    const auto& picture = feed["Result"]["Feed"][0]["Share"]["Pics"][0];
    EXPECT_EQ(picture["PhotoId"], photoId);
    EXPECT_TRUE(
        std::regex_match(picture.value("PhotoTime", std::string()), std::regex(R"(\d{4}-\d{2}-\d{2})")))
        << picture.dump();
    EXPECT_EQ(feed["Result"]["FeedCount"], sampleCount.get<int>() + 1);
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

// Each uploaded picture is answered at the pixel size its header gives, so a portrait photo keeps
// its shape after a reload, the first post and an edit alike; one the server cannot measure keeps
// 320 x 240.
TEST_F(FixtureServerTest, UploadedPicturesAreAnsweredAtTheirOwnPixelSize) {
    const std::string token = server_->signInForTesting(1001);
    const std::string portrait = large::oneColourJpeg(600, 800);
    ASSERT_FALSE(portrait.empty());
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x80\0\0\x01\xe0\x08\x02\0\0\0", 29);
    const struct {
        const char* what;
        std::string bytes;
        int width, height;
    } cases[] = {{"a portrait JPEG", portrait, 600, 800},
                 {"a PNG's header", png, 640, 480},
                 {"a JPEG cut before its frame", portrait.substr(0, 20), 320, 240},
                 {"no picture", std::string(2000, '\xd8'), 320, 240}};
    std::vector<std::string> ids;
    for (const auto& c : cases) {
        auto upload =
            client_->Post(signedPath("Center/Share/uploadPhoto").c_str(), {{"Auth", token}},
                          httplib::MultipartFormDataItems{{"image", c.bytes, "photo.jpg", "image/jpeg"}});
        ASSERT_TRUE(upload);
        ids.push_back(std::to_string(json::parse(upload->body)["Result"]["Id"].get<std::int64_t>()));
    }
    const auto added = post("Center/Share/addShare",
                            {{"content", "竖着拍的"},
                             {"babyid", "501"},
                             {"images", ids[0] + "," + ids[1] + "," + ids[2] + "," + ids[3]}},
                            token);
    ASSERT_EQ(added["Status"], 200);
    auto pictures = [&] {
        return get(signedPath("Center/Feed/getFamilyFeed") + "&limit=1&offset=0",
                   token)["Result"]["Feed"][0]["Share"]["Pics"];
    };
    const json pics = pictures();
    ASSERT_EQ(pics.size(), std::size(cases));
    for (std::size_t i = 0; i < pics.size(); ++i) {
        EXPECT_EQ(pics[i]["Width"], cases[i].width) << cases[i].what;
        EXPECT_EQ(pics[i]["Height"], cases[i].height) << cases[i].what;
        EXPECT_EQ(pics[i]["Size300Height"], 300 * cases[i].height / cases[i].width) << cases[i].what;
    }

    const std::string shareId = std::to_string(added["Result"]["ShareId"].get<std::int64_t>());
    ASSERT_EQ(post("Center/Share/editShare",
                   {{"shareid", shareId}, {"content", "竖着拍的"}, {"images", ids[0]}}, token)["Status"],
              200);
    const json edited = pictures();
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0]["Width"], 600);
    EXPECT_EQ(edited[0]["Height"], 800);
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

// What a client sends on one connection, as it sends it (no client library in between, which
// might escape the target), and everything the server answered until it closed.
std::string exchange(int port, const std::string& requests) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(sock, requests.data(), requests.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(requests.size())) {
        char chunk[4096];
        for (ssize_t n; (n = ::recv(sock, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, n);
    }
    ::close(sock);
    return answer;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(FixtureServerTest, AQueryMayHoldFurtherQuestionMarks) {
    // The about address as the app makes it, then another page on the same connection.
    const std::string answer =
        exchange(server_->port(),
                 "GET /help/about.html?ver=v1.2.3?ZIDIZUDEVO=1 HTTP/1.1\r\nHost: x\r\n\r\n"
                 "GET /help/safe.html?note=a?b?c&x=%3F HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(count(answer, "HTTP/1.1 200"), 2u) << answer;
    EXPECT_EQ(count(answer, "HTTP/1.1 400"), 0u);
    const auto requests = server_->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/help/about.html");
    EXPECT_EQ(requests[0].queryValue("ver"), "v1.2.3?ZIDIZUDEVO=1");
    EXPECT_EQ(requests[1].path, "/help/safe.html");
    EXPECT_EQ(requests[1].queryValue("note"), "a?b?c");
    EXPECT_EQ(requests[1].queryValue("x"), "?");
}

// Each write, seen from the members whose next answers it changes.
TEST_F(FixtureServerTest, WritesShowInTheNextAnswersOfEveryoneTheyConcern) {
    const std::string mother = server_->signInForTesting(1001), father = server_->signInForTesting(1002),
                      aunt = server_->signInForTesting(1005), grandma = server_->signInForTesting(1006);
    auto read = [&](const std::string& route, const std::string& query, const std::string& token) {
        auto body = get(signedPath(route) + query, token);
        EXPECT_EQ(body["Status"], 200) << route << " " << body.dump();
        return body["Result"];
    };
    auto ids = [](const json& feed) {
        std::vector<std::int64_t> out;
        for (const auto& e : feed["Feed"]) out.push_back(e["Share"]["ShareId"]);
        return out;
    };
    const auto sampleCount = read("Center/Feed/getFamilyFeed", "", mother)["FeedCount"];
    auto contains = [](const std::vector<std::int64_t>& list, std::int64_t id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };

    // A record: the feeds of the children it names and the family feed of every relative.
    auto posted = post("Center/Share/addShare", {{"content", "小树会叫爸爸了"}, {"babyid", "502"}}, father);
    ASSERT_EQ(posted["Status"], 200);
    const std::int64_t record = posted["Result"]["ShareId"];
    for (const auto* token : {&mother, &father, &aunt})
        EXPECT_EQ(ids(read("Center/Feed/getFamilyFeed", "", *token)).front(), record);
    EXPECT_EQ(ids(read("Center/Feed/getBabyFeed", "&babyid=502", mother)).front(), record);
    EXPECT_FALSE(contains(ids(read("Center/Feed/getBabyFeed", "&babyid=501", mother)), record));
    EXPECT_FALSE(contains(ids(read("Center/Feed/getFamilyFeed", "", grandma)), record))
        << "not a relative yet";
    // One kept off the family circle reaches only the child's page.
    auto quiet =
        post("Center/Share/addShare", {{"content", "悄悄话"}, {"babyid", "502"}, {"sync", "2"}}, father);
    const std::int64_t quietId = quiet["Result"]["ShareId"];
    EXPECT_FALSE(contains(ids(read("Center/Feed/getFamilyFeed", "", mother)), quietId));
    EXPECT_EQ(ids(read("Center/Feed/getBabyFeed", "&babyid=502", mother)).front(), quietId);

    // A like and a comment: the record's counts, the liker's mark, and the author's notice.
    auto shareOf = [&](std::int64_t id, const std::string& token) {
        return read("Center/Share/getShare", "&shareid=" + std::to_string(id), token);
    };
    EXPECT_EQ(post("Common/Favorite/add", {{"type", "1"}, {"itemid", std::to_string(record)}},
                   mother)["Result"]["Num"],
              1);
    post("Common/Comment/post", {{"type", "1"}, {"itemid", std::to_string(record)}, {"content", "好棒"}},
         mother);
    auto entry = shareOf(record, mother);
    EXPECT_EQ(entry["Share"]["LikeNum"], 1);
    EXPECT_EQ(entry["Share"]["isLike"], 1);
    EXPECT_EQ(entry["Like"][0]["UserId"], 1001);
    EXPECT_EQ(entry["Comment"][0]["Content"], "好棒");
    EXPECT_EQ(shareOf(record, father)["Share"]["isLike"], 0);
    EXPECT_EQ(read("Center/Feed/getFamilyFeed", "", father)["Notice"]["Count"], 2);
    post("Common/Favorite/remove", {{"type", "1"}, {"itemid", std::to_string(record)}}, mother);
    EXPECT_EQ(shareOf(record, mother)["Share"]["LikeNum"], 0);

    // A delete: only the author may, and then the record is gone everywhere.
    EXPECT_EQ(post("Center/Share/delShare", {{"shareid", std::to_string(record)}}, mother)["Status"], 400);
    EXPECT_EQ(post("Center/Share/delShare", {{"shareid", std::to_string(record)}}, father)["Status"], 200);
    EXPECT_FALSE(contains(ids(read("Center/Feed/getFamilyFeed", "", mother)), record));
    EXPECT_FALSE(contains(ids(read("Center/Feed/getBabyFeed", "&babyid=502", mother)), record));
    EXPECT_EQ(
        get(signedPath("Center/Share/getShare") + "&shareid=" + std::to_string(record), mother)["Status"],
        201);

    // An accepted invitation: the grandmother becomes the father's relative and sees the children.
    // Waiting: no "AcceptType" yet, so the accepting page offers the button.
    const json waiting = read("Family/Index/getInviteInfo", "&fuid=1002", grandma);
    EXPECT_EQ(waiting["IsFriend"], 0);
    EXPECT_FALSE(waiting.contains("AcceptType"));
    EXPECT_EQ(post("Family/Index/acceptInvite", {{"fuid", "1002"}, {"name", "奶奶"}, {"nick", "儿子"}},
                   grandma)["Status"],
              200);
    EXPECT_EQ(post("Family/Index/acceptInvite", {{"fuid", "1002"}}, grandma)["Status"], 400) << "taken once";
    const json family = read("Center/Baby/getMyFamily", "", father)["MyFriend"];
    EXPECT_TRUE(
        std::any_of(family.begin(), family.end(), [](const json& f) { return f["UserId"] == "1006"; }));
    json relatives = read("Home/Index/getFamilyList", "&babyid=501", mother)["List"];
    EXPECT_TRUE(std::any_of(relatives.begin(), relatives.end(), [](const json& r) {
        return r["UserId"] == 1006 && r["RelationName"] == "奶奶";
    }));
    EXPECT_FALSE(ids(read("Center/Feed/getFamilyFeed", "", grandma)).empty());

    // A new child, a remark name and a relation.
    auto child =
        post("Center/Baby/addBaby",
             {{"name", "小米"}, {"birthday", "2025-10-01"}, {"gender", "1"}, {"usertype", "1"}}, mother);
    ASSERT_EQ(child["Status"], 200);
    json mine = read("Center/Baby/getMyBabyList", "", mother)["MyBaby"];
    EXPECT_TRUE(std::any_of(mine.begin(), mine.end(),
                            [&](const json& c) { return c["BabyId"] == child["Result"]["BabyId"]; }));
    post("Center/Friend/setNickName", {{"fid", "1002"}, {"nick", "孩子他爸"}}, mother);
    post("Center/Friend/setRelation", {{"fid", "1005"}, {"relation", "8"}, {"rel_name", "姑姑"}}, mother);
    auto info = read("Center/Friend/friendInfo", "&fid=1002", mother);
    EXPECT_EQ(info["Info"]["NickName"], "孩子他爸");
    EXPECT_EQ(read("Center/Friend/friendInfo", "&fid=1005", mother)["Relation"]["RelationName"], "姑姑");
    relatives = read("Home/Index/getFamilyList", "&babyid=501", mother)["List"];
    EXPECT_TRUE(std::any_of(relatives.begin(), relatives.end(), [](const json& r) {
        return r["UserId"] == 1005 && r["RelationName"] == "姑姑";
    }));

    // Reset: the sample family again.
    server_->reset();
    EXPECT_EQ(read("Center/Feed/getFamilyFeed", "", mother)["FeedCount"], sampleCount);
    EXPECT_EQ(read("Center/Baby/getMyBabyList", "", mother)["MyBaby"].size(), 2u);
}

// An invitation from a member who signed up here, followed from both sides: the invitee's
// reminder and new-relative counts (each matching the people-you-may-know list), the inviter's
// contacts waiting ("Type" 3) until the answer, then the two as relatives. A number invited
// before it signs up is reminded once it has.
TEST_F(FixtureServerTest, AnInvitationReachesTheInviteeAndItsAnswerReachesBothSides) {
    auto dev = startAnother([](fixture::ServerSettings& s) { s.signUpCode = "123456"; });
    ASSERT_TRUE(dev);
    httplib::Client client("127.0.0.1", dev->port());
    auto call = [&](const std::string& route, const httplib::Params& form, const std::string& auth,
                    const std::string& query = {}) {
        const std::string path = dev->signedURL(route, kTime).substr(dev->baseURL().size()) + query;
        httplib::Headers h;
        if (!auth.empty()) h.emplace("Auth", auth);
        auto res = form.empty() ? client.Get(path.c_str(), h) : client.Post(path.c_str(), h, form);
        return res ? json::parse(res->body, nullptr, false) : json(nullptr);
    };
    // Counts come as numbers or as their decimal text.
    auto toInt = [](const json& v) -> std::int64_t {
        return v.is_string() ? std::stoll(v.get<std::string>()) : v.get<std::int64_t>();
    };
    auto read = [&](const std::string& route, const std::string& auth, const std::string& query = {}) {
        auto body = call(route, {}, auth, query);
        EXPECT_EQ(body["Status"], 200) << route << " " << body.dump();
        return body["Result"];
    };
    auto signUp = [&](const std::string& mobile) {
        return call("Passport/User/loginByCode", {{"mobile", mobile}, {"code", "123456"}}, "")["Result"];
    };
    // The new-relative count of every route that reports one, and the people-you-may-know list.
    struct Counts {
        std::int64_t hub, tabs, home, listed;
        std::vector<std::int64_t> people;
    };
    auto counts = [&](const std::string& auth) {
        Counts out{read("Center/Invite/inviteFriend", auth)["NewFriendNum"],
                   toInt(read("Home/Index/getAllNum", auth)["NewFriend"]["Num"]),
                   read("Home/Index/getBabys", auth)["Notice"]["NewFriend"]["Num"],
                   0,
                   {}};
        const json page = read("Center/Friend/friendRecommend", auth, "&limit=100&offset=0");
        out.listed = page["Total"];
        for (const auto& p : page["List"]) out.people.push_back(p["UserId"]);
        return out;
    };
    auto has = [](const std::vector<std::int64_t>& list, std::int64_t id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    auto reminderFrom = [&](const std::string& auth, std::int64_t inviter) {
        const json reminders = read("Center/Notice/getRemindList", auth, "&limit=100&offset=0");
        for (const auto& r : reminders["List"])
            if (r["TaskId"] == "5" && r.value("UserId", 0) == inviter) return r;
        return json(nullptr);
    };
    auto typeOf = [&](const std::string& auth, const std::string& mobile, const std::string& type) {
        const json r = call("Center/Invite/sendAddressList2",
                            {{"mobiles[]", mobile}, {"names[]", "某人"}, {"type", type}}, auth)["Result"];
        for (const char* part : {"Family", "User"})
            for (const auto& row : r[part])
                if (row["Mobile"] == mobile) return row["Type"].get<int>();
        return -1;
    };

    const json newcomer = signUp("13900000001");
    const std::string inviter = newcomer["Auth"];
    const std::int64_t inviterId = newcomer["UserId"];
    call("Center/User/modifyNickGender", {{"name", "小星的妈妈"}, {"gender", "0"}}, inviter);
    const std::string father = dev->signInForTesting(1002);
    const auto remindersBefore = toInt(read("Home/Index/getAllNum", father)["Remind"]["Num"]);
    EXPECT_EQ(typeOf(inviter, "13800000002", "1"), 1) << "a member not invited yet: 添加";
    EXPECT_EQ(
        call("Center/Invite/sendInviteByMobile",
             {{"mobile", "13800000002"}, {"uid", "1002"}, {"type", ""}, {"name", ""}, {"nick", "小雨爸爸"}},
             inviter)["Status"],
        200);
    EXPECT_EQ(call("Center/Invite/sendInviteByMobile", {{"mobile", "13800000002"}}, inviter)["Status"], 400);

    // Waiting: "等待验证" in the inviter's contacts, and for the invitee a reminder that opens the
    // accepting page, counted with the new relatives that his list shows.
    for (const char* type : {"1", "0"}) EXPECT_EQ(typeOf(inviter, "13800000002", type), 3) << type;
    EXPECT_EQ(typeOf(inviter, "+8613800000002", "1"), 3);
    EXPECT_EQ(read("Center/Invite/getMobileInfo", inviter, "&mobile=13800000002")["Type"], 3);
    EXPECT_EQ(toInt(read("Home/Index/getAllNum", father)["Remind"]["Num"]), remindersBefore + 1);
    const json reminder = reminderFrom(father, inviterId);
    ASSERT_TRUE(reminder.is_object());
    EXPECT_EQ(reminder["Title"], "小星的妈妈邀请你成为亲友");
    EXPECT_EQ(reminder["TaskName"], "接受邀请");
    EXPECT_EQ(reminder["IsNew"], 1);
    Counts waiting = counts(father);
    EXPECT_EQ(std::vector<std::int64_t>({waiting.hub, waiting.tabs, waiting.home}),
              std::vector<std::int64_t>(3, 1));
    EXPECT_EQ(waiting.listed, 1);
    EXPECT_TRUE(has(waiting.people, inviterId));
    const json invitation = read("Family/Index/getInviteInfo", father, "&fuid=" + std::to_string(inviterId));
    EXPECT_EQ(invitation["IsFriend"], 0);
    EXPECT_FALSE(invitation.contains("AcceptType"));

    // Accepted: relatives on both sides, the counts back to none, the contact "已添加".
    EXPECT_EQ(call("Family/Index/acceptInvite",
                   {{"fuid", std::to_string(inviterId)}, {"type", ""}, {"name", ""}, {"nick", "小星的妈妈"}},
                   father)["Status"],
              200);
    Counts answered = counts(father);
    EXPECT_EQ(std::vector<std::int64_t>({answered.hub, answered.tabs, answered.home, answered.listed}),
              std::vector<std::int64_t>(4, 0));
    EXPECT_EQ(typeOf(inviter, "13800000002", "1"), 4);
    EXPECT_EQ(read("Family/Index/getInviteInfo", father, "&fuid=" + std::to_string(inviterId))["AcceptType"],
              1);
    // The reminder stays, read as answered.
    const json answeredReminder = reminderFrom(father, inviterId);
    ASSERT_TRUE(answeredReminder.is_object());
    EXPECT_EQ(answeredReminder["TaskName"], "已接受邀请");
    const json friends = read("Center/Baby/getMyFamily", inviter, "&limit=10&offset=0")["MyFriend"];
    EXPECT_TRUE(std::any_of(friends.begin(), friends.end(),
                            [&](const json& f) { return toInt(f["UserId"]) == 1002; }));

    // A number invited before it signs up: its member is reminded on signing up, once.
    const std::string mother = dev->signInForTesting(1001);
    ASSERT_EQ(call("Center/Invite/sendInviteByMobile", {{"mobile", "13900000002"}, {"nick", "小陈"}},
                   mother)["Status"],
              200);
    const std::string late = signUp("13900000002")["Auth"];
    EXPECT_TRUE(reminderFrom(late, 1001).is_object());
    EXPECT_EQ(read("Center/Notice/getRemindList", late)["Total"], 1);
    Counts invited = counts(late);
    EXPECT_EQ(std::vector<std::int64_t>({invited.hub, invited.tabs, invited.home, invited.listed}),
              std::vector<std::int64_t>(4, 1));
    EXPECT_TRUE(has(invited.people, 1001));
    // The mother's own waiting invitation (from 1006) is counted and listed likewise.
    Counts sample = counts(mother);
    EXPECT_EQ(std::vector<std::int64_t>({sample.hub, sample.tabs, sample.home}),
              std::vector<std::int64_t>(3, 1));
    EXPECT_TRUE(has(sample.people, 1006));
}

TEST_F(FixtureServerTest, SampleDatesCountBackFromTheNowItIsGiven) {
    auto fixed = startAnother([](fixture::ServerSettings& s) { s.now = 1767225600; });  // 2026-01-01
    ASSERT_TRUE(fixed);
    httplib::Client client("127.0.0.1", fixed->port());
    const std::string token = fixed->signInForTesting(1001);
    auto fetch = [&](const std::string& route) {
        auto url = fixed->signedURL(route, kTime);
        auto res = client.Get(url.substr(fixed->baseURL().size()).c_str(), {{"Auth", token}});
        return res ? json::parse(res->body) : json();
    };
    auto feed = fetch("Center/Feed/getFamilyFeed");
    EXPECT_EQ(feed["Result"]["Feed"][0]["Share"]["CreateTime"], 1767225600 - 86400);
    auto children = fetch("Center/Baby/getMyBabyList")["Result"]["MyBaby"];
    EXPECT_EQ(children[0]["Birthday"], "2023-04-18");
    EXPECT_EQ(children[0]["AgeInfo"], "2岁8个月");
    EXPECT_EQ(children[1]["AgeInfo"], "10个月");
}

TEST_F(FixtureServerTest, RankingsRankEveryChildAndRefuseADateWithoutOne) {
    auto fixed = startAnother([](fixture::ServerSettings& s) { s.now = 1767225600; });  // 2026-01-01
    ASSERT_TRUE(fixed);
    httplib::Client client("127.0.0.1", fixed->port());
    auto fetch = [&](std::int64_t member, const std::string& route, const std::string& query) {
        auto url = fixed->signedURL(route, kTime) + query;
        auto res = client.Get(url.substr(fixed->baseURL().size()).c_str(),
                              {{"Auth", fixed->signInForTesting(member)}});
        return res ? json::parse(res->body) : json();
    };
    // The mother: her two children, the whole ranking in places, the leader with a cover.
    auto day = fetch(1001, "Center/Happiness/happinessList", "&type=1&limit=10&offset=0")["Result"];
    EXPECT_EQ(day["MyBaby"].size(), 2u);
    ASSERT_EQ(day["List"].size(), 6u);
    for (std::size_t i = 0; i < day["List"].size(); ++i) EXPECT_EQ(day["List"][i]["Rank"], i + 1);
    EXPECT_EQ(day["List"].back()["Percent"], "0%");
    EXPECT_EQ(day["List"].back()["HappinessNum"], 0);  // 豆豆 has gained nothing yet today
    EXPECT_FALSE(day["Info"]["CoverUrl"].get<std::string>().empty());
    // A member related to no child has no ranking.
    auto none = fetch(1007, "Center/Happiness/happinessList", "&type=1")["Result"];
    EXPECT_TRUE(none["MyBaby"].empty());
    EXPECT_TRUE(none["List"].empty());
    EXPECT_TRUE(none["Info"].is_null());
    // A past week is ranked; a future date or one before the family's records is refused with 202.
    auto week = fetch(1001, "Center/Happiness/historyHappinessList", "&type=2&date=2025-12-31");
    EXPECT_EQ(week["Status"], 200);
    EXPECT_EQ(week["Result"]["List"].size(), 6u);
    for (const char* date : {"2026-02-01", "2025-01-01"}) {
        auto refused =
            fetch(1001, "Center/Happiness/historyHappinessList", std::string("&type=2&date=") + date);
        EXPECT_EQ(refused["Status"], 202) << date;
        EXPECT_EQ(refused["Result"], "这一天还没有排行榜");
    }
    EXPECT_EQ(fetch(1001, "Center/Happiness/historyHappinessList", "&type=2&date=31/12/2025")["Status"], 400);
    // The mobile web site's help page.
    auto help = client.Get("/help/happiness.html");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->status, 200);
    EXPECT_NE(help->body.find("<title>成长值</title>"), std::string::npos);
}

TEST_F(FixtureServerTest, AdminPathsAnswerOnlyWhenEnabled) {
    EXPECT_EQ(client_->Get("/__admin/requests")->status, 404);
    auto admin = startAnother([](fixture::ServerSettings& s) { s.adminPaths = true; });
    ASSERT_TRUE(admin);
    httplib::Client client("127.0.0.1", admin->port());
    const std::string route = "Center/User/getUserInfo";
    ASSERT_EQ(
        client
            .Post("/__admin/fail", httplib::Params{{"route", route}, {"kind", "status"}, {"status", "503"}})
            ->status,
        200);
    EXPECT_EQ(client.Post("/__admin/fail", httplib::Params{{"route", route}, {"kind", "explode"}})->status,
              400);
    const std::string path = admin->signedURL(route, kTime).substr(admin->baseURL().size());
    const std::string token = admin->signInForTesting(1001);
    EXPECT_EQ(client.Get(path.c_str(), {{"Auth", token}})->status, 503);
    EXPECT_EQ(client.Get(path.c_str(), {{"Auth", token}})->status, 200);
    client.Post(admin->signedURL("Passport/User/login", kTime).substr(admin->baseURL().size()).c_str(),
                httplib::Params{{"mobile", "13800000001"}, {"pwd", "test-pass-1"}});
    const std::string log = client.Get("/__admin/requests")->body;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
    EXPECT_EQ(log.find(token), std::string::npos) << "tokens are masked";
    EXPECT_EQ(log.find("test-pass-1"), std::string::npos) << "passwords are masked";
    EXPECT_NE(json::parse(log.substr(0, log.find('\n')))["route"], nullptr);
}

TEST_F(FixtureServerTest, RefusesToStartWithoutFixtures) {
    fixture::ServerSettings s;
    s.fixturesDir = env().home() / "none";
    std::string error;
    EXPECT_FALSE(fixture::FixtureServer::start(s, &error));
    EXPECT_NE(error.find("fixtures"), std::string::npos);
}

}  // namespace

// A family's own measurement comes back to it: a height-and-weight record gets the server's text
// in every answer that shows it, and its figures are the child's until the record is deleted.
TEST_F(FixtureServerTest, AHeightAndWeightRecordIsItsChildsMeasurementInEveryAnswer) {
    const std::string mother = server_->signInForTesting(1001);
    auto read = [&](const std::string& route, const std::string& query) {
        auto body = get(signedPath(route) + query, mother);
        EXPECT_EQ(body["Status"], 200) << route << " " << body.dump();
        return body["Result"];
    };
    auto added =
        post("Center/Baby/addBaby",
             {{"name", "小米"}, {"birthday", "2025-06-01"}, {"gender", "1"}, {"usertype", "1"}}, mother);
    const std::string child = std::to_string(added["Result"]["BabyId"].get<std::int64_t>());
    auto rowOf = [&](const json& list) {
        for (const auto& row : list)
            if (std::to_string(row["BabyId"].get<std::int64_t>()) == child) return row;
        return json(nullptr);
    };
    // Every answer that carries the child's row, as the header, the home card and the form read it.
    auto rows = [&] {
        return std::vector<std::pair<const char*, json>>{
            {"getBabyFeed BabyInfo", read("Center/Feed/getBabyFeed", "&babyid=" + child)["BabyInfo"]},
            {"getBabys Babys", rowOf(read("Home/Index/getBabys", "")["Babys"])},
            {"getBabys Attention", rowOf(read("Home/Index/getBabys", "")["Attention"])},
            {"getBabyinfo", read("Center/Baby/getBabyinfo", "&babyid=" + child)},
            {"getMyBabyList", rowOf(read("Center/Baby/getMyBabyList", "")["MyBaby"])}};
    };
    for (const auto& [name, row] : rows()) {
        EXPECT_EQ(row["Height"], "") << name;
        EXPECT_EQ(row["Weight"], "") << name;
    }
    auto photo = post("Center/Share/addShare", {{"content", "小米笑了"}, {"babyid", child}}, mother);
    EXPECT_EQ(photo["Result"]["Height"], 0) << "no measurement yet: the header's prompt";
    EXPECT_EQ(photo["Result"]["Weight"], 0);

    // The app sends a height-and-weight record without a text, off the family circle.
    auto measured = post("Center/Share/addShare",
                         {{"content", ""},
                          {"type", "2"},
                          {"sync", "2"},
                          {"babyid", child},
                          {"height", "88.50"},
                          {"weight", "12.3"},
                          {"date", "2026-01-01"},
                          {"images", ""}},
                         mother);
    ASSERT_EQ(measured["Status"], 200);
    const std::int64_t record = measured["Result"]["ShareId"];
    EXPECT_EQ(measured["Result"]["Height"], 88.5);
    EXPECT_EQ(measured["Result"]["Weight"], 12.3);
    EXPECT_EQ(measured["Result"]["Title"], "身高88.5CM 体重12.3KG");
    for (const auto& [name, row] : rows()) {
        EXPECT_EQ(row["Height"], "88.5CM") << name;
        EXPECT_EQ(row["Weight"], "12.3KG") << name;
    }
    const json feed = read("Center/Feed/getBabyFeed", "&babyid=" + child)["Feed"];
    ASSERT_FALSE(feed.empty());
    EXPECT_EQ(feed[0]["Share"]["ShareId"], record);
    EXPECT_EQ(feed[0]["Share"]["Title"], "身高88.5CM 体重12.3KG");
    const json detail = read("Center/Share/getShare", "&shareid=" + std::to_string(record));
    EXPECT_EQ(detail["Share"]["Title"], "身高88.5CM 体重12.3KG");
    EXPECT_EQ(detail["Share"]["Content"], "身高88.5CM 体重12.3KG");
    // The next record's answer keeps the figures; a later measuring day replaces them, an earlier
    // one does not.
    EXPECT_EQ(
        post("Center/Share/addShare", {{"content", "又笑了"}, {"babyid", child}}, mother)["Result"]["Height"],
        88.5);
    post("Center/Share/addShare",
         {{"type", "2"},
          {"sync", "2"},
          {"babyid", child},
          {"height", "80"},
          {"weight", "11"},
          {"date", "2025-12-01"}},
         mother);
    EXPECT_EQ(read("Center/Baby/getBabyinfo", "&babyid=" + child)["Height"], "88.5CM");
    // Figures that are no measurement leave the child's as they were.
    post("Center/Share/addShare",
         {{"type", "2"},
          {"sync", "2"},
          {"babyid", child},
          {"height", "abc"},
          {"weight", "-1"},
          {"date", "2026-01-01"}},
         mother);
    EXPECT_EQ(read("Center/Baby/getBabyinfo", "&babyid=" + child)["Weight"], "12.3KG");

    // Deleted, the record takes its measurement with it.
    EXPECT_EQ(post("Center/Share/delShare", {{"shareid", std::to_string(record)}}, mother)["Status"], 200);
    EXPECT_EQ(read("Center/Baby/getBabyinfo", "&babyid=" + child)["Height"], "80CM");
}

// "LastFamilyGroup" is the member's last choice in a composer whose switch decides; "LastBabyId"
// follows the newest record of any kind.
TEST_F(FixtureServerTest, TheLastFamilyCircleChoiceComesFromRecordsWhoseSwitchDecided) {
    const std::string father = server_->signInForTesting(1002);
    const struct {
        const char* what;
        httplib::Params form;
        const char* lastFamilyGroup;
        const char* lastBaby;
    } steps[] = {
        {"a record with the switch off",
         {{"content", "a"}, {"babyid", "502"}, {"sync", "2"}, {"images", "1"}},
         "0",
         "502"},
        {"a record with the switch on", {{"content", "b"}, {"babyid", "501"}, {"sync", "1"}}, "1", "501"},
        {"a height-and-weight record",
         {{"type", "2"}, {"sync", "2"}, {"babyid", "502"}, {"height", "75"}, {"weight", "9.5"}},
         "1",
         "502"},
        {"ten pictures",
         {{"content", "c"}, {"babyid", "501"}, {"sync", "2"}, {"images", "1,2,3,1,2,3,1,2,3,1"}},
         "1",
         "501"},
        {"nine pictures with the switch off",
         {{"content", "d"}, {"babyid", "501"}, {"sync", "2"}, {"images", "1,2,3,1,2,3,1,2,3"}},
         "0",
         "501"},
        {"a family-timeline post about no child",
         {{"content", "e"}, {"babyid", ""}, {"sync", "1"}},
         "0",
         "501"},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(post("Center/Share/addShare", step.form, father)["Status"], 200) << step.what;
        const json info = get(signedPath("Center/User/getUserInfo"), father)["Result"];
        EXPECT_EQ(info["LastFamilyGroup"], step.lastFamilyGroup) << step.what;
        EXPECT_EQ(info["LastBabyId"], step.lastBaby) << step.what;
    }
}

// Pins: the home list puts the pinned children first, the latest pin first, own or relatives',
// as the app's list moves a child it pins to its top; special care ends a pin.
TEST_F(FixtureServerTest, PinnedChildrenLeadTheHomeListLatestPinFirst) {
    const std::string mother = server_->signInForTesting(1001);
    auto order = [&] {
        std::vector<std::pair<std::int64_t, std::int64_t>> out;  // id, IsTop
        const json answer = get(signedPath("Home/Index/getBabys"), mother);
        for (const auto& row : answer["Result"]["Babys"]) out.emplace_back(row["BabyId"], row["IsTop"]);
        return out;
    };
    using Order = std::vector<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(order(), (Order{{501, 0}, {502, 0}, {503, 0}}));
    const struct {
        const char* route;
        const char* child;
        Order expected;
    } steps[] = {
        {"Home/Index/setTop", "503", {{503, 1}, {501, 0}, {502, 0}}},   // a relative's child, pinned
        {"Home/Index/setTop", "502", {{502, 1}, {503, 1}, {501, 0}}},   // the latest pin first
        {"Home/Index/setTop", "502", {{503, 1}, {501, 0}, {502, 0}}},   // unpinned: back in its place
        {"Home/Index/setCare", "503", {{501, 0}, {502, 0}, {503, 0}}},  // special care ends the pin
    };
    for (const auto& step : steps) {
        ASSERT_EQ(post(step.route, {{"babyid", step.child}}, mother)["Status"], 200);
        EXPECT_EQ(order(), step.expected) << step.route << " " << step.child;
    }
    const json config = get(signedPath("Center/Baby/getBabyConfig") + "&babyid=503", mother)["Result"];
    EXPECT_EQ(config["Top"], "0");
    EXPECT_EQ(config["Care"], "1");
}

// The sample family files each record under the children it is about, and both children's pages
// hold more than one page of them.
TEST_F(FixtureServerTest, SampleRecordsSitUnderTheChildTheyAreAbout) {
    const std::string mother = server_->signInForTesting(1001);
    auto page = [&](const char* child) {
        return get(signedPath("Center/Feed/getBabyFeed") + "&babyid=" + child + "&limit=100",
                   mother)["Result"];
    };
    const json rain = page("501"), tree = page("502");
    EXPECT_GT(rain["FeedCount"], 10);
    EXPECT_GT(tree["FeedCount"], 10);
    EXPECT_EQ(tree["BabyInfo"]["ShareCount"], tree["FeedCount"]);
    for (const auto& [name, feed, other] :
         {std::tuple{"小雨", rain, std::string("小树")}, std::tuple{"小树", tree, std::string("小雨")}})
        for (const auto& entry : feed["Feed"]) {
            const std::string text = entry["Share"]["Title"];
            // A record about the other child alone is filed under that child.
            EXPECT_FALSE(text.find(other) != std::string::npos && text.find(name) == std::string::npos)
                << name << "'s page holds " << entry["Share"]["ShareId"] << " " << text;
        }
    auto holds = [](const json& feed, std::int64_t id) {
        return std::any_of(feed["Feed"].begin(), feed["Feed"].end(),
                           [&](const json& e) { return e["Share"]["ShareId"] == id; });
    };
    EXPECT_TRUE(holds(tree, 3003));
    EXPECT_TRUE(holds(tree, 3006));
    EXPECT_FALSE(holds(rain, 3003));
}

// A server marks what the member fetched of the notices and reminders as read: the next page of
// the same list says so, and every count that badges them (the tab counts, the home list's, the
// child's page strip, the family feed's tip) drops by what was fetched, also after a restart.
TEST_F(FixtureServerTest, FetchedNoticesAndRemindersStayReadInEveryCount) {
    const std::string mother = server_->signInForTesting(1001), father = server_->signInForTesting(1002);
    auto read = [&](const std::string& route, const std::string& query = {}) {
        auto body = get(signedPath(route) + query, mother);
        EXPECT_EQ(body["Status"], 200) << route << " " << body.dump();
        return body["Result"];
    };
    auto toInt = [](const json& v) -> std::int64_t {
        return v.is_string() ? std::stoll(v.get<std::string>()) : v.get<std::int64_t>();
    };
    auto childCount = [&](const json& baby, std::int64_t child) -> std::int64_t {
        for (const auto& e : baby["List"])
            if (toInt(e["BabyId"]) == child) return toInt(e["Num"]);
        return 0;
    };
    struct Counts {
        std::int64_t tabsFeed, tabsChild, tabsTotal, tabsRemind, homeChild, homeRemind, page, tip;
        bool operator==(const Counts&) const = default;
    };
    auto counts = [&] {
        const json all = read("Home/Index/getAllNum"), home = read("Home/Index/getBabys")["Notice"];
        return Counts{toInt(all["Feed"]["Num"]),
                      childCount(all["Baby"], 502),
                      toInt(all["Baby"]["Num"]),
                      toInt(all["Remind"]["Num"]),
                      childCount(home["Baby"], 502),
                      toInt(home["Remind"]["Num"]),
                      toInt(read("Center/Feed/getBabyFeed", "&babyid=502&limit=1")["Notice"]["Count"]),
                      toInt(read("Center/Feed/getFamilyFeed", "&limit=1")["Notice"]["Count"])};
    };
    // The father comments on two of her records about 小树, one kept off the family circle: with
    // the sample's one, four unread notices on his page, three of them on the family circle.
    for (const char* record : {"3003", "3003", "3006"})
        post("Common/Comment/post", {{"type", "1"}, {"itemid", record}, {"content", "坐得真稳"}}, father);
    EXPECT_EQ(counts(), (Counts{3, 4, 4, 10, 4, 10, 4, 3}));

    // 小树's notices, fetched from his page: the page marks them new once.
    const json page = read("Center/Notice/getNoticeList", "&type=2&babyid=502&limit=10&offset=0");
    std::int64_t marked = 0;
    for (const auto& n : page["List"]) marked += toInt(n["IsNew"]);
    EXPECT_EQ(marked, 4);
    const json again = read("Center/Notice/getNoticeList", "&type=2&babyid=502&limit=10&offset=0");
    for (const auto& n : again["List"]) EXPECT_EQ(toInt(n["IsNew"]), 0) << n.dump();
    EXPECT_EQ(counts(), (Counts{0, 0, 0, 10, 0, 10, 0, 0}));

    // Reminders: the five fetched are read, the five further down the list are not.
    const json reminders = read("Center/Notice/getRemindList", "&limit=5&offset=0");
    ASSERT_EQ(reminders["List"].size(), 5u);
    EXPECT_EQ(counts(), (Counts{0, 0, 0, 5, 0, 5, 0, 0}));
    std::vector<std::int64_t> marks;
    const json all = read("Center/Notice/getRemindList", "&limit=10&offset=0");
    for (const auto& r : all["List"]) marks.push_back(toInt(r["IsNew"]));
    EXPECT_EQ(marks, (std::vector<std::int64_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));

    // A new comment is unread again; the family circle's list reads it.
    post("Common/Comment/post", {{"type", "1"}, {"itemid", "3003"}, {"content", "再坐一个"}}, father);
    EXPECT_EQ(counts(), (Counts{1, 1, 1, 0, 1, 0, 1, 1}));
    read("Center/Notice/getNoticeList", "&type=3&limit=10&offset=0");
    const Counts after = counts();
    EXPECT_EQ(after, (Counts{0, 0, 0, 0, 0, 0, 0, 0}));

    // The server keeps it: a restart on the same state file answers the same.
    server_.reset();
    startServer();
    EXPECT_EQ(counts(), after);
}

// A record filed under two children shows, on each child's page, that child's age at the
// record's time; so does the record opened from that page.
TEST_F(FixtureServerTest, ARecordAboutTwoChildrenShowsTheAgeOfTheChildWhosePageItIs) {
    const std::string mother = server_->signInForTesting(1001);
    auto feed = [&](const char* child) {
        return get(signedPath("Center/Feed/getBabyFeed") + "&babyid=" + child + "&limit=100",
                   mother)["Result"];
    };
    auto ageOn = [](const json& page, std::int64_t record) {
        for (const auto& e : page["Feed"])
            if (e["Share"]["ShareId"] == record) return e["Share"]["BabyAge"].get<std::string>();
        return std::string("(not listed)");
    };
    // Posted now: each page's age is its child's age today, as the page's header gives it.
    auto posted =
        post("Center/Share/addShare", {{"content", "姐弟俩一起堆积木"}, {"babyid", "501,502"}}, mother);
    ASSERT_EQ(posted["Status"], 200);
    const std::int64_t record = posted["Result"]["ShareId"];
    const json rain = feed("501"), tree = feed("502");
    EXPECT_EQ(ageOn(rain, record), rain["BabyInfo"]["BabyAge"]);
    EXPECT_EQ(ageOn(tree, record), tree["BabyInfo"]["BabyAge"]);
    EXPECT_NE(ageOn(rain, record), ageOn(tree, record));
    // The sample's picnics (under both) differ by the children's age difference on every page.
    std::int64_t both = 0;
    for (const auto& e : tree["Feed"]) {
        const std::int64_t id = e["Share"]["ShareId"];
        if (e["Share"]["BabyIds"] != "501,502" || id == record) continue;
        ++both;
        EXPECT_NE(ageOn(tree, id), ageOn(rain, id)) << id;
    }
    EXPECT_GT(both, 0);
    const json detail =
        get(signedPath("Center/Share/getShare") + "&shareid=" + std::to_string(record) + "&babyid=502",
            mother)["Result"];
    EXPECT_EQ(detail["Share"]["BabyAge"], tree["BabyInfo"]["BabyAge"]);
}

// The discover tab's counts as a server answers them: the family circle's new records (others'
// records since the member last saw her feed) with the newest poster's avatar, the unread
// notices, and each module's latest message; the home list's counts say the same.
TEST_F(FixtureServerTest, TheDiscoverCountsNameTheNewRecordsPosterAndEachModulesMessage) {
    const std::string mother = server_->signInForTesting(1001), father = server_->signInForTesting(1002);
    auto read = [&](const std::string& route, const std::string& token, const std::string& query = {}) {
        auto body = get(signedPath(route) + query, token);
        EXPECT_EQ(body["Status"], 200) << route << " " << body.dump();
        return body["Result"];
    };
    auto feedNotice = [&](const std::string& token) {
        const json all = read("Home/Index/getAllNum", token)["Feed"];
        EXPECT_EQ(read("Home/Index/getBabys", token)["Notice"]["Feed"], all);
        return all;
    };
    const std::string fatherAvatar = read("Center/User/getUserInfo", father)["AvatarUrl"];
    ASSERT_FALSE(fatherAvatar.empty());

    // The sample: the father's kite is new to the mother; she has one unread notice.
    EXPECT_EQ(feedNotice(mother), (json{{"Num", "1"}, {"IsNew", "1"}, {"AvartarUrl", fatherAvatar}}));
    const json modules = read("Home/Index/getAllNum", mother)["Discover"]["List"];
    ASSERT_FALSE(modules.empty());
    for (const auto& m : modules) {
        if (m["IsNew"] == 1 && m["Id"] != 5) {
            EXPECT_FALSE(m["NewMsg"].get<std::string>().empty()) << m.dump();
        }
    }
    const json mods = read("Discover/Index/getModList", mother)["DisCover"];
    EXPECT_EQ(mods.size(), modules.size());

    // Her feed's first page seen: nothing new; a later page changes nothing.
    read("Center/Feed/getFamilyFeed", mother, "&limit=10&offset=0");
    EXPECT_EQ(feedNotice(mother), (json{{"Num", "1"}, {"IsNew", "0"}, {"AvartarUrl", ""}}));
    // Two records of the father: two new ones, his avatar; her own posts are never new to her.
    post("Center/Share/addShare", {{"content", "小树会挥手了"}, {"babyid", "502"}}, father);
    post("Center/Share/addShare", {{"content", "小雨画了一只猫"}, {"babyid", "501"}}, father);
    post("Center/Share/addShare", {{"content", "我的记录"}, {"babyid", "501"}}, mother);
    EXPECT_EQ(feedNotice(mother), (json{{"Num", "1"}, {"IsNew", "2"}, {"AvartarUrl", fatherAvatar}}));
    // One kept off the family circle is not the circle's news.
    read("Center/Feed/getFamilyFeed", mother, "&limit=10&offset=10");
    EXPECT_EQ(feedNotice(mother)["IsNew"], "2");
    read("Center/Feed/getFamilyFeed", mother, "&limit=10&offset=0");
    post("Center/Share/addShare", {{"content", "悄悄话"}, {"babyid", "502"}, {"sync", "2"}}, father);
    EXPECT_EQ(feedNotice(mother)["IsNew"], "0");
}
