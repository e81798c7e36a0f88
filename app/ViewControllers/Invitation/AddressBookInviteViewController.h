// The contacts screen "通讯录": uploads the address-book entries it was handed and shows
// the server's answer in sections ("+" relatives to invite, "★" contacts using the app,
// the letters, "#") with an index at the right edge and a search that dims the list,
// hides the navigation bar and filters the rows as the member types. A row opens the
// relative's page; an invitation sent from there marks the contact's number as waiting.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/Invitation/ABPerson.h"
#include "ViewControllers/Invitation/ContactCells.h"
#include "foundation/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/SearchBar.h"

class AddressBookInviteModel : public PageModel {
public:
    AddressBookInviteModel() = default;
    virtual std::vector<json::Value>& userList() { return userList_; }
    virtual void setUserList(std::vector<json::Value> rows) { userList_ = std::move(rows); }
    virtual std::vector<json::Value>& familyList() { return familyList_; }
    virtual void setFamilyList(std::vector<json::Value> rows) { familyList_ = std::move(rows); }
    virtual json::Value addPinyin(const json::Value& row);
    // 1: items, 2: familyList, anything else: userList.
    virtual void appendSortedRows(const json::Value& rows, std::int64_t type);

    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;

private:
    std::vector<json::Value> userList_;
    std::vector<json::Value> familyList_;
};

class AddressBookInviteDataSource : public BaseSectionTableViewDataSource {
public:
    explicit AddressBookInviteDataSource(std::weak_ptr<ui::ViewController> screen)
        : BaseSectionTableViewDataSource(std::move(screen)) {}
    std::shared_ptr<Model> createModel() override { return std::make_shared<AddressBookInviteModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
    virtual bool needShowSections() const { return needShowSections_; }
    virtual void setNeedShowSections(bool v) { needShowSections_ = v; }
    std::vector<std::string> sectionIndexTitles(ui::TableView& table) override;
    std::int64_t sectionForSectionIndexTitle(ui::TableView& table, const std::string& title,
                                             std::int64_t index) override;

private:
    bool needShowSections_ = true;
};

class AddressBookInvitelDelegate : public BaseTableViewDelegate {
public:
    using BaseTableViewDelegate::BaseTableViewDelegate;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 60.0; }
    std::optional<double> heightForHeader(ui::TableView&, std::int64_t) override { return 22.0; }
    std::optional<double> heightForFooter(ui::TableView&, std::int64_t) override { return 1.0; }
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::int64_t section) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
};

class AddressBookInviteViewController : public BaseTableViewController,
                                        public ui::SearchBarDelegate,
                                        public InvitedMobilesSource {
public:
    AddressBookInviteViewController() = default;
    ~AddressBookInviteViewController() override;
    std::string className() const override { return "AddressBookInviteViewController"; }

    // --- fields ---------------------------------------------------------------------
    const std::vector<ABPerson>& addressPeople() const { return addressPeople_; }
    void setAddressPeople(std::vector<ABPerson> people) { addressPeople_ = std::move(people); }
    std::shared_ptr<ui::SearchBar> searchBar() const { return searchBar_; }
    std::vector<json::Value>& items() { return items_; }
    std::vector<json::Value>& userList() { return userList_; }
    std::vector<json::Value>& familyList() { return familyList_; }
    const std::optional<ui::IndexPath>& currentSelectedIndexPath() const { return currentSelectedIndexPath_; }
    const std::optional<std::string>& currnetSelectedIndexPhoneString() const {
        return currnetSelectedIndexPhoneString_;
    }
    const std::vector<std::string>& currentNeedChangeStatusMobileArray() const override {
        return currentNeedChangeStatusMobileArray_;
    }
    std::shared_ptr<ui::View> maskView() const { return maskView_; }
    std::shared_ptr<ui::Label> noResultLabel() const { return noResultLabel_; }
    std::shared_ptr<ui::View> statusView() const { return statusView_; }
    bool needRsetNavigationBar() const { return needRsetNavigationBar_; }
    bool keyBoardDidShow() const { return keyBoardDidShow_; }

    // --- operations -------------------------------------------------------------------
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    virtual void initMaskView();
    virtual void maskViewTap();
    virtual void initSearchBar();
    virtual void getParam();
    virtual void restTableViewDataSoure();
    virtual std::vector<json::Value> filterRowsWithKeyString(const std::string& text,
                                                             const std::vector<json::Value>& rows);
    virtual void getSearchResultWithKeyString(const std::string& text);
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    virtual void animationShowNavigationBar(bool show);
    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    // The relative's page's answer for the contact tapped last.
    virtual void typeHasChange(const std::string& type);
    virtual void keyboardDidShowNotification();
    virtual void keyboardDidHideNotification();

    void viewDidLoad() override;
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    void modelDidFinishLoad(Model& model) override;
    // Once the contacts have been answered there is no empty state: an answer without contacts
    // leaves the table's one blank section under the search bar, which stays usable. A failed
    // upload before that shows the error placeholder.
    bool hasContent() const override { return contactsAnswered_; }

private:
    std::shared_ptr<AddressBookInviteDataSource> contactsDataSource() const;
    double navigationOffset();
    void placeViews(bool searchLayout);
    // The mask's "无结果" label over the part of the mask above `keyboardTop` (window
    // coordinates): its text stands in the middle of what the keyboard leaves visible.
    void placeNoResultLabel(double keyboardTop);
    void restyleCancelButton(const ui::Color& color);
    // The answer of the relative's page for the contact whose number was tapped.
    void typeHasChangeFor(const std::string& mobile, const std::string& type);

    std::vector<ABPerson> addressPeople_;
    bool contactsAnswered_ = false;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::vector<json::Value> items_;
    std::vector<json::Value> userList_;
    std::vector<json::Value> familyList_;
    std::optional<ui::IndexPath> currentSelectedIndexPath_;
    std::optional<std::string> currnetSelectedIndexPhoneString_;
    std::vector<std::string> currentNeedChangeStatusMobileArray_;
    std::shared_ptr<ui::View> maskView_;
    std::shared_ptr<ui::Label> noResultLabel_;
    std::shared_ptr<ui::View> statusView_;
    bool needRsetNavigationBar_ = false;
    bool keyBoardDidShow_ = false;
    fnd::ObserverToken keyboardShown_;
    fnd::ObserverToken keyboardHidden_;
    fnd::ObserverToken keyboardMoves_;
};
