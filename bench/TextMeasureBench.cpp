// Measuring 1,000 feed-length texts (Chinese and mixed) at a width: the
// measurer (cache off, so every text is laid out) beside a bare Pango layout.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pango/pango.h>

#include "graphics/PangoText.h"
#include "graphics/TextMeasurer.h"

namespace {

// Both benchmarks lay out the same 1,000 generated texts at a width of 300 and add up the line
// counts, one through the shared TextMeasurer and one by calling Pango directly. Text i joins 4 to
// 9 phrases starting at phrase i % 6, then appends i, so no two texts are equal. The texts are
// built before the timed loops.
std::vector<std::string> texts() {
    static const char* parts[] = {"今天宝宝第一次自己走路了，",   "Baby said \"mama\" at 8:30 am ",
                                  "奶奶说要把这一天记下来，",     "在 the park 里和小朋友一起玩 ",
                                  "晚上吃了半碗粥和一点点青菜。", "🎉 first steps! "};
    std::vector<std::string> out;
    for (int i = 0; i < 1000; ++i) {
        std::string t;
        for (int k = 0; k < 4 + i % 6; ++k) t += parts[(i + k) % 6];
        t += std::to_string(i);
        out.push_back(t);
    }
    return out;
}

void BM_Measurer(benchmark::State& state) {
    auto all = texts();
    auto& m = gfx::TextMeasurer::shared();
    m.setCacheCapacity(0);
    gfx::Font font = gfx::Font::systemFont(15);
    for (auto _ : state) {
        int lines = 0;
        for (const auto& t : all) lines += m.measure(t, font, {.width = 300}).totalLineCount;
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_Measurer)->Unit(benchmark::kMillisecond);

void BM_BarePango(benchmark::State& state) {
    auto all = texts();
    // The context and font description are made once and released after the loop; only the layout
    // is created and freed per text.
    PangoContext* ctx = gfx::newMeasuringPangoContext();
    PangoFontDescription* d = gfx::newPangoFontDescription(gfx::Font::systemFont(15));
    for (auto _ : state) {
        int lines = 0;
        for (const auto& t : all) {
            PangoLayout* l = pango_layout_new(ctx);
            pango_layout_set_font_description(l, d);
            // Pango counts width in units of 1/PANGO_SCALE, so the scaling makes this the same 300
            // that the measurer is given.
            pango_layout_set_width(l, 300 * PANGO_SCALE);
            pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
            // The length is in bytes of UTF-8, not characters, which is what size() returns.
            pango_layout_set_text(l, t.data(), static_cast<int>(t.size()));
            PangoRectangle r;
            // The setters above only record settings; asking for the extents makes Pango break the
            // lines and shape the text.
            pango_layout_get_extents(l, nullptr, &r);
            lines += pango_layout_get_line_count(l);
            g_object_unref(l);
        }
        benchmark::DoNotOptimize(lines);
    }
    pango_font_description_free(d);
    g_object_unref(ctx);
}
BENCHMARK(BM_BarePango)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
