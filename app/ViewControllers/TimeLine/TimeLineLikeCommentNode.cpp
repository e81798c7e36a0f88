/*
 * Builds the liker line and the comment lines as text nodes and stacks them over a stretched
 * picture. `setUp` makes the fixed nodes, `setFeed` fills the liker text and, while no comment
 * line exists, adds one line per comment, and `layoutSpecThatFits` picks what appears. The cell
 * has to be set before `setFeed`, because the text delegate and the comment wiring are taken from
 * it there. The order of `commentTextNodes_` gives the lines both their names and their place on
 * screen.
 */
#include "ViewControllers/TimeLine/TimeLineLikeCommentNode.h"

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/Like.h"
#include "ViewControllers/RecordRows/RecordRowNodes.h"
#include "ViewControllers/TimeLine/TimeLineCellNode.h"
#include "ViewControllers/TimeLine/TimeLineTextBuilders.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/Layout.h"

using namespace nodes;

namespace {

std::string lineName(std::size_t index) {
    return "comment_" + std::to_string(index);
}

}  // namespace

void TimeLineLikeCommentNode::setUp() {
    DisplayNode::setUp();
    setName("likeComment");
    likeTextNode_ = TextNode::make();
    likeTextNode_->setName("likes");
    likeTextNode_->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
    likeTextNode_->setUserInteractionEnabled(true);
    background_ = ImageNode::make();
    background_->setImage(bubbleImage());
    line_ = ui::make<DisplayNode>();
    line_->style().height = Dimension::points(1);
    line_->style().alignSelf = AlignSelf::Stretch;
    // No subnode is added by hand: a node is on screen only while the layout spec contains it, so
    // leaving it out of the spec is what hides it.
    setAutomaticallyManagesSubnodes(true);
}

gfx::ImagePtr TimeLineLikeCommentNode::bubbleImage() {
    auto image = gfx::Image::named("LikeCmtBg");
    return image ? image->resizable({10, 30, 10, 10}, gfx::ResizingMode::Stretch) : nullptr;
}

void TimeLineLikeCommentNode::setFeed(std::shared_ptr<Feed> feed) {
    feed_ = std::move(feed);
    if (auto c = cell()) likeTextNode_->setDelegate(std::weak_ptr<TextNodeDelegate>(c));
    std::vector<timeline::LikerName> likers;
    if (feed_ && feed_->share()) {
        for (std::size_t i = 0; i < feed_->like().size(); ++i) {
            if (auto like = feed_->like().atAs<Like>(i)) likers.push_back({like->userId(), like->userNick()});
        }
    }
    likeTextNode_->setAttributedText(timeline::likerText(likers, gfx::Image::named("praisef")));
    // Existing lines block a rebuild, so lines changed through `addComment` and `removeComment`
    // survive a second `setFeed` and are not doubled.
    if (commentTextNodes_.empty() && feed_ && feed_->share()) {
        for (std::size_t i = 0; i < feed_->comment().size(); ++i) {
            if (auto comment = feed_->comment().atAs<Comment>(i)) addComment(*comment);
        }
    }
    setNeedsLayout();
}

void TimeLineLikeCommentNode::addComment(const Comment& comment) {
    auto line = CommentNode::make();
    // Named before it is stored, so the count is its own index: with two lines held the new one is
    // `comment_2`.
    line->setName(lineName(commentTextNodes_.size()));
    line->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
    line->setUserInteractionEnabled(true);
    auto text = timeline::commentText({comment.userId(), comment.userNick(), comment.replyUserId(),
                                       comment.replyUserNick(), comment.content()});
    ToolUntil::emojiAttributedText(text, gfx::Font::systemFont(14));
    line->setAttributedText(std::move(text));
    if (auto c = cell()) recordrows::wireCommentLine(line, c);
    commentTextNodes_.push_back(std::move(line));
}

void TimeLineLikeCommentNode::removeComment(std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= commentTextNodes_.size()) return;
    commentTextNodes_.erase(commentTextNodes_.begin() + index);
    for (std::size_t i = static_cast<std::size_t>(index); i < commentTextNodes_.size(); ++i)
        commentTextNodes_[i]->setName(lineName(i));
    setNeedsLayout();
}

bool TimeLineLikeCommentNode::isShow() const {
    const auto text = likeTextNode_->attributedText().string();
    // A liker text of nothing but blanks counts as no likes, so it alone does not bring up the
    // bubble.
    const bool likes = text.find_first_not_of(" \t\r\n") != std::string::npos;
    return likes || !commentTextNodes_.empty();
}

LayoutElementPtr TimeLineLikeCommentNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    // An empty stack without the background spec, so that no bare bubble is drawn.
    if (!isShow()) return StackLayoutSpec::vertical({});
    std::vector<LayoutElementPtr> children;
    const bool likes = !likeTextNode_->attributedText().empty();
    if (likes) {
        children.push_back(InsetLayoutSpec::make({0, 10, 0, 7}, likeTextNode_));
        // With likes but no comments the separator turns clear instead of leaving the stack, so it
        // still takes its 1 pt and the spacing.
        line_->setBackgroundColor(commentTextNodes_.empty() ? gfx::Color::clear()
                                                            : gfx::Color::fromHex(colorE4E4E4));
        children.push_back(line_);
    } else {
        line_->setBackgroundColor(gfx::Color::clear());
    }
    for (const auto& line : commentTextNodes_) children.push_back(InsetLayoutSpec::make({0, 10, 0, 7}, line));
    auto stack = StackLayoutSpec::make(StackDirection::Vertical, 5, JustifyContent::Start,
                                       AlignItems::Stretch, std::move(children));
    return BackgroundLayoutSpec::make(InsetLayoutSpec::make({12, 0, 6, 0}, stack), background_);
}
