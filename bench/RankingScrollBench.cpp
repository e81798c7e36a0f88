// Scrolling a ranking of 1,000 children from top to bottom (the ranking's own rows
// and cells from their nib, every avatar answered by the image cache) beside the
// same 1,000 rows drawn as four plain labels in one table. The ranking's cells
// should cost at most 1.5x the plain rows.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/Base/MainBundle.h"
#include "ViewControllers/Ranking/HappinessRankingCell.h"
#include "ViewControllers/Ranking/HappinessRankingDataSource.h"
#include "ViewControllers/Ranking/HappinessRankingScreen.h"
#include "foundation/RunLoop.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "webimage/ImageCache.h"

namespace {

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

void setUpWorld() {
    fnd::RunLoop::main().resetForTesting();
    MainBundle::install(VELMOR_APP_RESOURCE_DIR);
    registerRankingNibs();
    auto picture = gfx::Image::filled(gfx::Color::red(), {88, 88});
    for (int i = 0; i < 50; ++i) ui::ImageCache::shared()->storeImageInMemory(picture, avatar(i));
    (void)rows();
}

void BM_RankingScroll(benchmark::State& state) {
    setUpWorld();
    for (auto _ : state) {
        auto source = std::make_shared<HappinessRankingDataSource>(std::weak_ptr<ui::ViewController>{});
        source->setSections(rows().sections);
        source->setItems(rows().items);
        auto heights = std::make_shared<RankingHeights>(source);
        auto table = ui::make<ui::TableView>(ui::Rect(0, 0, kWidth, 667 - 113));
        table->registerNib(kHappinessRankingCellClass, kHappinessRankingCellClass);
        table->setDataSource(source);
        table->setDelegate(heights);
        scrollToEnd(*table);
    }
}
BENCHMARK(BM_RankingScroll)->Unit(benchmark::kMillisecond);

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

void BM_PlainLabelRowsScroll(benchmark::State& state) {
    setUpWorld();
    for (auto _ : state) {
        auto plain = std::make_shared<PlainRows>();
        auto table = ui::make<ui::TableView>(ui::Rect(0, 0, kWidth, 667 - 113));
        table->registerClass("plain", [] { return ui::make<PlainCell>(); });
        table->setDataSource(plain);
        table->setDelegate(plain);
        scrollToEnd(*table);
    }
}
BENCHMARK(BM_PlainLabelRowsScroll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
