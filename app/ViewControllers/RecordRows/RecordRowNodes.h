// What the record rows of the family feed and of a child's page do alike with their nodes: the
// record text folded or unfolded by its "全文"/"收起" link, the likes line drawn in again after a
// like changed, and a comment line's taps handed to its row. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Reusable/Base/CommentNode.h"
#include "graphics/AttributedString.h"
#include "nodes/DisplayNode.h"
#include "nodes/TextNode.h"

namespace recordrows {

// The lines a folded record text shows, and the titles of the link that folds it.
inline constexpr int kCollapsedLines = 6;
inline constexpr const char* kAllTitle = "全文";
inline constexpr const char* kFoldTitle = "收起";

// The "ALL" link: a text cut at the collapsed lines opens to no limit and any other closes to
// them; `allBtn` then reads `linkText` of kFoldTitle (open) or kAllTitle (closed), and the text fades out
// and in again (0.15 s each) around its new layout.
void toggleFold(nodes::TextNode& desc, nodes::TextNode& allBtn,
                const std::function<gfx::AttributedString(const std::string&)>& linkText);

// The likes line of `block` hidden, the block laid out again, and the line faded in over 0.3 s.
void fadeInLikes(nodes::DisplayNode& block, nodes::TextNode& likes);

// Link taps of comment line `line` go to `row`, and a tap on the line to its `commentDidTap`;
// the line holds the row weakly.
template <class Row>
void wireCommentLine(const std::shared_ptr<CommentNode>& line, const std::shared_ptr<Row>& row) {
    line->setDelegate(std::weak_ptr<nodes::TextNodeDelegate>(row));
    std::weak_ptr<Row> weakRow = row;
    std::weak_ptr<CommentNode> weakLine = line;
    line->addTarget(
        std::weak_ptr<void>(row),
        [weakRow, weakLine](nodes::ControlNode&) {
            auto r = weakRow.lock();
            auto tapped = weakLine.lock();
            if (r && tapped) r->commentDidTap(*tapped);
        },
        ui::ControlEvent::TouchUpInside);
}

}  // namespace recordrows
