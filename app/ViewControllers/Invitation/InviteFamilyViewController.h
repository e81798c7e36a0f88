// "邀请亲人": the two ways of inviting from the member's own contacts, by a typed number
// and from the address book. It reads the address book once when it loads and hands the
// entries to the screen the member opens. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ViewControllers/Invitation/ABPerson.h"
#include "services/AddressBook.h"
#include "ui/ViewController.h"

class InviteFamilyViewController : public ui::ViewController {
public:
    InviteFamilyViewController() = default;
    std::string className() const override { return "InviteFamilyViewController"; }

    std::shared_ptr<services::AddressBook> addressBook() const { return addressBook_; }
    void setAddressBook(std::shared_ptr<services::AddressBook> book) { addressBook_ = std::move(book); }
    const std::vector<ABPerson>& addressPeople() const { return addressPeople_; }
    void setAddressPeople(std::vector<ABPerson> people) { addressPeople_ = std::move(people); }
    // The distance of the content from the top of the view.
    double viewTopConstraint() const { return viewTopConstraint_; }

    void loadView() override;
    void viewDidLoad() override;
    virtual void didReceiveMemoryWarning() {}
    virtual void getAddressBookInfos();
    virtual bool cleanPhone(std::string& phone);
    virtual void phoneInviteTap();
    virtual void addressBookInviteTap();

private:
    // Opens `Screen` with the contacts, once the read in flight (if any) has ended.
    template <typename Screen>
    void pushWithAddressPeople();
    void placeContent();
    std::shared_ptr<services::AddressBook> addressBook_;
    std::vector<ABPerson> addressPeople_;
    invitation::AddressPeopleRead addressRead_;
    double viewTopConstraint_ = 0;
    std::weak_ptr<ui::View> content_;
};
