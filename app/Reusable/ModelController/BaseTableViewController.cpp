/*
 * Drives a paged list on a plain table. setDataSource connects model, table and delegate to the
 * controller and calls refresh, which enters the loading state and asks the model to load; the
 * load-more footer takes the same path with a different flag. The model answers in
 * modelDidFinishLoad or modelDidFailLoadWithError, and both stop the refresh control, leave the
 * loading state and settle the footer. Table, delegate and placeholder states are created on first
 * use. Several methods call shared_from_this, so a shared_ptr must already own the controller when
 * they run.
 */
#include "Reusable/ModelController/BaseTableViewController.h"

#include "Reusable/Constants.h"
#include "Reusable/ModelController/PageModel.h"
#include "log/Log.h"
#include "ui/AlertController.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

// Created here and not in setupTopRefreshControl, because the load callbacks call endRefreshing on
// it even on screens that never attach it to a table.
BaseTableViewController::BaseTableViewController() : topRefreshControl_(ui::make<ui::RefreshControl>()) {}

BaseTableViewController::~BaseTableViewController() = default;

// Creating the table loads the view, which can re-enter this method through viewDidLoad and
// setupTableView. The inner call then creates the table, and the second check keeps the outer one
// from adding another.
std::shared_ptr<ui::TableView> BaseTableViewController::tableView() {
    if (!tableView_) {
        auto root = view();  // viewDidLoad may make the table on the way
        if (!tableView_) {
            tableView_ = ui::make<ui::TableView>(root->bounds(), tableViewStyle());
            root->addSubview(tableView_);
        }
    }
    return tableView_;
}

// Callers get a reference they can write keys into, so the value has to be an object. Anything
// else stored here, such as null or an array, is dropped for an empty object.
json::Value& BaseTableViewController::param() {
    if (!paramMade_ || !param_.is_object()) {
        param_ = json::Value::object();
        paramMade_ = true;
    }
    return param_;
}

// The table holds its delegate weakly, so delegate_ is what keeps it alive. While it is set,
// createDelegate is not asked again.
std::shared_ptr<BaseTableViewDelegate> BaseTableViewController::delegate() {
    if (!delegate_) delegate_ = createDelegate();
    return delegate_;
}

std::shared_ptr<ui::PlaceholderStateMachine> BaseTableViewController::placeholderStates() {
    if (!placeholderStates_) {
        auto self = std::dynamic_pointer_cast<BaseTableViewController>(shared_from_this());
        std::weak_ptr<ui::PlaceholderStateDelegate> asDelegate = self;
        placeholderStates_ = ui::PlaceholderStateMachine::create(view(), asDelegate);
    }
    return placeholderStates_;
}

// Null when there is no model or when the model does not page.
std::shared_ptr<PageModel> BaseTableViewController::pageModel() const {
    return std::dynamic_pointer_cast<PageModel>(model_);
}

// The order matters: the model must know its delegate and the table its data source before refresh
// starts a load, or the answer could arrive with nobody listening. A null data source clears
// model_ and leaves the table without one.
void BaseTableViewController::setDataSource(std::shared_ptr<BaseTableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    auto self = std::dynamic_pointer_cast<BaseTableViewController>(shared_from_this());
    if (dataSource_) {
        auto m = dataSource_->model();
        if (m) m->setDelegate(std::weak_ptr<ModelDelegate>(self));
        dataSource_->setModel(m);
    }
    model_ = dataSource_ ? dataSource_->model() : nullptr;
    auto table = tableView();
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(dataSource_));
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(delegate()));
    refresh();
}

void BaseTableViewController::beginLoadingState() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The callback holds the controller weakly, since the controller owns the state machine that
    // receives it.
    placeholderStates()->startLoading(false, [weak] {
        if (auto self = std::dynamic_pointer_cast<BaseTableViewController>(weak.lock())) self->showLoading();
    });
}

void BaseTableViewController::refresh() {
    if (placeholderStates()->lastState() == ui::PlaceholderState::Loading) return;
    // Loading is entered before the load starts, so a model that answers at once finds a state to
    // end.
    beginLoadingState();
    if (!dataSource_) return;
    // The second argument separates the two kinds of load: false here, true in
    // loadMoreControlDidLoadMore.
    if (auto m = dataSource_->model()) m->load(0, false, param());
}

// Returns true if a footer already existed, which is then left untouched, and false if one was
// made just now with `full` already applied. modelDidFinishLoad relies on this difference.
bool BaseTableViewController::createLoadMoreControlWithFull(bool full) {
    if (loadmoreControl_) return true;
    auto host = footerHost();
    const auto size = host->frame().size;
    // The footer starts one host height down and is as large as the host: for a host of 375 by 600
    // it sits at y 600.
    auto footer = UILoadMoreControl::make(ui::Rect(0, size.height, size.width, size.height));
    loadmoreControl_ = footer;
    auto self = std::dynamic_pointer_cast<BaseTableViewController>(shared_from_this());
    footer->setDelegate(std::weak_ptr<UILoadMoreControlDelegate>(self));
    addFooterToHost(footer);
    footer->setTableFull(full);
    return false;
}

void BaseTableViewController::addFooterToHost(const std::shared_ptr<UILoadMoreControl>& footer) {
    footerHost()->addSubview(footer);
}

void BaseTableViewController::endLoadingWithFull(bool full) {
    if (loadmoreControl_) loadmoreControl_->endLoadingAndFull(full);
}

void BaseTableViewController::cancelLoadMoreControl() {
    if (!loadmoreControl_) return;
    loadmoreControl_->removeFromSuperview();
    // Forgetting the footer lets a later createLoadMoreControlWithFull build a new one.
    loadmoreControl_.reset();
}

void BaseTableViewController::loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) {
    if (placeholderStates()->currentState() == ui::PlaceholderState::Loading) return;
    beginLoadingState();
    if (!dataSource_) return;
    if (auto m = dataSource_->model()) m->load(0, true, param());
}

void BaseTableViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // setupTableView makes room for the navigation bar itself, so an automatic inset would add to
    // it.
    setAutomaticallyAdjustsScrollViewInsets(false);
    setupTableView();
    view()->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    registerCell();
    setupPlaceholderViews();
}

void BaseTableViewController::setupTableView() {
    // Without a navigation controller there is no bar to reserve room for.
    bool translucent = false;
    if (auto nav = navigationController()) translucent = nav->navigationBar()->translucent;
    auto table = tableView();
    auto frame = table->frame();
    // Under a translucent bar the view reaches up behind it, so the table starts 64 lower. The
    // height leaves out the same 64 either way: on a screen 667 high the table is 603 high and,
    // starting at 64, ends at 667.
    frame.origin.y = translucent ? 64 : 0;
    table->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    frame.size.height = screenHeight() - 64;
    table->setFrame(frame);
    table->setTableFooterView(ui::make<ui::View>(ui::Rect{}));
    table->setSeparatorColor(ui::Color::fromHex(colorE4E4E4));
}

void BaseTableViewController::showLoading() {
    VLOG_DEBUG("BaseTableViewController startLoading");
}

void BaseTableViewController::setupTopRefreshControl() {
    topRefreshControl_->addTarget(this, &BaseTableViewController::refresh, ui::ControlEvent::ValueChanged);
    tableView()->setRefreshControl(topRefreshControl_);
}

std::shared_ptr<BaseTableViewDelegate> BaseTableViewController::createDelegate() {
    // The delegate gets the controller weakly because delegate_ owns the delegate; a strong
    // pointer would form a cycle.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    if (variableHeightRows()) return std::make_shared<BaseTableViewVarHeightDelegate>(weak);
    return std::make_shared<BaseTableViewDelegate>(weak);
}

void BaseTableViewController::didSelectObject(const json::Value& /*object*/, const ui::IndexPath& indexPath) {
    tableView()->deselectRow(indexPath, true);
}

void BaseTableViewController::modelDidFinishLoad(Model& model) {
    // The data source handles the finished load first, so the reload that follows reads its
    // updated rows.
    if (dataSource_) dataSource_->tableViewWithDidLoadModel(*tableView());
    showLoadedRows(model);
    topRefreshControl_->endRefreshing();
    placeholderStates()->endLoading();
    auto* page = dynamic_cast<PageModel*>(&model);
    if (needLoadMore() && page && !page->items().empty()) {
        // Only a footer that was already there still has to end its loading; a new one has just
        // taken finished() as its full flag.
        if (createLoadMoreControlWithFull(page->finished())) endLoadingWithFull(page->finished());
    }
}

void BaseTableViewController::showLoadedRows(Model& /*model*/) {
    tableView()->reloadData();
}

void BaseTableViewController::modelDidFailLoadWithError(Model& model, const fnd::Error& error) {
    // The text goes in before endLoading, so an error view shown by that call already carries it.
    // Other kinds of error view keep their own text.
    if (auto place = std::dynamic_pointer_cast<PlaceholderView>(placeholderStates()->errorView())) {
        if (auto title = place->tipTitleLabel()) title->setText(localizedDescription(error));
    }
    topRefreshControl_->endRefreshing();
    placeholderStates()->endLoading(true, error);
    if (needLoadMore()) {
        auto* page = dynamic_cast<PageModel*>(&model);
        // A model that does not page counts as not full, so the footer is not closed by a failure.
        endLoadingWithFull(page ? page->finished() : false);
    }
}

void BaseTableViewController::showError(const fnd::Error& error) {
    // A cancelled request is no failure to report to the user.
    if (error.code == kCancelledRequestCode) return;
    presentErrorAlert(error);
}

void BaseTableViewController::presentErrorAlert(const fnd::Error& error) {
    auto alert = ui::AlertController::make(std::string(), localizedDescription(error), ui::AlertStyle::Alert);
    alert->addAction(ui::AlertAction{kAlertOkTitle, ui::AlertActionStyle::Default, nullptr});
    present(alert, true);
}

void BaseTableViewController::setupPlaceholderViews() {
    createEmptyPlace();
    createErrorPlace();
    createLoadingPlace();
}

// The leading :: is needed: without it the name finds this method, which takes no arguments.
void BaseTableViewController::createLoadingPlace() {
    ::createLoadingPlace(*this, *placeholderStates());
}

void BaseTableViewController::createErrorPlace() {
    createRefreshingPlace(*this, *placeholderStates(), ui::PlaceholderState::Error, imageForErro(),
                          titleForErro());
}

// Unlike the node lists' empty placeholder, this one has no image of its own and no tap: its
// line is the screen's emptyTitleString.
void BaseTableViewController::createEmptyPlace() {
    auto place = loadPlaceholderView(this);
    if (place) {
        // Blanking the title and hiding the activity view leaves the description as the text
        // shown.
        if (auto title = place->tipTitleLabel()) title->setText("");
        if (auto desc = place->tipDescLabel()) desc->setText(emptyTitleString());
        place->setFrame(reactForPlace());
        if (auto activity = place->activityView()) activity->setHidden(true);
    }
    placeholderStates()->setView(ui::PlaceholderState::Empty, place);
}

// createEmptyPlace reads this while it builds its placeholder, so an override must have its answer
// ready by viewDidLoad.
ui::Rect BaseTableViewController::reactForPlace() {
    return view()->frame();
}

// Having no data source counts as having no content.
bool BaseTableViewController::hasContent() const {
    return dataSource_ ? dataSource_->hasContent() : false;
}
