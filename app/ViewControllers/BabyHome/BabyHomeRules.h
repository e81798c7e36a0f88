// The small rules of a child's page that need no screen: the header's texts, the numbers a new
// record brings, the navigation bar's look for a scroll offset, the pull circle, the quiet load
// errors, the relatives list's height, the guide pictures of a phone and the settings' flips.
// Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/Json.h"

namespace babyhome {

inline constexpr const char* kNoNetwork = "无法连接到网络，请稍后重试";
inline constexpr const char* kRecordHeightWeight = "快去记录身高体重吧";
inline constexpr const char* kRemindTitle = "提醒亲友记录小孩";
inline constexpr const char* kRemindDone = "提醒成功";
inline constexpr double kFlashSeconds = 0.3;
// The header's view inside the table's header container.
inline constexpr int kHeaderTag = 100;
// The notice strip: 15 points above it and 40 high.
inline constexpr double kTipBand = 55;

// The header's height for a screen width, with the notice strip.
[[nodiscard]] double headerHeight(double screenWidth);
// The cover's height for a screen width.
[[nodiscard]] double coverHeight(double screenWidth);

// The header's height-and-weight line from the child's "Height" and "Weight" texts.
[[nodiscard]] std::string heightWeightTitle(const json::Value& babyInfo);
// "小孩有" N "条新消息".
[[nodiscard]] std::string noticeTipText(std::int64_t count);

// The header's numbers after a new record of the child was accepted; none when the ids the
// notification names (comma-separated) do not hold the page's child.
struct HeaderNumbers {
    std::string record, happy, rank, desc;
    friend bool operator==(const HeaderNumbers&, const HeaderNumbers&) = default;
};
[[nodiscard]] std::optional<HeaderNumbers> headerNumbers(const json::Value& userInfo,
                                                         const std::string& babyId);

// The navigation bar over the cover for a vertical offset y.
struct BarLook {
    double alphaValue = 0;  // opacity of the white bar background
    double imageAlpha = 1;  // the cover picture behind the bar
    double tintGrey = 1;    // grey of tint and title (1 white, 0 black)
    bool lightStatusBar = true;
    bool pulled = false;  // y below 0: the pull circle's case
    double pull = 0;      // the pull progress, 100 at the threshold
    friend bool operator==(const BarLook&, const BarLook&) = default;
};
[[nodiscard]] BarLook barLook(double offsetY);

// Load failures whose placeholder shows the server's message alone, without a retry.
[[nodiscard]] bool isQuietError(std::int64_t pageType, std::int64_t code);

// The relatives list's height for `rows` relatives: 50 a row, five rows at most.
[[nodiscard]] double remindListHeight(std::size_t rows);

// The first-use guide pictures of a phone model.
struct GuideImages {
    std::string like, record, recordWithNews;
};
[[nodiscard]] GuideImages guideImages(const std::string& phoneModel);

// A settings flip: the flag text after a successful flip ("0" becomes "1", anything else "0"),
// and the switch's position after a failure's "确定" (off exactly when the text is "0").
[[nodiscard]] std::string flippedFlag(const std::string& flag);
[[nodiscard]] bool restoredSwitchOn(const std::string& flag);

// The header's record button: "记录 " and the child's record count.
[[nodiscard]] std::string recordTitle(std::int64_t count);
// The record count an accepted record's announcement carries ("FeedCount", a number or its
// digits); none when it carries no readable count.
[[nodiscard]] std::optional<std::int64_t> announcedRecordCount(const json::Value& userInfo);

}  // namespace babyhome
