// Scrolling a 10,000-row table of measured-height rows from top to bottom
// (every row's height from a template cell, every row shown once in a cell
// that is dequeued, filled and laid out) beside the same number of bare text
// height computations. The table's bookkeeping should add at most 1.5x.
// The text cache is off on both sides so that every height is laid out.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/RunLoop.h"
#include "graphics/TextMeasurer.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

constexpr int kRows = 10000;
constexpr double kWidth = 375;
constexpr double kPadding = 15;

const std::vector<std::string>& texts() {
    static const std::vector<std::string> all = [] {
        static const char* parts[] = {"今天宝宝第一次自己走路了，",   "Baby said \"mama\" at 8:30 am ",
                                      "奶奶说要把这一天记下来，",     "在 the park 里和小朋友一起玩 ",
                                      "晚上吃了半碗粥和一点点青菜。", "🎉 first steps! "};
        std::vector<std::string> out;
        for (int i = 0; i < kRows; ++i) {
            std::string t;
            for (int k = 0; k < 1 + i % 5; ++k) t += parts[(i + k) % 6];
            out.push_back(t + std::to_string(i));
        }
        return out;
    }();
    return all;
}

gfx::Font bodyFont() {
    return gfx::Font::systemFont(15);
}

// Measures its text only when asked for its height; layout fills the row it was given.
class TextCell : public ui::TableViewCell {
public:
    TextCell() {
        body = ui::make<ui::Label>();
        body->setNumberOfLines(0);
        body->setFont(bodyFont());
        contentView()->addSubview(body);
    }
    void layoutSubviews() override {
        TableViewCell::layoutSubviews();
        ui::Rect b = bounds();
        body->setFrame(
            ui::Rect(kPadding, kPadding, b.size.width - 2 * kPadding, b.size.height - 2 * kPadding));
    }
    ui::Size sizeThatFits(ui::Size size) const override {
        double width = size.width - 2 * kPadding;
        return {size.width, body->sizeThatFits({width, 0}).height + 2 * kPadding};
    }
    std::shared_ptr<ui::Label> body;
};

class Feed : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::int64_t numberOfRows(ui::TableView&, std::int64_t) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& ip) override {
        auto cell = std::static_pointer_cast<TextCell>(table.dequeueReusableCell("text", ip));
        cell->body->setText(texts()[static_cast<std::size_t>(ip.row)]);
        ++shown;
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& ip) override {
        return table.heightForCell("text", ip, [&](ui::TableViewCell& cell) {
            static_cast<TextCell&>(cell).body->setText(texts()[static_cast<std::size_t>(ip.row)]);
        });
    }
    std::int64_t shown = 0;
};

void BM_TableScrollMeasuredRows(benchmark::State& state) {
    fnd::RunLoop::main().resetForTesting();
    gfx::TextMeasurer::shared().setCacheCapacity(0);
    (void)texts();
    std::int64_t shown = 0;
    for (auto _ : state) {
        auto feed = std::make_shared<Feed>();
        auto table = ui::make<ui::TableView>(ui::Rect(0, 0, kWidth, 667));
        table->registerClass<TextCell>("text");
        table->setDataSource(feed);
        table->setDelegate(feed);
        table->layoutIfNeeded();
        // A finger's worth per frame, top to bottom.
        while (table->contentOffset().y < table->maximumContentOffset().y) {
            double y = std::min(table->contentOffset().y + 40, table->maximumContentOffset().y);
            table->setContentOffset({0, y});
            table->layoutIfNeeded();
        }
        fnd::RunLoop::main().runUntilIdle();
        shown += feed->shown;
    }
    state.counters["rows shown"] =
        benchmark::Counter(static_cast<double>(shown) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TableScrollMeasuredRows)->Unit(benchmark::kMillisecond);

void BM_BareHeights(benchmark::State& state) {
    fnd::RunLoop::main().resetForTesting();
    auto& measurer = gfx::TextMeasurer::shared();
    measurer.setCacheCapacity(0);
    gfx::Font font = bodyFont();
    const auto& all = texts();
    for (auto _ : state) {
        double total = 0;
        for (const auto& t : all) {
            total += measurer.measure(t, font, {.width = kWidth - 2 * kPadding}).size.height + 2 * kPadding;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BareHeights)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
