// A list of 1,000 rows reloaded through the list framework (flat data source, the row-height
// delegate asking each row's class, cells filled from the rows they show), beside the same
// table reloaded by a bare data source and delegate that answer from the rows directly.
// Under callgrind the difference is what the framework costs per reload.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "foundation/RunLoop.h"
#include "ui/Label.h"

namespace {

// Sizes the shared row data and is also the count BareRows reports, so an index path within that
// count stays inside rows().
constexpr int kRows = 1000;
// One string in three roles that must agree: the "cellClass" value in each row, the name the cell
// class is registered under, and the reuse identifier in both tables.
constexpr const char* kRowClass = "BenchRecordRowCell";

json::Value row(int i) {
    return json::Value{
        {"cellClass", kRowClass},
        {"ShareId", 5000 + i},
        {"UserNick", "小雨爸爸"},
        {"Relation", "爸爸"},
        {"Title", i % 4 == 0 ? std::string() : "小雨今天自己穿好了鞋子 " + std::to_string(i)},
        {"Time", "12-31 00:00"},
        {"BabyAge", "2岁8个月"},
        {"Pictures", json::Value::array({"http://127.0.0.1:9/p/1.jpg", "http://127.0.0.1:9/p/2.jpg"})},
        {"LikeCount", i % 7},
        {"CommentCount", i % 5}};
}

// Built once, on the first call. Both benchmarks reach it before their timed loop, so building the
// JSON is not measured.
const std::vector<json::Value>& rows() {
    static const std::vector<json::Value> all = [] {
        std::vector<json::Value> out;
        for (int i = 0; i < kRows; ++i) out.push_back(row(i));
        return out;
    }();
    return all;
}

// Both sides take their heights from here, so they lay out the same list. Every fourth title is
// empty: row 4 gets 44 and row 5 gets 60, and the 1,000 rows add up to 250 x 44 + 750 x 60 =
// 56,000.
double heightOf(const json::Value& r) {
    return json::getString(r, "Title").empty() ? 44 : 60;
}

class RecordRowCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    using BaseTableViewCell::setInfo;
    static double rowHeightForObject(ui::TableView& /*table*/, const json::Value& object) {
        return heightOf(object);
    }
    // Without info the label is left as it was.
    void setInfo() override {
        if (info()) textLabel()->setText(json::getString(*info(), "Title"));
    }
};

class BareRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::int64_t numberOfRows(ui::TableView& /*table*/, std::int64_t /*section*/) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& ip) override {
        auto cell = table.dequeueReusableCell(kRowClass, ip);
        // Set for empty titles too, so a reused cell does not keep the title of the row it showed
        // before.
        cell->textLabel()->setText(json::getString(rows()[static_cast<std::size_t>(ip.row)], "Title"));
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView& /*table*/, const ui::IndexPath& ip) override {
        return heightOf(rows()[static_cast<std::size_t>(ip.row)]);
    }
};

std::shared_ptr<ui::TableView> makeTable() {
    return ui::make<ui::TableView>(ui::Rect(0, 0, 375, 667));
}

// The layout pass belongs to the measured work: both sides are timed over the reload and the
// layout that follows it.
void reload(ui::TableView& table) {
    table.reloadData();
    table.layoutIfNeeded();
}

void BM_ListFrameworkReload1000Rows(benchmark::State& state) {
    fnd::RunLoop::main().resetForTesting();
    registerCellClass<RecordRowCell>(kRowClass);
    auto table = makeTable();
    registerCellClassWithTable(*table, kRowClass);
    // Neither the data source nor the delegate gets a view controller: both are handed an empty
    // weak pointer.
    auto source = std::make_shared<BaseListTableViewDataSource>(std::weak_ptr<ui::ViewController>());
    source->setItems(rows());
    auto delegate = std::make_shared<BaseTableViewVarHeightDelegate>(std::weak_ptr<ui::ViewController>());
    table->setDataSource(source);
    table->setDelegate(delegate);
    // An untimed first round, so the loop measures repeated reloads of a table already filled
    // once.
    reload(*table);
    for (auto _ : state) reload(*table);
    benchmark::DoNotOptimize(table->contentSize());
}
BENCHMARK(BM_ListFrameworkReload1000Rows)->Unit(benchmark::kMicrosecond);

void BM_BareReload1000Rows(benchmark::State& state) {
    fnd::RunLoop::main().resetForTesting();
    auto table = makeTable();
    table->registerClass<ui::TableViewCell>(kRowClass);
    // One object answers as both data source and delegate, straight from rows(), with no lookup of
    // a row's class.
    auto bare = std::make_shared<BareRows>();
    table->setDataSource(bare);
    table->setDelegate(bare);
    reload(*table);
    for (auto _ : state) reload(*table);
    benchmark::DoNotOptimize(table->contentSize());
}
BENCHMARK(BM_BareReload1000Rows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
