// Laying out 200 family-feed record rows (text, photo grid, poster line,
// likes and comments) at width 375, beside measuring the same texts alone
// with the text service at the widths the layout gave them. Layout should
// add at most 2x over the bare text measuring (the "ratio" counter).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "graphics/TextMeasurer.h"
#include "nodes/CellNode.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/TextNode.h"

namespace {

gfx::TextAttributes fontAttributes(double size) {
    gfx::TextAttributes a;
    a.font = gfx::Font::systemFont(size);
    return a;
}

using namespace nodes;
using gfx::AttributedString;
using gfx::Font;

constexpr double kWidth = 375;

// Remembers the width it was measured at, so the texts-alone pass measures the same work.
class RecordingText : public TextNode {
public:
    // Stays 0 until a layout has run, so measureAlone gives meaningful heights only after layOut
    // has been over the same rows.
    double measuredWidth = 0;

protected:
    LayoutPtr calculateLeafLayout(const SizeRange& range) override {
        // Overwritten on each call: if one layout pass measures the text more than once, the
        // maximum width of the latest measuring is what remains.
        measuredWidth = range.max.width;
        return TextNode::calculateLeafLayout(range);
    }
};

std::shared_ptr<RecordingText> text(const std::string& s, double size, int lines = 0) {
    auto t = ui::make<RecordingText>();
    t->setAttributedText(AttributedString(s, fontAttributes(size)));
    t->setMaximumNumberOfLines(lines);
    return t;
}

DisplayNodePtr box(double w, double h) {
    auto n = DisplayNode::make();
    n->style().setPreferredSize({w, h});
    return n;
}

// Holds the same nodes that the cell's layout block captures, so that invalidate and measureAlone
// can reach them without walking the cell's tree.
struct RecordRow {
    std::shared_ptr<CellNode> cell = CellNode::make();
    std::vector<std::shared_ptr<RecordingText>> texts;
    std::vector<DisplayNodePtr> leaves;
};

// The content depends on i alone, so separate benchmarks get identical rows. Row 13, for example,
// has 2 + 13 % 7 = 8 title pieces starting at parts[3] and wrapping past parts[4] to parts[0], 13
// % 4 = 1 comment and 13 % 10 = 3 photos.
RecordRow makeRow(int i) {
    static const char* parts[] = {"今天宝宝第一次自己走路了，", "Baby said \"mama\" at 8:30 am ",
                                  "奶奶说要把这一天记下来，", "在 the park 里和小朋友一起玩 ",
                                  "晚上吃了半碗粥和一点点青菜。"};
    RecordRow row;
    std::string title;
    for (int k = 0; k < 2 + i % 7; ++k) title += parts[(i + k) % 5];
    auto desc = text(title, 15, 6);
    auto relation = text("爸爸", 17), nick = text("(小明爸爸)", 13),
         time = text("10:2" + std::to_string(i % 10), 12), place = text("北京市朝阳区", 12);
    auto likes = text("妈妈、奶奶、爷爷、姥姥等" + std::to_string(i % 9 + 1) + "人觉得很赞", 13, 0);
    std::vector<std::shared_ptr<RecordingText>> comments;
    for (int c = 0; c < i % 4; ++c)
        comments.push_back(text("奶奶: 宝宝真棒！" + std::string(parts[(i + c) % 5]), 14));
    auto avatar = box(40, 40);
    auto line = box(1, 10);
    auto card = DisplayNode::make();
    const int photoCount = i % 10;
    // (375 - 59) / 3 is about 105.3, so three photos with two gaps of 2 take 320. The insets
    // around the card and its rows, plus the rule and its inset, use 54 of the 375 and leave 321,
    // so a full grid line just fits.
    const double side = (kWidth - 59) / 3;
    std::vector<DisplayNodePtr> photos;
    for (int p = 0; p < photoCount; ++p) photos.push_back(photoCount == 1 ? box(150, 200) : box(side, side));

    // A text used in the layout block must be listed here too; one left out would be neither
    // invalidated nor counted in the bare measuring, and the ratio would shift.
    row.texts = {desc, relation, nick, time, place, likes};
    row.texts.insert(row.texts.end(), comments.begin(), comments.end());
    row.leaves = {avatar, line, card};
    row.leaves.insert(row.leaves.end(), photos.begin(), photos.end());

    row.cell->setAutomaticallyManagesSubnodes(true);
    // Captures the node pointers by value, so the nodes outlive makeRow. The cell itself is not
    // captured, which would make it own itself through its block. A call builds new specs around
    // the same nodes.
    row.cell->setLayoutSpecBlock([=](DisplayNode&, const SizeRange&) -> LayoutElementPtr {
        auto pad = [](LayoutElementPtr e) { return InsetLayoutSpec::make({0, 10, 0, 10}, std::move(e)); };
        std::vector<LayoutElementPtr> rows;
        rows.push_back(pad(desc));
        if (!photos.empty()) {
            std::vector<LayoutElementPtr> gridRows, current;
            // Four photos form two lines of two, other counts go three to a line.
            const int per = photos.size() == 4 ? 2 : 3;
            for (std::size_t p = 0; p < photos.size(); ++p) {
                current.push_back(photos[p]);
                // The second condition flushes an incomplete last line: 7 photos give lines of 3,
                // 3 and 1.
                if (current.size() == static_cast<std::size_t>(per) || p + 1 == photos.size()) {
                    gridRows.push_back(StackLayoutSpec::horizontal(current, 2));
                    current.clear();
                }
            }
            rows.push_back(pad(StackLayoutSpec::vertical(gridRows, 2)));
        }
        auto upper = StackLayoutSpec::make(StackDirection::Horizontal, 5, JustifyContent::End,
                                           AlignItems::BaselineLast, {relation, nick});
        auto poster = StackLayoutSpec::horizontal(
            {avatar, StackLayoutSpec::vertical({upper, StackLayoutSpec::horizontal({time, place}, 25)}, 8)},
            8);
        poster->style().flexShrink = 1;
        rows.push_back(InsetLayoutSpec::make({10, 10, 0, 10}, poster));
        rows.push_back(pad(likes));
        // An empty stack would still be a child of the column and bring its spacing of 10 with it,
        // so rows without comments add nothing.
        if (!comments.empty()) {
            std::vector<LayoutElementPtr> lines(comments.begin(), comments.end());
            rows.push_back(pad(StackLayoutSpec::vertical(lines, 4)));
        }
        auto column = StackLayoutSpec::make(StackDirection::Vertical, 10, JustifyContent::Center,
                                            AlignItems::Start, std::move(rows));
        column->style().flexShrink = 1;
        auto cardSpec = BackgroundLayoutSpec::make(InsetLayoutSpec::make({10, 0, 10, 0}, column), card);
        auto outer = InsetLayoutSpec::make({0, 10, 10, 10}, cardSpec);
        // Lets the card give up the width that the rule beside it takes.
        outer->style().flexShrink = 1;
        auto rule = InsetLayoutSpec::make({0, 13, 0, 0}, line);
        // The line's own height of 10 is only a starting value; stretching makes the rule follow
        // the height of the card.
        rule->style().alignSelf = AlignSelf::Stretch;
        return StackLayoutSpec::horizontal({rule, outer});
    });
    return row;
}

std::vector<RecordRow> makeRows() {
    std::vector<RecordRow> rows;
    for (int i = 0; i < 200; ++i) rows.push_back(makeRow(i));
    return rows;
}

// Marks leaves as well as cells, so that a repeated layOut has to measure the texts again instead
// of possibly reusing earlier results. The recorded widths are left as they are.
void invalidate(std::vector<RecordRow>& rows) {
    for (auto& r : rows) {
        for (auto& t : r.texts) t->setNeedsLayout();
        for (auto& l : r.leaves) l->setNeedsLayout();
        r.cell->setNeedsLayout();
    }
}

// Minimum and maximum width are both 375 while the height is unbounded, so only the height is left
// for the layout to find. The sum gives the caller a result to keep alive.
double layOut(std::vector<RecordRow>& rows) {
    double total = 0;
    for (auto& r : rows) total += r.cell->layoutToFit({{kWidth, 0}, {kWidth, kInfinity}}).height;
    return total;
}

// Passes each text's own line limit and truncation mode along with its recorded width, so the
// measurer gets the same constraints without any node layout around it.
double measureAlone(const std::vector<RecordRow>& rows) {
    auto& m = gfx::TextMeasurer::shared();
    double total = 0;
    for (const auto& r : rows)
        for (const auto& t : r.texts)
            total += m.measure(t->attributedText(), t->defaultFont(),
                               {.width = t->measuredWidth,
                                .maxLines = t->maximumNumberOfLines(),
                                .lineBreakMode = t->truncationMode()})
                         .size.height;
    return total;
}

void BM_LayoutRecordRows(benchmark::State& state) {
    auto rows = makeRows();
    for (auto _ : state) {
        invalidate(rows);
        benchmark::DoNotOptimize(layOut(rows));
    }
}
BENCHMARK(BM_LayoutRecordRows)->Unit(benchmark::kMillisecond);

void BM_MeasureTextsAlone(benchmark::State& state) {
    auto rows = makeRows();
    layOut(rows);  // learn the widths
    for (auto _ : state) benchmark::DoNotOptimize(measureAlone(rows));
}
BENCHMARK(BM_MeasureTextsAlone)->Unit(benchmark::kMillisecond);

// Both in one run, interleaved, so the ratio compares like with like.
void BM_LayoutOverMeasuring(benchmark::State& state) {
    auto rows = makeRows();
    // Runs before the clocks start, which keeps the cost of the very first layout out of both
    // sums.
    layOut(rows);
    double layoutSeconds = 0, measureSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // Taken before invalidate, so the marking counts as part of the layout's cost.
        auto t0 = Clock::now();
        invalidate(rows);
        benchmark::DoNotOptimize(layOut(rows));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(measureAlone(rows));
        auto t2 = Clock::now();
        layoutSeconds += std::chrono::duration<double>(t1 - t0).count();
        measureSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // A ratio of sums over all iterations, not a mean of ratios: 60 ms of layout against 40 ms of
    // measuring gives 1.5. It is only reported; a high value does not fail the run.
    state.counters["ratio"] = measureSeconds > 0 ? layoutSeconds / measureSeconds : 0;
}
BENCHMARK(BM_LayoutOverMeasuring)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
