/*
 * Checks how request URLs are signed, from the rounding of the time up to the server's verdict.
 * The first two tests pin the text pieces that go into the MD5 hash; the fixture tests then build
 * whole URLs through a client's URL builder and compare them with the server's own result and with
 * a string put together by hand. The expected times hold only because the virtual clock starts at
 * kStart and moves by explicit advances.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/CustomURLBuilder.h"
#include "Reusable/RequestClient.h"
#include "foundation/Digest.h"
#include "net/FormURLEncoding.h"

namespace {

// The fixed start of the virtual clock: 2026-01-01 00:00:00 UTC.
constexpr std::int64_t kStart = 1767225600;

TEST(SigningTime, RoundsToNearestSecondWithHalvesToEven) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {kStart + 0.7, "1767225601"}, {kStart + 0.3, "1767225600"}, {kStart + 0.5, "1767225600"},
        {kStart + 1.5, "1767225602"}, {kStart + 0.0, "1767225600"}, {kStart + 0.999, "1767225601"},
    };
    for (const auto& c : cases) EXPECT_EQ(signingTimeText(c.seconds), c.text) << std::to_string(c.seconds);
}

// Seven arguments give eight pieces, because a literal "v" stands between the key and the version.
// Nothing separates the pieces, and the device id comes before the channel, unlike in the URL.
TEST(SigningInput, ConcatenatesTheEightPiecesInOrder) {
    EXPECT_EQ(signingInput("k", "1.2.3", "Center/Feed/getFamilyFeed", "10", "DEV", "default", "42"),
              "kv1.2.3Center/Feed/getFamilyFeed10DEVdefault42");
}

class URLSigningTest : public ServerAppTest {};

TEST_F(URLSigningTest, BuildsTheSignedURLTheServerComputes) {
    struct Case {
        double offset;
        std::int64_t expectedTime;
        const char* deviceId;
    } cases[] = {
        {0.3, kStart, ""},
        {0.7, kStart + 1, "3F2504E0-4F89-11D3-9A0C-0305E82C3301"},
        // A device id that a URL cannot hold as is: encoded in the URL, plain in the signature.
        {1.5, kStart + 2, "ab c+d/é&x=1"},
        {2.5, kStart + 2, "D"},
    };
    auto& builder = *baseClient().urlBuilder;
    // Case offsets count from the start of the test, but advance takes a step, so moved holds the
    // offset already reached: 0.3, 0.7, 1.5 and 2.5 become steps of 0.3, 0.4, 0.8 and 1.0. New
    // cases must keep the offsets ascending.
    double moved = 0;
    for (const auto& c : cases) {
        setDeviceId(c.deviceId);
        advance(c.offset - moved);
        moved = c.offset;
        const std::string url = builder.buildURL("Center/Feed/getFamilyFeed");
        EXPECT_EQ(url, server->signedURL("Center/Feed/getFamilyFeed", c.expectedTime, c.deviceId))
            << c.deviceId;
        const std::string time = std::to_string(c.expectedTime);
        const std::string hash = fnd::md5Hex(signingInput(
            settings.apiSignKey, "1.2.3", "Center/Feed/getFamilyFeed", "10", c.deviceId, "default", time));
        // Spelling out the layout pins the parameter order too. With an empty device id the URL
        // still ends in "&deviceid=".
        EXPECT_EQ(url, server->baseURL() +
                           "/v1.2.3/Center/Feed/getFamilyFeed?channel=default&appid=10&time=" + time +
                           "&hash=" + hash + "&deviceid=" + percentEncodeQueryValue(c.deviceId));
    }
}

TEST_F(URLSigningTest, ServerAcceptsTheSignatureAndRefusesOneWrongCharacter) {
    setDeviceId("DEVICE-7");
    Outcome good;
    API::Common::Init::start(json::Value{{"width", 375}, {"height", 667}})
        ->perform(good.onSuccess(), good.onFailure());
    ASSERT_TRUE(runUntil([&] { return good.count() == 1; }));
    ASSERT_EQ(good.successes.size(), 1u) << (good.failures.empty() ? "" : good.failures[0].error->message);

    auto requests = server->requestsFor("Common/Init/start");
    // Must stop the test on a mismatch, since requests[0] is read next.
    ASSERT_EQ(requests.size(), 1u);
    std::vector<std::string> names;
    for (const auto& [name, value] : requests[0].query) names.push_back(name);
    // The five signed items first, then the route's own parameters.
    EXPECT_EQ(names,
              (std::vector<std::string>{"channel", "appid", "time", "hash", "deviceid", "height", "width"}));
    EXPECT_EQ(requests[0].queryValue("deviceid"), "DEVICE-7");

    // The same request with one character of the device id changed after signing.
    class TamperingBuilder : public CustomURLBuilder {
    public:
        using CustomURLBuilder::CustomURLBuilder;
        std::string buildURL(const std::string& path) const override {
            std::string url = CustomURLBuilder::buildURL(path);
            // The device id ends the built URL, so DEVICE-7 becomes DEVICE-8 while the hash still
            // covers DEVICE-7.
            url.back() = url.back() == '7' ? '8' : '7';
            return url;
        }
    };
    auto request = API::Common::Init::start();
    // Replaces the builder of this one request.
    request->urlBuilder = std::make_shared<TamperingBuilder>(server->baseURL());
    Outcome bad;
    request->perform(bad.onSuccess(), bad.onFailure());
    ASSERT_TRUE(runUntil([&] { return bad.count() == 1; }));
    ASSERT_EQ(bad.failures.size(), 1u);
    ASSERT_TRUE(bad.failures[0].errorModel);
    EXPECT_EQ(bad.failures[0].errorModel->status, 403);
    EXPECT_EQ(bad.failures[0].errorModel->msg, "签名错误");
}

// Neither request is sent; the URLs can match because the clock stands still between the two
// builds, giving both the same time.
TEST_F(URLSigningTest, SignatureIgnoresMethodAndParameters) {
    setDeviceId("D1");
    auto get = API::Center::Share::getHotTags(json::Value{{"a", 1}});
    auto post = API::Center::Share::addTag(json::Value{{"tag", "x"}});
    // Same path through both methods: only the path goes into the signature.
    const std::string a = get->urlBuilder->buildURL("Center/Share/getHotTags");
    const std::string b = post->urlBuilder->buildURL("Center/Share/getHotTags");
    EXPECT_EQ(a, b);
}

}  // namespace
