/*
 * Builds, lays out and fills the rows of the invitation lists. The setUp methods create the
 * subviews and keep weak pointers to them, layoutSubviews places them for the current width, and a
 * fill (setInfo, or setPerson for the suggestion) writes the texts and chooses which views show.
 * The address-book and recommended rows share one base for the views, the frames and the name
 * lines. Each of those two takes its state from the invitation rules and turns it into one visible
 * label or button. A fill must follow setUp, and it has to reset what an earlier row left behind,
 * since a cell can be filled again.
 */
#include "ViewControllers/Invitation/ContactCells.h"

#include "Reusable/AppSession.h"
#include "Reusable/CellRow.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ui/Make.h"
#include "webimage/ImageView+WebCache.h"

namespace {

constexpr const char* kAvatarPlaceholder = "header70x70";

std::shared_ptr<ui::Label> makeLabel(double size, const char* hex) {
    auto label = ui::make<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(ui::Color::fromHex(hex));
    return label;
}

// Empty both when nobody is signed in and when the user has no id. The state rules compare it with
// the row's "UserId" to recognise the member's own row.
std::optional<std::int64_t> memberId() {
    auto user = AppSession::sharedInstance().user();
    return user ? user->userId : std::nullopt;
}

// A missing key, a JSON null and an empty text all count as absent, so callers need a single test
// before they show a line or load a picture.
bool present(const json::Value& row, const char* key) {
    const json::Value* v = json::member(row, key);
    return v && !v->is_null() && !json::getString(*v).empty();
}

void loadAvatar(const std::shared_ptr<ui::ImageView>& view, const json::Value& row, const char* key) {
    if (!view) return;
    if (present(row, key)) {
        ui::setImageWithURL(view, json::getString(row, key), gfx::Image::named(kAvatarPlaceholder));
    } else {
        // Without the cancel, a download started for the row this view showed before could finish
        // later and replace the placeholder with the wrong person's picture.
        ui::cancelCurrentImageLoad(*view);
        view->setImage(gfx::Image::named(kAvatarPlaceholder));
    }
}

void styleAvatar(ui::ImageView& avatar) {
    avatar.setUserInteractionEnabled(true);
    // Half of the 40-point side, which makes the square a circle. Clipping is needed as well, or
    // the image would be drawn past the rounded corners.
    avatar.layer().cornerRadius = 20;
    avatar.setClipsToBounds(true);
    avatar.layer().borderWidth = 0.3;
    avatar.layer().borderColor = ui::Color::fromHex(colorD9D9D9);
}

}  // namespace

void ContactRowCell::setUp() {
    BaseTableViewCell::setUp();
    setBackgroundColor(ui::Color::white());
    auto avatar = ui::make<ui::ImageView>(ui::Rect{15, 10, 40, 40});
    avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    auto first = makeLabel(15, color333333);
    first->setAccessibilityIdentifier("contact.name");
    auto second = makeLabel(13, color808080);
    auto phone = makeLabel(13, color808080);
    phone->setAccessibilityIdentifier("contact.phone");
    auto status = makeLabel(14, color808080);
    status->setTextAlignment(gfx::TextAlignment::Right);
    status->setAccessibilityIdentifier("contact.status");
    auto button = ui::make<ui::Button>();
    // Hidden by default because the address-book row shows the action label in this place. The
    // recommended row unhides the button in its own fill.
    button->setHidden(true);
    auto action = makeLabel(14, "ffffff");
    action->setTextAlignment(gfx::TextAlignment::Center);
    action->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
    action->setAccessibilityIdentifier("contact.action");
    // The members assigned below are weak pointers, so once setUp returns the view tree is what
    // keeps these views alive. A view left out of this list would expire at that point and its
    // getter would return null. The action label comes after the button because both get the same
    // frame.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{avatar, first, second, phone,
                                                                          status, button, action})
        contentView()->addSubview(v);
    avaterImageView_ = avatar;
    firstNameLabel_ = first;
    secondNameLabel_ = second;
    phoneNumLabel_ = phone;
    inviteStatusLabel_ = status;
    inviteButton_ = button;
    inviteLabel_ = action;
}

void ContactRowCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    // The content view's width: a section index beside the rows narrows it.
    const double width = contentView()->bounds().size.width;
    // 65 is the text's left edge, past the avatar, and 100 is the column kept for the state. At a
    // width of 375 the text is 210 wide and ends at 275, where the status label starts; status and
    // button both end at 360, leaving a margin of 15.
    const double textWidth = width - 65 - 100;
    if (auto l = firstNameLabel()) l->setFrame(ui::Rect{65, 12, textWidth, 18});
    if (auto l = secondNameLabel()) l->setFrame(ui::Rect{65, 34, textWidth, 16});
    if (auto l = phoneNumLabel()) l->setFrame(ui::Rect{65, phoneNumLabelTopConstraint_, textWidth, 16});
    if (auto l = inviteStatusLabel()) l->setFrame(ui::Rect{width - 100, 15, 85, 30});
    if (auto b = inviteButton()) b->setFrame(ui::Rect{width - 75, 15, 60, 30});
    if (auto l = inviteLabel()) l->setFrame(ui::Rect{width - 75, 15, 60, 30});
}

// Chooses the lines by what the row holds. Name and nickname: the name above, the prefixed
// nickname below, no phone number. Only one of them: that one above and the number below. Neither:
// the number alone. Hidden labels keep their old text, so visibility has to be set on every fill.
void ContactRowCell::fillNamesAndAvatar(const json::Value& row, bool moveLine) {
    loadAvatar(avaterImageView(), row, "Avatar");
    const bool hasName = present(row, "Name");
    const bool hasNick = present(row, "UserNick");
    const std::string nickLine = kNicknamePrefix + json::getString(row, "UserNick");
    const std::string mobile = json::member(row, "Mobile") ? json::getString(row, "Mobile") : std::string();
    auto first = firstNameLabel();
    auto second = secondNameLabel();
    auto phone = phoneNumLabel();
    if (!first || !second || !phone) return;
    first->setHidden(!hasName && !hasNick);
    if (hasName) {
        first->setText(json::getString(row, "Name"));
    } else if (hasNick) {
        first->setText(nickLine);
    }
    second->setHidden(!(hasName && hasNick));
    if (hasName && hasNick) second->setText(nickLine);
    phone->setHidden(hasName && hasNick);
    if (!(hasName && hasNick)) phone->setText(mobile);
    // With a name line above, the number takes the second line at 34. Alone it moves up to 23 and
    // covers 23 to 39, near the middle of the avatar, which spans 10 to 50.
    if (moveLine) phoneNumLabelTopConstraint_ = (hasName || hasNick) ? 34 : 23;
    setNeedsLayout();
}

void AddressBookInviteCell::setUp() {
    ContactRowCell::setUp();
    setAccessibilityIdentifier("contact.row");
    // Called last because the styling reaches the views through the getters, which return null
    // until the base setUp has stored them.
    awakeFromNib();
}

void AddressBookInviteCell::awakeFromNib() {
    if (auto a = avaterImageView()) styleAvatar(*a);
    if (auto l = inviteLabel()) {
        l->setClipsToBounds(true);
        l->layer().cornerRadius = 15;
        l->setHidden(false);
    }
}

void AddressBookInviteCell::setInfo() {
    // The subviews are stored together in setUp, so a missing avatar means the cell is not built
    // yet. The code below relies on this and uses the labels without further checks.
    if (!avaterImageView()) return;
    // Restored on every fill, since an own row shown earlier in this cell would have left the
    // selection style at None.
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    const json::Value& row = rowObject(info());
    // The member is decoded from the store on each read: once a row is enough.
    const auto me = memberId();
    // The empty list gives the state from the row alone. The second call below adds the invited
    // numbers, so a row of type 0 whose "Mobile" is among them goes from Invite to
    // AwaitingVerification. A screen that is no InvitedMobilesSource keeps the first result.
    state_ = invitation::addressBookRowState(row, me, {});
    if (auto source = std::dynamic_pointer_cast<InvitedMobilesSource>(viewController())) {
        // The invited numbers win over the server's state; an own row keeps no highlight.
        if (invitation::addressBookRowState(row, me, source->currentNeedChangeStatusMobileArray()) ==
                invitation::ContactRowState::AwaitingVerification &&
            state_ != invitation::ContactRowState::AwaitingVerification) {
            if (state_ == invitation::ContactRowState::Own)
                setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            state_ = invitation::ContactRowState::AwaitingVerification;
        }
    }
    if (state_ == invitation::ContactRowState::Own) setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto action = inviteLabel();
    auto status = inviteStatusLabel();
    // Invite and Add show the action label, the other states the status label, never both. The
    // switch then writes only the label that is visible.
    const bool acts =
        state_ == invitation::ContactRowState::Invite || state_ == invitation::ContactRowState::Add;
    action->setHidden(!acts);
    status->setHidden(acts);
    switch (state_) {
        case invitation::ContactRowState::Invite:
            action->setText("邀请");
            break;
        case invitation::ContactRowState::Add:
            action->setText("添加");
            break;
        case invitation::ContactRowState::AwaitingVerification:
            status->setText("等待验证");
            break;
        case invitation::ContactRowState::Added:
            status->setText("已添加");
            break;
        case invitation::ContactRowState::Own:
            status->setText("自己");
            break;
    }
    fillNamesAndAvatar(row, true);
}

void NFriendRecommendCell::setUp() {
    ContactRowCell::setUp();
    if (auto b = inviteButton()) {
        b->setAccessibilityIdentifier("recommend.add");
        b->setTitle(std::string("添加"), ui::ControlState::Normal);
        b->setTitle(std::string("添加"), ui::ControlState::Highlighted);
        b->setTitleColor(ui::Color::white());
        b->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
        b->layer().cornerRadius = 15;
        // The button handles its own tap, unlike the address-book row, whose action is a plain
        // label.
        b->addTarget(this, &NFriendRecommendCell::inviteTapClick, ui::ControlEvent::TouchUpInside);
    }
    awakeFromNib();
}

void NFriendRecommendCell::awakeFromNib() {
    if (auto a = avaterImageView()) styleAvatar(*a);
    setUserInteractionEnabled(true);
    setSeparatorInset(ui::EdgeInsets{});
}

void NFriendRecommendCell::setInfo() {
    if (!avaterImageView()) return;
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    const json::Value& row = rowObject(info());
    // These rules have no Invite state: a row of type 0, which the address book offers to invite,
    // comes out here as Added or Own. That leaves Add as the one state that reaches the default
    // branch below.
    state_ = invitation::recommendedRowState(row, memberId());
    auto status = inviteStatusLabel();
    auto button = inviteButton();
    status->setHidden(state_ == invitation::ContactRowState::Add);
    button->setHidden(state_ != invitation::ContactRowState::Add);
    if (state_ != invitation::ContactRowState::Add) inviteLabel()->setHidden(true);
    switch (state_) {
        case invitation::ContactRowState::AwaitingVerification:
            status->setText("等待验证");
            status->setTextColor(ui::Color::fromHex(colorC6C6C6));
            break;
        case invitation::ContactRowState::Own:
            status->setText("自己");
            setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            break;
        case invitation::ContactRowState::Added:
            status->setText("已添加");
            break;
        default:
            inviteLabel()->setHidden(true);
            break;
    }
    // The phone line does not follow the names here; its top is fixed at 34 whatever the row
    // holds.
    fillNamesAndAvatar(row, false);
    phoneNumLabelTopConstraint_ = 34;
}

// Hands the row and its index to the screen and changes nothing in the cell, so the new state
// appears only with a later fill. Without a row, or on a screen that is no ContactInviteTarget,
// the tap does nothing.
void NFriendRecommendCell::inviteTapClick() {
    auto target = std::dynamic_pointer_cast<ContactInviteTarget>(viewController());
    if (!target || !info()) return;
    target->inviteContact(*info(), index());
}

void FriendlyRecommendViewCell::setUp() {
    BaseTableViewCell::setUp();
    setBackgroundColor(ui::Color::white());
    // The row is 58 high, so a top of 9 centres the 40-point avatar: 9 + 40 + 9.
    auto avatar = ui::make<ui::ImageView>(ui::Rect{15, 9, 40, 40});
    avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    avatar->layer().cornerRadius = 20;
    auto title = makeLabel(15, color333333);
    title->setAccessibilityIdentifier("friend.name");
    auto sub = makeLabel(12, color808080);
    auto wait = makeLabel(14, colorC6C6C6);
    // This text and the button's title never change, so setInfo only switches which of the two is
    // visible.
    wait->setText("等待验证");
    wait->setTextAlignment(gfx::TextAlignment::Right);
    wait->setAccessibilityIdentifier("friend.waiting");
    auto button = ui::make<ui::Button>();
    button->setTitle(std::string("邀请"));
    button->setTitleColor(ui::Color::white());
    button->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
    button->layer().cornerRadius = 14;
    button->setUserInteractionEnabled(false);  // the row's selection is the one tap
    button->setAccessibilityIdentifier("friend.invite");
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{avatar, title, sub, wait, button})
        contentView()->addSubview(v);
    userAvaterImageView_ = avatar;
    titleLabel_ = title;
    subTitleLabel_ = sub;
    waitConfirmLabel_ = wait;
    inviteButton_ = button;
    awakeFromNib();
}

void FriendlyRecommendViewCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    // At a width of 375 the texts run from 65 to 280, the waiting label from 280 to 360 and the
    // button from 300 to 360. The button's height of 28 is twice its corner radius, which gives it
    // round ends.
    const double width = bounds().size.width;
    if (auto l = titleLabel()) l->setFrame(ui::Rect{65, 10, width - 160, 18});
    if (auto l = subTitleLabel()) l->setFrame(ui::Rect{65, 32, width - 160, 16});
    if (auto l = waitConfirmLabel()) l->setFrame(ui::Rect{width - 95, 14, 80, 30});
    if (auto b = inviteButton()) b->setFrame(ui::Rect{width - 75, 15, 60, 28});
}

void FriendlyRecommendViewCell::awakeFromNib() {
    if (auto a = userAvaterImageView()) a->setClipsToBounds(true);
}

void FriendlyRecommendViewCell::setHighlighted(bool highlighted, bool animated) {
    BaseTableViewCell::setHighlighted(highlighted, animated);
    // Set after the base call, so the button ends up in its own colour whatever highlighting does
    // to the backgrounds in the row.
    if (auto b = inviteButton()) b->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
}

void FriendlyRecommendViewCell::setInfo() {
    const json::Value& row = rowObject(info());
    loadAvatar(userAvaterImageView(), row, "AvatarUrl");
    if (auto l = titleLabel()) l->setText(json::getString(row, "UserNick"));
    if (auto l = subTitleLabel()) l->setText(json::getString(row, "Description"));
    // Only the value 1 shows the waiting label; any other value leaves the invite button.
    const bool waiting = json::getInt64(row, "IsInvite") == 1;
    if (auto b = inviteButton()) b->setHidden(waiting);
    if (auto l = waitConfirmLabel()) l->setHidden(!waiting);
}

void PhoneInviteSearchViewCell::setUp() {
    ui::TableViewCell::setUp();
    auto name = makeLabel(15, color333333);
    name->setAccessibilityIdentifier("suggestion.name");
    auto phone = makeLabel(13, color808080);
    contentView()->addSubview(name);
    contentView()->addSubview(phone);
    userName_ = name;
    userPhoneNum_ = phone;
}

void PhoneInviteSearchViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (auto l = userName()) l->setFrame(ui::Rect{15, 0, bounds().size.width - 30, bounds().size.height});
}

// Filled directly from a person, not from a JSON row. Someone without a nickname is listed by
// phone number. The second label carries the number but stays hidden, and layoutSubviews gives the
// name the full height of the row.
void PhoneInviteSearchViewCell::setPerson(const ABPerson& person) {
    if (auto l = userName()) l->setText(person.nickNmae.empty() ? person.phone : person.nickNmae);
    if (auto l = userPhoneNum()) {
        l->setText(person.phone);
        l->setHidden(true);
    }
}

// The names are the same constants that className() returns, and the two must stay equal. The
// suggestion cell is left out: it does not derive from BaseTableViewCell and is filled through
// setPerson.
void registerContactCellClasses() {
    registerCellClass<AddressBookInviteCell>(kAddressBookInviteCell);
    registerCellClass<NFriendRecommendCell>(kNFriendRecommendCell);
    registerCellClass<FriendlyRecommendViewCell>(kFriendlyRecommendViewCell);
}
