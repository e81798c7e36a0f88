#include "ViewControllers/TimeLine/ASTextInputViewController.h"

#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/PageModel.h"
#include "log/Log.h"
#include "ui/AlertController.h"
#include "ui/Animation.h"
#include "ui/Screen.h"

ASTextInputViewController::ASTextInputViewController()
    : ASTextInputViewController(nodes::NodeTableView::make(ui::Screen::main().bounds)) {}

ASTextInputViewController::ASTextInputViewController(std::shared_ptr<nodes::NodeTableView> table)
    : ui::TextInputViewController(table->view()),
      topRefreshControl_(ui::make<ui::RefreshControl>()),
      tableViewAs_(std::move(table)) {
    tableViewAs_->view()->setTableFooterView(ui::make<ui::View>(ui::Rect{}));
}

ASTextInputViewController::~ASTextInputViewController() {
    tableViewAs_->setDelegate({});
    tableViewAs_->setDataSource({});
}

json::Value& ASTextInputViewController::param() {
    if (!paramMade_ || !param_.is_object()) {
        param_ = json::Value::object();
        paramMade_ = true;
    }
    return param_;
}

std::shared_ptr<BaseTableViewDelegate> ASTextInputViewController::delegate() {
    if (!delegate_) delegate_ = createDelegate();
    return delegate_;
}

std::shared_ptr<BaseTableViewDelegate> ASTextInputViewController::createDelegate() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    if (variableHeightRows()) return std::make_shared<BaseTableViewVarHeightDelegate>(weak);
    return std::make_shared<BaseTableViewDelegate>(weak);
}

std::shared_ptr<ui::PlaceholderStateMachine> ASTextInputViewController::placeholderStates() {
    if (!placeholderStates_) {
        placeholderStates_ = ui::PlaceholderStateMachine::create(
            view(), std::weak_ptr<ui::PlaceholderStateDelegate>(weakFrom(this)));
    }
    return placeholderStates_;
}

void ASTextInputViewController::setDataSourceAs(std::shared_ptr<BaseTableViewDataSource> dataSource) {
    dataSourceAs_ = std::move(dataSource);
    if (dataSourceAs_) {
        auto m = dataSourceAs_->model();
        if (m) m->setDelegate(std::weak_ptr<ModelDelegate>(weakFrom(this)));
        model_ = m;
    } else {
        model_.reset();
    }
    tableViewAs_->setDataSource(std::weak_ptr<nodes::NodeTableDataSource>(dataSourceAs_));
    tableViewAs_->setDelegate(std::weak_ptr<nodes::NodeTableDelegate>(delegate()));
    refresh();
}

void ASTextInputViewController::viewDidLoad() {
    ui::TextInputViewController::viewDidLoad();
    setInverted(false);
    setupPlaceholderViews();
}

void ASTextInputViewController::showLoading() {
    VLOG_DEBUG("BaseTableViewController startLoading");
}

void ASTextInputViewController::beginLoadingState() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    placeholderStates()->startLoading(false, [weak] {
        if (auto self = std::dynamic_pointer_cast<ASTextInputViewController>(weak.lock()))
            self->showLoading();
    });
}

void ASTextInputViewController::refresh() {
    if (placeholderStates()->lastState() == ui::PlaceholderState::Loading) return;
    beginLoadingState();
    if (!dataSourceAs_) return;
    if (auto m = dataSourceAs_->model()) m->load(0, false, param());
}

bool ASTextInputViewController::createLoadMoreControlWithFull(bool full) {
    if (loadmoreControl_) return true;
    auto table = tableViewAs_->view();
    const auto size = table->frame().size;
    auto footer = UILoadMoreControl::make(ui::Rect(0, size.height, size.width, size.height));
    loadmoreControl_ = footer;
    footer->setDelegate(std::weak_ptr<UILoadMoreControlDelegate>(weakFrom(this)));
    table->addSubview(footer);
    table->sendSubviewToBack(footer);
    footer->setTableFull(full);
    return false;
}

void ASTextInputViewController::endLoadingWithFull(bool full) {
    if (loadmoreControl_) loadmoreControl_->endLoadingAndFull(full);
}

void ASTextInputViewController::cancelLoadMoreControl() {
    if (!loadmoreControl_) return;
    loadmoreControl_->removeFromSuperview();
    loadmoreControl_.reset();
}

void ASTextInputViewController::loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) {
    if (placeholderStates()->currentState() == ui::PlaceholderState::Loading) return;
    beginLoadingState();
    if (auto page = std::dynamic_pointer_cast<PageModel>(model_))
        startRow_ = static_cast<std::int64_t>(page->items().size());
    if (!dataSourceAs_) return;
    if (auto m = dataSourceAs_->model()) m->load(0, true, param());
}

void ASTextInputViewController::modelDidFinishLoad(Model& /*model*/) {
    if (dataSourceAs_) dataSourceAs_->tableViewWithDidLoadModel(*tableViewAs_->view());
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::Animator::animate(
        0,
        [weak] {
            if (auto self = std::dynamic_pointer_cast<ASTextInputViewController>(weak.lock()))
                self->updateTableView();
        },
        [weak](bool) {
            auto self = std::dynamic_pointer_cast<ASTextInputViewController>(weak.lock());
            if (!self) return;
            self->placeholderStates()->endLoading();
            auto page = std::dynamic_pointer_cast<PageModel>(self->model_);
            if (self->needLoadMore() && page && !page->items().empty()) {
                if (self->createLoadMoreControlWithFull(page->finished()))
                    self->endLoadingWithFull(page->finished());
            }
        });
}

void ASTextInputViewController::updateTableView() {
    if (!dataSourceAs_) return;
    auto page = std::dynamic_pointer_cast<PageModel>(dataSourceAs_->model());
    if (!page) return;
    if (page->offset() == 0) {
        tableViewAs_->reloadData();
        return;
    }
    const auto rows = static_cast<std::int64_t>(page->items().size());
    if (rows <= startRow_) return;
    std::vector<ui::IndexPath> paths;
    for (std::int64_t r = startRow_; r < rows; ++r) paths.push_back(ui::IndexPath::forRow(r, 0));
    tableViewAs_->performBatchUpdates(
        [&] { tableViewAs_->insertRows(paths, ui::TableViewRowAnimation::None); });
    tableViewAs_->waitUntilAllUpdatesAreCommitted();
}

void ASTextInputViewController::modelDidFailLoadWithError(Model& model, const fnd::Error& error) {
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

void ASTextInputViewController::handleErrorWhenContentAvailable(const fnd::Error& error) {
    auto alert = ui::AlertController::make(std::string(), localizedDescription(error), ui::AlertStyle::Alert);
    alert->addAction(ui::AlertAction{kAlertOkTitle, ui::AlertActionStyle::Default, nullptr});
    present(alert, true);
}

void ASTextInputViewController::setupTopRefreshControl() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    topRefreshControl_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<ASTextInputViewController>(weak.lock()))
                self->refresh();
        },
        ui::ControlEvent::ValueChanged);
    tableViewAs_->view()->setRefreshControl(topRefreshControl_);
}

void ASTextInputViewController::asDidSelect(const std::any& /*object*/, const ui::IndexPath& indexPath) {
    tableViewAs_->view()->deselectRow(indexPath, true);
}

void ASTextInputViewController::setupPlaceholderViews() {
    createEmptyPlace();
    createErrorPlace();
    createLoadingPlace();
}

void ASTextInputViewController::createLoadingPlace() {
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

std::shared_ptr<PlaceholderView> ASTextInputViewController::makeTappablePlace(ui::PlaceholderState state,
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
    place->tapGestureRecognizer()->addTarget(weak, [weak](ui::GestureRecognizer&) {
        if (auto self = std::dynamic_pointer_cast<ASTextInputViewController>(weak.lock())) self->refresh();
    });
    placeholderStates()->setView(state, place);
    return place;
}

void ASTextInputViewController::createErrorPlace() {
    makeTappablePlace(ui::PlaceholderState::Error, imageForErro(), titleForErro());
}

void ASTextInputViewController::createEmptyPlace() {
    makeTappablePlace(ui::PlaceholderState::Empty, imageForEmpty(), titleForEmpty());
}

ui::Rect ASTextInputViewController::reactForPlace() {
    return view()->frame();
}

bool ASTextInputViewController::hasContent() const {
    return dataSourceAs_ ? dataSourceAs_->hasContent() : false;
}
