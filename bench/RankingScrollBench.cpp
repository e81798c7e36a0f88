// Scrolling a ranking of 1,000 children from top to bottom (the ranking's own rows
// and cells from their nib, every avatar answered by the image cache) beside the
// same 1,000 rows drawn as four plain labels in one table; fails above 1.5x.
// Loading is not scrolling, and both sides are timed alike: each side's rows are loaded
// into its data source once, before anything is timed, and each run makes a new table
// over them and shows its first screen (every row's height asked) untimed; the time is
// that of scrolling it from there to its end.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/Base/MainBundle.h"
#include "ViewControllers/Ranking/HappinessRankingCell.h"
#include "ViewControllers/Ranking/HappinessRankingDataSource.h"
#include "ViewControllers/Ranking/HappinessRankingScreen.h"
#include "foundation/RunLoop.h"
#include "support/Ratio.h"
#include "support/Timing.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "webimage/ImageCache.h"

namespace {

using bench::Clock;
using bench::since;

constexpr int kChildren = 1000;
constexpr int kOwn = 2;
constexpr double kWidth = 375;

std::string avatar(int i) {
    return "http://127.0.0.1:9/avatars/" + std::to_string(i % 50) + ".jpg";
}

json::Value child(int i) {
    return json::Value{{"BabyId", 1000 + i},
                       {"BabyName", "宝宝" + std::to_string(i)},
                       {"AvatarUrl", avatar(i)},
                       {"Gender", i % 3},
                       {"Rank", i + 1},
                       {"HappinessNum", (kChildren - i) % 97},
                       {"Percent", std::to_string((kChildren - i) / 10) + "%"}};
}

const RankingRows& rows() {
    static const RankingRows all = [] {
        std::vector<json::Value> own, list;
        for (int i = 0; i < kOwn; ++i) own.push_back(child(i * 7));
        for (int i = 0; i < kChildren - kOwn; ++i) list.push_back(child(i));
        return buildRankingRows(own, list);
    }();
    return all;
}

// Heights from the cell class, as the list framework's delegate asks them.
class RankingHeights : public ui::TableViewDelegate {
public:
    explicit RankingHeights(std::shared_ptr<HappinessRankingDataSource> source)
        : source_(std::move(source)) {}
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& ip) override {
        const auto& section = source_->items()[static_cast<std::size_t>(ip.section)];
        return HappinessRankingCell::rowHeightForObject(table, section[static_cast<std::size_t>(ip.row)]);
    }

private:
    std::shared_ptr<HappinessRankingDataSource> source_;
};

void scrollToEnd(ui::TableView& table) {
    table.layoutIfNeeded();
    while (table.contentOffset().y < table.maximumContentOffset().y) {
        const double y = std::min(table.contentOffset().y + 40, table.maximumContentOffset().y);
        table.setContentOffset({0, y});
        table.layoutIfNeeded();
    }
    fnd::RunLoop::main().runUntilIdle();
}

// The ranking's data source holding the rows, and the row heights its screen answers.
struct RankingSide {
    std::shared_ptr<HappinessRankingDataSource> source;
    std::shared_ptr<RankingHeights> heights;
};

const RankingSide& ranking() {
    static const RankingSide side = [] {
        auto source = std::make_shared<HappinessRankingDataSource>(std::weak_ptr<ui::ViewController>{});
        source->setSections(rows().sections);
        source->setItems(rows().items);
        return RankingSide{source, std::make_shared<RankingHeights>(source)};
    }();
    return side;
}

double scrollRanking() {
    const auto& side = ranking();
    auto table = ui::make<ui::TableView>(ui::Rect(0, 0, kWidth, 667 - 113));
    table->registerNib(kHappinessRankingCellClass, kHappinessRankingCellClass);
    table->setDataSource(side.source);
    table->setDelegate(side.heights);
    table->layoutIfNeeded();
    const auto start = Clock::now();
    scrollToEnd(*table);
    return since(start);
}

// The same texts in four labels of a plain cell, 68.5 points high.
class PlainCell : public ui::TableViewCell {
public:
    PlainCell() = default;
    std::shared_ptr<ui::Label> labels[4];

protected:
    void setUp() override {
        ui::TableViewCell::setUp();
        for (int i = 0; i < 4; ++i) {
            labels[i] = ui::make<ui::Label>(ui::Rect(10 + i * 90, 26, 80, 16));
            contentView()->addSubview(labels[i]);
        }
    }
};

class PlainRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::int64_t numberOfSections(ui::TableView&) override { return 2; }
    std::int64_t numberOfRows(ui::TableView&, std::int64_t section) override {
        return static_cast<std::int64_t>(rows().items[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& ip) override {
        auto cell = std::static_pointer_cast<PlainCell>(table.dequeueReusableCell("plain", ip));
        const auto& row =
            rows().items[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)];
        int k = 0;
        for (const char* key : {"BabyName", "Rank", "HappinessNum", "Percent"})
            cell->labels[k++]->setText(json::getString(row, key));
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 68.5; }
};

const std::shared_ptr<PlainRows>& plainRows() {
    static const auto plain = std::make_shared<PlainRows>();
    return plain;
}

double scrollPlain() {
    const auto& plain = plainRows();
    auto table = ui::make<ui::TableView>(ui::Rect(0, 0, kWidth, 667 - 113));
    table->registerClass("plain", [] { return ui::make<PlainCell>(); });
    table->setDataSource(plain);
    table->setDelegate(plain);
    table->layoutIfNeeded();
    const auto start = Clock::now();
    scrollToEnd(*table);
    return since(start);
}

void setUpWorld() {
    fnd::RunLoop::main().resetForTesting();
    MainBundle::install(VELMOR_APP_RESOURCE_DIR);
    registerRankingNibs();
    auto picture = gfx::Image::filled(gfx::Color::red(), {88, 88});
    for (int i = 0; i < 50; ++i) ui::ImageCache::shared()->storeImageInMemory(picture, avatar(i));
    (void)ranking();
    (void)plainRows();
    // One scroll of each side first: what the first scroll meets for the first time (pictures
    // from the bundle, the cell nib, names measured) is not what is measured.
    (void)scrollRanking();
    (void)scrollPlain();
}

void BM_RankingScroll(benchmark::State& state) {
    setUpWorld();
    bench::timed(state, scrollRanking);
}
BENCHMARK(BM_RankingScroll)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlainLabelRowsScroll(benchmark::State& state) {
    setUpWorld();
    bench::timed(state, scrollPlain);
}
BENCHMARK(BM_PlainLabelRowsScroll)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RankingOverPlainRowsRatio(benchmark::State& state) {
    setUpWorld();
    bench::checkRatio(state, scrollRanking, scrollPlain, 20, 1.5,
                      "scrolling the ranking beside plain label rows");
}
BENCHMARK(BM_RankingOverPlainRowsRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
