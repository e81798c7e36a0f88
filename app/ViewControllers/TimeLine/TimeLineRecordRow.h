// What the feed's list row and its single-record row do alike: the record content and pop-up bar
// they make and wire, the bar hidden while the feed scrolls or another row is touched, the more
// button's toggle, the comment bar opened for a new comment or a reply, and what a tapped comment
// line or link leads to. The templates take either row; both carry these members by the same
// names. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Reusable/Base/CommentNode.h"
#include "Reusable/Comment.h"
#include "Reusable/Feed.h"
#include "Reusable/Share.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "ViewControllers/TimeLine/TimeLineContentNode.h"
#include "ViewControllers/TimeLine/TimeLineNode.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SharedFrom.h"
#include "json/Json.h"

class TimeLineViewController;

inline constexpr const char* kTimeLineScrollDragging = "timeLineScrollDragging";
inline constexpr const char* kCellTourch = "cellTourch";

namespace timeline {

// The two observations that hide a row's bar; they end with the row.
struct PopBarHiding {
    fnd::ObserverToken dragging;
    fnd::ObserverToken touch;
};

// The row's bar fades out whenever the feed is dragged or any row is touched.
template <class Row>
[[nodiscard]] PopBarHiding hidePopBarOnDragOrTouch(Row* row) {
    std::weak_ptr<Row> weak = fnd::weakFrom(row);
    auto hide = [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->hiddenPopBar();
    };
    auto& center = fnd::NotificationCenter::defaultCenter();
    return {center.addObserver(kTimeLineScrollDragging, hide), center.addObserver(kCellTourch, hide)};
}

// Link taps of the content reach the row, its more button the row's `moreDidTap`, and it
// presents on the row's screen.
template <class Row>
void wireRowContent(TimeLineContentNode& content, Row* row) {
    content.setLikeDelegate(std::weak_ptr<nodes::TextNodeDelegate>(fnd::weakFrom(row)));
    content.timeLine()->moreButtonNode()->addTarget(row, &Row::moreDidTap, ui::ControlEvent::TouchUpInside);
    content.setViewController(row->viewController());
}

// The more button: a record without a server id only gets the uploading notice; otherwise the
// bar is toggled beside the time line with the record's like title.
template <class Row>
void toggleRowPopBar(Row& row) {
    const auto& entry = row.feed();
    auto record = entry ? entry->share() : nullptr;
    if (record && record->shareId() == 0) {
        recordrows::flashUploading(row.viewController());
        return;
    }
    row.popBar()->toggleBeside(*row.contentNode()->timeLine(), record && record->isLike() != 0);
    row.setNeedsLayout();
}

// The bar's text view prepared for a new comment: the first-comment hint while it is still to be
// shown, else "评论"; no comment answered.
void prepareNewComment(TimeLineViewController& host);

// A tap on comment line `line` of a row showing `entry` on `host`: nothing for a tap on a link or
// a line that names no comment of the record; for the member's own comment the removal sheet,
// whose "删除" runs `remove`; for another member's the bar prepared for a reply, then `reply`.
void commentLineTapped(const CommentNode& line, const std::shared_ptr<Feed>& entry,
                       const std::shared_ptr<TimeLineViewController>& host,
                       std::function<void(const std::shared_ptr<Comment>&)> remove,
                       const std::function<void()>& reply);

// What a link in a record row names: a member ("User_<id>", "Like_<id>"), the record's deletion
// ("delete..."), or nothing the row acts on.
struct RowLink {
    enum class Kind { None, Member, DeleteRecord };
    Kind kind = Kind::None;
    std::int64_t memberId = 0;
};
[[nodiscard]] RowLink rowLinkOf(const nlohmann::json& value);

}  // namespace timeline
