// The pure rules of the member's pages: names, profile texts, reminder dispatch, notice
// drawing and the in-app web page's "Auth" and marker decisions.
#include <gtest/gtest.h>

#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"
#include "ViewControllers/User/ProfileRules.h"
#include "ViewControllers/User/RemindDispatch.h"
#include "ViewControllers/User/WebPageRules.h"

namespace {

// Feeds literal inputs to the pure rule functions and compares their results, with no screen,
// server or stored state involved. Most tests walk an array of cases and name the current row with
// SCOPED_TRACE, so a failure shows the input that caused it. The rules for names, profile texts,
// reminders and notices take plain values or a JSON row and return a text or a small struct. The
// web page tests share a fixture that holds one set of addresses and builds requests, and they
// follow a request from its first address to the decision to allow or replace it.
TEST(NameRules, CleaningKeepsEightCharactersWithoutEmoji) {
    // The accented row is nine code points but eight visible characters, so counting code points
    // would drop one letter too many. Its literal is split in two because the letters a to f right
    // after \x81 would be read as more hex digits. The family emoji is several code points held
    // together by joiners, and nothing of it may stay in front of the kept text.
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"小雨妈妈", "小雨妈妈"},
        {"一二三四五六七八九", "一二三四五六七八"},
        {"abcdefghijkl", "abcdefgh"},
        {"小😀雨", "小雨"},
        {"👨‍👩‍👧家人", "家人"},
        {"e\xCC\x81"
         "abcdefgh",
         "e\xCC\x81"
         "abcdefg"},           // a composed character counts once
        {"[嘻嘻]", "[嘻嘻]"},  // face names are plain text
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(profile::cleanedName(c.typed), c.kept);
    }
}

TEST(NameRules, RefusalsJudgeTheTextAsTyped) {
    struct Case {
        const char* text;
        bool child;
        // An empty optional means the name is accepted. A blank name gets a message that depends
        // on the child flag, while the one for a single character is the same for both. Three
        // spaces are long enough by count, so blankness has to be judged apart from length.
        std::optional<std::string> message;
    } cases[] = {
        {"", false, "请输入您的名字"},
        {"   ", false, "请输入您的名字"},
        {"   ", true, "请输入小孩的名字"},
        {"\n", true, "请输入小孩的名字"},
        {"雨", false, "最少两个字"},
        {"a", true, "最少两个字"},
        {"小雨", false, std::nullopt},
        {" ab", false, std::nullopt},
        {"一二三四五六七八九十", false, std::nullopt},  // a long name from the server goes as it is
    };
    for (const auto& c : cases) {
        // The quotes make blank inputs visible in the failure output.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(profile::nameRefusal(c.text, c.child), c.message);
    }
}

TEST(ProfileTexts, GenderCityAndArea) {
    struct GenderCase {
        json::Value info;
        // An empty optional is a different result from the "未设置" text: the number 7 gives no text
        // at all, while 2, a missing key, null, "x" and 1.5 give the placeholder. 1.5 must not be
        // cut down to 1 and shown as "男".
        std::optional<std::string> shown;
    } genders[] = {
        {{{"Gender", 1}}, "男"},           {{{"Gender", "1"}}, "男"},         {{{"Gender", 0}}, "女"},
        {{{"Gender", "0"}}, "女"},         {{{"Gender", 2}}, "未设置"},       {{{"Gender", 7}}, std::nullopt},
        {json::Value::object(), "未设置"}, {{{"Gender", nullptr}}, "未设置"}, {{{"Gender", "x"}}, "未设置"},
        {{{"Gender", 1.5}}, "未设置"},
    };
    for (const auto& c : genders) {
        SCOPED_TRACE(c.info.dump());
        EXPECT_EQ(profile::genderText(c.info), c.shown);
    }
    // A city that is present but empty stays empty; the placeholder is for a missing key or a
    // value that is not text.
    EXPECT_EQ(profile::cityText({{"CityName", ""}}), "");
    EXPECT_EQ(profile::cityText({{"CityName", "杭州"}}), "杭州");
    EXPECT_EQ(profile::cityText(json::Value::object()), "未设置");
    EXPECT_EQ(profile::cityText({{"CityName", 3}}), "未设置");
    // Two different names are joined with a space, and equal ones are shown once, so "北京" is not
    // repeated.
    EXPECT_EQ(profile::areaText("江苏", "苏州"), "江苏 苏州");
    EXPECT_EQ(profile::areaText("北京", "北京"), "北京");
}

TEST(ProfileTexts, SetUpFormsPrefillFromTheChildAndTheRole) {
    // The route's number is one above the gender used by the forms: "2" becomes "1", which
    // prefilledName turns into "乐乐的爸爸". Unreadable text falls back to "0".
    EXPECT_EQ(profile::genderFromRoute("2"), "1");
    EXPECT_EQ(profile::genderFromRoute("1"), "0");
    EXPECT_EQ(profile::genderFromRoute("x"), "0");
    EXPECT_EQ(profile::prefilledName("乐乐", "1"), "乐乐的爸爸");
    EXPECT_EQ(profile::prefilledName("乐乐", "0"), "乐乐的妈妈");
    // Without a usable child name the field stays empty, rather than starting with a bare "的爸爸".
    EXPECT_EQ(profile::prefilledName("   ", "1"), "");
    EXPECT_EQ(profile::prefilledName("", "0"), "");
}

TEST(ProfileTexts, AddressesAndCacheSize) {
    // The marker is added as it stands to the finished address, which already has a query, so the
    // expected text holds both question marks.
    EXPECT_EQ(profile::aboutAddress("https://m.example.test", "1.2.3") + profile::kAppMarker,
              "https://m.example.test/help/about.html?ver=v1.2.3?ZIDIZUDEVO=1");
    EXPECT_EQ(profile::dataSafetyAddress("https://m.example.test"), "https://m.example.test/help/safe.html");
    // Bytes are divided by 1048576 and rounded to two decimals. 1048575 therefore shows as 1.00M,
    // not 0.99M, and 1000000 / 1048576 = 0.9537 shows as 0.95M.
    EXPECT_EQ(profile::cacheSizeText(0), "0.00M");
    EXPECT_EQ(profile::cacheSizeText(1048575), "1.00M");
    EXPECT_EQ(profile::cacheSizeText(1000000), "0.95M");
    EXPECT_EQ(profile::cacheSizeText(3670016), "3.50M");
}

TEST(RemindDispatch, EachTaskOpensItsScreenOnlyWithWhatItNeeds) {
    struct Case {
        // Ids may arrive as numbers or as digit strings, and both forms must lead to the same
        // result. A BabyId becomes part of a route, so "12/../x", -3 and 1.5 open nothing. TaskId
        // is matched exactly, without trimming: " 1" is no task.
        json::Value row;
        // Task 9 needs both a date and a Url in range: "2" gives index 1 and 4 gives index 3,
        // while "0", "5" and "two" give None. Task 6 still opens without a UserId, but then
        // carries no fid.
        RemindTarget target;
        std::string detail;  // route, relation, fid or "index|date"
    } cases[] = {
        {{{"TaskId", "1"}}, RemindTarget::InvitationHub, "1|爸爸"},
        {{{"TaskId", "2"}}, RemindTarget::InvitationHub, "2|妈妈"},
        {{{"TaskId", "3"}, {"BabyId", 7}}, RemindTarget::RecordSend, ""},
        {{{"TaskId", "10"}, {"BabyId", 123}}, RemindTarget::BabyHome, "babyHome/123"},
        {{{"TaskId", "4"}, {"BabyId", "57"}}, RemindTarget::BabyHome, "babyHome/57"},
        {{{"TaskId", "7"}}, RemindTarget::None, ""},
        {{{"TaskId", "8"}, {"BabyId", "12/../x"}}, RemindTarget::None, ""},
        {{{"TaskId", "8"}, {"BabyId", -3}}, RemindTarget::None, ""},
        {{{"TaskId", "8"}, {"BabyId", 1.5}}, RemindTarget::None, ""},
        {{{"TaskId", "5"}, {"UserId", 1006}}, RemindTarget::AcceptInvitation, "1006"},
        {{{"TaskId", "6"}, {"UserId", "1005"}}, RemindTarget::FamilyInformation, "1005"},
        {{{"TaskId", "6"}}, RemindTarget::FamilyInformation, "(none)"},
        {{{"TaskId", "9"}, {"Url", "2"}, {"Date", "2025-12-24"}}, RemindTarget::DatedRanking, "1|2025-12-24"},
        {{{"TaskId", "9"}, {"Url", 4}, {"Date", "2025-12-24"}}, RemindTarget::DatedRanking, "3|2025-12-24"},
        {{{"TaskId", "9"}, {"Url", "5"}, {"Date", "2025-12-24"}}, RemindTarget::None, ""},
        {{{"TaskId", "9"}, {"Url", "0"}, {"Date", "2025-12-24"}}, RemindTarget::None, ""},
        {{{"TaskId", "9"}, {"Url", "2"}}, RemindTarget::None, ""},
        {{{"TaskId", "9"}, {"Url", "two"}, {"Date", "2025-12-24"}}, RemindTarget::None, ""},
        {{{"TaskId", "11"}}, RemindTarget::None, ""},
        {{{"TaskId", ""}}, RemindTarget::None, ""},
        {{{"TaskId", " 1"}}, RemindTarget::None, ""},
        {json::Value::object(), RemindTarget::None, ""},
        {{{"TaskId", 1}}, RemindTarget::InvitationHub, "1|爸爸"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.dump());
        const RemindAction action = remindActionForRow(c.row);
        // An ASSERT ends the whole test at the first wrong target, because the fields read below
        // have a meaning only for the expected one.
        ASSERT_EQ(action.target, c.target);
        // Each target fills different fields of the action, so the detail text is compared with
        // those that belong to it.
        switch (c.target) {
            case RemindTarget::InvitationHub:
                EXPECT_EQ(action.relationId + "|" + action.relationName, c.detail);
                break;
            case RemindTarget::BabyHome:
                EXPECT_EQ(action.route, c.detail);
                break;
            case RemindTarget::AcceptInvitation:
            case RemindTarget::FamilyInformation:
                EXPECT_EQ(action.fid.value_or("(none)"), c.detail);
                break;
            case RemindTarget::DatedRanking:
                EXPECT_EQ(std::to_string(action.rankingIndex) + "|" + action.date, c.detail);
                break;
            // For RecordSend and None the target alone is checked; the detail column is not
            // compared.
            default:
                break;
        }
    }
}

TEST(NoticeDrawing, LikesCommentsTextAndPictureRecords) {
    struct Case {
        json::Value row;
        // NoticeType 1 makes a like and ShareType 1 a text record, each as a number or as a
        // string. A missing type or the value 5 is drawn as a comment.
        bool like, textRecord;
        // A like drops its comment even when the row has one. The share column holds either the
        // record's text or its picture address, depending on textRecord.
        std::string comment, share;
    } cases[] = {
        {{{"NoticeType", 1}, {"Comment", "ignored"}, {"ShareType", 2}, {"ShareInfo", "http://x/p.jpg"}},
         true,
         false,
         "",
         "http://x/p.jpg"},
        {{{"NoticeType", 2}, {"Comment", "好[哈哈]"}, {"ShareType", 1}, {"ShareInfo", "第一次[嘻嘻]"}},
         false,
         true,
         "好[哈哈]",
         "第一次[嘻嘻]"},
        {{{"Comment", "没有类型"}, {"ShareInfo", "http://x/q.jpg"}},
         false,
         false,
         "没有类型",
         "http://x/q.jpg"},
        {{{"NoticeType", "1"}, {"ShareType", "1"}, {"ShareInfo", "文字"}}, true, true, "", "文字"},
        {{{"NoticeType", 5}, {"Comment", "别的"}}, false, false, "别的", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.dump());
        const NoticeDrawing d = noticeDrawing(c.row);
        EXPECT_EQ(d.like, c.like);
        EXPECT_EQ(d.textRecord, c.textRecord);
        EXPECT_EQ(d.comment, c.comment);
        // ShareInfo lands in one of two fields, and the one that matches the kind of record is
        // compared.
        EXPECT_EQ(c.textRecord ? d.shareText : d.pictureURL, c.share);
    }
    // A row without any keys must still give a drawing, with an empty time.
    EXPECT_EQ(noticeDrawing(json::Value::object()).time, "");
}

// GoogleTest builds a new fixture object for each test, so a change to the addresses in one test
// can't reach another.
class WebPageRules : public ::testing::Test {
protected:
    // The order matters: the base of the site's own pages, the domain that may receive the token,
    // the older address that needs the marker, and the version shown in the about address.
    webpage::Addresses addresses{"https://m.dalmeno.test", "dalmeno.test", "http://old.dalmeno.test",
                                 "1.2.3"};

    static net::Request request(const std::string& url, std::optional<std::string> auth = std::nullopt) {
        net::Request r;
        r.url = url;
        // Without a token no header is set at all, since the tests tell an absent "Auth" from a
        // present one.
        if (auth) r.headers.set("Auth", *auth);
        return r;
    }
};

TEST_F(WebPageRules, TheFirstAddress) {
    // A blank address, whitespace included, leads to the about page without the marker. The marker
    // is added for the older address, and a foreign one stays unchanged.
    EXPECT_EQ(webpage::initialAddress("", addresses), "https://m.dalmeno.test/help/about.html?ver=v1.2.3");
    EXPECT_EQ(webpage::initialAddress("  \n", addresses),
              "https://m.dalmeno.test/help/about.html?ver=v1.2.3");
    EXPECT_EQ(webpage::initialAddress("http://old.dalmeno.test/a?b=1", addresses),
              "http://old.dalmeno.test/a?b=1?ZIDIZUDEVO=1");
    EXPECT_EQ(webpage::initialAddress("https://other.test/", addresses), "https://other.test/");
    // The first request follows the same limits as later ones: the token goes along for https
    // within the domain, and no header is made when there is no token or the address is plain
    // http.
    EXPECT_EQ(webpage::firstRequest("https://www.dalmeno.test/x", "tok", addresses).headers.value("Auth"),
              "tok");
    EXPECT_FALSE(webpage::firstRequest("https://www.dalmeno.test/x", std::nullopt, addresses)
                     .headers.contains("Auth"));
    EXPECT_FALSE(
        webpage::firstRequest("http://www.dalmeno.test/x", "tok", addresses).headers.contains("Auth"));
}

TEST_F(WebPageRules, AuthGoesOnlyToHttpsMainFramesWithinTheDomain) {
    // The host alone decides, compared without regard to case. It must equal the domain or end
    // with a dot and the domain, so the domain's name in a path, in a query or at the front of a
    // longer host does not count.
    struct Case {
        const char* url;
        bool mainFrame;
        bool carries;
    } cases[] = {
        {"https://dalmeno.test/", true, true},
        {"https://a.b.dalmeno.test/p", true, true},
        {"https://DALMENO.test/p", true, true},
        {"https://dalmeno.test/", false, false},  // a frame of the page
        {"http://dalmeno.test/", true, false},    // plain http
        {"ftp://dalmeno.test/", true, false},
        {"https://baddalmeno.test/", true, false},  // not on a label boundary
        {"https://dalmeno.test.evil.test/", true, false},
        {"https://evil.test/?to=dalmeno.test", true, false},
        {"https://evil.test/dalmeno.test", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(webpage::carriesAuth(c.url, c.mainFrame, addresses), c.carries);
    }
}

TEST_F(WebPageRules, Decisions) {
    using webpage::decide;
    // The older address gains the marker once, as a plain request, and the asked one is refused.
    auto old = decide(request("http://old.dalmeno.test/p?q=1#f", "tok"), true, "tok", "UA", addresses);
    // A refusal that comes with a replacement means the replacement is to be loaded instead of the
    // asked request.
    EXPECT_FALSE(old.allow);
    ASSERT_TRUE(old.replacement);
    // The marker goes to the very end of the address, after the fragment too.
    EXPECT_EQ(old.replacement->url, "http://old.dalmeno.test/p?q=1#f?ZIDIZUDEVO=1");
    // The asked request carried "tok", but none of its headers are taken over.
    EXPECT_TRUE(old.replacement->headers.empty());
    // An address that already ends with the marker passes unchanged, otherwise each replacement
    // would be replaced again without end.
    auto marked = decide(request("http://old.dalmeno.test/p?ZIDIZUDEVO=1"), true, "tok", "UA", addresses);
    EXPECT_TRUE(marked.allow);
    EXPECT_FALSE(marked.replacement);
    // The marker counts only at the end: with "&x" behind it, the address is replaced once more.
    EXPECT_TRUE(
        decide(request("http://old.dalmeno.test/?ZIDIZUDEVO=1&x"), true, "tok", "UA", addresses).replacement);

    // Signed in: a link inside the site is loaded again with the token and the user agent.
    auto link = decide(request("https://www.dalmeno.test/help"), true, "tok", "UA", addresses);
    // Unlike the older address, this one is allowed and still has a replacement, so the two
    // results must be read separately.
    EXPECT_TRUE(link.allow);
    ASSERT_TRUE(link.replacement);
    EXPECT_EQ(link.replacement->headers.value("Auth"), "tok");
    EXPECT_EQ(link.replacement->headers.value("User-Agent"), "UA");
    // A request that already carries the current token is left alone, which stops the reload from
    // repeating. A different token is replaced.
    EXPECT_FALSE(
        decide(request("https://www.dalmeno.test/help", "tok"), true, "tok", "UA", addresses).replacement);
    EXPECT_TRUE(
        decide(request("https://www.dalmeno.test/help", "other"), true, "tok", "UA", addresses).replacement);

    // Signed out: no token goes, one that is there is taken off.
    EXPECT_FALSE(decide(request("https://dalmeno.test/"), true, std::nullopt, "UA", addresses).replacement);
    // With nobody signed in, a leftover token is reason enough for a replacement, while the same
    // address without one needs none.
    auto stale = decide(request("https://dalmeno.test/", "old"), true, std::nullopt, "UA", addresses);
    ASSERT_TRUE(stale.replacement);
    EXPECT_FALSE(stale.replacement->headers.contains("Auth"));

    // Never a token for plain http, another host, or a frame.
    EXPECT_FALSE(decide(request("http://www.dalmeno.test/"), true, "tok", "UA", addresses).replacement);
    // The token is taken off even though it equals the current one, because the plain http address
    // may not carry it.
    auto httpWithToken = decide(request("http://www.dalmeno.test/", "tok"), true, "tok", "UA", addresses);
    ASSERT_TRUE(httpWithToken.replacement);
    EXPECT_FALSE(httpWithToken.replacement->headers.contains("Auth"));
    EXPECT_FALSE(
        decide(request("https://evil.test/?dalmeno.test"), true, "tok", "UA", addresses).replacement);
    // A frame inside the domain is not loaded again, although the same address as a main frame
    // would be.
    EXPECT_FALSE(
        decide(request("https://www.dalmeno.test/frame"), false, "tok", "UA", addresses).replacement);
}

}  // namespace
