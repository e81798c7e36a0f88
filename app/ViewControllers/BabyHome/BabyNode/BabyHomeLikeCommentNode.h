// The bottom of a record row on a child's page: the likes line (a heart, then every liker's
// nickname as a link "Like_<id>") and one text line per comment (names as links "User_<id>").
// The comment lines are built once and then changed one at a time; assigning `feed` again
// redraws only the likes line. Its row is every text's link delegate and every line's target.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Reusable/Base/CommentNode.h"
#include "Reusable/Comment.h"
#include "Reusable/Feed.h"
#include "graphics/Image.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/DisplayNode.h"
#include "nodes/TextNode.h"

class BabyHomeCellNode;

class BabyHomeLikeCommentNode : public nodes::DisplayNode {
public:
    // The height of a comment line that takes one line.
    static constexpr double kCommentLineHeight = 21;

    std::string className() const override { return "BabyHomeLikeCommentNode"; }

    // The likes line of `likers` (nick, id) with `heart` in place of the leading "love".
    [[nodiscard]] static gfx::AttributedString likeText(
        const std::vector<std::pair<std::string, std::int64_t>>& likers, gfx::ImagePtr heart);
    // A comment line: name, "回复" and the answered name for a reply, ":" and the text.
    [[nodiscard]] static gfx::AttributedString commentText(const Comment& comment);

    virtual const std::shared_ptr<Feed>& feed() const { return feed_; }
    // Stores the entry, then runs setInfo.
    virtual void setFeed(std::shared_ptr<Feed> feed);
    virtual std::shared_ptr<BabyHomeCellNode> cell() const { return cell_.lock(); }
    virtual void setCell(std::weak_ptr<BabyHomeCellNode> cell) { cell_ = std::move(cell); }
    virtual std::shared_ptr<nodes::StackLayoutSpec> ver();
    virtual std::shared_ptr<nodes::TextNode> likeTextNode();
    virtual std::shared_ptr<nodes::DisplayNode> line();
    const std::vector<std::shared_ptr<CommentNode>>& commentLines() const { return commentNodes_; }

    virtual void setInfo();
    virtual void refreshLike();
    virtual gfx::AttributedString likeAttr() const;
    // Takes line `index` out and renames the later lines; an index naming no line changes nothing.
    virtual void removeComment(std::int64_t index);
    // Appends the line of a new comment; the caller asks for the layout.
    virtual void addComment(const Comment& comment);

    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

private:
    std::shared_ptr<Feed> feed_;
    std::vector<nodes::LayoutElementPtr> commentTextNodes_;
    std::vector<std::shared_ptr<CommentNode>> commentNodes_;
    std::weak_ptr<BabyHomeCellNode> cell_;
    std::shared_ptr<nodes::StackLayoutSpec> ver_;
    std::shared_ptr<nodes::TextNode> likeTextNode_;
    std::shared_ptr<nodes::DisplayNode> line_;
};
