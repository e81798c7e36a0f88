// The base screen of the record lists that carry a comment bar: a chat-style text-input screen
// whose scrolling view is a node table fed by a list data source and its page model, with the
// list states of the list framework (refresh control, load-more footer, loading, empty and error
// placeholders). The list runs top to bottom. Subclasses own everything about the bar itself.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/Base/UILoadMoreControl.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"
#include "Reusable/ModelController/Model.h"
#include "nodes/NodeTableView.h"
#include "ui/PlaceholderStateMachine.h"
#include "ui/RefreshControl.h"
#include "ui/TextInputViewController.h"

class ASTextInputViewController : public ui::TextInputViewController,
                                  public ModelDelegate,
                                  public UILoadMoreControlDelegate,
                                  public ui::PlaceholderStateDelegate,
                                  public NodeRowSelectionTarget {
public:
    ASTextInputViewController();
    explicit ASTextInputViewController(std::shared_ptr<nodes::NodeTableView> table);
    ~ASTextInputViewController() override;
    std::string className() const override { return "ASTextInputViewController"; }

    virtual json::Value& param();
    virtual void setParam(json::Value param) { param_ = std::move(param); }
    virtual std::shared_ptr<Model> model() const { return model_; }
    virtual void setModel(std::shared_ptr<Model> model) { model_ = std::move(model); }
    virtual std::int64_t startRow() const { return startRow_; }
    virtual void setStartRow(std::int64_t row) { startRow_ = row; }
    const std::shared_ptr<ui::RefreshControl>& topRefreshControl() const { return topRefreshControl_; }
    virtual std::shared_ptr<BaseTableViewDelegate> delegate();
    virtual void setDelegate(std::shared_ptr<BaseTableViewDelegate> d) { delegate_ = std::move(d); }
    virtual bool variableHeightRows() const { return variableHeightRows_; }
    virtual void setVariableHeightRows(bool v) { variableHeightRows_ = v; }
    virtual std::shared_ptr<UILoadMoreControl> loadmoreControl() const { return loadmoreControl_; }
    virtual void setLoadmoreControl(std::shared_ptr<UILoadMoreControl> c) { loadmoreControl_ = std::move(c); }
    virtual const std::shared_ptr<nodes::NodeTableView>& tableViewAs() const { return tableViewAs_; }
    std::shared_ptr<BaseTableViewDataSource> dataSourceAs() const override { return dataSourceAs_; }
    // Wires model, node table and delegate, then asks for the first page.
    virtual void setDataSourceAs(std::shared_ptr<BaseTableViewDataSource> dataSource);

    void viewDidLoad() override;
    virtual void showLoading();
    virtual void registerCell() {}
    virtual void refresh();
    virtual bool needLoadMore() { return false; }
    virtual bool createLoadMoreControlWithFull(bool full);
    virtual void endLoadingWithFull(bool full);
    virtual void cancelLoadMoreControl();
    void loadMoreControlDidLoadMore(UILoadMoreControl& control) override;
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override;
    virtual void updateTableView();
    virtual void setupTopRefreshControl();
    virtual std::shared_ptr<BaseTableViewDelegate> createDelegate();
    void asDidSelect(const std::any& object, const ui::IndexPath& indexPath) override;
    void handleErrorWhenContentAvailable(const fnd::Error& error) override;
    bool hasContent() const override;

    // Placeholders.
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

    std::shared_ptr<ui::PlaceholderStateMachine> placeholderStates();

protected:
    void beginLoadingState();

private:
    std::shared_ptr<PlaceholderView> makeTappablePlace(ui::PlaceholderState state, const gfx::ImagePtr& image,
                                                       const std::string& title);

    json::Value param_;
    bool paramMade_ = false;
    std::shared_ptr<Model> model_;
    std::int64_t startRow_ = 0;
    std::shared_ptr<ui::RefreshControl> topRefreshControl_;
    std::shared_ptr<BaseTableViewDelegate> delegate_;
    bool variableHeightRows_ = true;
    std::shared_ptr<UILoadMoreControl> loadmoreControl_;
    std::shared_ptr<nodes::NodeTableView> tableViewAs_;
    std::shared_ptr<BaseTableViewDataSource> dataSourceAs_;
    std::shared_ptr<ui::PlaceholderStateMachine> placeholderStates_;
};
