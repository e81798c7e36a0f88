#include "ViewControllers/Invitation/InviteFamilyViewController.h"

#include "Reusable/Constants.h"
#include "ViewControllers/Invitation/AddressBookInviteViewController.h"
#include "ViewControllers/Invitation/ContactListRules.h"
#include "ViewControllers/Invitation/PhoneInviteViewController.h"
#include "ui/Button.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

void InviteFamilyViewController::loadView() {
    const double width = screenWidth();
    auto root = ui::make<ui::View>(ui::Screen::main().bounds);
    root->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    auto content = ui::make<ui::View>(ui::Rect{0, 0, width, 101});
    auto area = [&](double y, const char* title, const char* image, const char* id) {
        auto b = ui::make<ui::Button>(ui::Rect{0, y, width, 50});
        b->setBackgroundColor(ui::Color::white());
        b->setImage(gfx::Image::named(image));
        b->setTitle(std::string(title));
        b->setTitleColor(ui::Color::fromHex(color333333));
        b->setAccessibilityIdentifier(id);
        content->addSubview(b);
        return b;
    };
    area(0, "通过手机号码邀请", "invite_family", "inviteFamily.phone")
        ->addTarget(this, &InviteFamilyViewController::phoneInviteTap, ui::ControlEvent::TouchUpInside);
    area(51, "从通讯录中邀请", "invite", "inviteFamily.addressBook")
        ->addTarget(this, &InviteFamilyViewController::addressBookInviteTap, ui::ControlEvent::TouchUpInside);
    root->addSubview(content);
    content_ = content;
    setView(root);
}

void InviteFamilyViewController::placeContent() {
    if (auto content = content_.lock()) {
        auto f = content->frame();
        f.origin.y = viewTopConstraint_;
        content->setFrame(f);
    }
}

void InviteFamilyViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto nav = navigationController();
    viewTopConstraint_ = nav && nav->navigationBar()->translucent ? 79 : 15;
    placeContent();
    setTitle("邀请亲人");
    auto book = services::AddressBook::shared();
    if (!book) return;
    if (book->authorizationStatus() != services::AuthorizationStatus::Restricted &&
        book->authorizationStatus() != services::AuthorizationStatus::Denied)
        addressBook_ = book;
    std::weak_ptr<InviteFamilyViewController> weak =
        std::static_pointer_cast<InviteFamilyViewController>(shared_from_this());
    invitation::authorizeAddressBook(book, [weak] {
        if (auto self = weak.lock()) self->getAddressBookInfos();
    });
}

bool InviteFamilyViewController::cleanPhone(std::string& phone) {
    invitation::stripPhonePunctuation(phone);
    return true;
}

void InviteFamilyViewController::getAddressBookInfos() {
    if (!addressBook_) return;
    // Read off the main thread: the screen answers while a large book or a large picture is read.
    std::weak_ptr<InviteFamilyViewController> weak =
        std::static_pointer_cast<InviteFamilyViewController>(shared_from_this());
    addressRead_.begin();
    invitation::readAddressPeopleLater(addressBook_, [weak](std::vector<ABPerson> people) {
        auto self = weak.lock();
        if (!self) return;
        self->addressPeople_ =
            invitation::keepPhones(std::move(people), [&](std::string& p) { return self->cleanPhone(p); });
        self->addressRead_.finish();
    });
}

template <typename Screen>
void InviteFamilyViewController::pushWithAddressPeople() {
    std::weak_ptr<InviteFamilyViewController> weak =
        std::static_pointer_cast<InviteFamilyViewController>(shared_from_this());
    addressRead_.whenRead([weak] {
        auto self = weak.lock();
        auto nav = self ? self->navigationController() : nullptr;
        if (!nav) return;
        auto screen = std::make_shared<Screen>();
        screen->setAddressPeople(self->addressPeople_);
        nav->pushViewController(screen, true);
    });
}

void InviteFamilyViewController::phoneInviteTap() {
    pushWithAddressPeople<PhoneInviteViewController>();
}

void InviteFamilyViewController::addressBookInviteTap() {
    pushWithAddressPeople<AddressBookInviteViewController>();
}
