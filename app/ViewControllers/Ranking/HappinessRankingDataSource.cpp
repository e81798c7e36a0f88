/*
 * Turns the own and ranked children held by a loaded ranking model into table rows. When a load is
 * reported, the lists go from the model through buildRankingRows, a free function that touches no
 * table, and the result replaces the data source's sections and items. Every row carries a
 * "cellClass" text naming the cell that shows it. The second data source differs only in the model
 * it creates.
 */
#include "ViewControllers/Ranking/HappinessRankingDataSource.h"

#include "ViewControllers/Ranking/HappinessRankingModel.h"

namespace {

// A row is a copy of the server's object; anything but an object gives a row of flags alone.
json::Value rowFrom(const json::Value& child) {
    return child.is_object() ? child : json::Value::object();
}

}  // namespace

RankingRows buildRankingRows(const std::vector<json::Value>& myBabys, const std::vector<json::Value>& list) {
    RankingRows rows;
    // Only when both lists are empty is there a single section; with one list empty the result
    // still has two sections, one of them without rows.
    if (myBabys.empty() && list.empty()) {
        rows.sections = {""};
        rows.items = {{json::Value{{"cellClass", kHappinessRankingEmptyCellClass}}}};
        return rows;
    }
    std::vector<json::Value> own;
    own.reserve(myBabys.size());
    for (std::size_t i = 0; i < myBabys.size(); ++i) {
        json::Value row = rowFrom(myBabys[i]);
        row["cellClass"] = kHappinessRankingCellClass;
        row["isMyBaby"] = "1";
        row["index"] = std::to_string(i);
        own.push_back(std::move(row));
    }
    // The emptiness check on own must come first, since back() on an empty vector is undefined.
    // With 2 own and 5 ranked children, only the row of "index" "1" gets the flag; with no ranked
    // children none does.
    if (!own.empty() && !list.empty()) own.back()["needShowBottomView"] = "1";
    std::vector<json::Value> ranked;
    ranked.reserve(list.size());
    for (const auto& child : list) {
        json::Value row = rowFrom(child);
        row["cellClass"] = kHappinessRankingCellClass;
        row["isMyBaby"] = "0";
        ranked.push_back(std::move(row));
    }
    // One title for each item list, in the same order: section 0 holds the own children, section 1
    // the ranked ones.
    rows.sections = {"", ""};
    rows.items = {std::move(own), std::move(ranked)};
    return rows;
}

std::shared_ptr<Model> HappinessRankingDataSource::createModel() {
    return std::make_shared<HappinessRankingModel>();
}

void HappinessRankingDataSource::tableViewWithDidLoadModel(ui::TableView& /*tableView*/) {
    // The cast gives null when there is no model or one of another type, and the rows then stay as
    // they were.
    auto ranking = std::dynamic_pointer_cast<HappinessRankingModel>(model());
    if (!ranking) return;
    auto rows = buildRankingRows(ranking->myBabys(), ranking->items());
    setSections(std::move(rows.sections));
    setItems(std::move(rows.items));
}

std::optional<std::string> HappinessRankingDataSource::titleForHeader(ui::TableView& table,
                                                                      std::int64_t section) {
    auto title = BaseSectionTableViewDataSource::titleForHeader(table, section);
    if (title && title->empty()) return std::nullopt;
    return title;
}

std::shared_ptr<Model> HappinessRankingRealTimeDataSource::createModel() {
    return std::make_shared<HappinessRankingRealTimeModel>();
}
