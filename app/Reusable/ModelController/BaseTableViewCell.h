// The base of every table cell that draws a list row: it knows its screen (weakly),
// its row number and the row, and draws the row in `setInfo`, which runs after every
// assignment of `info`. A list data source fills it in the order controller, row,
// row number. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "json/Json.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class BaseTableViewController;

class BaseTableViewCell : public ui::TableViewCell {
public:
    explicit BaseTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               std::string reuseIdentifier = {});
    std::string className() const override { return "BaseTableViewCell"; }

    virtual std::shared_ptr<BaseTableViewController> viewController() const { return viewController_.lock(); }
    virtual void setViewController(std::weak_ptr<BaseTableViewController> controller) {
        viewController_ = std::move(controller);
    }
    virtual std::int64_t index() const { return index_; }
    virtual void setIndex(std::int64_t index) { index_ = index; }
    virtual const std::optional<json::Value>& info() const { return info_; }
    // Stores the row (none included), then runs setInfo.
    virtual void setInfo(std::optional<json::Value> info);
    // Stores a copy of `row` (into the storage of the last row where it can), then runs setInfo.
    void setInfoFrom(const json::Value& row);
    // Changes the stored row in place; setInfo runs afterwards, as for an assignment.
    void modifyInfo(const std::function<void(std::optional<json::Value>&)>& change);

    // The drawing hook. The base draws nothing.
    virtual void setInfo() {}

    // The class's row height for a row; -1 asks the row-height delegate to measure
    // the cell. Cell classes of a known height hide this with their own.
    static double rowHeightForObject(ui::TableView& tableView, const json::Value& object);

private:
    std::weak_ptr<BaseTableViewController> viewController_;
    std::int64_t index_ = -1;
    std::optional<json::Value> info_;
};
