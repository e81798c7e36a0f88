// The family timeline's data source: picks the page model by the screen's mode, brings its rows
// (`feeds`) up to date from the model and the member's unsent local records after every page (a
// later page makes entries for its own rows only), and hands the
// node table one record cell per row (the empty-feed row when there is none). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Reusable/Feed.h"
#include "ViewControllers/RecordRows/FeedRowsDataSource.h"
#include "ViewControllers/RecordRows/FeedRowsMerge.h"

class TimeLineViewController;

class TimeLineDataSource : public FeedRowsDataSource<TimeLineViewController> {
public:
    // initWithController: the only way to make one; the base's screen stays empty.
    explicit TimeLineDataSource(const std::shared_ptr<TimeLineViewController>& controller);

    std::shared_ptr<Model> createModel() override;
    using FeedRowsDataSource::numberOfRows;
    std::int64_t numberOfRows(nodes::NodeTableView& table, std::int64_t section) override;
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
    bool hasContent() const override;
    std::any asObjectForRowAtIndexPath(const ui::IndexPath& indexPath) override;
    std::shared_ptr<nodes::CellNode> nodeForRow(nodes::NodeTableView& table,
                                                const ui::IndexPath& indexPath) override;

    // The member's unsent family-timeline records of the local database.
    [[nodiscard]] static std::vector<std::shared_ptr<Feed>> unsentLocalFeeds();

    // The query of the member's unsent family-timeline records.
    static constexpr const char* kUnsentPredicate =
        "share.status != 2 && share.status != 3 && share.sync == 1";

private:
    feedrows::BuiltRows built_;  // the model's rows `feeds` was built from
};
