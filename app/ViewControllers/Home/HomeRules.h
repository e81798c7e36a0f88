// The home tab's pure rules: how counts and flags are read, which badge the first
// tab gets, where the header's views sit for a list offset, how the bar fades and
// the pull fills, which child the header selects and where the carousel places its
// avatars. Free functions without a screen, so a test can call them directly.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Geometry.h"
#include "json/Json.h"

namespace home {

inline constexpr const char* kProductName = "Dalmeno";
inline constexpr const char* kNoNetworkMessage = "无法连接到网络，请稍后重试";
inline constexpr const char* kSelectedBabyKey = "currentSeelctedBabyId";
inline constexpr const char* kHasBabyKey = "hasBaby";
inline constexpr const char* kGuideShownKey = "homeVieShowGuidView";

using NoticeTable = std::map<std::string, json::Value>;

// A member of an object, null when it has none (or is no object). The reference lives as
// long as `object`; scroll handlers read rows this way on every event, so nothing is copied.
[[nodiscard]] const json::Value& member(const json::Value& object, std::string_view key);
// The value's text form read as a whole decimal number: "1" and 1 read as 1; "1a",
// "true", an empty text and a missing value read as none.
[[nodiscard]] std::optional<std::int64_t> wholeNumber(const json::Value& value);

// One entry per element of `list`, keyed by its "BabyId" as text; later ones win.
[[nodiscard]] NoticeTable noticeTable(const json::Value& list);

// The list rows: the no-child row for no children, else each child with "Num" and
// "IsNew" copied from the notice table ("0" without an entry) and "cellClass".
[[nodiscard]] std::vector<json::Value> buildHomeRows(const std::vector<json::Value>& babys,
                                                     const NoticeTable& notices);

// The first tab's badge: a number text ("1".."99", "99+") or a dot, never both.
struct TabBadge {
    std::optional<std::string> text;
    bool dot = false;
    friend bool operator==(const TabBadge&, const TabBadge&) = default;
};
[[nodiscard]] TabBadge tabBadgeFor(std::int64_t count, bool isNew);
// The count and flag the badge is drawn from: the total, else any entry new.
[[nodiscard]] TabBadge homeTabBadge(std::int64_t total, const NoticeTable& notices);

// A child's mark in the list and the carousel: a number, a dot, or nothing.
struct ChildMark {
    std::int64_t number = 0;  // above 0: a number mark
    bool dot = false;
    friend bool operator==(const ChildMark&, const ChildMark&) = default;
};
[[nodiscard]] ChildMark childMark(const json::Value& num, const json::Value& isNew);

// The local clearing of one child's counts. False when nothing changes (no entry, or
// both already read as 0); else the entry holds "0" and "0" and the total is lowered.
[[nodiscard]] bool clearChildCounts(NoticeTable& notices, const std::string& babyId, std::int64_t& total);

// The header's selected child: the first row with the stored id, else the middle
// one (the left of two). `store` is the id to store back when it changed.
struct Selection {
    std::size_t index = 0;
    std::optional<std::string> store;
};
[[nodiscard]] Selection selectChild(const std::vector<json::Value>& attention,
                                    const std::optional<std::string>& stored);

// The six texts of a child's text card.
struct CardTexts {
    std::string age, heightAndWeight, record, happiness, ranking, zanStatus;
};
[[nodiscard]] CardTexts cardTexts(const json::Value& row);
// The card's age line: the age, two spaces, then the height and weight or the prompt.
[[nodiscard]] std::string ageLine(const std::string& age, const std::string& heightAndWeight);

// The carousel's placement of an avatar `offset` items from the centre.
struct CarouselPlacement {
    double scale = 1, tx = 0, ty = 0;
};
[[nodiscard]] CarouselPlacement carouselPlacement(double offset);
[[nodiscard]] gfx::AffineTransform carouselTransform(double offset, const gfx::AffineTransform& base);

// The header's views for a list offset y at screen width w (header h = floor(w * 0.92)).
struct HeaderGeometry {
    gfx::Rect container;  // the scroll view (and the strip)
    double carouselY = 0;
    double cardsY = 0;
    double addButtonY = 0;
};
[[nodiscard]] double headerHeight(double screenWidth);
// None when y lies outside [-254, h - 54]: the header keeps its last layout.
[[nodiscard]] std::optional<HeaderGeometry> headerGeometry(double screenWidth, double y);

// The no-child row's picture (100 high), its two lines (10 below, 40 high) and its invitation
// button (10 below, 36 high) stand as one block in the row, with two fifths of the row's room
// left above the block and three below: on a 320-point screen the row reaches under the tab
// bar, and the button still ends clear above it.
struct EmptyRowLayout {
    double pictureY = 0;
    double messageY = 0;
    double buttonY = 0;
};
inline constexpr double kEmptyRowBlockHeight = 196;
[[nodiscard]] EmptyRowLayout emptyRowLayout(double rowHeight);

// The bar's looks for a list offset y over the resting offset r (0 or -64).
struct BarFade {
    bool pulledDown = false;  // y < r
    double alpha = 0;         // a': 0..1; 0 while pulled down
    double grey = 1;          // items and title
    bool darkStatusBar = false;
};
[[nodiscard]] BarFade barFade(double y, double rest);
// The pull value: the distance past rest (r - y) x 2.8; the circle is full, and a
// release reloads, above 100.
[[nodiscard]] double pullValue(double y, double rest);

// The title cross-fade for a strip offset x: none when the labels stay as they are.
struct TitleFade {
    std::size_t current = 0, other = 0;
    double currentAlpha = 1, otherAlpha = 0;
};
[[nodiscard]] std::optional<TitleFade> titleFade(double x, double screenWidth, std::size_t count);

// The device class suffix of the guide pictures ("_6", "_6s", "_5s", "_4s").
[[nodiscard]] std::string guideClassForDevice(std::string_view model);
struct GuideImages {
    std::string first, second;
    gfx::Rect secondTapArea;
};
[[nodiscard]] GuideImages guideImagesForDevice(std::string_view model, double screenWidth);

// A picture address the app loads: http or https only.
[[nodiscard]] bool isLoadableImageAddress(const std::string& address);

}  // namespace home
