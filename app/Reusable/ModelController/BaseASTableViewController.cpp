/*
 * Drives a paged table whose state (model, data source, first new row) sits in list_. A refresh or
 * a load-more trigger starts a load. When it finishes, the data source takes the model, the table
 * is reloaded or extended, and the loading placeholder ends. Load-more must note the current item
 * count before it loads, because the later insert starts from that row.
 */
#include "Reusable/ModelController/BaseASTableViewController.h"

#include "Reusable/ModelController/PageModel.h"
#include "log/Log.h"
#include "ui/Screen.h"

BaseASTableViewController::BaseASTableViewController()
    : nodeTable_(nodes::NodeTableView::make(ui::Screen::main().bounds)) {}

BaseASTableViewController::~BaseASTableViewController() {
    // The table may be held elsewhere and outlive the controller; once detached, it no longer
    // calls the delegate or data source.
    nodeTable_->setDelegate({});
    nodeTable_->setDataSource({});
}

void BaseASTableViewController::loadView() {
    setView(nodeTable_->view());
}

std::shared_ptr<BaseTableViewDelegate> BaseASTableViewController::createDelegate() {
    // The delegate gets only a weak reference, which avoids an ownership cycle. That reference is
    // empty unless a shared_ptr already holds the controller.
    return NodeListScreen::makeDelegate(weak_from_this(), variableHeightRows());
}

void BaseASTableViewController::setDataSourceAs(std::shared_ptr<BaseTableViewDataSource> dataSource) {
    list_.setDataSource(*this, std::move(dataSource), *nodeTable_);
}

void BaseASTableViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setupPlaceholderViews();
}

void BaseASTableViewController::showLoading() {
    VLOG_DEBUG("BaseTableViewController startLoading");
}

void BaseASTableViewController::refresh() {
    list_.loadFirstPage(*this);
}

bool BaseASTableViewController::createLoadMoreControlWithFull(bool full) {
    return list_.createLoadMoreControl(*this, *tableViewAs(), full);
}

void BaseASTableViewController::endLoadingWithFull(bool full) {
    list_.endLoadingWithFull(full);
}

void BaseASTableViewController::cancelLoadMoreControl() {
    list_.cancelLoadMoreControl();
}

void BaseASTableViewController::loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) {
    // A trigger that comes while the loading placeholder is up is dropped, so it starts no second
    // load.
    if (placeholderStates()->currentState() == ui::PlaceholderState::Loading) return;
    // Without a paging model there is no next page to ask for.
    auto page = std::dynamic_pointer_cast<PageModel>(list_.model);
    if (!page) return;
    list_.beginLoadingState(*this);
    // Taken before the load adds items: with 20 items held, the next page's first row is 20.
    list_.startRow = static_cast<std::int64_t>(page->items().size());
    if (!list_.dataSource) return;
    if (auto m = list_.dataSource->model()) m->load(0, true, param());
}

void BaseASTableViewController::modelDidFinishLoad(Model& model) {
    // Must come before updateTableView, which takes its row count from the data source.
    if (list_.dataSource) list_.dataSource->tableViewWithDidLoadModel(*tableViewAs());
    updateTableView();
    placeholderStates()->endLoading();
    auto* page = dynamic_cast<PageModel*>(&model);
    // An empty result gets no load-more control. The control's end state is set only when
    // createLoadMoreControlWithFull returns true.
    if (needLoadMore() && page && !page->items().empty()) {
        if (createLoadMoreControlWithFull(page->finished())) endLoadingWithFull(page->finished());
    }
}

void BaseASTableViewController::updateTableView() {
    if (!list_.dataSource) return;
    auto page = std::dynamic_pointer_cast<PageModel>(list_.dataSource->model());
    if (!page) return;
    // With a limit of 20, an offset of 20 or less reloads the whole table, while an offset of 40
    // goes on to insert rows.
    if (page->offset() <= page->limit()) {
        nodeTable_->reloadData();
        nodeTable_->waitUntilAllUpdatesAreCommitted();
        return;
    }
    const std::int64_t rows = list_.dataSource->numberOfRows(*nodeTable_, 0);
    const std::int64_t from = list_.startRow;
    const std::int64_t n = rows - from;
    // A page that added nothing, say 20 rows before and after, leaves the table untouched.
    if (n <= 0) return;
    // Inserting from startRow only adds up when the table holds exactly the rows before
    // it; otherwise (the rows changed under the page) the whole table is reloaded.
    nodeTable_->waitUntilAllUpdatesAreCommitted();
    // The wait above lets pending updates land first, so this count is the settled one.
    if (nodeTable_->numberOfRows(0) != from) {
        nodeTable_->reloadData();
        nodeTable_->waitUntilAllUpdatesAreCommitted();
        return;
    }
    std::vector<ui::IndexPath> paths;
    // With from = 20 and rows = 35, this lists rows 20 to 34, the 15 new ones.
    for (std::int64_t r = from; r < rows; ++r) paths.push_back(ui::IndexPath::forRow(r, 0));
    nodeTable_->performBatchUpdates([&] { nodeTable_->insertRows(paths, ui::TableViewRowAnimation::None); });
    nodeTable_->waitUntilAllUpdatesAreCommitted();
}

void BaseASTableViewController::modelDidFailLoadWithError(Model& model, const fnd::Error& error) {
    list_.didFailLoad(*this, model, error);
}

void BaseASTableViewController::handleErrorWhenContentAvailable(const fnd::Error& error) {
    NodeListScreen::presentError(*this, error);
}

void BaseASTableViewController::setupTopRefreshControl() {
    list_.setupTopRefreshControl(*this, *tableViewAs());
}

void BaseASTableViewController::asDidSelect(const std::any& /*object*/, const ui::IndexPath& indexPath) {
    tableViewAs()->deselectRow(indexPath, true);
}

void BaseASTableViewController::setupPlaceholderViews() {
    createEmptyPlace();
    createErrorPlace();
    createLoadingPlace();
}

// The leading :: selects the free function; without it the name would resolve to this member,
// which takes no arguments.
void BaseASTableViewController::createLoadingPlace() {
    ::createLoadingPlace(*this, *placeholderStates());
}

void BaseASTableViewController::createErrorPlace() {
    // The image and title are read when the placeholder is created, during viewDidLoad, so a
    // subclass must have them ready by then.
    createRefreshingPlace(*this, *placeholderStates(), ui::PlaceholderState::Error, imageForErro(),
                          titleForErro());
}

void BaseASTableViewController::createEmptyPlace() {
    createRefreshingPlace(*this, *placeholderStates(), ui::PlaceholderState::Empty, imageForEmpty(),
                          titleForEmpty());
}

ui::Rect BaseASTableViewController::reactForPlace() {
    return view()->frame();
}

bool BaseASTableViewController::hasContent() const {
    return list_.hasContent();
}
