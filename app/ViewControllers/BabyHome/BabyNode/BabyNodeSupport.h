// What the record nodes of a child's page share: blank-text and address tests, the texts they
// build (a font size, a colour, an inline icon), the date column's day and year texts, the photo
// grid's sizes and rows, the member, and the way out to a member's page. Pure functions unless
// they name a screen; those run on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Reusable/APIError.h"
#include "Reusable/Feed.h"
#include "Reusable/Like.h"
#include "Reusable/Share.h"
#include "ViewControllers/RecordRows/RecordRowNodes.h"
#include "foundation/Clock.h"
#include "foundation/Result.h"
#include "graphics/AttributedString.h"
#include "graphics/Geometry.h"
#include "nodes/TextNode.h"
#include "ui/ViewController.h"

namespace babynode {

inline constexpr const char* kDeleteRecordQuestion = "确定删除分享吗?";
inline constexpr const char* kFirstCommentHint = "增加评论，小孩成长值会增加哦！";
inline constexpr const char* kCommentHint = "爱我你就夸夸我^_^";
inline constexpr const char* kAllTitle = recordrows::kAllTitle;
inline constexpr const char* kFoldTitle = recordrows::kFoldTitle;
// A change of a record of this device that the database did not take.
inline constexpr const char* kWriteFailed = "保存失败，请稍后重试";
inline constexpr const char* kListLinkHex = "1C779A";
inline constexpr const char* kDetailLinkHex = "1D779A";
inline constexpr int kCollapsedLines = recordrows::kCollapsedLines;
// The record text is measured at the screen width less this.
inline constexpr double kTextMeasureInset = 53;

// Empty or white space only.
[[nodiscard]] bool blank(std::string_view text);
// An address the record nodes load: http or https, nothing else.
[[nodiscard]] bool isWebAddress(std::string_view text);

// `text` in the system font of `size` points and the colour `hex`, optionally aligned.
[[nodiscard]] gfx::AttributedString styledText(std::string_view text, double size, std::string_view hex,
                                               std::optional<gfx::TextAlignment> alignment = std::nullopt);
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
// The number of lines `text` needs at the collapse rule's width (screen width less 53).
[[nodiscard]] int measuredLines(const gfx::AttributedString& text, double screenWidth);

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

// The signed-in member's id, if any.
[[nodiscard]] std::optional<std::int64_t> memberId();
// The member's own like of the entry (the first with the member's id and type 1).
[[nodiscard]] std::shared_ptr<Like> ownLike(const Feed& entry);
// The like the member adds now: the member's nick and avatar (empty when unknown), status 2.
[[nodiscard]] std::shared_ptr<Like> newOwnLike(const std::shared_ptr<Feed>& entry);

// The member's like made locally before the server is asked: added (the new like) or removed
// (what the like was), so that a refused change can be put back.
struct LikeChange {
    bool removed = false;
    std::shared_ptr<Like> added;
    std::string nick;
    std::string avatar;
};
// Adds the member's like: appended, `isLike` 1.
[[nodiscard]] LikeChange addOwnLike(const std::shared_ptr<Feed>& entry);
// Removes `own`: deleted from its database when stored (which takes it out of the list), else
// taken out of the list; `isLike` 0.
[[nodiscard]] LikeChange removeOwnLike(const std::shared_ptr<Feed>& entry, const std::shared_ptr<Like>& own);
// Puts the entry back as it was before `change`.
void undoLikeChange(const std::shared_ptr<Feed>& entry, const LikeChange& change);
// A local write that did not commit: logged, and the member told.
void reportWriteFailure(const fnd::Error& error);

// The text-only flash of an action on a record still uploading, over `screen`.
void flashUploading(const std::shared_ptr<ui::ViewController>& screen);
// The alert of a failed record request: the server's message, else the no-network text.
void showFailure(const APIError& error);
// Pushes the page of member `memberId` on `screen`'s navigation controller: the member's own
// profile, else the relative's page. An id that is not a positive whole number names nobody and
// opens nothing.
void openMemberPage(const std::shared_ptr<ui::ViewController>& screen, std::int64_t memberId);
// The comment of `entry` that the comment line named `lineName` ("comment_<i>") shows; none when
// the record or that comment is not there.
[[nodiscard]] std::shared_ptr<Comment> commentOfLine(const std::shared_ptr<Feed>& entry,
                                                     const std::string& lineName);
// The sheet a member gets for a tap on an own comment: "删除" runs `remove`, "取消" nothing.
void offerOwnCommentRemoval(ui::ViewController& screen, std::function<void()> remove);
// Asks the server to remove the member's own `comment` of `entry`. Once it has, the comment is
// taken out of the record where it stands then (lines may have come and gone while the request
// ran) and `removed` learns the line it was at, if it was still there; a local write that fails
// is reported instead, a refused request shown.
void removeOwnComment(const std::shared_ptr<Feed>& entry, const std::shared_ptr<Comment>& comment,
                      std::function<void(std::optional<std::size_t>)> removed);

}  // namespace babynode
