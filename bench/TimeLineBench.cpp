// The family timeline's two heavy steps over 200 real feed rows (text, tags, photos, likes,
// comments): laying the record rows out beside measuring their texts alone (fails above 1.5x),
// and rebuilding the list with 20 unsent records merged in beside making those entries from
// their JSON (fails above 1.5x).
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/Share.h"
#include "ViewControllers/TimeLine/TimeLineCellNode.h"
#include "ViewControllers/TimeLine/TimeLineMerge.h"
#include "ViewControllers/TimeLine/TimeLineTextBuilders.h"
#include "graphics/TextMeasurer.h"
#include "support/FeedRows.h"
#include "support/Ratio.h"
#include "support/Timing.h"

namespace {

using bench::Clock;
using bench::since;
using bench::timed;

// Four functions each do one step over the same 200 feed rows and return the time they took:
// laying out cells, measuring the texts alone, rebuilding the list with unsent records, and making
// entries from JSON. Each is reported by itself through timed, and then the pairs are compared
// through ratio. The clock is started by hand inside each function, so what stands before
// Clock::now() is preparation and what follows is the cost being compared.
const char* const kTexts[] = {
    "小雨今天自己穿好了鞋子。",
    "小树长出了第一颗牙，咬东西可用力了，全家都围着看。",
    "一家人去公园野餐，小雨追着鸽子跑了一下午，小树在草地上爬来爬去，外婆准备了饭团和水果，"
    "爸爸负责拍照，妈妈负责看着两个小家伙。回家的路上两个人都在车里睡着了。晚上小雨说明天还要去，"
    "我们答应她下个周末再去。这样的日子真想一直记下来，等他们长大了再一起翻看。",
};

// The row index picks the content through several remainders, so the mix of photos, likes,
// comments, text and tags repeats only every 60 rows. Row 5, for example, asks for 9 photos, 1
// like and no comments and takes the third text. Timestamps fall by an hour per row, newest first.
json::Value feedRow(int i) {
    const int photos[] = {0, 1, 2, 4, 5, 9};
    const json::Value pics = bench::feedPictures(photos[i % 6]);
    const json::Value likes = bench::feedLikes(i % 4);
    const json::Value comments = bench::feedComments(i % 5);
    json::Value share{{"ShareId", 5000 + i},
                      {"UserId", 1002},
                      {"UserNick", "小雨爸爸"},
                      {"Title", kTexts[i % 3]},
                      {"Time", "12-31 00:00"},
                      {"Timestamp", 1.7e9 - i * 3600},
                      {"Addr", i % 4 == 1 ? "西湖" : ""},
                      {"Pics", pics},
                      {"Tags", i % 3 == 1 ? json::Value::array({{{"TagId", 1}, {"TagName", "第一次"}}})
                                          : json::Value::array()},
                      {"FamilyGroup", 1}};
    return {{"Share", share}, {"Like", likes}, {"Comment", comments}};
}

// Built on first use and then shared, so the steps being compared work on identical JSON. rebuild
// also keeps a pointer to this vector, which the static lifetime makes valid.
const std::vector<json::Value>& rows() {
    static const std::vector<json::Value> r = bench::feedRows(200, feedRow);
    return r;
}

double layOutRows() {
    // Entries are made before the clock starts; the measured part is creating a cell, giving it
    // the feed and laying it out.
    const auto entries = timeline::entriesFromRows(rows());
    const auto start = Clock::now();
    for (const auto& e : entries) {
        auto cell = ui::make<TimeLineCellNode>();
        cell->setFeed(e);
        // The minimum and maximum widths are equal, which fixes the row at the screen's width,
        // while the height may grow from 0 without limit to fit the content.
        auto layout = cell->layoutThatFits({{screenWidth(), 0}, {screenWidth(), nodes::kInfinity}});
        benchmark::DoNotOptimize(layout);
    }
    return since(start);
}

// The same texts, built and measured at the widths the rows give them, without the rows.
double measureTexts() {
    const auto entries = timeline::entriesFromRows(rows());
    auto& measurer = gfx::TextMeasurer::shared();
    const gfx::Font f = gfx::Font::systemFont(15);
    const double width = screenWidth() - 78;
    const auto start = Clock::now();
    for (const auto& e : entries) {
        auto record = e->share();
        auto desc = timeline::descriptionText(record->title(), {});
        ToolUntil::emojiAttributedText(desc, f);
        benchmark::DoNotOptimize(measurer.measure(desc, f, {.width = width}));
        benchmark::DoNotOptimize(
            measurer.measure(gfx::AttributedString(record->userNick()), f, {.width = width}));
        benchmark::DoNotOptimize(
            measurer.measure(timeline::timeLineText(record->time(), false), f, {.width = width}));
        // Comments are measured one by one because their number varies by row; a row without
        // comments adds nothing here.
        for (std::size_t c = 0; c < e->comment().size(); ++c) {
            auto comment = e->comment().atAs<Comment>(c);
            auto text = timeline::commentText({comment->userId(), comment->userNick(), comment->replyUserId(),
                                               comment->replyUserNick(), comment->content()});
            ToolUntil::emojiAttributedText(text, gfx::Font::systemFont(14));
            benchmark::DoNotOptimize(measurer.measure(text, f, {.width = width - 67}));
        }
    }
    return since(start);
}

std::vector<std::shared_ptr<Feed>> unsent() {
    std::vector<std::shared_ptr<Feed>> v;
    for (int i = 0; i < 20; ++i) {
        auto f = std::make_shared<Feed>();
        auto s = std::make_shared<Share>();
        // Record i is stamped one second later than feed row 2 * i, so the unsent records are
        // spread among the first 39 rows instead of sharing a time with one. For i = 3 that is
        // 1.7e9 - 21,600 + 1, against row 6 at 1.7e9 - 21,600.
        s->setTimestamp(1.7e9 - i * 7200 + 1);
        s->setTitle(kTexts[i % 3]);
        s->setStatus(0);
        f->setShare(s);
        v.push_back(f);
    }
    return v;
}

double rebuild() {
    const auto local = unsent();
    // The previous list is prepared outside the timed part. The input refers to it by address, so
    // it has to stay alive until rebuildFeeds returns.
    const auto previous = timeline::entriesFromRows(rows());
    const auto start = Clock::now();
    timeline::RebuildInput input;
    input.items = &rows();
    input.unsent = local;
    input.previous = &previous;
    input.laterPage = true;
    auto feeds = timeline::rebuildFeeds(std::move(input));
    benchmark::DoNotOptimize(feeds);
    return since(start);
}

// The baseline for rebuild: the same rows turned into entries, with no earlier list and no unsent
// records.
double makeEntries() {
    const auto start = Clock::now();
    auto feeds = timeline::entriesFromRows(rows());
    benchmark::DoNotOptimize(feeds);
    return since(start);
}

void BM_LayOut200Rows(benchmark::State& s) {
    timed(s, layOutRows);
}
void BM_Measure200RowsTexts(benchmark::State& s) {
    timed(s, measureTexts);
}
void BM_Rebuild200RowsWith20Unsent(benchmark::State& s) {
    timed(s, rebuild);
}
void BM_Make200EntriesFromJson(benchmark::State& s) {
    timed(s, makeEntries);
}
// With UseManualTime the library reports the durations handed to it instead of its own clock,
// which keeps the preparation inside each function out of the result.
BENCHMARK(BM_LayOut200Rows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measure200RowsTexts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rebuild200RowsWith20Unsent)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Make200EntriesFromJson)->UseManualTime()->Unit(benchmark::kMillisecond);

// Takes the two steps as callables that return their own durations, so the comparison rests on the
// timed parts alone. At a limit of 1.5, 30 ms against 20 ms is right on the edge.
void ratio(benchmark::State& state, const std::function<double()>& ours, const std::function<double()>& plain,
           double limit, const char* what) {
    bench::checkRatio(state, ours, plain, 5, limit, what);
}

void BM_LayOutOverMeasureRatio(benchmark::State& s) {
    // The heavier step goes first and its baseline second. Both have the same type, so swapping
    // them would still compile but would turn the ratio upside down.
    ratio(s, layOutRows, measureTexts, 1.5, "laying out 200 rows beside measuring their texts");
}
void BM_RebuildOverMakeRatio(benchmark::State& s) {
    ratio(s, rebuild, makeEntries, 1.5, "rebuilding the feed beside making its entries");
}
// The iteration count is fixed, so the library doesn't repeat the whole comparison to fill its
// usual minimum time. Without manual timing, the time shown here covers the entire check,
// preparation included, and is not the ratio itself.
BENCHMARK(BM_LayOutOverMeasureRatio)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RebuildOverMakeRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
