// The invitation hub "邀请亲友": loads the invitation summary (the count of people the
// member may know and the member's direct relations), reads the address book after every
// successful load, and offers invitation by phone number, from the address book, by a
// messenger link and through the people-you-may-know list, with a messenger invitation
// per direct relation. It keeps the application's new-relatives count, and so the my
// tab's badge, in step with the count it loaded. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ViewControllers/Invitation/ABPerson.h"
#include "ViewControllers/Invitation/InvitationFamilyCells.h"
#include "foundation/NotificationCenter.h"
#include "json/Json.h"
#include "services/AddressBook.h"

inline constexpr const char* kRefreshInvitationFamilyViewNotification = "refreshInvitationFamilyView";

class InvitationFamilyViewController : public BaseStaticTableViewController,
                                       public InvitationFamilyCellDelegate,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    explicit InvitationFamilyViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~InvitationFamilyViewController() override;
    std::string className() const override { return "InvitationFamilyViewController"; }

    // --- fields ---------------------------------------------------------------------
    virtual std::shared_ptr<services::AddressBook> addressBook() const { return addressBook_; }
    virtual void setAddressBook(std::shared_ptr<services::AddressBook> book) {
        addressBook_ = std::move(book);
    }
    virtual const std::vector<ABPerson>& addressPeople() const { return addressPeople_; }
    virtual void setAddressPeople(std::vector<ABPerson> people) { addressPeople_ = std::move(people); }
    // Whether the address book is being read (a contacts screen opened now waits for it).
    bool readingAddressPeople() const { return addressRead_.reading(); }
    virtual std::int64_t badgeNum() const { return badgeNum_; }
    virtual void setBadgeNum(std::int64_t n) { badgeNum_ = n; }
    virtual const json::Value& familyInfo() const { return familyInfo_; }
    virtual void setFamilyInfo(json::Value info) { familyInfo_ = std::move(info); }
    virtual const std::optional<std::string>& wxShareUrl() const { return wxShareUrl_; }
    virtual void setWxShareUrl(std::optional<std::string> v) { wxShareUrl_ = std::move(v); }
    virtual const std::optional<std::string>& wxShareTitle() const { return wxShareTitle_; }
    virtual void setWxShareTitle(std::optional<std::string> v) { wxShareTitle_ = std::move(v); }
    virtual const std::optional<std::string>& wxShareContent() const { return wxShareContent_; }
    virtual void setWxShareContent(std::optional<std::string> v) { wxShareContent_ = std::move(v); }

    // --- operations -------------------------------------------------------------------
    virtual void requestData();
    virtual void refrshTableViewData();
    virtual void addressBookAuthorization();
    void inviteActionWithIndex(std::int64_t index) override;
    virtual void getAddressBookInfos();
    virtual bool cleanPhone(std::string& phone);
    virtual void registerCell();
    virtual void initTableViewFotterView();
    std::int64_t numberOfSections(ui::TableView& table) override;
    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::int64_t section) override;
    std::optional<double> heightForHeader(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    virtual void wxShareAction();
    virtual void shareWXWithTitle(const std::string& title, const gfx::ImagePtr& image);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void refresh() override;

private:
    bool messengerInstalled() const;
    void push(const ui::ViewControllerPtr& screen);
    // Opens `Screen` with the contacts, once the read in flight (if any) has ended.
    template <typename Screen>
    void pushWithAddressPeople();

    std::shared_ptr<services::AddressBook> addressBook_;
    std::vector<ABPerson> addressPeople_;
    invitation::AddressPeopleRead addressRead_;
    std::int64_t badgeNum_ = 0;
    json::Value familyInfo_ = json::Value::array();
    std::optional<std::string> wxShareUrl_;
    std::optional<std::string> wxShareTitle_;
    std::optional<std::string> wxShareContent_;
    fnd::ObserverToken refreshObserver_;
};

// Flashes a text-only heads-up label on the key window.
void flashInvitationText(const std::string& text, double seconds);
