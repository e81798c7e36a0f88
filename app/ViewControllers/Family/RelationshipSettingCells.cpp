/*
 * Draws the rows that relationship::buildRows describes and those of the relatives list, and
 * forwards the footer's buttons to the page. The cells share one pattern: setUp builds the views,
 * setInfo fills them from the row object, and layoutSubviews places them by computed frames.
 * Measures that depend on the row are kept as named constraint constants, which setInfo writes and
 * layoutSubviews reads, so they take effect at the next layout. Cells are reused, so a fill has to
 * set again whatever an earlier row may have changed.
 */
#include "ViewControllers/Family/RelationshipSettingCells.h"

#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "services/SharingClient.h"
#include "ui/Make.h"
#include "webimage/ImageView+WebCache.h"

using family::addAll;
using family::makeAvatar;
using family::makeLabel;
using family::makeLine;
using family::rowOf;
using family::showAvatar;
using family::widthOf;

// --- member row ----------------------------------------------------------------------------

void RelationshipSettingCell::setUp() {
    BaseTableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::white());
    avaterImageView_ = makeAvatar();
    titleNameLabel_ = makeLabel(17, color333333);
    idLabel_ = makeLabel(13, color808080);
    idLabel_->setAccessibilityIdentifier("relationship.memberId");
    addAll(*contentView(), {avaterImageView_, titleNameLabel_, idLabel_});
}

void RelationshipSettingCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    const double width = widthOf(*this);
    avaterImageView_->setFrame({15, 30, 60, 60});
    // The 105 taken off is the 90 before the text, which clears the avatar ending at 75, plus a
    // right margin of 15.
    titleNameLabel_->setFrame({90, 35, width - 105, 22});
    idLabel_->setFrame({90, 63, width - 105, 18});
}

void RelationshipSettingCell::setInfo() {
    // Without an object the cell keeps what it showed before.
    if (!info() || !info()->is_object()) return;
    const json::Value& row = *info();
    showAvatar(avaterImageView_, json::getString(row, "Avatar"));
    // The presence of "UserName" decides, not its content: an empty one is shown as empty and does
    // not fall back to "UserNick".
    titleNameLabel_->setText(json::member(row, "UserName") ? json::getString(row, "UserName")
                                                           : json::getString(row, "UserNick"));
    idLabel_->setText("DalmenoID:" + json::getString(row, "UserId"));
}

// --- relation and remark-name rows -----------------------------------------------------------

void RelationshipEditCell::setUp() {
    BaseTableViewCell::setUp();
    setBackgroundColor(ui::Color::white());
    titleLabel_ = makeLabel(15, color333333);
    subTitleLabel_ = makeLabel(15, color808080);
    subTitleLabel_->setTextAlignment(gfx::TextAlignment::Right);
    lineView_ = makeLine();
    addAll(*contentView(), {titleLabel_, subTitleLabel_});
    // Added to the cell itself, not to the content view, because layoutSubviews measures the line
    // against the full cell width while the texts follow the content view.
    addSubview(lineView_);
    // Starting values until the first fill; setInfo then moves the line's left edge to 0 and picks
    // the right margin.
    setConstraintConstant(kSubTitleRightConstraint, 1);
    setConstraintConstant(kLineViewLeftConstraint, 15);
}

void RelationshipEditCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    const double width = widthOf(*this);
    const double content = widthOf(*contentView());
    // The right margin comes from the last fill: with a content width of 340 the value label is
    // 204 wide for a margin of 1 and 190 for 15. The max with 0 below keeps a content view
    // narrower than 135 plus the margin from giving a negative width.
    const double right = constraintConstant(kSubTitleRightConstraint).value_or(1);
    titleLabel_->setFrame({15, 0, 120, 44});
    subTitleLabel_->setFrame({135, 0, std::max(0.0, content - 135 - right), 44});
    const double left = constraintConstant(kLineViewLeftConstraint).value_or(15);
    lineView_->setFrame({left, 43.5, width - left, 0.5});
}

void RelationshipEditCell::setInfo() {
    if (!info() || !info()->is_object()) return;
    const json::Value& row = *info();
    // Two kinds of row share this cell. A type other than "relation" is treated as the remark name
    // and shows "NickName".
    const bool relation = json::getString(row, "type") == "relation";
    setAccessibilityIdentifier(relation ? "relationship.relation" : "relationship.remarkName");
    titleLabel_->setText(json::getString(row, "title"));
    subTitleLabel_->setText(relation ? json::getString(row, "RelationName")
                                     : json::getString(row, "NickName"));
    // For an existing friend the row looks read-only: no arrow, no highlight on tap, and a wider
    // right margin in place of the arrow. This sets the look only; what a tap does is not decided
    // here.
    const bool locked = json::member(row, "IsFriend") && json::getString(row, "IsFriend") == "1";
    setAccessoryType(locked ? ui::TableViewCellAccessoryType::None
                            : ui::TableViewCellAccessoryType::DisclosureIndicator);
    setSelectionStyle(locked ? ui::TableViewCellSelectionStyle::None : ui::TableViewCellSelectionStyle::Gray);
    setConstraintConstant(kSubTitleRightConstraint, locked ? 15 : 1);
    setConstraintConstant(kLineViewLeftConstraint, 0);
    // The two constants are read only in layoutSubviews, so without this a reused cell could keep
    // the margins of its previous row.
    setNeedsLayout();
}

// --- hint row ----------------------------------------------------------------------------------

void RelationshipStaticCell::setUp() {
    BaseTableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    titleLabel_ = makeLabel(12, "a3a3a3");
    bottomLineView_ = makeLine();
    addAll(*contentView(), {titleLabel_, bottomLineView_});
}

void RelationshipStaticCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    const double width = widthOf(*this);
    titleLabel_->setFrame({15, 0, width - 30, 31});
    // Ends at 31, the bottom edge of the title.
    bottomLineView_->setFrame({0, 30.5, width, 0.5});
}

void RelationshipStaticCell::setInfo() {
    const json::Value& row = rowOf(*this);
    titleLabel_->setText(json::getString(row, "title"));
    // The hint under the relation row keeps its line; the remark-name hint and the reminder row,
    // which has the same type, go without. Setting it for both cases also resets a reused cell.
    bottomLineView_->setHidden(json::getString(row, "type") == "staticRemarkName");
}

// --- invitation header ---------------------------------------------------------------------------

void RelationshipSettingInvitationCell::setUp() {
    BaseTableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::white());
    avaterImageView_ = makeAvatar();
    firstNameLabel_ = makeLabel(17, color333333);
    secondNameLabel_ = makeLabel(14, color808080);
    phoneNumLabel_ = makeLabel(14, color808080);
    addAll(*contentView(), {avaterImageView_, firstNameLabel_, secondNameLabel_, phoneNumLabel_});
    setConstraintConstant(kFirstNameLabelTopConstraint, 40);
    setConstraintConstant(kPhoneNumLabelTopConstraint, 63);
}

void RelationshipSettingInvitationCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    // Text column from 90 to 15 before the right edge.
    const double width = widthOf(*this) - 105;
    avaterImageView_->setFrame({15, 31, 60, 60});
    // Only the first name and the phone number move between fills; the second name stays at 63,
    // the line the phone number otherwise uses, so the two are not shown together.
    firstNameLabel_->setFrame({90, constraintConstant(kFirstNameLabelTopConstraint).value_or(40), width, 20});
    secondNameLabel_->setFrame({90, 63, width, 20});
    phoneNumLabel_->setFrame({90, constraintConstant(kPhoneNumLabelTopConstraint).value_or(63), width, 20});
}

// Shows up to two text lines, chosen by which of "Name" and "UserNick" are filled. Both: the name
// above the prefixed nick, no phone number. One: that one above the phone number. None: the phone
// number alone, raised from 63 to 40 to take the first line's place. A page with
// needShowSecondNameLabel off then overrides this with the nick alone.
void RelationshipSettingInvitationCell::setInfo() {
    const json::Value& row = rowOf(*this);
    showAvatar(avaterImageView_, json::getString(row, "Avatar"));
    const std::string name = json::getString(row, "Name");
    const std::string nick = json::getString(row, "UserNick");
    const std::string prefixed = "Dalmeno：" + nick;
    const bool hasName = !name.empty();
    const bool hasNick = !nick.empty();
    // Back to the two-line default first, since the branches below change only what differs from
    // it and a reused cell may hold another row's state.
    setConstraintConstant(kFirstNameLabelTopConstraint, 40);
    secondNameLabel_->setHidden(true);
    phoneNumLabel_->setHidden(false);
    firstNameLabel_->setHidden(false);
    double phoneTop = 63;
    if (hasName && hasNick) {
        firstNameLabel_->setText(name);
        secondNameLabel_->setText(prefixed);
        secondNameLabel_->setHidden(false);
        phoneNumLabel_->setHidden(true);
    } else if (hasName) {
        firstNameLabel_->setText(name);
        phoneNumLabel_->setText(json::getString(row, "Mobile"));
    } else if (hasNick) {
        firstNameLabel_->setText(prefixed);
        phoneNumLabel_->setText(json::getString(row, "Mobile"));
    } else {
        firstNameLabel_->setHidden(true);
        phoneNumLabel_->setText(json::getString(row, "Mobile"));
        phoneTop = 40;
    }
    setConstraintConstant(kPhoneNumLabelTopConstraint, phoneTop);
    auto page = std::dynamic_pointer_cast<RelationshipSettingViewController>(viewController());
    // Runs after the branches so that it wins over them: the plain nick without its prefix, at 32,
    // and no second line. In a different controller the dynamic cast gives null and the choice
    // above stands.
    if (page && !page->needShowSecondNameLabel) {
        setConstraintConstant(kFirstNameLabelTopConstraint, 32);
        firstNameLabel_->setText(nick);
        phoneNumLabel_->setHidden(true);
        secondNameLabel_->setHidden(true);
    }
    setNeedsLayout();
}

// --- footer ------------------------------------------------------------------------------------

namespace {

// Builds one half of the footer, a round-up of icon button and caption, and returns the container.
// The button is handed out through the reference so that setUp can attach its action; frames
// inside the container are left to layoutSubviews.
std::shared_ptr<ui::View> inviteView(std::shared_ptr<ui::Button>& button, const char* image,
                                     const char* title, const char* id) {
    auto view = ui::make<ui::View>();
    button = ui::make<ui::Button>(ui::Rect{0, 0, 50, 50});
    button->setImage(gfx::Image::named(image));
    button->setAccessibilityIdentifier(id);
    auto label = makeLabel(13, color808080);
    label->setText(title);
    label->setTextAlignment(gfx::TextAlignment::Center);
    // The tag is how layoutSubviews tells the caption from the button; a further subview with
    // another tag would be placed on top of the button.
    label->setTag(1);
    addAll(*view, {button, label});
    return view;
}

}  // namespace

void RelationshipFotterCell::setUp() {
    BaseTableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    topLineView_ = makeLine();
    // Creates the button as well as its container, so it has to come before the addTarget calls
    // below.
    leftView_ = inviteView(wxInviteButton_, "share_wechat", "微信邀请", "relationship.wx");
    rightView_ = inviteView(smsInviteButton_, "invite_sms", "短信邀请", "relationship.sms");
    addButton_ = ui::make<ui::Button>();
    addButton_->setTitle("添加");
    addButton_->setTitleColor(ui::Color::white());
    addButton_->titleLabel()->setFont(gfx::Font::systemFont(18));
    addButton_->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
    addButton_->setClipsToBounds(true);
    // Half of the button's height of 40, which makes its ends round.
    addButton_->layer().cornerRadius = 20;
    addButton_->setAccessibilityIdentifier("relationship.add");
    addAll(*contentView(), {topLineView_, leftView_, rightView_, addButton_});
    addButton_->addTarget(this, &RelationshipFotterCell::addButonAction, ui::ControlEvent::TouchUpInside);
    smsInviteButton_->addTarget(this, &RelationshipFotterCell::smsButonAction,
                                ui::ControlEvent::TouchUpInside);
    wxInviteButton_->addTarget(this, &RelationshipFotterCell::wxButtonAction,
                               ui::ControlEvent::TouchUpInside);
    // Last, because it sets properties of the views and buttons created above.
    resetLayout();
}

// What the row shows before a fill changes it: the add button under the top line.
void RelationshipFotterCell::resetLayout() {
    const double width = screenWidth();
    topLineView_->setHidden(false);
    leftView_->setHidden(true);
    rightView_->setHidden(true);
    addButton_->setHidden(false);
    addButton_->setTitle("添加");
    smsInviteButton_->setHidden(false);
    // The halves are taken from the screen width, so they do not depend on the cell having its
    // final size at fill time.
    setConstraintConstant(kLeftViewWidthConstraint, width * 0.5);
    setConstraintConstant(kRightViewWidthConstraint, width * 0.5);
    setConstraintConstant(kRightViewTrailingConstraint, 0);
}

void RelationshipFotterCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    const double width = widthOf(*this);
    // Before the cell has a size, the height of a plain footer row from rowHeightForObject is
    // used.
    const double height = bounds().size.height > 0 ? bounds().size.height : 74;
    topLineView_->setFrame({0, 0, width, 0.5});
    const double leftWidth = constraintConstant(kLeftViewWidthConstraint).value_or(width / 2);
    const double rightWidth = constraintConstant(kRightViewWidthConstraint).value_or(width / 2);
    const double trailing = constraintConstant(kRightViewTrailingConstraint).value_or(0);
    leftView_->setFrame({0, 0, leftWidth, height});
    // Placed from the right edge: with a width of 375, a half of 187.5 and no trailing space it
    // starts at 187.5; with a trailing space of 93.75 it starts at 93.75 and is centred.
    rightView_->setFrame({width - trailing - rightWidth, 0, rightWidth, height});
    for (const auto& view : {leftView_, rightView_}) {
        const double w = view->bounds().size.width;
        for (const auto& part : view->subviews()) {
            // The caption takes the full width of its half at y 80, and the button is centred
            // above it: in a half of 187.5 it starts at 68.75.
            if (part->tag() == 1)
                part->setFrame({0, 80, w, 20});
            else
                part->setFrame({(w - 50) / 2, 24, 50, 50});
        }
    }
    addButton_->setFrame({30, 17, width - 60, 40});
}

void RelationshipFotterCell::setInfo() {
    // Every fill starts from the add button alone, so the branches need to state only their
    // differences. Family information matches neither mode below and keeps this state.
    resetLayout();
    const json::Value& row = rowOf(*this);
    const std::string mode = json::getString(row, "RelataionSetting");
    if (mode == "Invitation") {
        topLineView_->setHidden(true);
        // Without a "Type" the invitation keeps the add button from the reset.
        if (!json::member(row, "Type")) return;
        const std::string type = json::getString(row, "Type");
        // These two types replace the add button with the invite buttons; other types keep it.
        if (type == "0" || type == "2") {
            smsInviteButton_->setHidden(false);
            const double width = screenWidth();
            setConstraintConstant(kLeftViewWidthConstraint, width * 0.5);
            setConstraintConstant(kRightViewWidthConstraint, width * 0.5);
            rightView_->setHidden(false);
            // Asked at each such fill, so the messenger button follows whether the app is
            // installed at that moment.
            const bool messenger = services::SharingClient::shared()->isAppInstalled(
                {services::SharePlatform::Messenger, weChatAppId(), "", "", ""});
            if (messenger) {
                leftView_->setHidden(false);
            } else {
                // With the left half hidden, the text-message half moves to the middle: on a width
                // of 375 the trailing space is (375 - 187.5) / 2 = 93.75, leaving the same space
                // on its left.
                setConstraintConstant(kRightViewTrailingConstraint, (width - width * 0.5) * 0.5);
                leftView_->setHidden(true);
            }
            addButton_->setHidden(true);
        } else {
            leftView_->setHidden(true);
            rightView_->setHidden(true);
            addButton_->setHidden(false);
        }
    } else if (mode == "AcceptInvitation") {
        leftView_->setHidden(true);
        rightView_->setHidden(true);
        addButton_->setHidden(false);
        contentView()->bringSubviewToFront(addButton_);
        topLineView_->setHidden(true);
        // The same button serves both modes, and addButonAction forwards both to the page's one
        // method; only the title differs here.
        addButton_->setTitle("接受邀请");
    }
    setNeedsLayout();
}

// Decides from the row object alone, without looking at a cell, so it has to agree with what
// setInfo will show. The invite captions end at y 100 and need the tall row; the add button ends
// at 57 and fits into 74.
double RelationshipFotterCell::rowHeightForObject(ui::TableView&, const json::Value& object) {
    const std::string type = json::getString(object, "Type");
    if (json::getString(object, "RelataionSetting") == "Invitation" &&
        (type == "0" || type == "2" || type == "4"))
        return 129;
    return 74;
}

void RelationshipFotterCell::addButonAction() {
    // The cell holds no logic of its own for its three buttons: it finds the page through its view
    // controller, and a tap does nothing if that is a different kind of controller.
    if (auto page = std::dynamic_pointer_cast<RelationshipSettingViewController>(viewController()))
        page->addButtonAction();
}

void RelationshipFotterCell::smsButonAction() {
    if (auto page = std::dynamic_pointer_cast<RelationshipSettingViewController>(viewController()))
        page->smsButtonAction();
}

void RelationshipFotterCell::wxButtonAction() {
    if (auto page = std::dynamic_pointer_cast<RelationshipSettingViewController>(viewController()))
        page->wxButtonAction();
}

// --- relatives list rows ---------------------------------------------------------------------------

void UserFriendCell::setUp() {
    BaseTableViewCell::setUp();
    setBackgroundColor(ui::Color::white());
    avaterImageView_ = ui::make<ui::ImageView>();
    avaterImageView_->setClipsToBounds(true);
    avaterImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Half of the 40 point side, so with clipping the avatar is a circle.
    avaterImageView_->layer().cornerRadius = 20;
    avaterImageView_->setAccessibilityIdentifier("userFriend.avatar");
    titleLabel_ = makeLabel(15, color333333);
    topLineView_ = makeLine();
    bottomLineView_ = makeLine();
    addAll(*contentView(), {avaterImageView_, titleLabel_, topLineView_, bottomLineView_});
}

void UserFriendCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    const double width = widthOf(*this);
    // Fallback while the cell has no size yet; at 55 the avatar starts at y 7.5.
    const double height = bounds().size.height > 0 ? bounds().size.height : 55;
    avaterImageView_->setFrame({15, (height - 40) / 2, 40, 40});
    titleLabel_->setFrame({67, 0, width - 90, height});
    topLineView_->setFrame({0, 0, width, 0.5});
    // Starts at 67, level with the title, so it leaves the avatar column free.
    bottomLineView_->setFrame({67, height - 0.5, width - 67, 0.5});
}

void UserFriendCell::setInfo() {
    const json::Value& row = rowOf(*this);
    const std::string type = json::getString(row, "type");
    setAccessibilityIdentifier("userFriend." + type);
    if (type == "family") {
        titleLabel_->setText(json::getString(row, "title"));
        // A reused cell may still be loading the avatar of its previous row; without the cancel
        // that picture could arrive later and replace the icon set below.
        ui::cancelCurrentImageLoad(*avaterImageView_);
        avaterImageView_->setImage(gfx::Image::named(json::getString(row, "image")));
    } else if (type == "baby" || type == "friend") {
        // Children and friends differ only in the key that holds the name; the avatar key is the
        // same.
        titleLabel_->setText(json::getString(row, type == "baby" ? "BabyName" : "Nick"));
        showAvatar(avaterImageView_, json::getString(row, "AvatarUrl"));
    } else {
        // An unknown type leaves title, picture and lines as the previous fill left them; only the
        // accessibility identifier has changed by then.
        return;
    }
    // Both lines are hidden by every fill of a known type, so code that wants one visible has to
    // show it after the fill.
    topLineView_->setHidden(true);
    bottomLineView_->setHidden(true);
}

// Connects the "cellClass" texts that rows carry with the cell types. The names must match those
// texts exactly, including spellings such as "RelationshipFotterCell", and the registration has to
// run before a table looks up such a row by name.
void registerRelationshipRowClasses() {
    registerCellClass<RelationshipSettingCell>("RelationshipSettingCell");
    registerCellClass<RelationshipEditCell>("RelationshipEditCell");
    registerCellClass<HisBabayTopStaticCell>("HisBabayTopStaticCell");
    registerCellClass<RelationshipStaticCell>("RelationshipStaticCell");
    registerCellClass<RelationshipSettingInvitationCell>("RelationshipSettingInvitationCell");
    registerCellClass<RelationshipFotterCell>("RelationshipFotterCell");
    registerCellClass<UserFriendCell>("UserFriendCell");
    registerCellClass<UserFriendMyBabysEmptyCell>("UserFriendMyBabysEmptyCell");
}
