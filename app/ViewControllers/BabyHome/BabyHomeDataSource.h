// The data source of a child's page: the page model by the page's mode, the rows (`feeds`)
// brought up to date after every answer from the server's rows (a later page makes entries for
// its own rows only) and the child's records still waiting on this device, newest first, the
// rows a later page moved (handed to the page), and one row node per row (the placeholder row
// for a child without records). `BabyHomeCell` is the plain cell of
// the same file, which nothing makes. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Reusable/Feed.h"
#include "Reusable/ModelController/BaseTableViewCell.h"
#include "ViewControllers/RecordRows/FeedRowsDataSource.h"
#include "ViewControllers/RecordRows/FeedRowsMerge.h"

class BabyHomeViewController;

class BabyHomeDataSource : public FeedRowsDataSource<BabyHomeViewController> {
public:
    // initWithController: the only way to make one.
    explicit BabyHomeDataSource(const std::shared_ptr<BabyHomeViewController>& controller);

    std::shared_ptr<Model> createModel() override;
    using FeedRowsDataSource::numberOfRows;
    std::int64_t numberOfRows(nodes::NodeTableView& table, std::int64_t section) override;
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
    bool hasContent() const override;
    std::any asObjectForRowAtIndexPath(const ui::IndexPath& indexPath) override;
    std::shared_ptr<nodes::CellNode> nodeForRow(nodes::NodeTableView& table,
                                                const ui::IndexPath& indexPath) override;

    // The child's local records (`unsentOnly`: those not yet posted), in the database's order.
    [[nodiscard]] static std::vector<std::shared_ptr<Feed>> childLocalFeeds(const std::string& babyId,
                                                                            bool unsentOnly);

private:
    feedrows::BuiltRows built_;  // the model's rows `feeds` was built from
};

class BabyHomeCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "BabyHomeCell"; }
    using BaseTableViewCell::setInfo;
    void setInfo() override {}
};
