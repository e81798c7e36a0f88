// The account page (scene "accountInfoView" of the "User" storyboard): the bound phone
// number and whether a password is set, from GET "Passport/Account/accountInfo" (kept
// in AppSession.accountInfo). Row 0 opens the sign-in screen in its binding mode, row 1
// the password screen; either posts "CHANGE_PWD_SUCCESS" after changing the account
// information, and the page then refills its labels without asking the server.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "foundation/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/Storyboard.h"

inline constexpr const char* kUserStoryboard = "User";
inline constexpr const char* kAccountInfoScene = "accountInfoView";
inline constexpr const char* kPwdSetScene = "pwdSetView";
inline constexpr const char* kShowPwdSetSegue = "showPwdSet";

class AccountInfoViewController : public BaseStaticTableViewController {
public:
    AccountInfoViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "AccountInfoViewController"; }

    std::shared_ptr<ui::Label> passStatusLabel() const { return passStatusLabel_.lock(); }
    std::shared_ptr<ui::Label> mobileLabel() const { return mobileLabel_.lock(); }

    void viewDidLoad() override;
    void refresh() override { requestData(); }
    void requestData();
    void refrshTableViewData();
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath);

private:
    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    std::weak_ptr<ui::Label> passStatusLabel_;
    std::weak_ptr<ui::Label> mobileLabel_;
    fnd::ObserverBag observers_;
};

// The scenes of the account pages, for the "User" storyboard's definition.
void addAccountScenes(ui::StoryboardDefinition& definition);
// Registers the "User" storyboard (UserStoryboard.cpp).
void registerUserStoryboard();
