/*
 * Follows a touch on the line: its start may highlight the whole text, leaving the frame clears
 * that, and its end records whether it landed on a link.
 */
#include "Reusable/Base/CommentNode.h"

bool CommentNode::linkUnder(const ui::Touch& touch) const {
    auto* v = loadedView();
    if (!v) return false;
    auto link = linkAtPoint(touch.locationIn(*v));
    return link && link->range.length > 0;
}

void CommentNode::setHighlightRange(std::optional<gfx::Range> range) {
    highlightRange_ = range;
    if (auto* v = loadedView()) v->setNeedsDisplay();
}

void CommentNode::touchesBegan(const ui::Touch& touch) {
    nodes::TextNode::touchesBegan(touch);
    if (linkUnder(touch)) return;
    if (!attributedText().empty()) setHighlightRange(gfx::Range{0, attributedText().length()});
}

void CommentNode::touchesMoved(const ui::Touch& touch) {
    auto* v = loadedView();
    if (!v) return;
    auto parent = v->superview();
    // A frame is expressed in the superview's coordinates, so the point is taken there too;
    // without a superview both sides use the view's own space.
    const ui::Point p = parent ? touch.locationIn(*parent) : touch.locationIn(*v);
    const ui::Rect frame = parent ? v->frame() : v->bounds();
    if (!frame.contains(p)) setHighlightRange(std::nullopt);
}

void CommentNode::touchesEnded(const ui::Touch& touch) {
    touchLink = linkUnder(touch);
    // The base sends the link tap or the line tap; both may read touchLink already.
    auto self = shared_from_this();
    // self keeps the node alive if a tap handler drops the last other reference, since the next
    // line still uses its members.
    nodes::TextNode::touchesEnded(touch);
    setHighlightRange(std::nullopt);
}

void CommentNode::touchesCancelled(const ui::Touch& touch) {
    nodes::TextNode::touchesCancelled(touch);
    setHighlightRange(std::nullopt);
}
