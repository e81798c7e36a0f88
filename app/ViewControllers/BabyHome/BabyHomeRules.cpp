/*
 * Turns server values, scroll offsets and phone model names into the texts, sizes and flags a
 * child's page shows. The functions keep no state, so they can be called in any order; what they
 * share is a few constants and the two small number helpers at the top. Where an input can be
 * absent or unusable, the result is an empty text, a prompt or no value rather than an error.
 */
#include "ViewControllers/BabyHome/BabyHomeRules.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "foundation/NumberFormat.h"
#include "foundation/Text.h"

namespace babyhome {
namespace {

// A number as its plain printed form (12, 75.5); text as it stands.
std::string printed(const json::Value* v) {
    if (!v || v->is_null()) return {};
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number_integer()) return std::to_string(v->get<std::int64_t>());
    if (v->is_number_unsigned()) return std::to_string(v->get<std::uint64_t>());
    if (v->is_number_float()) {
        char buf[64];
        // %g keeps six significant digits and drops trailing zeros: 75.50 prints as 75.5 and 12.0
        // as 12.
        std::snprintf(buf, sizeof buf, "%g", v->get<double>());
        return buf;
    }
    if (v->is_boolean()) return v->get<bool>() ? "1" : "0";
    return {};
}

// Only a real JSON number counts: a missing value or the text "0" is not zero here.
bool isZeroNumber(const json::Value* v) {
    return v && v->is_number() && v->get<double>() == 0;
}

}  // namespace

double coverHeight(double screenWidth) {
    return screenWidth * 0.91875;
}

double headerHeight(double screenWidth) {
    // The part below the cover is 170 points at any width: a 320-point screen gives a cover of 294
    // and a header of 464.
    return coverHeight(screenWidth) + 170;
}

std::string heightWeightTitle(const json::Value& babyInfo) {
    const std::string h = json::getString(babyInfo, "Height");
    const std::string w = json::getString(babyInfo, "Weight");
    // The prompt stands in only when both texts are empty; one measurement is enough to show the
    // line.
    if (h.empty() && w.empty()) return kRecordHeightWeight;
    return h + " " + w;
}

std::string noticeTipText(std::int64_t count) {
    return "小孩有" + std::to_string(count) + "条新消息";
}

std::optional<HeaderNumbers> headerNumbers(const json::Value& userInfo, const std::string& babyId) {
    const std::string ids = json::getString(userInfo, "babyid");
    bool ours = false;
    std::stringstream in(ids);
    // Whole pieces are compared, so child 12 is found in "5,12" but not in "112,120".
    for (std::string piece; std::getline(in, piece, ',');) ours = ours || piece == babyId;
    // An empty id is refused on its own account, because an empty piece, as in "5,,7", would
    // otherwise match it.
    if (!ours || babyId.empty()) return std::nullopt;
    HeaderNumbers n;
    n.record = "记录 " + printed(json::member(userInfo, "FeedCount"));
    n.happy = "成长值 " + printed(json::member(userInfo, "HappinessNum"));
    n.rank = "排名 " + printed(json::member(userInfo, "Rank"));
    const json::Value* h = json::member(userInfo, "Height");
    const json::Value* w = json::member(userInfo, "Weight");
    // Both must be numeric zeros for the prompt to appear: 0 and 9.5 give "0CM 9.5KG".
    n.desc = isZeroNumber(h) && isZeroNumber(w) ? std::string(kRecordHeightWeight)
                                                : printed(h) + "CM " + printed(w) + "KG";
    return n;
}

BarLook barLook(double offsetY) {
    BarLook look;
    // The look fades over the first 100 points. At 30 the white bar has opacity 0.3 while picture
    // and grey stand at 0.7; from 100 on the bar is opaque and the tint black. The status bar
    // stays light up to and including 50.
    const double a = offsetY / 100;
    look.alphaValue = a < 1 ? a : 1;
    if (offsetY < 0) {
        look.pulled = true;
        // With this factor the pull reaches its threshold of 100 at about 35.7 points below the
        // top.
        look.pull = offsetY * -2.8;
        look.imageAlpha = 1;
        look.tintGrey = 1;
        look.lightStatusBar = true;
        return look;
    }
    look.lightStatusBar = !(look.alphaValue > 0.5);
    look.imageAlpha = 1 - look.alphaValue;
    look.tintGrey = a < 1 ? static_cast<double>((255.0F - 255.0F * static_cast<float>(a)) / 255.0F) : 0.0;
    return look;
}

// Which codes are quiet depends on the page type: 202 is quiet for both, 201 only for type 1 and
// 203 only for type 0. Any other page type has no quiet codes.
bool isQuietError(std::int64_t pageType, std::int64_t code) {
    if (pageType == 1) return code == 201 || code == 202;
    if (pageType == 0) return code == 202 || code == 203;
    return false;
}

double remindListHeight(std::size_t rows) {
    // Three rows give 150. Five give 250 by the product, so the cap from six rows on continues
    // without a jump.
    return rows > 5 ? 250.0 : 50.0 * static_cast<double>(rows);
}

GuideImages guideImages(const std::string& model) {
    // The name must match in full, so "iPhone 6" does not catch "iPhone 6 Plus"; a model on none
    // of the lists gets the last set.
    auto is = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return model == n; });
    };
    if (is({"iPhone 6", "iPhone 6s"}))
        return {"babyHomePageZanGuid_6.png", "babyHomePageRecordGuid_6.png", "babyHomePageGuidHasNews_6.png"};
    if (is({"iPhone 6 Plus", "iPhone 6s Plus"}))
        return {"babyHomePageZanGuid_6s.png", "babyHomePageRecordGuid_6s.png",
                "babyHomePageGuidHasNews_6s.png"};
    if (is({"iPhone 5", "iPhone 5c", "iPhone 5s", "iPhone SE"}))
        return {"babyHomePageZanGuid_5s.png", "babyHomePageRecordGuid_5s", "babyHomePageGuidHasNews_5s"};
    return {"babyHomePageZanGuid_4s.png", "babyHomePageRecordGuid_4s", "babyHomePageGuidHasNews_4s.png"};
}

std::string flippedFlag(const std::string& flag) {
    return flag == "0" ? "1" : "0";
}

bool restoredSwitchOn(const std::string& flag) {
    return flag != "0";
}

std::string recordTitle(std::int64_t count) {
    return "记录 " + std::to_string(count);
}

std::optional<std::int64_t> announcedRecordCount(const json::Value& userInfo) {
    const json::Value* count = json::member(userInfo, "FeedCount");
    if (!count) return std::nullopt;
    if (count->is_number_integer()) return count->get<std::int64_t>();
    // Text is parsed only after it passes the integer check. A fractional number or a boolean
    // matches neither branch and gives no count.
    if (count->is_string() && fnd::num::isPureInteger(count->get<std::string>()))
        return fnd::num::parseInt64(count->get<std::string>());
    return std::nullopt;
}

}  // namespace babyhome
