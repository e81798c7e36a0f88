// The "User" storyboard: the my page and the screens its rows lead to (profile, name
// editor, settings, account pages, feedback, the in-app web page), the segues between
// them, and the web pages the my page and the settings open. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ViewControllers/User/AccountInfoViewController.h"
#include "ui/Storyboard.h"
#include "ui/ViewController.h"

inline constexpr const char* kUserViewScene = "UserView";
inline constexpr const char* kSettingViewScene = "SettingView";
inline constexpr const char* kFeedbackViewScene = "FeedbackView";
inline constexpr const char* kUserInfoScene = "UserInfo";
inline constexpr const char* kNameSetScene = "NameSet";
inline constexpr const char* kAboutViewScene = "AboutView";
// The children and relatives list.
inline constexpr const char* kFamilyListScene = "FamilyListView";

inline constexpr const char* kShowUserInfoSegue = "showUserInfo";
inline constexpr const char* kShowSettingSegue = "showSetting";
inline constexpr const char* kShowFeedbackSegue = "showFeedback";
inline constexpr const char* kShowFamilyListSegue = "showFamilyList";
inline constexpr const char* kShowNameSetSegue = "showNameSet";

// The plain web page of an address (the about page, a push of type 2).
ui::ViewControllerPtr makeAboutWebPage(const std::string& address);
// The platform's web page with a title (the data-safety page).
ui::ViewControllerPtr makeTitledWebPage(const std::string& address, const std::string& title);

// The my tab's screen: the storyboard's my page inside its own navigation controller.
ui::ViewControllerPtr makeMyTab();
