// The notices list's row heights: 1,000 comment notices whose text holds faces, each
// turned into the drawn notice line (faces as pictures) and measured at the row's text
// width, beside as many plain texts of the same length measured the same way. The ratio
// bench fails above 1.5x. The measurer's plain-text cache is emptied before each round
// so that neither side is answered from it.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/Base/EmojiPackageManager.h"
#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"
#include "graphics/TextMeasurer.h"
#include "support/Ratio.h"

namespace {

constexpr double kLimit = 1.5;
constexpr int kNotices = 1000;
constexpr double kTextWidth = 375 - 65 - 60 - 15;

std::vector<std::string> faceNames() {
    std::vector<std::string> names;
    for (const auto& face : *EmojiPackageManager::packages().front().emojis) {
        if (face.chs) names.push_back(*face.chs);
    }
    return names;
}

// Comments as the family writes them: a few words and one to three faces.
const std::vector<json::Value>& notices() {
    static const std::vector<json::Value> rows = [] {
        const auto names = faceNames();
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

using Clock = std::chrono::steady_clock;
double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double faceHeights() {
    auto& measurer = gfx::TextMeasurer::shared();
    measurer.clearCache();
    const gfx::Font font = gfx::Font::systemFont(14);
    const auto start = Clock::now();
    double total = 0;
    for (const auto& row : notices()) {
        const gfx::AttributedString line = TimeLineNoticeCell::noticeText(noticeDrawing(row), font);
        total += measurer.measure(line, font, {.width = kTextWidth}).size.height;
    }
    benchmark::DoNotOptimize(total);
    return since(start);
}

double plainHeights() {
    auto& measurer = gfx::TextMeasurer::shared();
    measurer.clearCache();
    const gfx::Font font = gfx::Font::systemFont(14);
    const auto start = Clock::now();
    double total = 0;
    for (const auto& row : notices()) {
        const std::string text = json::getString(row, "Comment");
        total += measurer.measure(text, font, {.width = kTextWidth}).size.height;
    }
    benchmark::DoNotOptimize(total);
    return since(start);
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
