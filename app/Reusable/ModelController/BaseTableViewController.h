// The base screen of a paged server list on a plain table. A screen registers its cell
// classes in registerCell and, in its viewDidLoad after the base's, fills `param` and
// sets `dataSource`, which starts the first load. Each load begins the loading state
// of the list-state facility and ends in modelDidFinishLoad (rows shown, footer
// made or told) or modelDidFailLoadWithError (error placeholder, or an alert while
// rows are shown, none for a cancelled request). A screen that pages answers true
// from needLoadMore. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/Base/UILoadMoreControl.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"
#include "Reusable/ModelController/ListPlaceholders.h"
#include "Reusable/ModelController/Model.h"
#include "graphics/Image.h"
#include "ui/PlaceholderStateMachine.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

inline constexpr const char* kAlertOkTitle = "确定";

class BaseTableViewController : public ui::ViewController,
                                public ModelDelegate,
                                public UILoadMoreControlDelegate,
                                public ui::PlaceholderStateDelegate,
                                public ListPlaceholderHooks {
public:
    // initWithNibName:bundle: / initWithCoder: (storyboard scenes construct it the same way).
    BaseTableViewController();
    ~BaseTableViewController() override;
    std::string className() const override { return "BaseTableViewController"; }

    // --- fields ----------------------------------------------------------------------
    // Made on first read (loads the view): the view's bounds, tableViewStyle, added to the view.
    virtual std::shared_ptr<ui::TableView> tableView();
    virtual void setTableView(std::shared_ptr<ui::TableView> tableView) { tableView_ = std::move(tableView); }
    // The table when it has been made, without making it.
    const std::shared_ptr<ui::TableView>& tableViewIfMade() const { return tableView_; }
    virtual json::Value& param();
    virtual void setParam(json::Value param) {
        param_ = std::move(param);
        paramMade_ = true;
    }
    virtual std::shared_ptr<Model> model() const { return model_; }
    virtual void setModel(std::shared_ptr<Model> model) { model_ = std::move(model); }
    virtual std::shared_ptr<UILoadMoreControl> loadmoreControl() const { return loadmoreControl_; }
    virtual void setLoadmoreControl(std::shared_ptr<UILoadMoreControl> control) {
        loadmoreControl_ = std::move(control);
    }
    virtual std::shared_ptr<BaseTableViewDataSource> dataSource() const { return dataSource_; }
    // Wires the model, the table and the delegate, then refresh.
    virtual void setDataSource(std::shared_ptr<BaseTableViewDataSource> dataSource);
    const std::shared_ptr<ui::RefreshControl>& topRefreshControl() const { return topRefreshControl_; }
    // Made on first read by createDelegate.
    virtual std::shared_ptr<BaseTableViewDelegate> delegate();
    virtual void setDelegate(std::shared_ptr<BaseTableViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    virtual ui::TableViewStyle tableViewStyle() const { return tableViewStyle_; }
    virtual void setTableViewStyle(ui::TableViewStyle style) { tableViewStyle_ = style; }
    virtual bool variableHeightRows() const { return variableHeightRows_; }
    virtual void setVariableHeightRows(bool v) { variableHeightRows_ = v; }

    // --- operations ------------------------------------------------------------------
    virtual void refresh();
    virtual bool needLoadMore() { return false; }
    virtual bool createLoadMoreControlWithFull(bool full);
    virtual void endLoadingWithFull(bool full);
    virtual void cancelLoadMoreControl();
    void loadMoreControlDidLoadMore(UILoadMoreControl& control) override;
    void viewDidLoad() override;
    virtual void setupTableView();
    virtual void showLoading();
    virtual void registerCell() {}
    virtual void setupTopRefreshControl();
    virtual std::shared_ptr<BaseTableViewDelegate> createDelegate();
    virtual void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath);
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override;
    virtual void showError(const fnd::Error& error);

    // --- placeholder hooks ----------------------------------------------------------
    virtual void setupPlaceholderViews();
    virtual void createLoadingPlace();
    virtual void createErrorPlace();
    virtual void createEmptyPlace();
    virtual ui::Rect reactForPlace();
    // The empty placeholder's line (the titles and images come from ListPlaceholderHooks).
    virtual std::string emptyTitleString() { return kListEmptyMessage; }
    bool hasContent() const override;
    void handleErrorWhenContentAvailable(const fnd::Error& error) override { showError(error); }

    // The list-state facility (made in viewDidLoad, showing inside the view).
    std::shared_ptr<ui::PlaceholderStateMachine> placeholderStates();

protected:
    // Begins the loading state; showLoading runs once it shows (not after the screen is gone).
    void beginLoadingState();
    // The model as a PageModel (none for other models).
    std::shared_ptr<class PageModel> pageModel() const;
    void presentErrorAlert(const fnd::Error& error);
    // After the data source took a loaded page: the table shows its rows (reloaded by default).
    virtual void showLoadedRows(Model& model);
    // The footer's superview and its adding (on top; the node list sends it behind).
    virtual std::shared_ptr<ui::ScrollView> footerHost() { return tableView(); }
    virtual void addFooterToHost(const std::shared_ptr<UILoadMoreControl>& footer);

    std::shared_ptr<ui::TableView> tableView_;
    json::Value param_;
    bool paramMade_ = false;
    std::shared_ptr<Model> model_;
    std::shared_ptr<UILoadMoreControl> loadmoreControl_;
    std::shared_ptr<BaseTableViewDataSource> dataSource_;
    std::shared_ptr<ui::RefreshControl> topRefreshControl_;
    std::shared_ptr<BaseTableViewDelegate> delegate_;
    ui::TableViewStyle tableViewStyle_ = ui::TableViewStyle::Plain;
    bool variableHeightRows_ = true;
    std::shared_ptr<ui::PlaceholderStateMachine> placeholderStates_;
};
