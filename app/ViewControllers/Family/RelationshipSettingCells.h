// The rows of the relative's page and of the relatives lists. Each cell draws its row on
// every fill, so a reused cell keeps nothing of its last row; none reacts to taps but the
// footer's buttons, which only forward to the owning page. The layout constants the rows
// change are the cells' named constraint constants (ui::View::constraintConstant).
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Reusable/Constants.h"
#include "Reusable/ModelController/BaseTableViewCell.h"
#include "ViewControllers/Family/FamilyCellParts.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// The member row of the information and accepting modes: avatar, name, member number.
class RelationshipSettingCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "RelationshipSettingCell"; }
    const std::shared_ptr<ui::ImageView>& avaterImageView() const { return avaterImageView_; }
    const std::shared_ptr<ui::Label>& titleNameLabel() const { return titleNameLabel_; }
    const std::shared_ptr<ui::Label>& idLabel() const { return idLabel_; }
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    static double rowHeightForObject(ui::TableView&, const json::Value&) { return 119; }

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> avaterImageView_;
    std::shared_ptr<ui::Label> titleNameLabel_;
    std::shared_ptr<ui::Label> idLabel_;
};

// A title on the left and the relation or remark name on the right.
class RelationshipEditCell : public BaseTableViewCell {
public:
    static constexpr const char* kSubTitleRightConstraint = "subTitleRightConstraint";
    static constexpr const char* kLineViewLeftConstraint = "lineViewLeftConstraint";
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "RelationshipEditCell"; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    static double rowHeightForObject(ui::TableView&, const json::Value&) { return 44; }

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
    std::shared_ptr<ui::View> lineView_;
};

// The caption above the other member's children.
class HisBabayTopStaticCell : public CaptionRowCell {
public:
    HisBabayTopStaticCell() : CaptionRowCell({14, color808080, 12, 28, "staticName"}) {}
    std::string className() const override { return "HisBabayTopStaticCell"; }
    const std::shared_ptr<ui::Label>& babayStaticLabel() const { return caption(); }
    ui::Size sizeThatFits(ui::Size size) const override { return {size.width, 40}; }
};

// A one-line hint with a separator under it (none for "staticRemarkName").
class RelationshipStaticCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "RelationshipStaticCell"; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    static double rowHeightForObject(ui::TableView&, const json::Value&) { return 31.0; }

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> bottomLineView_;
};

// The person of the invitation mode: avatar, one or two name lines and the number.
class RelationshipSettingInvitationCell : public BaseTableViewCell {
public:
    static constexpr const char* kPhoneNumLabelTopConstraint = "phoneNumLabelTopConstraint";
    static constexpr const char* kFirstNameLabelTopConstraint = "firstNameLabelTopConstraint";
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "RelationshipSettingInvitationCell"; }
    const std::shared_ptr<ui::Label>& firstNameLabel() const { return firstNameLabel_; }
    const std::shared_ptr<ui::Label>& secondNameLabel() const { return secondNameLabel_; }
    const std::shared_ptr<ui::ImageView>& avaterImageView() const { return avaterImageView_; }
    const std::shared_ptr<ui::Label>& phoneNumLabel() const { return phoneNumLabel_; }
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    static double rowHeightForObject(ui::TableView&, const json::Value&) { return 123; }

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> firstNameLabel_;
    std::shared_ptr<ui::Label> secondNameLabel_;
    std::shared_ptr<ui::ImageView> avaterImageView_;
    std::shared_ptr<ui::Label> phoneNumLabel_;
};

// The page's last row: the SMS and messenger buttons, or the add or accept button.
class RelationshipFotterCell : public BaseTableViewCell {
public:
    static constexpr const char* kLeftViewWidthConstraint = "leftViewWidhtConstraint";
    static constexpr const char* kRightViewWidthConstraint = "rightViewWidthConstraint";
    static constexpr const char* kRightViewTrailingConstraint = "rightViewTrailingConstraint";
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "RelationshipFotterCell"; }
    const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
    const std::shared_ptr<ui::Button>& smsInviteButton() const { return smsInviteButton_; }
    const std::shared_ptr<ui::Button>& wxInviteButton() const { return wxInviteButton_; }
    const std::shared_ptr<ui::View>& topLineView() const { return topLineView_; }
    const std::shared_ptr<ui::View>& leftView() const { return leftView_; }
    const std::shared_ptr<ui::View>& rightView() const { return rightView_; }
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    static double rowHeightForObject(ui::TableView& tableView, const json::Value& object);
    virtual void addButonAction();
    virtual void smsButonAction();
    virtual void wxButtonAction();

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    void resetLayout();
    std::shared_ptr<ui::Button> addButton_;
    std::shared_ptr<ui::Button> smsInviteButton_;
    std::shared_ptr<ui::Button> wxInviteButton_;
    std::shared_ptr<ui::View> topLineView_;
    std::shared_ptr<ui::View> leftView_;
    std::shared_ptr<ui::View> rightView_;
};

// The rows of the relatives list: the entry to the relatives' children ("family"), a child
// ("baby") or a relative ("friend").
class UserFriendCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "UserFriendCell"; }
    const std::shared_ptr<ui::ImageView>& avaterImageView() const { return avaterImageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::View>& topLineView() const { return topLineView_; }
    const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }
    using BaseTableViewCell::setInfo;
    void setInfo() override;

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> avaterImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> topLineView_;
    std::shared_ptr<ui::View> bottomLineView_;
};

// The one row of a relatives-list section that has nothing to list.
class UserFriendMyBabysEmptyCell : public CaptionRowCell {
public:
    UserFriendMyBabysEmptyCell() : CaptionRowCell({14, colorC6C6C6, 0, 55, "title"}) {}
    std::string className() const override { return "UserFriendMyBabysEmptyCell"; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return caption(); }
};

// Puts the cells above in the row-class registry under their names.
void registerRelationshipRowClasses();
