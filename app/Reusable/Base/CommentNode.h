// One comment line under a record: names are links, the rest of the line starts a
// reply. The node highlights the touched link (the text node does) or, for a touch
// off the links, the whole line, and remembers whether the last tap ended on a link
// (`touchLink`) so that the owner's line-tap action can ignore link taps.
// Main thread.
#pragma once

#include <optional>

#include "graphics/AttributedString.h"
#include "nodes/TextNode.h"

class CommentNode : public nodes::TextNode {
public:
    CommentNode() = default;
    static std::shared_ptr<CommentNode> make() { return ui::make<CommentNode>(); }
    std::string className() const override { return "CommentNode"; }

    // True when the last touch that ended on the node ended on a link.
    bool touchLink = false;

    // The whole-line highlight, when one shows; changes are recorded as animated.
    const std::optional<gfx::Range>& highlightRange() const { return highlightRange_; }

    void touchesBegan(const ui::Touch& touch) override;
    // A finger that leaves the node's frame clears the highlight for good.
    void touchesMoved(const ui::Touch& touch);
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;

private:
    bool linkUnder(const ui::Touch& touch) const;
    void setHighlightRange(std::optional<gfx::Range> range);
    std::optional<gfx::Range> highlightRange_;
};

// The likes and comments nodes of a record report their taps to the record's cell.
class LikeNodeDelegate {
public:
    virtual ~LikeNodeDelegate() = default;
    // The tapped avatar node's name is the liker's user id in decimal digits.
    virtual void likeAavaterDidTap(nodes::DisplayNode& avatar) = 0;
    // The node's name is "comment_" + the comment's index; ignore it when `touchLink` is set.
    virtual void commentDidTap(CommentNode& comment) = 0;
};
