// The contact rows of the invitation screens: an address-book contact with its
// invitation state, a recommended contact with its add button, a person one may know
// with an invite button or the waiting label, and the phone-number screen's suggestion.
// Each draws everything from its row at every fill. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "ViewControllers/Invitation/ABPerson.h"
#include "ViewControllers/Invitation/ContactListRules.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

inline constexpr const char* kAddressBookInviteCell = "AddressBookInviteCell";
inline constexpr const char* kNFriendRecommendCell = "NFriendRecommendCell";
inline constexpr const char* kFriendlyRecommendViewCell = "FriendlyRecommendViewCell";
inline constexpr const char* kPhoneInviteSearchViewCell = "PhoneInviteSearchViewCell";
inline constexpr const char* kNicknamePrefix = "Dalmeno：";

// What a screen offers the recommended row's add button.
class ContactInviteTarget {
public:
    virtual ~ContactInviteTarget() = default;
    virtual void inviteContact(const json::Value& row, std::int64_t index) = 0;
};

// What a screen offers the address-book row: the numbers invited during this visit.
class InvitedMobilesSource {
public:
    virtual ~InvitedMobilesSource() = default;
    virtual const std::vector<std::string>& currentNeedChangeStatusMobileArray() const = 0;
};

// The name lines, the avatar and the state views both contact rows share.
class ContactRowCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::shared_ptr<ui::Label> firstNameLabel() const { return firstNameLabel_.lock(); }
    std::shared_ptr<ui::Label> secondNameLabel() const { return secondNameLabel_.lock(); }
    std::shared_ptr<ui::Label> phoneNumLabel() const { return phoneNumLabel_.lock(); }
    std::shared_ptr<ui::ImageView> avaterImageView() const { return avaterImageView_.lock(); }
    std::shared_ptr<ui::Label> inviteStatusLabel() const { return inviteStatusLabel_.lock(); }
    std::shared_ptr<ui::Button> inviteButton() const { return inviteButton_.lock(); }
    std::shared_ptr<ui::Label> inviteLabel() const { return inviteLabel_.lock(); }
    double phoneNumLabelTopConstraint() const { return phoneNumLabelTopConstraint_; }
    // The state the last fill drew.
    invitation::ContactRowState rowState() const { return state_; }

protected:
    void setUp() override;
    void layoutSubviews() override;
    // The avatar and the three lines; `moveLine` says whether the phone line's top follows them.
    void fillNamesAndAvatar(const json::Value& row, bool moveLine);
    invitation::ContactRowState state_ = invitation::ContactRowState::Added;
    double phoneNumLabelTopConstraint_ = 23;

private:
    std::weak_ptr<ui::Label> firstNameLabel_;
    std::weak_ptr<ui::Label> secondNameLabel_;
    std::weak_ptr<ui::Label> phoneNumLabel_;
    std::weak_ptr<ui::ImageView> avaterImageView_;
    std::weak_ptr<ui::Label> inviteStatusLabel_;
    std::weak_ptr<ui::Button> inviteButton_;
    std::weak_ptr<ui::Label> inviteLabel_;
};

class AddressBookInviteCell : public ContactRowCell {
public:
    using ContactRowCell::ContactRowCell;
    std::string className() const override { return kAddressBookInviteCell; }
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    virtual void awakeFromNib();

protected:
    void setUp() override;
};

class NFriendRecommendCell : public ContactRowCell {
public:
    using ContactRowCell::ContactRowCell;
    std::string className() const override { return kNFriendRecommendCell; }
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    virtual void awakeFromNib();
    virtual void inviteTapClick();
    static double rowHeightForObject(ui::TableView&, const json::Value&) { return 60; }

protected:
    void setUp() override;
};

class FriendlyRecommendViewCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return kFriendlyRecommendViewCell; }
    std::shared_ptr<ui::ImageView> userAvaterImageView() const { return userAvaterImageView_.lock(); }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::Label> subTitleLabel() const { return subTitleLabel_.lock(); }
    std::shared_ptr<ui::Label> waitConfirmLabel() const { return waitConfirmLabel_.lock(); }
    std::shared_ptr<ui::Button> inviteButton() const { return inviteButton_.lock(); }
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    static double rowHeightForObject(ui::TableView&, const json::Value&) { return 58; }
    virtual void awakeFromNib();
    void setHighlighted(bool highlighted, bool animated) override;

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::weak_ptr<ui::ImageView> userAvaterImageView_;
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::Label> subTitleLabel_;
    std::weak_ptr<ui::Label> waitConfirmLabel_;
    std::weak_ptr<ui::Button> inviteButton_;
};

class PhoneInviteSearchViewCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    std::string className() const override { return kPhoneInviteSearchViewCell; }
    std::shared_ptr<ui::Label> userName() const { return userName_.lock(); }
    std::shared_ptr<ui::Label> userPhoneNum() const { return userPhoneNum_.lock(); }
    virtual void setPerson(const ABPerson& person);

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::weak_ptr<ui::Label> userName_;
    std::weak_ptr<ui::Label> userPhoneNum_;
};

// Puts the three list cells in the row-class registry under their names.
void registerContactCellClasses();
