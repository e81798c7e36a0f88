// The table delegate of every list screen, for plain tables and node tables alike: a
// row selection reaches the owning controller's selection hook with the row's object
// (by the controller's kind), and the scroll events of a table list's own table reach
// its load-more footer. The controller is held weakly; once it is gone every callback
// does nothing. Main thread only.
#pragma once

#include <any>
#include <memory>

#include "nodes/NodeTableView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class BaseTableViewDataSource;

// What a node-list controller offers the delegate for a row selection: its data
// source and its selection hook (the node-table list base and the comment-input
// list base implement it).
class NodeRowSelectionTarget {
public:
    virtual ~NodeRowSelectionTarget() = default;
    virtual std::shared_ptr<BaseTableViewDataSource> dataSourceAs() const = 0;
    virtual void asDidSelect(const std::any& object, const ui::IndexPath& indexPath) = 0;
};

class BaseTableViewDelegate : public ui::TableViewDelegate, public nodes::NodeTableDelegate {
public:
    // initWithController: the only initialiser.
    explicit BaseTableViewDelegate(std::weak_ptr<ui::ViewController> controller);
    ~BaseTableViewDelegate() override = default;

    virtual std::shared_ptr<ui::ViewController> controller() const { return controller_.lock(); }
    virtual void setController(std::weak_ptr<ui::ViewController> controller) {
        controller_ = std::move(controller);
    }

    // tableView:didSelectRowAtIndexPath: (the table argument is not used).
    virtual void didSelectRowAtIndexPath(const ui::IndexPath& indexPath);
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(nodes::NodeTableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

private:
    std::weak_ptr<ui::ViewController> controller_;
};

// Row heights from the row's cell class: the class's rowHeightForObject, or the
// measured template cell when the class answers -1 (cached per index path until the
// table reloads). A row past the list's end is 0 high; a row whose class is unknown
// gets the table's row height (it is drawn as an empty cell).
class BaseTableViewVarHeightDelegate : public BaseTableViewDelegate {
public:
    using BaseTableViewDelegate::BaseTableViewDelegate;
    // tableView:heightForRowAtIndexPath:
    virtual double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath);
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override {
        return heightForRowAtIndexPath(table, indexPath);
    }
};
