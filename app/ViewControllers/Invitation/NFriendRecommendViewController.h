// "亲友推荐", met right after sign-up: reads the address book, sends every number with its
// name along with each page request, lists the people the server found and lets the
// member add them; the done button installs the tab bar. Its list area has its own
// loading, error (tap to retry), empty and no-access states. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/Invitation/ABPerson.h"
#include "ViewControllers/Invitation/ContactCells.h"
#include "services/AddressBook.h"
#include "ui/Button.h"
#include "ui/Label.h"

inline constexpr const char* kNoAccessMessage = "未授权通讯录，无法查看正在使用Dalmeno的好友";
inline constexpr const char* kNoRecommendationsMessage = "通讯录中没有正在使用Dalmeno的好友";

class NFriendRecommendCellModel : public PageModel {
public:
    bool isFinished(const ApiResult& result) override;
    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
};

class NFriendRecommendCellDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<NFriendRecommendCellModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

// The footer with the done button.
class NFriendRecommendSectionFooter : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "NFriendRecommendSectionFooter"; }
    std::shared_ptr<ui::Button> doneBtn() const { return doneBtn_.lock(); }

protected:
    void setUp() override;

private:
    std::weak_ptr<ui::Button> doneBtn_;
};

class NFriendRecommendViewController : public BaseTableViewController, public ContactInviteTarget {
public:
    static constexpr std::int64_t kLoadingViewTag = 1000;
    static constexpr std::int64_t kErrorViewTag = 3000;
    static constexpr std::int64_t kMessageLabelTag = 20000;

    NFriendRecommendViewController() = default;
    std::string className() const override { return "NFriendRecommendViewController"; }

    std::shared_ptr<services::AddressBook> addressBook() const { return addressBook_; }
    const std::vector<NABPerson>& addressPeople() const { return addressPeople_; }
    bool isAuthorized() const { return isAuthorized_; }
    bool isFresh() const { return isFresh_; }
    std::shared_ptr<ui::View> bgView() const { return bgView_; }
    std::shared_ptr<PlaceholderView> loadingView() const { return loadingView_; }
    std::shared_ptr<PlaceholderView> errorPlaceView() const { return errorPlaceView_; }
    std::shared_ptr<ui::Label> noResultLabel() const { return noResultLabel_; }

    void refresh() override;
    bool needLoadMore() override { return true; }
    void viewDidLoad() override;
    void registerCell() override;
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override;
    ui::Rect reactForPlace() override;
    void createEmptyPlace() override {}
    void createLoadingPlace() override;

    virtual void getAddressBook();
    virtual void getParam();
    virtual void SetHeader();
    virtual void setFooter();
    virtual void doneBtnTap();
    void inviteContact(const json::Value& row, std::int64_t index) override;
    virtual void typeHasChange(const std::string& type, std::int64_t index);
    virtual void setNoFriendEmptyView();
    virtual void getAddressBookInfos();
    virtual bool cleanPhoneNumber(std::string& phone);
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    virtual void createBgView();
    virtual void createErrorPlaceView();
    virtual void setEmptyPlaceView(const std::string& text);

private:
    // Moves the person with that number and id, wherever the list now holds them.
    void markInvited(const std::string& mobile, const std::string& userId);

    std::shared_ptr<services::AddressBook> addressBook_;
    std::vector<NABPerson> addressPeople_;
    bool isAuthorized_ = false;
    bool isFresh_ = true;
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<PlaceholderView> loadingView_;
    std::shared_ptr<PlaceholderView> errorPlaceView_;
    std::shared_ptr<ui::Label> noResultLabel_;
};
