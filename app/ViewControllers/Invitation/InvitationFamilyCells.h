// The four rows of the invitation hub: the phone-number entry, an entry with an icon, a
// title and a number badge, the fixed title over the relation buttons, and the relation
// row of up to five slots whose taps ask the delegate to invite that relation. None of
// them reads a row dictionary: the hub fills them. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "json/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class InvitationFamilyCellDelegate {
public:
    virtual ~InvitationFamilyCellDelegate() = default;
    virtual void inviteActionWithIndex(std::int64_t index) = 0;
};

class InvitationFamilyPhoneInviteCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "InvitationFamilyPhoneInviteCell"; }

protected:
    void setUp() override;
};

class InvitationFamilyAddressBookInviteCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "InvitationFamilyAddressBookInviteCell"; }

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::ImageView> iconImageView() const { return iconImageView_.lock(); }
    std::shared_ptr<ui::View> titleBadgeView() const { return titleBadgeView_.lock(); }
    std::shared_ptr<ui::View> bottomLineView() const { return bottomLineView_.lock(); }

    virtual void awakeFromNib();
    void setHighlighted(bool highlighted, bool animated) override;
    virtual void configure(const std::string& title, const gfx::ImagePtr& image, std::int64_t badgeCount,
                           bool hideBadge);

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::ImageView> iconImageView_;
    std::weak_ptr<ui::View> titleBadgeView_;
    std::weak_ptr<ui::View> bottomLineView_;
};

class InvitationFamilyStaticTitleCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "InvitationFamilyStaticTitleCell"; }
    virtual void awakeFromNib();

protected:
    void setUp() override;
};

class InvitationFamilyCell : public BaseTableViewCell {
public:
    static constexpr std::size_t kSlots = 5;
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "InvitationFamilyCell"; }

    std::shared_ptr<InvitationFamilyCellDelegate> invitationDelegate() const {
        return invitationDelegate_.lock();
    }
    void setInvitationDelegate(std::weak_ptr<InvitationFamilyCellDelegate> d) {
        invitationDelegate_ = std::move(d);
    }
    // Slot k (0-based): its view and its title label.
    std::shared_ptr<ui::Button> inviteView(std::size_t k) const { return views_.at(k).lock(); }
    std::shared_ptr<ui::Label> inviteTitle(std::size_t k) const { return titles_.at(k).lock(); }

    virtual void awakeFromNib();
    // One to five entries name and show that many slots; none or six and more hide all.
    virtual void setRelations(const json::Value& relations);
    virtual void firstInviteAction() { invite(0); }
    virtual void secRelationAction() { invite(1); }
    virtual void thirdRelationAction() { invite(2); }
    virtual void fourthRelationAction() { invite(3); }
    virtual void fiveRelationAction() { invite(4); }

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    void invite(std::int64_t index);
    std::weak_ptr<InvitationFamilyCellDelegate> invitationDelegate_;
    std::array<std::weak_ptr<ui::Button>, kSlots> views_;
    std::array<std::weak_ptr<ui::Label>, kSlots> titles_;
};

// The hub's cell classes, by name, for its table.
void registerInvitationFamilyCells(ui::TableView& table);
