// The bubble under a feed record: the liker line (heart, then the likers' names) and one line per
// comment, each name a link. The comment lines are built once and then changed one at a time
// (`addComment`, `removeComment`); writing `feed` again rebuilds only the liker line. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "Reusable/Base/CommentNode.h"
#include "Reusable/Comment.h"
#include "Reusable/Feed.h"
#include "nodes/DisplayNode.h"
#include "nodes/ImageNode.h"
#include "nodes/TextNode.h"

class TimeLineCellNode;

class TimeLineLikeCommentNode : public nodes::DisplayNode {
public:
    std::string className() const override { return "TimeLineLikeCommentNode"; }

    std::shared_ptr<TimeLineCellNode> cell() const { return cell_.lock(); }
    void setCell(std::weak_ptr<TimeLineCellNode> cell) { cell_ = std::move(cell); }
    const std::shared_ptr<Feed>& feed() const { return feed_; }
    void setFeed(std::shared_ptr<Feed> feed);
    const std::shared_ptr<nodes::TextNode>& likeTextNode() const { return likeTextNode_; }
    const std::vector<std::shared_ptr<CommentNode>>& commentTextNodes() const { return commentTextNodes_; }

    void addComment(const Comment& comment);
    // Removes the line at `index` and renames the later ones; outside the lines nothing changes.
    void removeComment(std::int64_t index);
    // Anything to show: a liker line or a comment line.
    bool isShow() const;

    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

    // The bubble picture behind a record's likes and comments: its pointer and rounded corners keep
    // their size, the middle stretches. Null when the bundle lacks it.
    static gfx::ImagePtr bubbleImage();

protected:
    void setUp() override;

private:
    std::weak_ptr<TimeLineCellNode> cell_;
    std::shared_ptr<Feed> feed_;
    std::shared_ptr<nodes::TextNode> likeTextNode_;
    std::vector<std::shared_ptr<CommentNode>> commentTextNodes_;
    std::shared_ptr<nodes::ImageNode> background_;
    std::shared_ptr<nodes::DisplayNode> line_;
};
