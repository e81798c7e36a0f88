// Invitation by phone number: a search bar in the navigation bar, the member's contacts
// whose number begins with what was typed, and the server's answer for a valid number
// (or a tapped suggestion) as one contact row. A tap on that row opens the relative's
// page; a sent invitation turns the row to "等待验证". One table serves both modes: the
// screen feeds the suggestions itself, the list base feeds the result. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/Invitation/ABPerson.h"
#include "foundation/NotificationCenter.h"
#include "ui/SearchBar.h"

class PhoneInviteViewModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
};

class PhoneInviteViewDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<PhoneInviteViewModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class PhoneInviteViewDelegate : public BaseTableViewDelegate {
public:
    using BaseTableViewDelegate::BaseTableViewDelegate;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 58.0; }
    std::optional<double> heightForFooter(ui::TableView&, std::int64_t) override { return 1.0; }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
};

class PhoneInviteViewController : public BaseTableViewController,
                                  public ui::SearchBarDelegate,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    PhoneInviteViewController() = default;
    std::string className() const override { return "PhoneInviteViewController"; }

    std::shared_ptr<ui::SearchBar> searchBar() const { return searchBar_; }
    const std::vector<ABPerson>& addressPeople() const { return addressPeople_; }
    void setAddressPeople(std::vector<ABPerson> people) { addressPeople_ = std::move(people); }
    const std::vector<ABPerson>& searchAddressPeople() const { return searchAddressPeople_; }

    void viewDidLoad() override;
    virtual void initTitleView();
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
    virtual void getSearchResultWithKeyString(const std::string& key);
    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    // The relative's page's answer for the contact on the row: "2" and "3" mark it waiting.
    virtual void typeHasChange(const std::string& type);
    virtual void onKeyboardWillChangeFrame(const fnd::Notification& notification);
    virtual void clearDidTap();
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override { (void)bar, clearDidTap(); }

private:
    void showSuggestionMode();
    void leaveLookUpResult();
    void lookUp(json::Value parameters);
    // The answer for the contact whose number was tapped (captured at the tap).
    void typeHasChangeFor(const std::string& mobile, const std::string& type);

    std::shared_ptr<ui::SearchBar> searchBar_;
    std::vector<ABPerson> addressPeople_;
    std::vector<ABPerson> searchAddressPeople_;
    fnd::ObserverToken keyboardObserver_;
};
