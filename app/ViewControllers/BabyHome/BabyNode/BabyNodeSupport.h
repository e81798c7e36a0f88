// What the record nodes of a child's page share: blank-text and address tests, the texts they
// build (a font size, a colour, an inline icon), the record text's nodes, the date column's day
// and year texts, and the photo grid's sizes and rows. Pure functions; the nodes they make are
// for the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Reusable/Share.h"
#include "ViewControllers/RecordRows/RecordRowNodes.h"
#include "ViewControllers/RecordRows/RecordText.h"
#include "graphics/AttributedString.h"
#include "graphics/Geometry.h"
#include "nodes/TextNode.h"

namespace babynode {

inline constexpr const char* kFirstCommentHint = "增加评论，小孩成长值会增加哦！";
inline constexpr const char* kCommentHint = "爱我你就夸夸我^_^";
inline constexpr const char* kAllTitle = recordrows::kAllTitle;
inline constexpr const char* kFoldTitle = recordrows::kFoldTitle;
inline constexpr const char* kListLinkHex = recordrows::kListLinkHex;
inline constexpr const char* kDetailLinkHex = recordrows::kDetailLinkHex;
inline constexpr int kCollapsedLines = recordrows::kCollapsedLines;
// The record text is measured at the screen width less this.
inline constexpr double kTextMeasureInset = 53;

using recordrows::blank;
using recordrows::isWebAddress;
using recordrows::styledText;

// The bundle image `image` inline (x 0, y -2, 12 x 12), then `gap` and `text`, all in the system
// font of 10 points, colour 999999.
[[nodiscard]] gfx::AttributedString iconText(const std::string& image, std::string_view gap,
                                             std::string_view text);
// The record text: 15 points, colour 333333, bracketed face names as inline faces.
[[nodiscard]] gfx::AttributedString recordText(std::string_view title);
// The "全文" / "收起" link: 15 points, colour 1D779A, one link "ALL" over the whole text.
[[nodiscard]] gfx::AttributedString allButtonText(std::string_view title);
// The record text's node, "descLabel": word wrapping, shrinking with its column.
[[nodiscard]] std::shared_ptr<nodes::TextNode> makeDescLabel();
// The "全文"/"收起" link's node, "allBtn": reading "全文" and taking taps on its link.
[[nodiscard]] std::shared_ptr<nodes::TextNode> makeAllButton();
// The names of the record's tags, in their order.
[[nodiscard]] std::vector<std::string> tagNames(const Share& record);
// Whether `text` needs more than kCollapsedLines lines at the collapse rule's width (screen width
// less 53). `linesNearby`, when known, is the number of lines it needs at a width close to that
// one: a long text is then asked on a head of it first, about two lines past the limit's length,
// and the whole text is laid out only when the head does not settle it.
[[nodiscard]] bool exceedsCollapsedLines(const gfx::AttributedString& text, double screenWidth,
                                         int linesNearby = 0);

// The date column's day label and year line for a record day "yyyy-MM-dd": the day of the month
// (as written) above "yyyy.MM", or "今天"/"昨天" with no year line. A day that is not of that form
// gives two empty texts.
struct DayTexts {
    std::string day;
    std::string year;
    friend bool operator==(const DayTexts&, const DayTexts&) = default;
};
[[nodiscard]] DayTexts dayTexts(std::string_view date);

// Photo grid: the side of a square tile, and a single picture's height (at most 300, never
// negative, 0 for a height that is not a number).
[[nodiscard]] double gridSide(double screenWidth);
[[nodiscard]] double singlePhotoHeight(double size300Height);
// The indexes of each grid row for `count` elements: one alone, four as two rows of two, rows
// of three otherwise.
[[nodiscard]] std::vector<std::vector<std::size_t>> photoRows(std::size_t count);

}  // namespace babynode
