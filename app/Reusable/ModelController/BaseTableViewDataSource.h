// The data sources of the list screens. A data source answers a table or a node table
// from the rows it holds and owns the screen's paging model (made on first read by
// `createModel`). `BaseTableViewDataSource` has no rows; `BaseListTableViewDataSource`
// holds one flat list, `BaseSectionTableViewDataSource` titled sections. Rows follow
// the "cellClass" convention: a row whose class is unknown is logged and drawn as an
// empty cell. The screen is held weakly. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Reusable/ModelController/Model.h"
#include "json/Json.h"
#include "nodes/NodeTableView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class BaseTableViewController;

class BaseTableViewDataSource : public ui::TableViewDataSource,
                                public nodes::NodeTableDataSource,
                                public ModelTableViewDataSource,
                                public std::enable_shared_from_this<BaseTableViewDataSource> {
public:
    // initWithVc: the only way to make one; the model stays unmade until first read.
    explicit BaseTableViewDataSource(std::weak_ptr<ui::ViewController> screen);
    ~BaseTableViewDataSource() override = default;

    // Reading makes the model with createModel when there is none yet.
    virtual std::shared_ptr<Model> model();
    virtual void setModel(std::shared_ptr<Model> model) { model_ = std::move(model); }
    virtual std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
    virtual void setViewController(std::weak_ptr<ui::ViewController> screen) {
        viewController_ = std::move(screen);
    }

    // A new plain PageModel; each screen's data source makes its own model class.
    virtual std::shared_ptr<Model> createModel();

    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::int64_t numberOfRows(nodes::NodeTableView& table, std::int64_t section) override;
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
    virtual bool hasContent() const;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    // The row at an index path, as a dictionary (a copy of rowAtIndexPath); none in the base.
    virtual std::optional<json::Value> objectForRowAtIndexPath(const ui::IndexPath& indexPath);
    // The row at an index path where the data source holds it, for callers that only read it
    // during the call (row heights ask for every row at each reload); none in the base and
    // outside the rows.
    virtual const json::Value* rowAtIndexPath(const ui::IndexPath& indexPath) const;
    // The node-table counterpart of the row lookup; empty in the base.
    virtual std::any asObjectForRowAtIndexPath(const ui::IndexPath& indexPath);

protected:
    // The screen as the cells hold it (none for other kinds of screen).
    std::shared_ptr<BaseTableViewController> cellController() const;
    // A cell of the row's class from the table, filled; an empty cell for an unknown class.
    std::shared_ptr<ui::TableViewCell> dequeueFilledCell(ui::TableView& table, const ui::IndexPath& indexPath,
                                                         const json::Value& row, bool setIndex);

private:
    std::shared_ptr<Model> model_;
    std::weak_ptr<ui::ViewController> viewController_;
};

class BaseListTableViewDataSource : public BaseTableViewDataSource {
public:
    using BaseTableViewDataSource::BaseTableViewDataSource;
    using BaseTableViewDataSource::numberOfRows;

    virtual std::vector<json::Value>& items() { return items_; }
    virtual const std::vector<json::Value>& items() const { return items_; }
    virtual void setItems(std::vector<json::Value> items) { items_ = std::move(items); }
    std::shared_ptr<nodes::CellNode> nodeForRow(nodes::NodeTableView& table,
                                                const ui::IndexPath& indexPath) override;
    virtual void updateTableView() {}

    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::int64_t numberOfRows(nodes::NodeTableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    const json::Value* rowAtIndexPath(const ui::IndexPath& indexPath) const override;
    bool hasContent() const override;

private:
    std::vector<json::Value> items_;
};

class BaseSectionTableViewDataSource : public BaseTableViewDataSource {
public:
    using BaseTableViewDataSource::BaseTableViewDataSource;
    using BaseTableViewDataSource::numberOfRows;

    virtual std::vector<std::vector<json::Value>>& items() { return items_; }
    virtual void setItems(std::vector<std::vector<json::Value>> items) { items_ = std::move(items); }
    virtual const std::vector<std::string>& sections() const { return sections_; }
    virtual void setSections(std::vector<std::string> sections) { sections_ = std::move(sections); }
    std::int64_t numberOfSections(ui::TableView& table) override;
    std::optional<std::string> titleForHeader(ui::TableView& table, std::int64_t section) override;

    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    const json::Value* rowAtIndexPath(const ui::IndexPath& indexPath) const override;
    bool hasContent() const override;

private:
    std::vector<std::vector<json::Value>> items_;
    std::vector<std::string> sections_;
};
