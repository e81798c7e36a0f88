// One family-feed page (10 records with likes and comments, about 30 KB) through the
// request layer: built by its route builder, signed, sent to the loopback fixture
// server, checked, parsed off the main thread and delivered on the main loop; beside
// a bare libcurl GET of the same signed URL plus a JSON parse of the answer, in the
// same run. The ratio bench fails above 1.3x.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include "FixtureServer.h"
#include "Reusable/API.h"
#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "json/Json.h"
#include "net/Session.h"
#include "support/SignedInLoopback.h"
#include "support/Skip.h"
#include "support/Timing.h"

namespace {

// Has to stay a multiple of 4: the ratio bench runs four rounds of kRequests / 4 and then checks
// the rows against the full kRequests. With 402, each side would fetch only 400 pages and the
// check would fail.
constexpr int kRequests = 400;
const char* kRoute = "Center/Feed/getFamilyFeed";

json::Value feedPage() {
    json::Value feed = json::Value::array();
    // The ten records match the limit=10 of the requests and the factor 10 in the ratio bench's
    // row check; change them together.
    for (int r = 0; r < 10; ++r) {
        json::Value likes = json::Value::array(), comments = json::Value::array();
        for (int i = 0; i < 8; ++i) {
            likes.push_back({{"UserId", 1000 + i},
                             {"UserNick", "亲友" + std::to_string(i)},
                             {"Avatar", "{{base}}/photos/1.jpg"}});
        }
        for (int i = 0; i < 8; ++i) {
            comments.push_back({{"CommentId", r * 100 + i},
                                {"UserId", 1000 + i},
                                {"UserNick", "亲友" + std::to_string(i)},
                                {"Content", "宝宝今天真棒，又学会了一个新本领，全家人都为你骄傲！"},
                                {"ReplyId", 0},
                                {"CreateTime", 1767139200 + i}});
        }
        // LikeNum and CommentNum repeat the lengths of the two arrays above, and each record is an
        // hour older than the one before it.
        feed.push_back(
            {{"Share",
              {{"ShareId", 5000 + r},
               {"UserId", 1001},
               {"UserNick", "小雨妈妈"},
               {"Content", "小雨今天第一次自己走到了公园门口，还和小朋友一起玩了滑梯，开心得不得了。"},
               {"BabyIds", "501"},
               {"Pics",
                {{{"Id", 1}, {"Url", "{{base}}/photos/1.jpg"}, {"Width", 320}, {"Height", 240}},
                 {{"Id", 2}, {"Url", "{{base}}/photos/2.jpg"}, {"Width", 320}, {"Height", 240}}}},
               {"CreateTime", 1767139200 - r * 3600},
               {"LikeNum", 8},
               {"CommentNum", 8},
               {"Likes", likes},
               {"Comments", comments},
               {"Tags", "1,2"}}}});
    }
    return {{"Status", 200}, {"Result", {{"Feed", feed}}}};
}

// The signed-in loopback over the sample fixtures plus the benchmark's page of the family feed.
struct World {
    // Declared first, because the two references below bind to its members while World is being
    // built.
    bench::SignedInLoopback loopback{"velmor-bench"};
    std::unique_ptr<fixture::FixtureServer>& server = loopback.server;
    const std::string& token = loopback.token;
    std::size_t answerBytes = 0;
    std::string error;

    World() {
        const auto fixtures = loopback.home / "fixtures";
        // Leftovers from an earlier run have to go first: a recursive copy without an overwrite
        // option fails on a file that already exists.
        std::filesystem::remove_all(fixtures);
        std::filesystem::copy(VELMOR_FIXTURES_DIR, fixtures, std::filesystem::copy_options::recursive);
        (void)fnd::writeFileAtomically(fixtures / kRoute / "bench.json", json::dump(feedPage()));
        error = loopback.start(fixtures);
        // The name is that of bench.json without its extension. The server is used only after a
        // start that reported no error; otherwise the message stays in `error` for ready() to
        // report.
        if (error.empty()) server->selectAnswer(kRoute, "bench");
    }
};

World& world() {
    // The first call, made by ready() before any timing, copies the fixtures and starts the
    // server; the benchmarks then share it.
    static World w;
    return w;
}

// Sends the first page through the request layer and runs the main loop until it is delivered.
double requestLayer(int n, std::size_t& rows) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        bool done = false;
        // Success and failure both set `done`, so a failed request ends the wait too; it adds no
        // rows, which the ratio bench notices afterwards.
        API::Center::Feed::getFamilyFeed(json::Value{{"limit", 10}, {"offset", 0}})
            ->perform(
                [&](const ApiResult& page) {
                    rows += json::getArray(page.result, "Feed").size();
                    done = true;
                },
                [&](const APIError&) { done = true; });
        // Pages go one at a time. The callbacks hold references to this round's `done`, so the
        // round must not end before one of them has run.
        bench::runMainLoopUntil([&] { return done; });
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    // libcurl may hand over one answer in several pieces, so each is appended; returning fewer
    // bytes than it gave would abort the transfer.
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

double bareCurl(int n, std::size_t& rows) {
    // One handle serves all n requests, so libcurl can keep the connection open between them.
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("Auth: " + world().token).c_str());
    headers = curl_slist_append(headers, "Accept: application/json");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        const auto now = static_cast<std::int64_t>(fnd::Clock::current().unixNow());
        const std::string url = world().server->signedURL(kRoute, now) + "&limit=10&offset=0";
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        // collect only appends, so without this each answer would follow the previous ones and no
        // longer parse.
        body.clear();
        curl_easy_perform(easy);
        auto parsed = json::parse(body);
        if (parsed.ok()) rows += json::getArray(json::getObject(parsed.value(), "Result"), "Feed").size();
        world().answerBytes = body.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The handle only points to this list, so it is freed after the last transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return seconds;
}

bool ready(benchmark::State& state) {
    return bench::setUpSucceeded(state, world().error);
}

// Iterations of kRequests pages each, timed by `pages(count, rows)`.
template <typename Pages>
void timePages(benchmark::State& state, const Pages& pages) {
    if (!ready(state)) return;
    std::size_t rows = 0;
    for (auto _ : state) state.SetIterationTime(pages(kRequests, rows));
    state.SetItemsProcessed(state.iterations() * kRequests);
    // `rows` adds up over all iterations: 3 iterations of 400 pages with 10 records each give
    // 12000 / 1200 = 10, and a lower value means pages were lost.
    state.counters["rows_per_page"] = static_cast<double>(rows) / (state.iterations() * kRequests);
}

void BM_FeedPageThroughRequestLayer(benchmark::State& state) {
    timePages(state, requestLayer);
}
BENCHMARK(BM_FeedPageThroughRequestLayer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FeedPageThroughBareCurl(benchmark::State& state) {
    timePages(state, bareCurl);
    state.counters["answer_bytes"] = static_cast<double>(world().answerBytes);
}
BENCHMARK(BM_FeedPageThroughBareCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Both in one measurement, alternating, so machine noise hits them alike.
void BM_RequestLayerOverBareCurlRatio(benchmark::State& state) {
    if (!ready(state)) return;
    double ours = 0, bare = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        for (int round = 0; round < 4; ++round) {
            bare += bareCurl(kRequests / 4, rows);
            ours += requestLayer(kRequests / 4, rows);
        }
    }
    const double ratio = ours / bare;
    state.counters["ratio"] = ratio;
    // Two sides, 10 records a page: three iterations must give 3 * 400 * 2 * 10 = 24000 rows. This
    // is tested before the ratio, since a time that includes missing pages says nothing about
    // speed.
    if (rows != static_cast<std::size_t>(state.iterations()) * kRequests * 2 * 10) {
        state.SkipWithError("a page did not arrive with its 10 records");
    } else if (ratio > 1.3) {
        bench::skipWithMessage(state, "the request layer took " + std::to_string(ratio) +
                                          "x the time of a bare GET and parse (limit 1.3x)");
    }
}
BENCHMARK(BM_RequestLayerOverBareCurlRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

// The HTTP client alone (same signed URL, headers and parse, answer handed to the main
// loop): shows how much of the difference to a bare GET belongs to the transport.
double httpClientOnly(int n) {
    // Made on the first call, before the clock starts, and kept for later calls, so its
    // connections can be reused across iterations.
    static auto session = [] {
        auto c = net::SessionConfiguration::defaultConfiguration();
        c.maximumConnectionsPerHost = 5;
        return net::Session::create(c);
    }();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        bool done = false;
        net::Request request;
        const auto now = static_cast<std::int64_t>(fnd::Clock::current().unixNow());
        request.url = world().server->signedURL(kRoute, now) + "&limit=10&offset=0";
        request.headers.set("Auth", world().token);
        request.headers.set("Accept", "application/json");
        // The parsed value is dropped; parsing is there for its cost alone. `done` is set through
        // the main queue, so the time includes the hop back to the main loop that waits for it.
        auto task = session->dataTask(request, [&](const net::TaskResult& result) {
            auto parsed = json::parse(result.data);
            (void)parsed;
            dispatch::main().async([&] { done = true; });
        });
        task->resume();
        bench::runMainLoopUntil([&] { return done; });
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FeedPageThroughHTTPClientOnly(benchmark::State& state) {
    if (!ready(state)) return;
    // httpClientOnly counts no rows, so this does not go through timePages and reports no
    // rows_per_page.
    for (auto _ : state) state.SetIterationTime(httpClientOnly(kRequests));
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_FeedPageThroughHTTPClientOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
