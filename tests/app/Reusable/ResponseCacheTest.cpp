/*
 * Covers the response cache from its key to its files: which URL items the key ignores, which
 * answers are stored, when entries leave and what counts as a miss. The request tests go through
 * enableCache() on a real request, while the last two talk to the cache itself. Cache work
 * finishes asynchronously, so the tests call settleCache() before counting files, and callbacks
 * hop to the main queue before touching a test's variables.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/RequestClient.h"
#include "Reusable/ResponseCache.h"
#include "Reusable/String+Velmor.h"
#include "foundation/Digest.h"
#include "foundation/Paths.h"

namespace {

// Two requests that differ only in when they were sent must share a key, so the items that change
// with time are cut out. Repeats go too: from "a=1&TIME=5&Hash=FF&time=6" only "a=1" remains.
TEST(CacheKey, DropsTimeAndHashWhateverTheirCase) {
    struct Case {
        const char* url;
        const char* key;
    } cases[] = {
        {"http://h/v1/A/B/c?channel=default&appid=10&time=1767225600&hash=abc123&deviceid=D&limit=10",
         "http://h/v1/A/B/c?channel=default&appid=10&deviceid=D&limit=10"},
        {"http://h/x?a=1&TIME=5&Hash=FF&time=6", "http://h/x?a=1"},
        // The match stops at the first character that is neither a letter nor a digit.
        {"http://h/x?a=1&time=12-34&b=2", "http://h/x?a=1-34&b=2"},
        // Only "&time=": a first item or a longer name is kept.
        {"http://h/x?time=1&timestamp=2", "http://h/x?time=1&timestamp=2"},
    };
    for (const auto& c : cases) EXPECT_EQ(responseCacheKey(c.url), c.key) << c.url;
}

class ResponseCacheTest : public ServerAppTest {
protected:
    std::filesystem::path folder() const { return fnd::Paths::caches() / "com.Tamzuko.Velmor" / "url"; }
    // A folder that does not exist yet sets ec and counts as zero files instead of throwing, so
    // this can be called before anything was stored.
    std::size_t storedFiles() const {
        std::error_code ec;
        std::size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(folder(), ec);
             !ec && it != std::filesystem::directory_iterator(); ++it)
            ++n;
        return n;
    }
    // Waits for every store and removal asked so far.
    void settleCache() {
        // A lookup is used as a marker: its answer comes after the work asked for earlier. The
        // flag is set on the main queue, the one runUntil() serves, so no other thread writes it.
        bool done = false;
        ResponseCache::sharedCache().objectForKey("",
                                                  [&](const std::string&, const std::optional<std::string>&) {
                                                      dispatch::main().async([&] { done = true; });
                                                  });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    // Each call makes a new request with the same parameters, so all pages built here share one
    // cache key.
    std::shared_ptr<APIRequest> feedPage() {
        return API::Center::Feed::getFamilyFeed(json::Value{{"limit", 10}, {"offset", 0}});
    }
};

TEST_F(ResponseCacheTest, CachedListPageArrivesTwiceMarkedOnce) {
    signIn();
    Outcome first;
    feedPage()->enableCache()->perform(first.onSuccess(), first.onFailure());
    // With nothing stored yet there is a single answer, the server's.
    ASSERT_TRUE(runUntil([&] { return first.count() == 1; }));
    ASSERT_EQ(first.successes.size(), 1u);
    settleCache();
    EXPECT_EQ(storedFiles(), 1u);

    advance(3.0);  // another second: another time and hash, the same key
    Outcome second;
    feedPage()->enableCache()->perform(second.onSuccess(), second.onFailure());
    // A hit does not spare the network request: the closure runs once for the stored page and once
    // for the server's answer, hence a count of 2 here and two requests at the server in total.
    ASSERT_TRUE(runUntil([&] { return second.count() == 2; }));
    ASSERT_EQ(second.successes.size(), 2u);
    int cached = 0;
    for (const auto& s : second.successes) {
        // The "cache" mark is how a caller tells the stored page from the fresh one. The loop
        // accepts either order.
        if (s.result.contains("cache")) {
            ++cached;
            EXPECT_EQ(s.result["cache"], 1);
        }
        EXPECT_TRUE(s.result.contains("Feed"));
    }
    EXPECT_EQ(cached, 1);
    EXPECT_EQ(server->requestsFor("Center/Feed/getFamilyFeed").size(), 2u);

    // A later network failure still reaches the failure closure after the cached success.
    server->scriptFailure("Center/Feed/getFamilyFeed", {fixture::FailureKind::CloseMidAnswer, 0, 0, 1});
    Outcome third;
    feedPage()->enableCache()->perform(third.onSuccess(), third.onFailure());
    ASSERT_TRUE(runUntil([&] { return third.count() == 2; }));
    EXPECT_EQ(third.successes.size(), 1u);
    EXPECT_EQ(third.failures.size(), 1u);
}

TEST_F(ResponseCacheTest, OnlyMarkedGETAnswersWithStatus200AreStored) {
    signIn();
    // Not marked: nothing stored.
    Outcome plain;
    feedPage()->perform(plain.onSuccess(), plain.onFailure());
    // Marked POST: neither read nor stored.
    Outcome post;
    API::Passport::User::sendMobileCode(json::Value{{"mobile", "13800000001"}, {"type", 1}})
        ->enableCache()
        ->perform(post.onSuccess(), post.onFailure());
    ASSERT_TRUE(runUntil([&] { return plain.count() == 1 && post.count() == 1; }));
    EXPECT_EQ(post.successes.size(), 1u);
    settleCache();
    EXPECT_EQ(storedFiles(), 0u);

    // A stored page survives a later 551 answer for the same key.
    Outcome stored;
    feedPage()->enableCache()->perform(stored.onSuccess(), stored.onFailure());
    ASSERT_TRUE(runUntil([&] { return stored.count() == 1; }));
    settleCache();
    ASSERT_EQ(storedFiles(), 1u);
    // The new token does not change the key, since the page stored under the first sign-in is
    // still found below.
    signInWithStaleToken();
    Outcome refused;
    feedPage()->enableCache()->perform(refused.onSuccess(), refused.onFailure());
    // Two outcomes again: the stored page as a success, then the 551 as a failure.
    ASSERT_TRUE(runUntil([&] { return refused.count() == 2; }));
    EXPECT_EQ(refused.successes.size(), 1u);  // the cached page
    EXPECT_EQ(refused.failures.size(), 1u);
    // That 551 signed out, and sign-out empties the cache.
    settleCache();
    EXPECT_EQ(storedFiles(), 0u);
}

TEST_F(ResponseCacheTest, EntriesAgeOutAfterSevenDays) {
    auto& cache = ResponseCache::sharedCache();
    // 604800 seconds is 7 * 24 * 3600, seven days.
    EXPECT_EQ(cache.ageLimit(), 604800.0);
    cache.setObject("{\"Status\":200}", "k");
    std::optional<std::string> found;
    bool looked = false;
    auto lookup = [&] {
        looked = false;
        // The value is captured by copy because the reference handed to the callback need not live
        // until the main queue runs the inner closure.
        cache.objectForKey("k", [&](const std::string&, const std::optional<std::string>& v) {
            dispatch::main().async([&, v] { found = v, looked = true; });
        });
        ASSERT_TRUE(runUntil([&] { return looked; }));
    };
    lookup();
    EXPECT_EQ(found, "{\"Status\":200}");
    // One second beyond the limit, so the entry is too old whichever way the exact boundary is
    // treated.
    advance(604800.0 + 1.0);
    bool trimmed = false;
    cache.trimToAgeLimit([&] { dispatch::main().async([&] { trimmed = true; }); });
    ASSERT_TRUE(runUntil([&] { return trimmed; }));
    lookup();
    EXPECT_FALSE(found.has_value());
    EXPECT_EQ(storedFiles(), 0u);

    // An empty path yields an error result rather than a cache.
    auto refused = ResponseCache::create({});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "ResponseCache must be created with a path");
}

// A FIFO or link in an entry's place is a miss: neither the trim at creation nor a lookup waits
// on it or reads through it.
TEST_F(ResponseCacheTest, AnEntryThatIsNoRegularFileIsAMiss) {
    const auto folder = fnd::Paths::caches() / "hostile-cache";
    // The folder and its odd entries must exist before create(), because creation already trims
    // and has to get past them.
    std::filesystem::create_directories(folder);
    const auto elsewhere = fnd::Paths::caches() / "elsewhere";
    std::ofstream(elsewhere) << "9999999999\n{\"Status\":200}";
    // An entry's file is named by the MD5 hex of its key, so the lookup of "fifo" lands on this
    // pipe. Opening a pipe for reading normally blocks until a writer appears, and none ever does
    // here.
    ASSERT_EQ(::mkfifo((folder / fnd::md5Hex("fifo")).c_str(), 0600), 0);
    // The link's target holds text, so a lookup that followed the link would have something to
    // return.
    std::filesystem::create_symlink(elsewhere, folder / fnd::md5Hex("link"));
    auto cache = ResponseCache::create(folder);
    ASSERT_TRUE(cache.ok());
    for (const char* key : {"fifo", "link"}) {
        SCOPED_TRACE(key);
        bool looked = false;
        std::optional<std::string> found;
        (*cache)->objectForKey(key, [&](const std::string&, const std::optional<std::string>& v) {
            dispatch::main().async([&, v] { found = v, looked = true; });
        });
        ASSERT_TRUE(runUntil([&] { return looked; }));
        EXPECT_FALSE(found.has_value());
    }
}

}  // namespace
