/*
 * Runs a paged list on a node table. setDataSourceAs wires model, node table and delegate, then
 * starts a refresh; the model answers in modelDidFinishLoad, where updateTableView turns the data
 * source's new row count into one table update. That update is the difference from rowsGiven_, the
 * count last handed to the table, so the field must change together with the table. The node table
 * is created on first use and resized from the root view's layout passes.
 */
#include "Reusable/ModelController/BaseAsTableViewController_OnTableList.h"

#include <algorithm>

#include "Reusable/Constants.h"
#include "Reusable/ModelController/PageModel.h"
#include "ui/Screen.h"

namespace {

// The controller's root view: tells the controller of every layout pass.
class LayoutReportingView : public ui::View {
public:
    LayoutReportingView(ui::Rect frame, std::function<void()> onLayout)
        : ui::View(frame), onLayout_(std::move(onLayout)) {}
    void layoutSubviews() override {
        if (onLayout_) onLayout_();
    }

private:
    std::function<void()> onLayout_;
};

// Half-open range: (20, 40) gives rows 20 to 39, and from >= to gives an empty list.
std::vector<ui::IndexPath> rowsOfSection0(std::int64_t from, std::int64_t to) {
    std::vector<ui::IndexPath> rows;
    for (std::int64_t r = from; r < to; ++r) rows.push_back(ui::IndexPath::forRow(r, 0));
    return rows;
}

}  // namespace

BaseAsTableViewController::BaseAsTableViewController() = default;

BaseAsTableViewController::~BaseAsTableViewController() {
    if (tableViewAs_) {
        tableViewAs_->setDelegate({});
        tableViewAs_->setDataSource({});
    }
}

void BaseAsTableViewController::loadView() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The controller owns this view, so a strong capture in the callback would keep both alive
    // forever.
    setView(ui::make<LayoutReportingView>(ui::Screen::main().bounds, [weak] {
        if (auto self = std::dynamic_pointer_cast<BaseAsTableViewController>(weak.lock())) {
            self->viewWillLayoutSubviews();
        }
    }));
}

std::shared_ptr<nodes::NodeTableView> BaseAsTableViewController::tableViewAs() {
    if (!tableViewAs_) {
        auto root = view();
        // Checked again because view() may load the view, and viewDidLoad reaches this method
        // through setupTableView; without the check a second table would be added.
        if (!tableViewAs_) {
            tableViewAs_ = nodes::NodeTableView::make(root->bounds(), tableViewStyle());
            root->addSubview(tableViewAs_->view());
        }
    }
    return tableViewAs_;
}

void BaseAsTableViewController::setupTableView() {
    tableViewAs()->view()->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
}

void BaseAsTableViewController::setDataSourceAs(std::shared_ptr<BaseTableViewDataSource> dataSource) {
    dataSourceAs_ = std::move(dataSource);
    if (dataSourceAs_) {
        auto self = std::dynamic_pointer_cast<BaseTableViewController>(shared_from_this());
        auto m = dataSourceAs_->model();
        if (m) m->setDelegate(std::weak_ptr<ModelDelegate>(self));
        dataSourceAs_->setModel(m);
    }
    auto table = tableViewAs();
    // The table gets weak pointers; the controller's own fields keep the data source and delegate
    // alive.
    table->setDataSource(std::weak_ptr<nodes::NodeTableDataSource>(dataSourceAs_));
    table->setDelegate(std::weak_ptr<nodes::NodeTableDelegate>(delegate()));
    refresh();
}

void BaseAsTableViewController::refresh() {
    if (placeholderStates()->lastState() == ui::PlaceholderState::Loading) return;
    beginLoadingState();
    if (!dataSourceAs_) return;
    if (auto m = dataSourceAs_->model()) m->load(0, false, param());
}

void BaseAsTableViewController::setupTopRefreshControl() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    topRefreshControl_->addTarget(this, &BaseAsTableViewController::refresh, ui::ControlEvent::ValueChanged);
    tableViewAs()->view()->setRefreshControl(topRefreshControl_);
}

void BaseAsTableViewController::modelDidFinishLoad(Model& /*model*/) {
    // The data source hears of the load before updateTableView asks it for its row count.
    if (dataSourceAs_) dataSourceAs_->tableViewWithDidLoadModel(*tableViewAs()->view());
    updateTableView();
    topRefreshControl_->endRefreshing();
    placeholderStates()->endLoading();
}

void BaseAsTableViewController::updateTableView() {
    if (!dataSourceAs_) return;
    auto page = std::dynamic_pointer_cast<PageModel>(dataSourceAs_->model());
    if (!page) return;
    auto table = tableViewAs();
    const std::int64_t rows = dataSourceAs_->numberOfRows(*table, 0);
    if (!tableLoaded_) {
        // A node table that never loaded holds no section for a batch to add up with.
        tableLoaded_ = true;
        table->reloadData();
        rowsGiven_ = rows;
        itemCount_ = page->count();
        return;
    }
    const std::int64_t shown = rowsGiven_;
    // With a limit of 20, an offset of 20 still counts as the first page and 40 as a later one.
    const bool firstPage = page->offset() <= page->limit();
    // The batch must add up with the data source: rows the table already holds are
    // reloaded, rows beyond them inserted, rows the data source no longer has deleted.
    std::vector<ui::IndexPath> reload, insert, remove;
    // A refresh from 40 rows down to 20 reloads 0 to 19 and deletes 20 to 39. A later page that
    // grows 20 rows to 40 reloads nothing and inserts 20 to 39.
    if (firstPage) {
        reload = rowsOfSection0(0, std::min(shown, rows));
    } else if (rows <= shown) {
        // A page that brought no new rows replaced the last page's rows in place.
        reload = rowsOfSection0(std::max<std::int64_t>(0, rows - page->limit()), rows);
    }
    if (rows > shown) insert = rowsOfSection0(shown, rows);
    if (rows < shown) remove = rowsOfSection0(rows, shown);
    if (reload.empty() && insert.empty() && remove.empty()) return;
    table->performBatchUpdates([&] {
        if (!remove.empty()) table->deleteRows(remove, ui::TableViewRowAnimation::None);
        if (!reload.empty()) table->reloadRows(reload, ui::TableViewRowAnimation::None);
        if (!insert.empty()) table->insertRows(insert, ui::TableViewRowAnimation::None);
    });
    rowsGiven_ = rows;
    itemCount_ = page->count();
}

void BaseAsTableViewController::viewWillLayoutSubviews() {
    // Reads the field, not tableViewAs(), so that a layout pass does not create the table.
    if (tableViewAs_) tableViewAs_->view()->setFrame(view()->bounds());
}

void BaseAsTableViewController::asDidSelect(const std::any& /*object*/, const ui::IndexPath& indexPath) {
    tableViewAs()->view()->deselectRow(indexPath, true);
}

// The base version deselects through tableView(), which would create the plain table.
void BaseAsTableViewController::didSelectObject(const json::Value& /*object*/,
                                                const ui::IndexPath& indexPath) {
    tableViewAs()->view()->deselectRow(indexPath, true);
}

// The base version asks dataSource_, which setDataSourceAs does not fill.
bool BaseAsTableViewController::hasContent() const {
    return dataSourceAs_ ? dataSourceAs_->hasContent() : false;
}
