#include "Reusable/ModelController/BaseASTableViewController.h"

#include "Reusable/ModelController/PageModel.h"
#include "log/Log.h"
#include "ui/AlertController.h"
#include "ui/Screen.h"

BaseASTableViewController::BaseASTableViewController()
    : nodeTable_(nodes::NodeTableView::make(ui::Screen::main().bounds)),
      topRefreshControl_(ui::make<ui::RefreshControl>()) {}

BaseASTableViewController::~BaseASTableViewController() {
    nodeTable_->setDelegate({});
    nodeTable_->setDataSource({});
}

void BaseASTableViewController::loadView() {
    setView(nodeTable_->view());
}

json::Value& BaseASTableViewController::param() {
    if (!paramMade_ || !param_.is_object()) {
        param_ = json::Value::object();
        paramMade_ = true;
    }
    return param_;
}

std::shared_ptr<BaseTableViewDelegate> BaseASTableViewController::delegate() {
    if (!delegate_) delegate_ = createDelegate();
    return delegate_;
}

std::shared_ptr<BaseTableViewDelegate> BaseASTableViewController::createDelegate() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    if (variableHeightRows()) return std::make_shared<BaseTableViewVarHeightDelegate>(weak);
    return std::make_shared<BaseTableViewDelegate>(weak);
}

std::shared_ptr<ui::PlaceholderStateMachine> BaseASTableViewController::placeholderStates() {
    if (!placeholderStates_) {
        auto self = std::dynamic_pointer_cast<BaseASTableViewController>(shared_from_this());
        std::weak_ptr<ui::PlaceholderStateDelegate> asDelegate = self;
        placeholderStates_ = ui::PlaceholderStateMachine::create(view(), asDelegate);
    }
    return placeholderStates_;
}

void BaseASTableViewController::setDataSourceAs(std::shared_ptr<BaseTableViewDataSource> dataSource) {
    dataSourceAs_ = std::move(dataSource);
    if (dataSourceAs_) {
        auto self = std::dynamic_pointer_cast<BaseASTableViewController>(shared_from_this());
        auto m = dataSourceAs_->model();
        if (m) m->setDelegate(std::weak_ptr<ModelDelegate>(self));
        dataSourceAs_->setModel(m);
    }
    model_ = dataSourceAs_ ? dataSourceAs_->model() : nullptr;
    nodeTable_->setDataSource(std::weak_ptr<nodes::NodeTableDataSource>(dataSourceAs_));
    nodeTable_->setDelegate(std::weak_ptr<nodes::NodeTableDelegate>(delegate()));
    refresh();
}

void BaseASTableViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setupPlaceholderViews();
}

void BaseASTableViewController::showLoading() {
    VLOG_DEBUG("BaseTableViewController startLoading");
}

void BaseASTableViewController::beginLoadingState() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    placeholderStates()->startLoading(false, [weak] {
        if (auto self = std::dynamic_pointer_cast<BaseASTableViewController>(weak.lock()))
            self->showLoading();
    });
}

void BaseASTableViewController::refresh() {
    if (placeholderStates()->lastState() == ui::PlaceholderState::Loading) return;
    beginLoadingState();
    if (!dataSourceAs_) return;
    if (auto m = dataSourceAs_->model()) m->load(0, false, param());
}

bool BaseASTableViewController::createLoadMoreControlWithFull(bool full) {
    if (loadmoreControl_) return true;
    auto table = tableViewAs();
    const auto size = table->frame().size;
    auto footer = UILoadMoreControl::make(ui::Rect(0, size.height, size.width, size.height));
    loadmoreControl_ = footer;
    auto self = std::dynamic_pointer_cast<BaseASTableViewController>(shared_from_this());
    footer->setDelegate(std::weak_ptr<UILoadMoreControlDelegate>(self));
    table->addSubview(footer);
    table->sendSubviewToBack(footer);
    footer->setTableFull(full);
    return false;
}

void BaseASTableViewController::endLoadingWithFull(bool full) {
    if (loadmoreControl_) loadmoreControl_->endLoadingAndFull(full);
}

void BaseASTableViewController::cancelLoadMoreControl() {
    if (!loadmoreControl_) return;
    loadmoreControl_->removeFromSuperview();
    loadmoreControl_.reset();
}

void BaseASTableViewController::loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) {
    if (placeholderStates()->currentState() == ui::PlaceholderState::Loading) return;
    // Without a paging model there is no next page to ask for.
    auto page = std::dynamic_pointer_cast<PageModel>(model_);
    if (!page) return;
    beginLoadingState();
    startRow_ = static_cast<std::int64_t>(page->items().size());
    if (!dataSourceAs_) return;
    if (auto m = dataSourceAs_->model()) m->load(0, true, param());
}

void BaseASTableViewController::modelDidFinishLoad(Model& model) {
    if (dataSourceAs_) dataSourceAs_->tableViewWithDidLoadModel(*tableViewAs());
    updateTableView();
    placeholderStates()->endLoading();
    auto* page = dynamic_cast<PageModel*>(&model);
    if (needLoadMore() && page && !page->items().empty()) {
        if (createLoadMoreControlWithFull(page->finished())) endLoadingWithFull(page->finished());
    }
}

void BaseASTableViewController::updateTableView() {
    if (!dataSourceAs_) return;
    auto page = std::dynamic_pointer_cast<PageModel>(dataSourceAs_->model());
    if (!page) return;
    if (page->offset() <= page->limit()) {
        nodeTable_->reloadData();
        nodeTable_->waitUntilAllUpdatesAreCommitted();
        return;
    }
    const std::int64_t rows = dataSourceAs_->numberOfRows(*nodeTable_, 0);
    const std::int64_t n = rows - startRow_;
    if (n <= 0) return;
    // Inserting from startRow only adds up when the table holds exactly the rows before
    // it; otherwise (the rows changed under the page) the whole table is reloaded.
    nodeTable_->waitUntilAllUpdatesAreCommitted();
    if (nodeTable_->numberOfRows(0) != startRow_) {
        nodeTable_->reloadData();
        nodeTable_->waitUntilAllUpdatesAreCommitted();
        return;
    }
    std::vector<ui::IndexPath> paths;
    for (std::int64_t r = startRow_; r < rows; ++r) paths.push_back(ui::IndexPath::forRow(r, 0));
    nodeTable_->performBatchUpdates([&] { nodeTable_->insertRows(paths, ui::TableViewRowAnimation::None); });
    nodeTable_->waitUntilAllUpdatesAreCommitted();
}

void BaseASTableViewController::modelDidFailLoadWithError(Model& model, const fnd::Error& error) {
    if (auto place = std::dynamic_pointer_cast<PlaceholderView>(placeholderStates()->errorView())) {
        if (auto title = place->tipTitleLabel()) title->setText(localizedDescription(error));
    }
    topRefreshControl_->endRefreshing();
    placeholderStates()->endLoading(true, error);
    if (needLoadMore()) {
        auto* page = dynamic_cast<PageModel*>(&model);
        endLoadingWithFull(page ? page->finished() : false);
    }
}

void BaseASTableViewController::handleErrorWhenContentAvailable(const fnd::Error& error) {
    auto alert = ui::AlertController::make(std::string(), localizedDescription(error), ui::AlertStyle::Alert);
    alert->addAction(ui::AlertAction{kAlertOkTitle, ui::AlertActionStyle::Default, nullptr});
    present(alert, true);
}

void BaseASTableViewController::setupTopRefreshControl() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    topRefreshControl_->addTarget(this, &BaseASTableViewController::refresh, ui::ControlEvent::ValueChanged);
    tableViewAs()->setRefreshControl(topRefreshControl_);
}

void BaseASTableViewController::asDidSelect(const std::any& /*object*/, const ui::IndexPath& indexPath) {
    tableViewAs()->deselectRow(indexPath, true);
}

void BaseASTableViewController::setupPlaceholderViews() {
    createEmptyPlace();
    createErrorPlace();
    createLoadingPlace();
}

void BaseASTableViewController::createLoadingPlace() {
    auto place = loadPlaceholderView(this);
    if (!place) {
        placeholderStates()->setView(ui::PlaceholderState::Loading, nullptr);
        return;
    }
    place->setFrame(reactForPlace());
    if (auto desc = place->tipDescLabel()) desc->setHidden(true);
    if (auto image = place->tipImageView()) image->setImage(imageForLoading());
    if (auto title = place->tipTitleLabel()) title->setText(titleForLoading());
    placeholderStates()->setView(ui::PlaceholderState::Loading, place);
}

std::shared_ptr<PlaceholderView> BaseASTableViewController::makeTappablePlace(ui::PlaceholderState state,
                                                                              const gfx::ImagePtr& image,
                                                                              const std::string& title) {
    auto place = loadPlaceholderView(this);
    if (!place) {
        placeholderStates()->setView(state, nullptr);
        return nullptr;
    }
    if (auto iv = place->tipImageView()) iv->setImage(image);
    if (auto t = place->tipTitleLabel()) t->setText(title);
    place->setFrame(reactForPlace());
    if (auto activity = place->activityView()) activity->setHidden(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    place->tapGestureRecognizer()->addTarget(this, &BaseASTableViewController::refresh);
    placeholderStates()->setView(state, place);
    return place;
}

void BaseASTableViewController::createErrorPlace() {
    makeTappablePlace(ui::PlaceholderState::Error, imageForErro(), titleForErro());
}

void BaseASTableViewController::createEmptyPlace() {
    makeTappablePlace(ui::PlaceholderState::Empty, imageForEmpty(), titleForEmpty());
}

ui::Rect BaseASTableViewController::reactForPlace() {
    return view()->frame();
}

bool BaseASTableViewController::hasContent() const {
    return dataSourceAs_ ? dataSourceAs_->hasContent() : false;
}
