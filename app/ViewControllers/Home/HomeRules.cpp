/*
 * Computes what the home tab shows from plain values: JSON rows, counts, scroll offsets and screen
 * widths. The JSON rules rest on member and wholeNumber, which turn missing or malformed data into
 * null or an empty optional, so callers need few checks of their own. The layout rules are
 * arithmetic on their arguments and return an empty optional when the views should stay as they
 * are. Nothing is kept between calls; clearChildCounts alone changes its arguments.
 */
#include "ViewControllers/Home/HomeRules.h"

#include <algorithm>
#include <cmath>

#include "foundation/NumberFormat.h"
#include "ui/Device.h"

namespace home {

const json::Value& member(const json::Value& object, std::string_view key) {
    // One shared null gives the returned reference something lasting to point to, and lets lookups
    // be nested without checks between them.
    static const json::Value none = nullptr;
    if (!object.is_object()) return none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

std::optional<std::int64_t> wholeNumber(const json::Value& value) {
    if (value.is_null() || value.is_boolean() || value.is_object() || value.is_array()) return std::nullopt;
    if (value.is_number_float()) {
        // A float counts only without a fraction: 3.0 reads as 3, 2.5 as none. NaN differs from
        // itself and so reads as none too.
        const double d = value.get<double>();
        if (d != std::floor(d)) return std::nullopt;
        // A count past what an integer holds reads as the nearest one (the reader clamps).
        return json::getInt64(value);
    }
    const std::string text = json::getString(value);
    if (!fnd::num::isPureInteger(text)) return std::nullopt;
    return fnd::num::parseInt64(text);
}

NoticeTable noticeTable(const json::Value& list) {
    NoticeTable table;
    if (!list.is_array()) return table;
    for (const auto& entry : list) table[json::getString(member(entry, "BabyId"))] = entry;
    return table;
}

std::vector<json::Value> buildHomeRows(const std::vector<json::Value>& babys, const NoticeTable& notices) {
    std::vector<json::Value> rows;
    if (babys.empty()) {
        rows.push_back({{"cellClass", "HomeEmptyCell"}});
        return rows;
    }
    rows.reserve(babys.size());
    for (const auto& baby : babys) {
        // A child that is no object becomes an empty row, so the keys below can still be written
        // and the row count matches the children.
        json::Value row = baby.is_object() ? baby : json::Value::object();
        const auto it = notices.find(json::getString(member(baby, "BabyId")));
        if (it != notices.end()) {
            // Replaces any count the child itself carried. An entry without the key yields null,
            // which childMark reads as 0.
            row["Num"] = member(it->second, "Num");
            row["IsNew"] = member(it->second, "IsNew");
        } else {
            row["Num"] = "0";
            row["IsNew"] = "0";
        }
        row["cellClass"] = "HomeCell";
        rows.push_back(std::move(row));
    }
    return rows;
}

TabBadge tabBadgeFor(std::int64_t count, bool isNew) {
    // A count hides the dot: 99 gives "99", 100 gives "99+", and 0 leaves the decision to isNew.
    if (count >= 1) return {count >= 100 ? std::string("99+") : std::to_string(count), false};
    return {std::nullopt, isNew};
}

TabBadge homeTabBadge(std::int64_t total, const NoticeTable& notices) {
    if (total >= 1) return tabBadgeFor(total, false);
    // Reached only without a total; the first entry whose flag reads as 1 is enough for the dot.
    for (const auto& [id, entry] : notices) {
        if (wholeNumber(member(entry, "IsNew")) == 1) return tabBadgeFor(0, true);
    }
    return tabBadgeFor(0, false);
}

ChildMark childMark(const json::Value& num, const json::Value& isNew) {
    // Unreadable counts fall back to 0. Num "3" with IsNew "1" gives the number 3 and no dot; Num
    // "0" with IsNew "1" gives the dot.
    const auto n = wholeNumber(num).value_or(0);
    if (n >= 1) return {n, false};
    return {0, wholeNumber(isNew).value_or(0) >= 1};
}

bool clearChildCounts(NoticeTable& notices, const std::string& babyId, std::int64_t& total) {
    auto it = notices.find(babyId);
    if (it == notices.end()) return false;
    json::Value& entry = it->second;
    const auto num = wholeNumber(member(entry, "Num"));
    const auto isNew = wholeNumber(member(entry, "IsNew"));
    // An unreadable count is none, not 0, so such an entry goes on and is rewritten as "0".
    if (num == 0 && isNew == 0) return false;
    // Must happen before the entry is overwritten. With a total of 5 and Num "2", 3 remain; a
    // negative or unreadable Num leaves the total alone.
    if (total > 0 && num && *num >= 1) total -= *num;
    if (!entry.is_object()) entry = json::Value::object();
    entry["Num"] = "0";
    entry["IsNew"] = "0";
    return true;
}

Selection selectChild(const std::vector<json::Value>& attention, const std::optional<std::string>& stored) {
    Selection s;
    // Index 0 is returned here although there is no row, so callers have to check for an empty
    // list before using it.
    if (attention.empty()) return s;
    if (stored) {
        for (std::size_t i = 0; i < attention.size(); ++i) {
            const json::Value id = member(attention[i], "BabyId");
            if (!id.is_null() && json::getString(id) == *stored) {
                s.index = i;
                return s;
            }
        }
    }
    const std::size_t n = attention.size();
    // Rounds half of n up, then counts from zero: 5 children give 2 + 1 - 1 = 2, and 4 give 2 + 0
    // - 1 = 1.
    s.index = n / 2 + n % 2 - 1;
    s.store = json::getString(member(attention[s.index], "BabyId"));
    return s;
}

CardTexts cardTexts(const json::Value& row) {
    auto text = [&](const char* key) { return json::getString(member(row, key)); };
    return {text("AgeInfo"),
            text("Height") + "  " + text("Weight"),
            "记录 " + text("ShareCount"),
            text("HappinessNum"),
            "排名" + text("Rank"),
            text("LikeStatus")};
}

std::string ageLine(const std::string& age, const std::string& heightAndWeight) {
    // cardTexts puts two spaces between height and weight, so the text is not empty even when both
    // are; hence the test for whitespace. The unsigned char keeps UTF-8 bytes from reaching
    // isspace as negative values.
    const bool blank = std::all_of(heightAndWeight.begin(), heightAndWeight.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    return age + "  " + (blank ? std::string("快去记录身高体重吧") : heightAndWeight);
}

CarouselPlacement carouselPlacement(double o) {
    constexpr double kAvatar = 61, kSpread = 1.4;
    if (o > 1 || o < -1) return {0.7, o * kAvatar * kSpread, 0};
    // Scale runs from 1 at the centre to 0.7 one item away, where it meets the fixed branch above
    // without a jump. For o = 0.5, s is 0.85, tx is 42.7 + 0.9 = 43.6 and ty is 4.575.
    const double s = 0.7 + 0.3 * (1 - std::abs(o));
    return {s, o * kAvatar * kSpread + (s - 0.7) * 6, (s - 0.7) * 30.5};
}

gfx::AffineTransform carouselTransform(double offset, const gfx::AffineTransform& base) {
    const auto p = carouselPlacement(offset);
    // Scaled first, then moved in the scaled item's own coordinates.
    return base.scaled(p.scale, p.scale).translated(p.tx, p.ty);
}

double headerHeight(double screenWidth) {
    return std::floor(screenWidth * 0.92);
}

EmptyRowLayout emptyRowLayout(double rowHeight) {
    EmptyRowLayout l;
    // A 320-point screen has a 239-point row: 43 points are spare, so the picture starts at 17.2
    // and the button ends at 213.2. A row lower than the block starts it at 0.
    l.pictureY = std::max(0.0, rowHeight - kEmptyRowBlockHeight) * 0.4;
    l.messageY = l.pictureY + 110;
    l.buttonY = l.pictureY + 160;
    return l;
}

std::optional<HeaderGeometry> headerGeometry(double w, double y) {
    if (y < -254 || y > w * 0.92 - 64 + 10) return std::nullopt;
    const double h = headerHeight(w);
    HeaderGeometry g;
    // The top follows the offset while the bottom stays at h. For w = 320, h is 294; y = -100
    // gives a height of 394. The positions below count from the bottom edge, so the views keep
    // their place in the list as the container stretches.
    g.container = {0, y, w, h - y};
    g.carouselY = g.container.size.height - w + 94;
    g.cardsY = g.container.size.height - 86;
    g.addButtonY = g.container.size.height - 60;
    return g;
}

BarFade barFade(double y, double r) {
    BarFade f;
    if (y < r) {
        f.pulledDown = true;
        return f;
    }
    // Full at y = 100 for either rest. From r = -64, y = 18 gives 82 / 164 = 0.5, which is not yet
    // past the limit for the dark status bar.
    const double a = (y - r) / (100 - r);
    f.alpha = std::min(a, 1.0);
    f.grey = a < 1 ? static_cast<double>((255.0f - 255.0f * static_cast<float>(a)) / 255.0f) : 0.0;
    f.darkStatusBar = f.alpha > 0.5;
    return f;
}

double pullValue(double y, double r) {
    // How far the list is pulled past its resting offset, so 0 at rest for either rest.
    return (r - y) * 2.8;
}

std::optional<TitleFade> titleFade(double x, double w, std::size_t n) {
    if (w <= 0) return std::nullopt;
    const double p = x / w;
    if (p <= 0) return std::nullopt;
    const auto i = static_cast<std::size_t>(p);
    // Also catches a count of 0, before n - 1 below could wrap around.
    if (i >= n) return std::nullopt;
    const double f = p - static_cast<double>(i);
    if (i == n - 1 && f > 0) return std::nullopt;
    // x = 480 at w = 320 gives p = 1.5: labels 1 and 2, each at 0.5. On a whole page f is 0 and i
    // is at least 1, since p > 0, so i - 1 cannot wrap; that neighbour gets alpha 0.
    return TitleFade{i, f > 0 ? i + 1 : i - 1, 1 - f, f};
}

std::string guideClassForDevice(std::string_view model) {
    switch (ui::deviceModelForIdentifier(model)) {
        case ui::DeviceModel::iPhone6:
        case ui::DeviceModel::iPhone6Plus:
            return "_6";
        case ui::DeviceModel::iPhone6S:
        case ui::DeviceModel::iPhone6SPlus:
            return "_6s";
        case ui::DeviceModel::iPhone5:
        case ui::DeviceModel::iPhone5C:
        case ui::DeviceModel::iPhone5S:
        case ui::DeviceModel::iPhoneSE:
            return "_5s";
        // Every model not listed above, known or unknown, shares this class.
        default:
            return "_4s";
    }
}

GuideImages guideImagesForDevice(std::string_view model, double w) {
    const std::string c = guideClassForDevice(model);
    // The tap area's top depends on the class, its left edge on the width: 320 points give x =
    // 105. The second picture's name uses "_4" where the class is "_4s".
    const double y = c == "_6" || c == "_6s" ? 155 : c == "_5s" ? 140 : 105;
    return {"homeGuideView" + c,
            "homePageUpGuidView" + (c == "_4s" ? std::string("_4") : c) + ".png",
            {(w - 110) / 2, y, 110, 80}};
}

bool isLoadableImageAddress(const std::string& address) {
    auto starts = [&](std::string_view prefix) {
        if (address.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace home
