// The comments of a record on the single-record pages: per comment the commenter's avatar,
// nickname and time above the text (a reply begins with "回复" and the answered name, a link
// "User_<id>"), a hairline under each. `type` 1 is the family timeline's look (no background, a
// reply icon before the first line), anything else the child page's grey card. Taps go to
// `likeDelegate`. Lines are built from `comments` once and changed one at a time. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Reusable/Base/CommentNode.h"
#include "Reusable/Comment.h"
#include "Reusable/Feed.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/DisplayNode.h"
#include "nodes/TextNode.h"

class BabyCommentNode : public nodes::DisplayNode {
public:
    std::string className() const override { return "BabyCommentNode"; }

    // A line's text: the reply prefix (when it answers someone), then the comment.
    [[nodiscard]] static gfx::AttributedString contentText(const Comment& comment);

    virtual const std::shared_ptr<nodes::DisplayNode>& backgroundNode() const { return backgroundNode_; }
    virtual std::int64_t type() const { return type_; }
    virtual void setType(std::int64_t type) { type_ = type; }
    virtual std::shared_ptr<LikeNodeDelegate> likeDelegate() const { return likeDelegate_.lock(); }
    virtual void setLikeDelegate(std::weak_ptr<LikeNodeDelegate> d) { likeDelegate_ = std::move(d); }
    virtual const std::vector<std::shared_ptr<Comment>>& comments() const { return comments_; }
    // Stores the list and adds a line for each comment.
    virtual void setComments(std::vector<std::shared_ptr<Comment>> comments);
    virtual const std::shared_ptr<nodes::StackLayoutSpec>& ver() const { return ver_; }

    virtual void addComment(const Comment& comment);
    virtual void setupComment();
    virtual void setCommentIconIndex(const nodes::LayoutElementPtr& element, std::int64_t index);
    virtual void setCommentNodeIndex(const nodes::LayoutElementPtr& element, std::int64_t index);
    // Takes line `index` out and renumbers the rest; an index naming no line changes nothing.
    virtual void removeComment(std::int64_t index);
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;
    virtual void commentDidTap(CommentNode& line);
    virtual void likeAavaterDidTap(nodes::DisplayNode& avatar);

    const std::vector<nodes::LayoutElementPtr>& commentTextNodes() const { return commentTextNodes_; }
    // The comment text node of each line, in order.
    std::vector<std::shared_ptr<CommentNode>> commentLines() const;

protected:
    void setUp() override;

private:
    std::shared_ptr<nodes::DisplayNode> backgroundNode_;
    std::int64_t type_ = 0;
    std::vector<nodes::LayoutElementPtr> commentTextNodes_;
    std::weak_ptr<LikeNodeDelegate> likeDelegate_;
    std::vector<std::shared_ptr<Comment>> comments_;
    std::shared_ptr<nodes::StackLayoutSpec> ver_;
};

// The comments of an entry, in order.
[[nodiscard]] std::vector<std::shared_ptr<Comment>> commentsOf(const Feed& entry);
