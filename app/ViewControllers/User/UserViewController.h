// The my tab's page: the member's avatar, id line and nickname at the top (redrawn
// from the session's member information each time the page shows), the new-relatives
// badge the application delegate keeps, and the rows that lead to the member's own
// functions. Adding a child, inviting relatives and the about page are opened here;
// the other rows follow the "User" storyboard's segues. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Reusable/Base/BaseStaticTableViewController.h"
#include "Reusable/ModelController/BaseTableViewCell.h"
#include "ViewControllers/Login/StaticRows.h"
#include "foundation/NotificationCenter.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// The static rows that show a badge; the view carrying it is the subview tagged 100.
class UserBadeCell : public BaseTableViewCell {
public:
    static constexpr std::int64_t kBadgeViewTag = 100;
    std::string className() const override { return "UserBadeCell"; }
    void setHighlighted(bool highlighted, bool animated) override;
};

class UserViewController : public BaseStaticTableViewController {
public:
    UserViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "UserViewController"; }

    std::shared_ptr<ui::ImageView> avaterImageView() const { return avaterImageView_.lock(); }
    std::shared_ptr<ui::Label> VelmorIdLabel() const { return VelmorIdLabel_.lock(); }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_.lock(); }
    std::shared_ptr<ui::View> titleBadgeView() const { return titleBadgeView_.lock(); }

    virtual void refreshNotic();
    virtual void updateUserInfo();
    void viewWillAppear(bool animated) override;
    virtual void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath);
    void viewDidLoad() override;

private:
    void buildRows();
    void showBadgeStep();

    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    // The storyboard's segues hanging off rows, by "section.row".
    std::map<std::string, std::string> segues_;
    std::weak_ptr<ui::ImageView> avaterImageView_;
    std::weak_ptr<ui::Label> VelmorIdLabel_;
    std::weak_ptr<ui::Label> nameLabel_;
    std::weak_ptr<ui::View> titleBadgeView_;
    fnd::ObserverToken notice_;
};
