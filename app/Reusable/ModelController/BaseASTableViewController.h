// The base screen of a paged server list on a node table, created with the node table
// as its root. It keeps the table list's contract; after a load only a first page
// reloads the whole table, a later page inserts just its new rows (from `startRow`).
// The empty placeholder shows imageForEmpty and titleForEmpty and refreshes on a tap;
// an error while rows are shown is always presented as an alert. The delegate made by
// createDelegate forwards neither selection nor scrolling for this controller: a
// subclass that pages or reacts to taps supplies its own. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/Base/UILoadMoreControl.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"
#include "nodes/NodeTableView.h"
#include "ui/PlaceholderStateMachine.h"
#include "ui/RefreshControl.h"
#include "ui/ViewController.h"

class BaseASTableViewController : public ui::ViewController,
                                  public ModelDelegate,
                                  public UILoadMoreControlDelegate,
                                  public ui::PlaceholderStateDelegate {
public:
    // init(): the only way to make one (no storyboard or nib form exists).
    BaseASTableViewController();
    ~BaseASTableViewController() override;
    std::string className() const override { return "BaseASTableViewController"; }

    // The view of the root node table.
    std::shared_ptr<ui::TableView> tableViewAs() const { return nodeTable_->view(); }
    const std::shared_ptr<nodes::NodeTableView>& nodeTable() const { return nodeTable_; }
    virtual json::Value& param();
    virtual void setParam(json::Value param) { param_ = std::move(param); }
    virtual std::int64_t startRow() const { return startRow_; }
    virtual void setStartRow(std::int64_t row) { startRow_ = row; }
    virtual std::shared_ptr<UILoadMoreControl> loadmoreControl() const { return loadmoreControl_; }
    virtual void setLoadmoreControl(std::shared_ptr<UILoadMoreControl> c) { loadmoreControl_ = std::move(c); }
    virtual std::shared_ptr<Model> model() const { return model_; }
    virtual void setModel(std::shared_ptr<Model> model) { model_ = std::move(model); }
    virtual std::shared_ptr<BaseTableViewDelegate> delegate();
    virtual void setDelegate(std::shared_ptr<BaseTableViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    virtual bool variableHeightRows() const { return variableHeightRows_; }
    virtual void setVariableHeightRows(bool v) { variableHeightRows_ = v; }
    virtual std::shared_ptr<BaseTableViewDataSource> dataSourceAs() const { return dataSourceAs_; }
    virtual void setDataSourceAs(std::shared_ptr<BaseTableViewDataSource> dataSource);
    const std::shared_ptr<ui::RefreshControl>& topRefreshControl() const { return topRefreshControl_; }

    virtual std::shared_ptr<BaseTableViewDelegate> createDelegate();
    void loadView() override;
    void viewDidLoad() override;
    virtual void showLoading();
    virtual void refresh();
    virtual bool needLoadMore() { return false; }
    virtual bool createLoadMoreControlWithFull(bool full);
    virtual void endLoadingWithFull(bool full);
    virtual void cancelLoadMoreControl();
    void loadMoreControlDidLoadMore(UILoadMoreControl& control) override;
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override;
    virtual void setupTopRefreshControl();
    virtual void asDidSelect(const std::any& object, const ui::IndexPath& indexPath);
    virtual void updateTableView();

    // --- placeholder hooks ----------------------------------------------------------
    virtual void setupPlaceholderViews();
    virtual void createLoadingPlace();
    virtual void createErrorPlace();
    virtual void createEmptyPlace();
    virtual ui::Rect reactForPlace();
    virtual std::string titleForLoading() { return kPlaceholderLoadingTitle; }
    virtual std::string titleForEmpty() { return kPlaceholderEmptyTitle; }
    virtual std::string titleForErro() { return kPlaceholderErrorTitle; }
    virtual gfx::ImagePtr imageForLoading() { return nullptr; }
    virtual gfx::ImagePtr imageForEmpty() { return gfx::Image::named(kPlaceholderEmptyImage); }
    virtual gfx::ImagePtr imageForErro() { return gfx::Image::named(kPlaceholderErrorImage); }
    bool hasContent() const override;
    void handleErrorWhenContentAvailable(const fnd::Error& error) override;

    std::shared_ptr<ui::PlaceholderStateMachine> placeholderStates();

private:
    void beginLoadingState();
    std::shared_ptr<PlaceholderView> makeTappablePlace(ui::PlaceholderState state, const gfx::ImagePtr& image,
                                                       const std::string& title);

    std::shared_ptr<nodes::NodeTableView> nodeTable_;
    json::Value param_;
    bool paramMade_ = false;
    std::int64_t startRow_ = 0;
    std::shared_ptr<ui::RefreshControl> topRefreshControl_;
    std::shared_ptr<UILoadMoreControl> loadmoreControl_;
    std::shared_ptr<Model> model_;
    std::shared_ptr<BaseTableViewDelegate> delegate_;
    bool variableHeightRows_ = true;
    std::shared_ptr<BaseTableViewDataSource> dataSourceAs_;
    std::shared_ptr<ui::PlaceholderStateMachine> placeholderStates_;
};
