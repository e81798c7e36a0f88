// The base screen of the record lists that carry a comment bar: a chat-style text-input screen
// whose scrolling view is a node table fed by a list data source and its page model, with the
// list states of the list framework (refresh control, load-more footer, loading, empty and error
// placeholders). The list runs top to bottom. Subclasses own everything about the bar itself.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "Reusable/ModelController/NodeListScreen.h"
#include "ui/TextInputViewController.h"

class ASTextInputViewController : public ui::TextInputViewController,
                                  public ModelDelegate,
                                  public UILoadMoreControlDelegate,
                                  public ui::PlaceholderStateDelegate,
                                  public ListPlaceholderHooks,
                                  public NodeRowSelectionTarget {
public:
    ASTextInputViewController();
    explicit ASTextInputViewController(std::shared_ptr<nodes::NodeTableView> table);
    ~ASTextInputViewController() override;
    std::string className() const override { return "ASTextInputViewController"; }

    virtual json::Value& param() { return list_.param(); }
    virtual void setParam(json::Value param) { list_.setParam(std::move(param)); }
    virtual std::shared_ptr<Model> model() const { return list_.model; }
    virtual void setModel(std::shared_ptr<Model> model) { list_.model = std::move(model); }
    virtual std::int64_t startRow() const { return list_.startRow; }
    virtual void setStartRow(std::int64_t row) { list_.startRow = row; }
    const std::shared_ptr<ui::RefreshControl>& topRefreshControl() const { return list_.topRefreshControl; }
    virtual std::shared_ptr<BaseTableViewDelegate> delegate() { return list_.delegate(*this); }
    virtual void setDelegate(std::shared_ptr<BaseTableViewDelegate> d) { list_.tableDelegate = std::move(d); }
    virtual bool variableHeightRows() const { return list_.variableHeightRows; }
    virtual void setVariableHeightRows(bool v) { list_.variableHeightRows = v; }
    virtual std::shared_ptr<UILoadMoreControl> loadmoreControl() const { return list_.loadmoreControl; }
    virtual void setLoadmoreControl(std::shared_ptr<UILoadMoreControl> c) {
        list_.loadmoreControl = std::move(c);
    }
    virtual const std::shared_ptr<nodes::NodeTableView>& tableViewAs() const { return tableViewAs_; }
    std::shared_ptr<BaseTableViewDataSource> dataSourceAs() const override { return list_.dataSource; }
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

    std::shared_ptr<ui::PlaceholderStateMachine> placeholderStates() {
        return list_.placeholderStates(*this);
    }

protected:
    void beginLoadingState() { list_.beginLoadingState(*this); }
    // Commits the table's pending updates at once, for a change the screen makes to its own rows:
    // the load-more footer, which follows the table's content size, stands under the last row now.
    void placeLoadMoreFooter();

private:
    std::shared_ptr<nodes::NodeTableView> tableViewAs_;
    NodeListScreen list_;
};
