// The table list base with a node table in place of the plain table: the same list
// contract (param, paging model through a data source, pull-to-refresh, placeholders,
// createDelegate), but rows come in by one batch update per delivered page, the list
// never gets a load-more footer and the node table follows the view's bounds on every
// layout pass. Row selections reach asDidSelect. The plain table is never made.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "Reusable/ModelController/BaseTableViewController.h"
#include "nodes/NodeTableView.h"

class BaseAsTableViewController : public BaseTableViewController, public NodeRowSelectionTarget {
public:
    BaseAsTableViewController();
    ~BaseAsTableViewController() override;
    std::string className() const override { return "BaseAsTableViewController"; }

    void loadView() override;
    void refresh() override;
    void setupTableView() override;
    void setupTopRefreshControl() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    void modelDidFinishLoad(Model& model) override;

    virtual std::int64_t itemCount() const { return itemCount_; }
    virtual void setItemCount(std::int64_t count) { itemCount_ = count; }
    // Made on first read: the view's bounds, tableViewStyle, its view added to the view.
    virtual std::shared_ptr<nodes::NodeTableView> tableViewAs();
    virtual void setTableViewAs(std::shared_ptr<nodes::NodeTableView> table) {
        tableViewAs_ = std::move(table);
    }
    std::shared_ptr<BaseTableViewDataSource> dataSourceAs() const override { return dataSourceAs_; }
    // Wires model, node table and delegate, then refresh.
    virtual void setDataSourceAs(std::shared_ptr<BaseTableViewDataSource> dataSource);
    virtual void updateTableView();
    virtual void viewWillLayoutSubviews();
    void asDidSelect(const std::any& object, const ui::IndexPath& indexPath) override;
    bool hasContent() const override;

private:
    std::int64_t itemCount_ = 0;
    std::shared_ptr<nodes::NodeTableView> tableViewAs_;
    std::shared_ptr<BaseTableViewDataSource> dataSourceAs_;
    // Rows the node table holds once the updates given to it are committed.
    std::int64_t rowsGiven_ = 0;
    bool tableLoaded_ = false;
};
