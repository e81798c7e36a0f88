// The list of the member's children and relatives: an entry to the relatives' children,
// "我的小孩" and "亲友", all from one answer of "Center/Baby/getMyFamily". A tap opens the
// relatives' children, a child's profile or a relative's page. It loads again whenever a
// child or a relation changes elsewhere. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"
#include "Reusable/ModelController/PageModel.h"
#include "foundation/NotificationCenter.h"
#include "ui/TableView.h"

class UserFriendModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    // Keeps the whole answer as the one item.
    void parse(const ApiResult& result) override;
};

class UserFriendDataSource : public BaseSectionTableViewDataSource {
public:
    using BaseSectionTableViewDataSource::BaseSectionTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<UserFriendModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class UserFriendDelegate : public BaseTableViewDelegate {
public:
    using BaseTableViewDelegate::BaseTableViewDelegate;
    std::optional<double> heightForHeader(ui::TableView& table, std::int64_t section) override;
    std::optional<double> heightForFooter(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::int64_t section) override;
};

class UserFriendViewController : public BaseTableViewController {
public:
    std::string className() const override { return "UserFriendViewController"; }
    void viewDidLoad() override;
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;

private:
    std::vector<fnd::ObserverToken> observers_;
};

// The relatives' children, handed over by the relatives list; no request of its own.
class FamilyBaBbyViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    explicit FamilyBaBbyViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : style_(style) {}
    std::string className() const override { return "FamilyBaBbyViewController"; }

    std::vector<json::Value> items;
    const std::shared_ptr<ui::View>& emptyView() const { return emptyView_; }
    std::shared_ptr<ui::TableView> tableView();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    virtual void addEmptyView();

    std::int64_t numberOfSections(ui::TableView&) override { return 1; }
    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    ui::TableViewStyle style_;
    std::shared_ptr<ui::View> emptyView_;
};

// A table screen no part of the app opens.
class FamilyViewController : public ui::ViewController {
public:
    std::string className() const override { return "FamilyViewController"; }
};
