/*
 * Connects a text-input screen to a paged node table, leaving much of the list work to list_ and
 * keeping here the steps that change the rows. A load ends in modelDidFinishLoad, which hands the
 * model to the data source, updates the rows, then ends the loading state and settles the footer.
 * Loading more first stores the current item count in startRow, and updateTableView inserts the
 * rows from there on, so the count must be taken before the model is asked to load.
 */
#include "ViewControllers/TimeLine/ASTextInputViewController.h"

#include "Reusable/ModelController/PageModel.h"
#include "log/Log.h"
#include "ui/Animation.h"
#include "ui/Screen.h"

ASTextInputViewController::ASTextInputViewController()
    : ASTextInputViewController(nodes::NodeTableView::make(ui::Screen::main().bounds)) {}

// The base reads the table's view before the member takes over the pointer, because base classes
// are initialised first; `table` must not be null.
ASTextInputViewController::ASTextInputViewController(std::shared_ptr<nodes::NodeTableView> table)
    : ui::TextInputViewController(table->view()), tableViewAs_(std::move(table)) {
    tableViewAs_->view()->setTableFooterView(ui::make<ui::View>(ui::Rect{}));
}

ASTextInputViewController::~ASTextInputViewController() {
    // The table is shared and may outlive the screen, so its links to the delegate and the data
    // source are cut here.
    tableViewAs_->setDelegate({});
    tableViewAs_->setDataSource({});
}

std::shared_ptr<BaseTableViewDelegate> ASTextInputViewController::createDelegate() {
    return NodeListScreen::makeDelegate(weak_from_this(), variableHeightRows());
}

void ASTextInputViewController::setDataSourceAs(std::shared_ptr<BaseTableViewDataSource> dataSource) {
    list_.setDataSource(*this, std::move(dataSource), *tableViewAs_);
}

void ASTextInputViewController::viewDidLoad() {
    ui::TextInputViewController::viewDidLoad();
    setInverted(false);
    setupPlaceholderViews();
}

void ASTextInputViewController::showLoading() {
    VLOG_DEBUG("BaseTableViewController startLoading");
}

void ASTextInputViewController::refresh() {
    list_.loadFirstPage(*this);
}

bool ASTextInputViewController::createLoadMoreControlWithFull(bool full) {
    return list_.createLoadMoreControl(*this, *tableViewAs_->view(), full);
}

void ASTextInputViewController::endLoadingWithFull(bool full) {
    list_.endLoadingWithFull(full);
}

void ASTextInputViewController::cancelLoadMoreControl() {
    list_.cancelLoadMoreControl();
}

void ASTextInputViewController::loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) {
    // A footer that fires again while a load is running is ignored; it would otherwise start
    // another load.
    if (placeholderStates()->currentState() == ui::PlaceholderState::Loading) return;
    beginLoadingState();
    // Example: with 20 items loaded startRow becomes 20; if the load brings the list to 35,
    // updateTableView inserts rows 20 to 34. A model that is not a PageModel leaves startRow as it
    // was.
    if (auto page = std::dynamic_pointer_cast<PageModel>(list_.model))
        list_.startRow = static_cast<std::int64_t>(page->items().size());
    if (!list_.dataSource) return;
    if (auto m = list_.dataSource->model()) m->load(0, true, param());
}

void ASTextInputViewController::modelDidFinishLoad(Model& /*model*/) {
    if (list_.dataSource) list_.dataSource->tableViewWithDidLoadModel(*tableViewAs_->view());
    auto weak = fnd::weakFrom(this);
    // The rows change in the animation block and the loading state ends in its completion, so the
    // footer is settled after the update. Both blocks hold the screen weakly, as it may be gone by
    // then.
    ui::Animator::animate(
        0,
        [weak] {
            if (auto self = weak.lock()) self->updateTableView();
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->placeholderStates()->endLoading();
            auto page = std::dynamic_pointer_cast<PageModel>(self->list_.model);
            // A footer is asked for only when the subclass wants one and the page has items;
            // endLoadingWithFull follows only if that call answered true.
            if (self->needLoadMore() && page && !page->items().empty()) {
                if (self->createLoadMoreControlWithFull(page->finished()))
                    self->endLoadingWithFull(page->finished());
            }
        });
}

void ASTextInputViewController::updateTableView() {
    if (!list_.dataSource) return;
    auto page = std::dynamic_pointer_cast<PageModel>(list_.dataSource->model());
    if (!page) return;
    // At offset 0 the page starts the list anew and may replace the old rows, so the whole table
    // is reloaded.
    if (page->offset() == 0) {
        tableViewAs_->reloadData();
        return;
    }
    const auto rows = static_cast<std::int64_t>(page->items().size());
    if (rows <= list_.startRow) return;
    std::vector<ui::IndexPath> paths;
    for (std::int64_t r = list_.startRow; r < rows; ++r) paths.push_back(ui::IndexPath::forRow(r, 0));
    tableViewAs_->performBatchUpdates(
        [&] { tableViewAs_->insertRows(paths, ui::TableViewRowAnimation::None); });
    tableViewAs_->waitUntilAllUpdatesAreCommitted();
}

void ASTextInputViewController::modelDidFailLoadWithError(Model& model, const fnd::Error& error) {
    list_.didFailLoad(*this, model, error);
}

void ASTextInputViewController::handleErrorWhenContentAvailable(const fnd::Error& error) {
    NodeListScreen::presentError(*this, error);
}

void ASTextInputViewController::setupTopRefreshControl() {
    list_.setupTopRefreshControl(*this, *tableViewAs_->view());
}

void ASTextInputViewController::asDidSelect(const std::any& /*object*/, const ui::IndexPath& indexPath) {
    tableViewAs_->view()->deselectRow(indexPath, true);
}

void ASTextInputViewController::setupPlaceholderViews() {
    createEmptyPlace();
    createErrorPlace();
    createLoadingPlace();
}

// The leading :: picks the free function; the plain name would find this member function, which
// takes no arguments.
void ASTextInputViewController::createLoadingPlace() {
    ::createLoadingPlace(*this, *placeholderStates());
}

void ASTextInputViewController::createErrorPlace() {
    createRefreshingPlace(*this, *placeholderStates(), ui::PlaceholderState::Error, imageForErro(),
                          titleForErro());
}

void ASTextInputViewController::createEmptyPlace() {
    createRefreshingPlace(*this, *placeholderStates(), ui::PlaceholderState::Empty, imageForEmpty(),
                          titleForEmpty());
}

ui::Rect ASTextInputViewController::reactForPlace() {
    return view()->frame();
}

bool ASTextInputViewController::hasContent() const {
    return list_.hasContent();
}

void ASTextInputViewController::placeLoadMoreFooter() {
    auto footer = loadmoreControl();
    if (!footer || !tableViewAs()) return;
    const auto& table = tableViewAs();
    // Pending updates are committed before the layout, which has to see the new rows.
    table->waitUntilAllUpdatesAreCommitted();
    // Rows put on screen by that measure themselves again once laid out: the end is read after.
    table->view()->layoutIfNeeded();
    table->waitUntilAllUpdatesAreCommitted();
    // The footer follows the table's content size by itself once the rows are in.
}
