// The process-wide constants: storage keys, the application's identity towards its
// server (from the settings file), the device description, theme colour digits and
// two user-interface literals. Values are fixed once read; any thread may read them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// ---- storage keys (user defaults) ----
inline constexpr const char* userKey = "com.Orsabe.Tamzuko.user";
inline constexpr const char* lastPhoneKey = "LAST_PHHONE";
inline constexpr const char* deviceIdKey = "com.Orsabe.Tamzuko.deviceid";

// ---- identity towards the server (settings) ----
const std::string& apiBaseURL();
const std::string& appVersion();
const std::string& apiAppId();
const std::string& apiChannel();
// Never logged, never sent.
const std::string& apiSignKey();
const std::string& rsaPublicKey();
const std::string& webSiteURL();
const std::string& webDomain();
const std::string& oldMobileWebURL();
const std::string& weChatAppId();
const std::string& weiboAppKey();
// Never logged.
const std::string& weiboAppSecret();
const std::string& qqAppId();
const std::string& pushAppId();
const std::string& pushAppKey();
const std::string& pushAppSecret();
const std::string& mapKey();

// Device model name + ",iOS " + system version + ")": the start of every "User-Agent".
// The lone ")" is what the server has always received.
const std::string& deviceInfo();

// ---- screen metrics (the main screen's bounds at the first read, then fixed) ----
double screenWidth();
double screenHeight();
// A face-keyboard cell: (screen width - 20) / 7, 7 to a row.
double gridCellWidth();
inline double gridCellWidthForScreenWidth(double width) {
    return (width - 20.0) / 7.0;
}

// ---- theme colours (hexadecimal digits as the constants hold them) ----
inline constexpr const char* colorF1F1F1 = "F1F1F1";
inline constexpr const char* color808080 = "808080";
inline constexpr const char* colorC6C6C6 = "c6c6c6";
inline constexpr const char* color1C779A = "1C779A";
inline constexpr const char* color56C4ED = "56C4ED";
inline constexpr const char* colorE4E4E4 = "e4e4e4";
inline constexpr const char* color333333 = "333333";
inline constexpr const char* colorE4E4E4B = "e4e4e4";
inline constexpr const char* colorD9D9D9 = "d9d9d9";
inline constexpr const char* colorFCBD00 = "fcbd00";
// The bars over the date wheels: the look of black at 70% over white, drawn opaque, so that
// nothing of the screen behind shows through them.
inline constexpr const char* colorWheelBar = "4d4d4d";

// ---- shared handles ----
namespace fnd {
class UserDefaults;
}
namespace ui {
class NavigationController;
}
fnd::UserDefaults& userDefaults();
// The navigation controller visible under the tab bar, found anew at each read, so a
// screen presented from it is never presented from a stack that is no longer shown.
std::shared_ptr<ui::NavigationController> rootNavigationController();

// ---- user-interface literals ----
inline constexpr const char* transImageAnimationKey = "transImageAnimationKey";
inline constexpr std::int64_t guideViewTag = 10010;
