// The data sources of the two ranking screens: after each load they turn the
// model's own children and ranked children into two sections of rows (copies of the
// server's objects with text flags added), or into the one empty-state row when
// the answer holds no child at all. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Reusable/ModelController/BaseTableViewDataSource.h"

inline constexpr const char* kHappinessRankingCellClass = "HappinessRankingCell";
inline constexpr const char* kHappinessRankingEmptyCellClass = "HappinessRankingEmptyCell";

struct RankingRows {
    std::vector<std::string> sections;
    std::vector<std::vector<json::Value>> items;
};
// Own children first ("isMyBaby" "1", "index" from "0", "needShowBottomView" "1" on
// the last of them when ranked children follow), then the ranked ones ("isMyBaby" "0").
[[nodiscard]] RankingRows buildRankingRows(const std::vector<json::Value>& myBabys,
                                           const std::vector<json::Value>& list);

class HappinessRankingDataSource : public BaseSectionTableViewDataSource {
public:
    using BaseSectionTableViewDataSource::BaseSectionTableViewDataSource;
    std::shared_ptr<Model> createModel() override;
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
    // The sections' titles are empty: no header bar between them (the last own child's
    // band marks where the ranking starts).
    std::optional<std::string> titleForHeader(ui::TableView& table, std::int64_t section) override;
};

class HappinessRankingRealTimeDataSource : public HappinessRankingDataSource {
public:
    using HappinessRankingDataSource::HappinessRankingDataSource;
    std::shared_ptr<Model> createModel() override;
};
