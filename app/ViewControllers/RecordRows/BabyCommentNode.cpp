/*
 * Turns comments into rows of a vertical stack. Two structures run side by side: the nodes are
 * added to this node as subnodes, while commentTextNodes_ holds one layout element per row and is
 * handed to ver_ after each change. A row's position lives in its text node's name, "comment_0"
 * onwards, so removal renumbers the rest. Set the type and the delegate before the comments,
 * because addComment reads both while building a row. Taps are passed on to the delegate, which is
 * held weakly.
 */
#include "ViewControllers/RecordRows/BabyCommentNode.h"

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "ViewControllers/RecordRows/RecordText.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "nodes/ImageNode.h"
#include "ui/Screen.h"

using namespace nodes;

namespace {

// Used both when a row is built and when it is renumbered, so the two cannot drift apart in
// format.
std::string lineName(std::int64_t index) {
    return "comment_" + std::to_string(index);
}

// Visits the nodes of a layout tree depth first. Specs are only passed through, and the walk stops
// at a node without entering that node's own children; a null element is skipped.
void walk(const LayoutElementPtr& element, const std::function<void(DisplayNode&)>& fn) {
    if (!element) return;
    if (auto* node = element->asNode()) {
        fn(*node);
        return;
    }
    for (const auto& child : element->layoutChildren()) walk(child, fn);
}

}  // namespace

std::vector<std::shared_ptr<Comment>> commentsOf(const Feed& entry) {
    std::vector<std::shared_ptr<Comment>> comments;
    for (std::size_t i = 0; i < entry.comment().size(); ++i) {
        // Entries that do not yield a comment are left out, so the result can be shorter than the
        // entry's list and its positions need not match.
        if (auto comment = entry.comment().atAs<Comment>(i)) comments.push_back(std::move(comment));
    }
    return comments;
}

void BabyCommentNode::setUp() {
    DisplayNode::setUp();
    setName("commentNode");
    backgroundNode_ = DisplayNode::make();
    backgroundNode_->setName("commentCard");
    backgroundNode_->setCornerRadius(6);
    backgroundNode_->setBackgroundColor(gfx::Color::fromHex("f9f9f9"));
    backgroundNode_->style().alignSelf = AlignSelf::Stretch;
    // Added before any row, so the card lies behind the rows' nodes.
    addSubnode(backgroundNode_);
    ver_ = StackLayoutSpec::make(StackDirection::Vertical, 0, JustifyContent::Start, AlignItems::Start, {});
}

gfx::AttributedString BabyCommentNode::contentText(const Comment& comment) {
    const std::string replied = recordrows::blank(comment.replyUserNick())
                                    ? std::to_string(comment.replyUserId())
                                    : comment.replyUserNick();
    // For an answered "Tom" the prefix is "回复Tom:", and the comment follows directly.
    const std::string prefix = comment.replyUserId() != 0 ? "回复" + replied + ":" : std::string();
    gfx::TextAttributes base;
    base.font = gfx::Font::systemFont(14);
    base.foregroundColor = gfx::Color::fromHex(color333333);
    base.paragraphStyle = gfx::ParagraphStyle{gfx::TextAlignment::Left, 0, gfx::LineBreakMode::CharWrapping};
    gfx::AttributedString text(prefix + comment.content(), base);
    if (comment.replyUserId() > 0) {
        // The range is counted in UTF-16 units. It starts at 2 because "回复" takes two units; "Tom"
        // gives length 3, while a name made of one emoji outside the basic plane gives 2. Changing
        // the prefix means changing this start.
        const gfx::Range name{2, gfx::utf8ToUtf16(replied).size()};
        gfx::TextAttributes colour;
        colour.foregroundColor = gfx::Color::fromHex(recordrows::kDetailLinkHex);
        text.addAttributes(name, colour);
        text.addCustomAttribute(name, gfx::kLinkAttributeName,
                                "User_" + std::to_string(comment.replyUserId()));
    }
    // Comes after the link is set, because the name's range was counted on the text as joined
    // above.
    ToolUntil::emojiAttributedText(text, gfx::Font::systemFont(14));
    return text;
}

// Rows are appended to those already there, so this is meant to be called once per node.
// addComment and removeComment do not touch comments_; row indexes refer to commentTextNodes_.
void BabyCommentNode::setComments(std::vector<std::shared_ptr<Comment>> comments) {
    comments_ = std::move(comments);
    setupComment();
}

void BabyCommentNode::setupComment() {
    for (const auto& comment : comments_) {
        if (comment) addComment(*comment);
    }
}

void BabyCommentNode::addComment(const Comment& comment) {
    const bool timeline = type_ == 1;
    std::vector<LayoutElementPtr> row;
    if (timeline) {
        auto icon = ImageNode::make();
        icon->setName("icon");
        icon->setImage(gfx::Image::named("Reply"));
        // Every timeline row carries the icon, but it shows on the first one alone. Keeping it in
        // the others lets removeComment reveal it when another row moves to the top.
        icon->setHidden(!commentTextNodes_.empty());
        addSubnode(icon);
        row.push_back(icon);
    }
    auto avatar = NetworkImageNode::make();
    // The name carries the commenter's id, since a tap hands the delegate nothing but the avatar
    // node.
    avatar->setName(std::to_string(comment.userId()));
    avatar->style().setPreferredSize({30, 30});
    // Half of the 30 point side, which makes the picture a circle.
    avatar->setCornerRadius(15);
    avatar->setClipsToBounds(true);
    avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    // A person's placeholder until the picture has come, and for good without one.
    avatar->setPlaceholderColor(std::nullopt);
    avatar->setDefaultImage(gfx::Image::named("header70x70"));
    avatar->setURL(recordrows::isWebAddress(comment.userAvatar()) ? comment.userAvatar() : std::string());
    avatar->addTarget(this, &BabyCommentNode::likeAavaterDidTap, ui::ControlEvent::TouchUpInside);
    addSubnode(avatar);
    row.push_back(timeline ? LayoutElementPtr(InsetLayoutSpec::make({0, 2, 0, 0}, avatar)) : avatar);

    auto nick = TextNode::make();
    nick->setName("commentNick");
    nick->setMaximumNumberOfLines(1);
    nick->setTruncationMode(gfx::LineBreakMode::WordWrapping);
    // A long nickname gives way and is cut, instead of pushing the time out of the row.
    nick->style().flexShrink = 1;
    nick->setAttributedText(recordrows::styledText(comment.userNick(), 14, "1d779a"));
    addSubnode(nick);
    auto time = TextNode::make();
    time->setName("commentTime");
    time->setMaximumNumberOfLines(1);
    time->setAttributedText(recordrows::styledText(comment.time(), 10, "999999", gfx::TextAlignment::Right));
    addSubnode(time);
    auto header = StackLayoutSpec::make(StackDirection::Horizontal, 0, JustifyContent::Start, AlignItems::End,
                                        {nick, makeSpacer(), time});
    header->style().alignSelf = AlignSelf::Stretch;

    auto spacer = DisplayNode::make();
    // Besides the gap of 6, this gives the column its width: on a screen 320 wide, 320 - 50 - 30 -
    // 6 = 234. Without it a short comment would leave the stretched header narrow and the time
    // close to the nickname.
    spacer->style().setPreferredSize({screenWidth() - 50 - 30 - 6, 6});

    auto content = CommentNode::make();
    // The row is not in commentTextNodes_ yet, so the present size is its index: the third row
    // becomes "comment_2".
    content->setName(lineName(static_cast<std::int64_t>(commentTextNodes_.size())));
    content->style().alignSelf = AlignSelf::Stretch;
    content->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
    content->setUserInteractionEnabled(true);
    // Link taps need a delegate that is also a TextNodeDelegate. It is looked up here, once, so a
    // delegate set later does not reach rows already built.
    if (auto d = likeDelegate())
        if (auto text = std::dynamic_pointer_cast<TextNodeDelegate>(d))
            content->setDelegate(std::weak_ptr<TextNodeDelegate>(text));
    std::weak_ptr<BabyCommentNode> weak = fnd::weakFrom(this);
    // The block is stored in the line itself, so a strong pointer to the line would form a cycle
    // and keep it alive.
    std::weak_ptr<CommentNode> weakLine = content;
    content->addTarget(
        std::weak_ptr<void>(weak),
        [weak, weakLine](ControlNode&) {
            auto self = weak.lock();
            auto line = weakLine.lock();
            if (self && line) self->commentDidTap(*line);
        },
        ui::ControlEvent::TouchUpInside);
    addSubnode(content);
    content->setAttributedText(contentText(comment));

    auto column = StackLayoutSpec::vertical({header, spacer, content});
    // Lets long text wrap within the space left beside the avatar.
    column->style().flexShrink = 1;
    row.push_back(column);
    auto rowStack = StackLayoutSpec::make(StackDirection::Horizontal, 6, JustifyContent::Start,
                                          AlignItems::Start, std::move(row));
    auto separator = DisplayNode::make();
    separator->setName("commentSeparator");
    separator->setBackgroundColor(gfx::Color::fromHex("e2e2e2"));
    // One physical pixel: at scale 2 the height is 0.5 points.
    separator->style().setPreferredSize({screenWidth(), 1.0 / ui::Screen::main().scale});
    addSubnode(separator);
    auto line = StackLayoutSpec::vertical({InsetLayoutSpec::make({10, 10, 10, 10}, rowStack), separator});
    commentTextNodes_.push_back(line);
    ver_->setChildren(commentTextNodes_);
}

std::vector<std::shared_ptr<CommentNode>> BabyCommentNode::commentLines() const {
    std::vector<std::shared_ptr<CommentNode>> lines;
    for (const auto& element : commentTextNodes_) {
        // Rows are walked in order, so position n in the result is the text of row n.
        walk(element, [&](DisplayNode& node) {
            if (auto* line = dynamic_cast<CommentNode*>(&node))
                lines.push_back(std::static_pointer_cast<CommentNode>(line->shared_from_this()));
        });
    }
    return lines;
}

void BabyCommentNode::setCommentNodeIndex(const LayoutElementPtr& element, std::int64_t index) {
    walk(element, [index](DisplayNode& node) {
        if (dynamic_cast<CommentNode*>(&node)) node.setName(lineName(index));
    });
}

void BabyCommentNode::setCommentIconIndex(const LayoutElementPtr& element, std::int64_t index) {
    walk(element, [index](DisplayNode& node) {
        // The name test singles out the reply icon; the avatar is named by a user id and is left
        // alone.
        if (dynamic_cast<ImageNode*>(&node) && node.name() == "icon") node.setHidden(index != 0);
    });
}

void BabyCommentNode::removeComment(std::int64_t index) {
    // The sign is tested before the cast, which would turn -1 into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= commentTextNodes_.size()) return;
    const auto at = static_cast<std::size_t>(index);
    // The nodes are reached through the row's element, so they are taken out before it is erased.
    // Dropping the element alone would leave them on screen as subnodes.
    ToolUntil::removeAllSubnodes(commentTextNodes_[at]);
    commentTextNodes_.erase(commentTextNodes_.begin() + static_cast<std::ptrdiff_t>(at));
    ver_->setChildren(commentTextNodes_);
    // With three rows, removing row 1 renames "comment_2" to "comment_1". Removing row 0 of a
    // timeline makes the next row first and uncovers its icon.
    for (std::size_t k = 0; k < commentTextNodes_.size(); ++k) {
        setCommentNodeIndex(commentTextNodes_[k], static_cast<std::int64_t>(k));
        if (type_ == 1) setCommentIconIndex(commentTextNodes_[k], static_cast<std::int64_t>(k));
    }
    setNeedsLayout();
}

LayoutElementPtr BabyCommentNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    // The card is a subnode in both looks, so the timeline has to hide it; otherwise the card
    // takes the size of the stack, 15 in from both sides.
    if (type_ == 1) {
        backgroundNode_->setHidden(true);
        auto inset = InsetLayoutSpec::make({0, 0, 0, 0}, ver_);
        inset->style().flexShrink = 1;
        return inset;
    }
    backgroundNode_->setHidden(false);
    auto inset = InsetLayoutSpec::make({0, 15, 0, 15}, BackgroundLayoutSpec::make(ver_, backgroundNode_));
    inset->style().flexShrink = 1;
    return inset;
}

void BabyCommentNode::commentDidTap(CommentNode& line) {
    // The delegate is looked up at the moment of the tap; once it is gone, the tap has no effect.
    if (auto d = likeDelegate()) d->commentDidTap(line);
}

void BabyCommentNode::likeAavaterDidTap(DisplayNode& avatar) {
    if (auto d = likeDelegate()) d->likeAavaterDidTap(avatar);
}
