// What the node-table list screens share: the plain one (BaseASTableViewController) and the one
// with a comment bar (ASTextInputViewController), which stand on different platform screens and
// so cannot share a base. Each holds one of these for its list members (the request
// parameters, the table delegate, the placeholder states, the data source and its model, the
// load-more footer, the pull-down control) and hands it the work both do the same way. The
// screen is passed in where the work needs its hooks: createDelegate, needLoadMore,
// showLoading and refresh. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/Base/UILoadMoreControl.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"
#include "Reusable/ModelController/Model.h"
#include "Reusable/ModelController/PageModel.h"
#include "foundation/SharedFrom.h"
#include "nodes/NodeTableView.h"
#include "ui/PlaceholderStateMachine.h"
#include "ui/RefreshControl.h"

class NodeListScreen {
public:
    // The list's request parameters, made an empty object on first use.
    json::Value& param();
    void setParam(json::Value param) {
        param_ = std::move(param);
        paramMade_ = true;
    }

    std::int64_t startRow = 0;
    bool variableHeightRows = true;
    std::shared_ptr<Model> model;
    std::shared_ptr<BaseTableViewDataSource> dataSource;
    std::shared_ptr<BaseTableViewDelegate> tableDelegate;
    std::shared_ptr<UILoadMoreControl> loadmoreControl;
    const std::shared_ptr<ui::RefreshControl> topRefreshControl;

    NodeListScreen();

    // The base delegate for a screen: row heights through the row's cell when they vary.
    static std::shared_ptr<BaseTableViewDelegate> makeDelegate(std::weak_ptr<ui::ViewController> screen,
                                                               bool variableHeightRows);
    template <typename Screen>
    std::shared_ptr<BaseTableViewDelegate> delegate(Screen& screen) {
        if (!tableDelegate) tableDelegate = screen.createDelegate();
        return tableDelegate;
    }

    template <typename Screen>
    std::shared_ptr<ui::PlaceholderStateMachine> placeholderStates(Screen& screen) {
        if (!placeholderStates_) {
            placeholderStates_ = ui::PlaceholderStateMachine::create(
                screen.view(), std::weak_ptr<ui::PlaceholderStateDelegate>(fnd::weakFrom(&screen)));
        }
        return placeholderStates_;
    }

    // The data source's model answers to the screen; the table asks both for its rows. Then the
    // first page is asked for.
    template <typename Screen>
    void setDataSource(Screen& screen, std::shared_ptr<BaseTableViewDataSource> source,
                       nodes::NodeTableView& table) {
        dataSource = std::move(source);
        model = nullptr;
        if (dataSource) {
            model = dataSource->model();
            if (model) model->setDelegate(std::weak_ptr<ModelDelegate>(fnd::weakFrom(&screen)));
        }
        table.setDataSource(std::weak_ptr<nodes::NodeTableDataSource>(dataSource));
        table.setDelegate(std::weak_ptr<nodes::NodeTableDelegate>(screen.delegate()));
        screen.refresh();
    }

    // The loading state, telling the screen once it shows.
    template <typename Screen>
    void beginLoadingState(Screen& screen) {
        placeholderStates(screen)->startLoading(false, [weak = fnd::weakFrom(&screen)] {
            if (auto self = weak.lock()) self->showLoading();
        });
    }
    // The first page, unless one is loading already.
    template <typename Screen>
    void loadFirstPage(Screen& screen) {
        if (placeholderStates(screen)->lastState() == ui::PlaceholderState::Loading) return;
        beginLoadingState(screen);
        if (!dataSource) return;
        if (auto m = dataSource->model()) m->load(0, false, param());
    }
    // True when the footer was there already.
    template <typename Screen>
    bool createLoadMoreControl(Screen& screen, ui::TableView& table, bool full) {
        if (loadmoreControl) return true;
        const auto size = table.frame().size;
        loadmoreControl = UILoadMoreControl::make(ui::Rect(0, size.height, size.width, size.height));
        loadmoreControl->setDelegate(std::weak_ptr<UILoadMoreControlDelegate>(fnd::weakFrom(&screen)));
        table.addSubview(loadmoreControl);
        table.sendSubviewToBack(loadmoreControl);
        loadmoreControl->setTableFull(full);
        return false;
    }
    void endLoadingWithFull(bool full);
    void cancelLoadMoreControl();

    // The model's failure: the error placeholder says why; the footer ends its loading.
    template <typename Screen>
    void didFailLoad(Screen& screen, Model& failed, const fnd::Error& error) {
        if (auto place = std::dynamic_pointer_cast<PlaceholderView>(placeholderStates(screen)->errorView())) {
            if (auto title = place->tipTitleLabel()) title->setText(localizedDescription(error));
        }
        topRefreshControl->endRefreshing();
        placeholderStates(screen)->endLoading(true, error);
        if (screen.needLoadMore()) {
            auto* page = dynamic_cast<PageModel*>(&failed);
            screen.endLoadingWithFull(page ? page->finished() : false);
        }
    }
    // An error while rows are shown: always an alert.
    static void presentError(ui::ViewController& screen, const fnd::Error& error);
    bool hasContent() const { return dataSource ? dataSource->hasContent() : false; }

    template <typename Screen>
    void setupTopRefreshControl(Screen& screen, ui::TableView& table) {
        topRefreshControl->addTarget(&screen, &Screen::refresh, ui::ControlEvent::ValueChanged);
        table.setRefreshControl(topRefreshControl);
    }

private:
    json::Value param_;
    bool paramMade_ = false;
    std::shared_ptr<ui::PlaceholderStateMachine> placeholderStates_;
};
