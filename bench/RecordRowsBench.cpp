// The child page's record rows over 200 feed rows (date column, poster line, text, photo grid,
// tags, tool bar, likes and comments): laying the rows out at 375 points beside measuring their
// texts alone (fails above 1.5x).
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/Comment.h"
#include "Reusable/Constants.h"
#include "Reusable/Like.h"
#include "Reusable/Share.h"
#include "Reusable/Tags.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeLikeCommentNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "ViewControllers/TimeLine/TimeLineMerge.h"
#include "graphics/Font.h"
#include "graphics/TextMeasurer.h"
#include "support/FeedRows.h"
#include "support/Ratio.h"
#include "support/Timing.h"
#include "ui/Screen.h"

namespace {

using bench::Clock;
using bench::since;
using bench::timed;

// Three lengths, from one short sentence to a paragraph that wraps over several lines, picked by i
// % 3, so neighbouring rows never carry the same text.
const char* const kTexts[] = {
    "小雨今天自己穿好了鞋子。",
    "小雨长出了第一颗牙[嘻嘻]，咬东西可用力了，全家都围着看。",
    "一家人去公园野餐，小雨追着鸽子跑了一下午，外婆准备了饭团和水果，爸爸负责拍照，妈妈负责看着小家伙。"
    "回家的路上她在车里睡着了。晚上小雨说明天还要去，我们答应她下个周末再去。这样的日子真想一直记下来，"
    "等她长大了再一起翻看。下午还去看了长颈鹿和大象，她学着大象甩鼻子，把大家都逗笑了。",
};

// Every field depends on i alone, so each run gets the same rows. The photo choice repeats after 7
// rows, likes and place after 4, comments after 5, text and tags after 3. These periods share no
// factor, so a combination comes back only after 3 * 4 * 5 * 7 = 420 rows, more than the 200 used
// here.
json::Value feedRow(int i) {
    const int photos[] = {0, 1, 2, 4, 5, 9, 12};
    const json::Value pics = bench::feedPictures(photos[i % 7]);
    const json::Value likes = bench::feedLikes(i % 4);
    const json::Value comments = bench::feedComments(i % 5);
    json::Value tags = json::Value::array();
    if (i % 3 == 1)
        tags =
            json::Value::array({{{"TagId", 1}, {"TagName", "第一次"}}, {{"TagId", 2}, {"TagName", "成长"}}});
    // Three rows in a row share a Date, and the next three get another. The month is i / 3 % 12 +
    // 1, padded below 10, and the day is a 1 followed by i / 3 % 9, so it stays within 10 to 18:
    // row 5 gives 2025-02-11, row 27 gives 2025-10-10.
    json::Value share{{"ShareId", 5000 + i},
                      {"UserId", 1002},
                      {"UserNick", "小雨爸爸"},
                      {"Relation", "爸爸"},
                      {"Title", kTexts[i % 3]},
                      {"Time", "12-31 00:00"},
                      {"Date", "2025-" + std::string(i / 3 % 12 < 9 ? "0" : "") +
                                   std::to_string(i / 3 % 12 + 1) + "-1" + std::to_string(i / 3 % 9)},
                      {"BabyAge", "2岁8个月"},
                      {"Lunar", "冬月十一"},
                      {"Status", 2},
                      {"Addr", i % 4 == 1 ? "西湖" : ""},
                      {"Pics", pics},
                      {"Tags", tags}};
    return {{"Share", share}, {"Like", likes}, {"Comment", comments}};
}

const std::vector<json::Value>& rows() {
    // Built on the first call and kept, so both sides work from the same rows.
    static const std::vector<json::Value> r = bench::feedRows(200, feedRow);
    return r;
}

double layOutRows() {
    // Turning rows into entries happens before the clock starts; the timed part is creating a new
    // cell for each entry, giving it the entry and laying it out.
    const auto entries = timeline::entriesFromRows(rows());
    const auto start = Clock::now();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto cell = ui::make<BabyHomeCellNode>();
        // The first entry has no predecessor, and testing for it first keeps i - 1 from wrapping
        // round on the unsigned index.
        if (i == 0) {
            cell->setRowFirst(true);
        } else if (entries[i]->share()->date() != entries[i - 1]->share()->date()) {
            cell->setDayFirst(true);
        }
        cell->setFeed(entries[i]);
        // Equal lower and upper widths fix the row at the screen width, while a height from 0 to
        // infinity lets its content decide how tall it is.
        auto layout = cell->layoutThatFits({{screenWidth(), 0}, {screenWidth(), nodes::kInfinity}});
        benchmark::DoNotOptimize(layout);
    }
    return since(start);
}

// The rows' texts, built and measured at the widths the rows give them, without the rows.
double measureTexts() {
    const auto entries = timeline::entriesFromRows(rows());
    auto& measurer = gfx::TextMeasurer::shared();
    const gfx::Font f = gfx::Font::systemFont(15);
    const double width = screenWidth() - 54;
    const auto start = Clock::now();
    for (const auto& e : entries) {
        auto record = e->share();
        benchmark::DoNotOptimize(
            measurer.measure(babynode::recordText(record->title()), f, {.width = width}));
        // No width is passed for these short texts, unlike the record text above and the tags,
        // likes and comments below, which get the row's text width.
        benchmark::DoNotOptimize(measurer.measure(babynode::styledText(record->babyAge(), 18, "333333"), f));
        benchmark::DoNotOptimize(measurer.measure(babynode::styledText(record->lunar(), 12, "999999"), f));
        // Begun as a std::string: GCC 12 sees a false overlap (-Wrestrict) in "(" + a temporary.
        benchmark::DoNotOptimize(measurer.measure(
            babynode::styledText(std::string("(") + record->userNick() + ")", 12, "999999"), f));
        benchmark::DoNotOptimize(measurer.measure(babynode::styledText(record->relation(), 15, "333333"), f));
        benchmark::DoNotOptimize(
            measurer.measure(babynode::iconText("babyHomeTime", " ", record->time()), f));
        const auto day = babynode::dayTexts(record->date());
        benchmark::DoNotOptimize(
            measurer.measure(babynode::styledText(day.day, 18, "ffffff"), f, {.width = 47}));
        benchmark::DoNotOptimize(
            measurer.measure(babynode::styledText(day.year, 9, "ffffff"), f, {.width = 47}));
        if (!record->addr().empty())
            benchmark::DoNotOptimize(
                measurer.measure(babynode::iconText("location", " ", record->addr()), f));
        for (std::size_t t = 0; t < record->tags().size(); ++t) {
            auto tag = record->tagAt(t);
            benchmark::DoNotOptimize(measurer.measure(
                babynode::styledText("  " + tag->tagName() + "  ", 13, "666666"), f, {.width = width}));
        }
        // All likers go into one text that is measured once, also when there are none, while every
        // comment below is a text of its own. Gathering the pairs is part of the timed work.
        std::vector<std::pair<std::string, std::int64_t>> likers;
        for (std::size_t l = 0; l < e->like().size(); ++l) {
            auto like = e->like().atAs<Like>(l);
            likers.emplace_back(like->userNick(), like->userId());
        }
        benchmark::DoNotOptimize(
            measurer.measure(BabyHomeLikeCommentNode::likeText(likers, nullptr), f, {.width = width}));
        for (std::size_t c = 0; c < e->comment().size(); ++c) {
            auto comment = e->comment().atAs<Comment>(c);
            benchmark::DoNotOptimize(
                measurer.measure(BabyHomeLikeCommentNode::commentText(*comment), f, {.width = width}));
        }
    }
    return since(start);
}

void BM_LayOut200BabyRows(benchmark::State& s) {
    timed(s, layOutRows);
}
void BM_Measure200BabyRowsTexts(benchmark::State& s) {
    timed(s, measureTexts);
}
BENCHMARK(BM_LayOut200BabyRows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measure200BabyRowsTexts)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LayOutOverMeasureRatio(benchmark::State& state) {
    // Both sides read the screen width when they run, so it has to be set before checkRatio calls
    // them. With 375 the text width in measureTexts is 375 - 54 = 321.
    ui::Screen::main().bounds.size.width = 375;
    bench::checkRatio(state, layOutRows, measureTexts, 5, 1.5,
                      "laying out 200 child-page rows beside measuring their texts");
}
BENCHMARK(BM_LayOutOverMeasureRatio)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
