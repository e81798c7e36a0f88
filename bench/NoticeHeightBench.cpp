// The notices list's row heights: 1,000 comment notices whose text holds faces, each
// turned into the drawn notice line (faces as pictures) and measured at the row's text
// width, beside as many plain texts of the same length measured the same way. The ratio
// bench fails above 1.5x. The measurer's plain-text cache is emptied before each round
// so that neither side is answered from it.
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"
#include "graphics/TextMeasurer.h"
#include "support/FaceNames.h"
#include "support/Ratio.h"
#include "support/Timing.h"

namespace {

constexpr double kLimit = 1.5;
constexpr int kNotices = 1000;
constexpr double kTextWidth = 375 - 65 - 60 - 15;

// Comments as the family writes them: a few words and one to three faces.
const std::vector<json::Value>& notices() {
    static const std::vector<json::Value> rows = [] {
        const auto names = bench::faceNames();
        std::vector<json::Value> out;
        for (int i = 0; i < kNotices; ++i) {
            std::string text = "第" + std::to_string(i) + "条评论，宝宝今天真棒";
            for (int f = 0; f <= i % 3; ++f)
                text += names[static_cast<std::size_t>(i * 3 + f) % names.size()];
            if (i % 5 == 0) text += "，明天再去公园玩吧，外公外婆也一起去";
            out.push_back({{"NoticeType", 2}, {"Comment", text}, {"ShareType", 1}, {"ShareInfo", "记录"}});
        }
        return out;
    }();
    return rows;
}

using bench::Clock;
using bench::since;

// Seconds to measure every notice's line, as `line(row, font)` makes it, at the row's text
// width, from an empty cache.
template <typename Line>
double heights(const Line& line) {
    auto& measurer = gfx::TextMeasurer::shared();
    measurer.clearCache();
    const gfx::Font font = gfx::Font::systemFont(14);
    const auto start = Clock::now();
    double total = 0;
    for (const auto& row : notices())
        total += measurer.measure(line(row, font), font, {.width = kTextWidth}).size.height;
    benchmark::DoNotOptimize(total);
    return since(start);
}

double faceHeights() {
    return heights([](const json::Value& row, const gfx::Font& font) {
        return TimeLineNoticeCell::noticeText(noticeDrawing(row), font);
    });
}

double plainHeights() {
    return heights([](const json::Value& row, const gfx::Font&) { return json::getString(row, "Comment"); });
}

void warmUp() {
    (void)notices();
    (void)gfx::TextMeasurer::shared().fontMetrics(gfx::Font::systemFont(14));
}

void BM_NoticeFaceHeights(benchmark::State& state) {
    warmUp();
    for (auto _ : state) state.SetIterationTime(faceHeights());
}
void BM_PlainTextHeights(benchmark::State& state) {
    warmUp();
    for (auto _ : state) state.SetIterationTime(plainHeights());
}
BENCHMARK(BM_NoticeFaceHeights)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextHeights)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NoticeFaceHeightsOverPlainRatio(benchmark::State& state) {
    warmUp();
    bench::checkRatio(state, faceHeights, plainHeights, 3, kLimit, "face notices beside plain text heights");
}
BENCHMARK(BM_NoticeFaceHeightsOverPlainRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
