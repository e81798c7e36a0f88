/*
 * Pins down how request parameters become text. A table runs JSON values through the encoder and
 * compares exact strings, requests of both methods then show where that text lands, and a last
 * pair of checks covers the inverse. Nothing here needs a server, and the tests share no state.
 */
#include <gtest/gtest.h>

#include "net/FormURLEncoding.h"

namespace {

struct Case {
    const char* name;
    json::Value parameters;
    std::string expected;
};

TEST(FormURLEncodingTest, EncodesKeysSortedListsInBracketsAndEscapesOnce) {
    // Order counts in these strings: keys are sorted, so limit precedes offset, while list
    // elements keep their own order, 3 before 1. A space becomes %20, and a literal + becomes %2B.
    const std::vector<Case> cases = {
        {"scalars", {{"offset", 0}, {"limit", 10}}, "limit=10&offset=0"},
        {"flags as digits", {{"on", true}, {"off", false}}, "off=0&on=1"},
        {"decimal", {{"h", 72.5}}, "h=72.5"},
        {"list", {{"ids", {3, 1}}}, "ids%5B%5D=3&ids%5B%5D=1"},
        {"nested", {{"a", {{"y", "2"}, {"x", "1"}}}}, "a%5Bx%5D=1&a%5By%5D=2"},
        {"null", {{"k", nullptr}}, "k="},
        {"reserved characters", {{"q", "a b&c=d+e#f"}}, "q=a%20b%26c%3Dd%2Be%23f"},
        {"already escaped text is escaped again, once", {{"p", "100%"}}, "p=100%25"},
        {"utf-8", {{"name", "小雨"}}, "name=%E5%B0%8F%E9%9B%A8"},
        {"query-safe characters stay", {{"path", "a/b?c-d._~"}}, "path=a/b?c-d._~"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(net::formURLEncode(c.parameters), c.expected) << c.name;
    }
}

TEST(FormURLEncodingTest, GetAppendsToExistingQueryPostFillsBody) {
    // The new item has to go in front of #frag; behind it, it would belong to the fragment, which
    // HTTP clients do not send.
    net::Request get;
    get.url = "http://127.0.0.1/v1/A/B/c?channel=x&time=1#frag";
    ASSERT_TRUE(net::encodeParameters(get, {{"limit", 10}}).ok());
    EXPECT_EQ(get.url, "http://127.0.0.1/v1/A/B/c?channel=x&time=1&limit=10#frag");
    EXPECT_TRUE(get.body.empty());

    net::Request bare;
    bare.url = "http://127.0.0.1/x";
    ASSERT_TRUE(net::encodeParameters(bare, {{"a", "1"}}).ok());
    EXPECT_EQ(bare.url, "http://127.0.0.1/x?a=1");

    net::Request post;
    post.method = "POST";
    post.url = "http://127.0.0.1/x?signed=1";
    ASSERT_TRUE(net::encodeParameters(post, {{"mobile", "138"}, {"pwd", "p w"}}).ok());
    EXPECT_EQ(post.url, "http://127.0.0.1/x?signed=1");
    EXPECT_EQ(post.body, "mobile=138&pwd=p%20w");
    EXPECT_EQ(post.headers.value("Content-Type").value_or(""), net::kFormURLEncodedContentType);

    // An empty object and null both succeed without leaving a bare ? behind. A non-empty array has
    // no keys to name its values, so it is an error.
    net::Request unchanged;
    unchanged.url = "http://127.0.0.1/x";
    ASSERT_TRUE(net::encodeParameters(unchanged, json::Value::object()).ok());
    ASSERT_TRUE(net::encodeParameters(unchanged, nullptr).ok());
    EXPECT_EQ(unchanged.url, "http://127.0.0.1/x");
    EXPECT_FALSE(net::encodeParameters(unchanged, json::Value::array({1, 2})).ok());
}

TEST(FormURLEncodingTest, UnescapeReversesEscapeAndKeepsMalformedEscapes) {
    const std::string text = "a b&c=d/é%+";
    EXPECT_EQ(net::percentUnescape(net::percentEscape(text)), text);
    // Neither %zz nor the cut-off %4 is a percent sign with two hex digits, so both pass through
    // as written.
    EXPECT_EQ(net::percentUnescape("%zz%4"), "%zz%4");
}

}  // namespace
