// The base of the screens whose table has fixed rows (a table view controller: the
// view is the table). It gives them the common table look and a hidden white cover
// (`bgView`) over the rows holding a loading and an error placeholder; a tap on the
// error placeholder calls `refresh`. The base never shows or hides anything after
// viewDidLoad: a screen that loads shows the cover while its request runs, hides it on
// the answer and shows the error placeholder on a failure. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/ModelController/ListPlaceholders.h"
#include "graphics/Image.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class BaseStaticTableViewController : public ui::ViewController, public ListPlaceholderHooks {
public:
    // initWithStyle: (initWithNibName:bundle: and initWithCoder: make a plain table).
    explicit BaseStaticTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    std::string className() const override { return "BaseStaticTableViewController"; }

    // The controller's view.
    std::shared_ptr<ui::TableView> tableView();

    virtual std::shared_ptr<PlaceholderView> loadingView() const { return loadingView_; }
    virtual void setLoadingView(std::shared_ptr<PlaceholderView> v) { loadingView_ = std::move(v); }
    virtual std::shared_ptr<ui::View> errorView() const { return errorView_; }
    virtual void setErrorView(std::shared_ptr<ui::View> v) { errorView_ = std::move(v); }
    virtual std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
    virtual void setEmptyView(std::shared_ptr<ui::View> v) { emptyView_ = std::move(v); }
    virtual std::shared_ptr<ui::View> bgView() const { return bgView_; }
    virtual void setBgView(std::shared_ptr<ui::View> v) { bgView_ = std::move(v); }

    void loadView() override;
    void viewDidLoad() override;
    virtual void didReceiveMemoryWarning() {}
    virtual void setupPlaceholderViews();
    virtual void createBgView();
    virtual void createLoadingPlace();
    virtual void createErrorPlace();
    virtual std::string emptyTitleString();
    virtual ui::Rect reactForPlace();
    // The screen's reload; the base does nothing.
    virtual void refresh() {}

private:
    ui::TableViewStyle style_;
    std::shared_ptr<PlaceholderView> loadingView_;
    std::shared_ptr<ui::View> errorView_;
    std::shared_ptr<ui::View> emptyView_;
    std::shared_ptr<ui::View> bgView_;
};
