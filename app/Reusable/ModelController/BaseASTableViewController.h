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

#include "Reusable/ModelController/NodeListScreen.h"
#include "ui/ViewController.h"

class BaseASTableViewController : public ui::ViewController,
                                  public ModelDelegate,
                                  public UILoadMoreControlDelegate,
                                  public ui::PlaceholderStateDelegate,
                                  public ListPlaceholderHooks {
public:
    // init(): the only way to make one (no storyboard or nib form exists).
    BaseASTableViewController();
    ~BaseASTableViewController() override;
    std::string className() const override { return "BaseASTableViewController"; }

    // The view of the root node table.
    std::shared_ptr<ui::TableView> tableViewAs() const { return nodeTable_->view(); }
    const std::shared_ptr<nodes::NodeTableView>& nodeTable() const { return nodeTable_; }
    virtual json::Value& param() { return list_.param(); }
    virtual void setParam(json::Value param) { list_.setParam(std::move(param)); }
    virtual std::int64_t startRow() const { return list_.startRow; }
    virtual void setStartRow(std::int64_t row) { list_.startRow = row; }
    virtual std::shared_ptr<UILoadMoreControl> loadmoreControl() const { return list_.loadmoreControl; }
    virtual void setLoadmoreControl(std::shared_ptr<UILoadMoreControl> c) {
        list_.loadmoreControl = std::move(c);
    }
    virtual std::shared_ptr<Model> model() const { return list_.model; }
    virtual void setModel(std::shared_ptr<Model> model) { list_.model = std::move(model); }
    virtual std::shared_ptr<BaseTableViewDelegate> delegate() { return list_.delegate(*this); }
    virtual void setDelegate(std::shared_ptr<BaseTableViewDelegate> delegate) {
        list_.tableDelegate = std::move(delegate);
    }
    virtual bool variableHeightRows() const { return list_.variableHeightRows; }
    virtual void setVariableHeightRows(bool v) { list_.variableHeightRows = v; }
    virtual std::shared_ptr<BaseTableViewDataSource> dataSourceAs() const { return list_.dataSource; }
    virtual void setDataSourceAs(std::shared_ptr<BaseTableViewDataSource> dataSource);
    const std::shared_ptr<ui::RefreshControl>& topRefreshControl() const { return list_.topRefreshControl; }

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
    bool hasContent() const override;
    void handleErrorWhenContentAvailable(const fnd::Error& error) override;

    std::shared_ptr<ui::PlaceholderStateMachine> placeholderStates() {
        return list_.placeholderStates(*this);
    }

private:
    std::shared_ptr<nodes::NodeTableView> nodeTable_;
    NodeListScreen list_;
};
