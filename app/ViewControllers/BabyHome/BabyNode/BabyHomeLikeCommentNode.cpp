/*
 * Turns a feed entry's likes and comments into linked text and stacks them as one liker line, one
 * line per comment and a closing spacer. setFeed leads to setInfo, which builds the lines;
 * addComment and removeComment change them one at a time afterwards. Each comment has a text node
 * in commentNodes_ and its inset wrapper in commentTextNodes_, and both lists must keep the same
 * order and length. Link taps go to the surrounding cell, which is set as delegate when the nodes
 * are made.
 */
#include "ViewControllers/BabyHome/BabyNode/BabyHomeLikeCommentNode.h"

#include <algorithm>

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/Like.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "ViewControllers/RecordRows/RecordRowNodes.h"
#include "graphics/Font.h"
#include "ui/Screen.h"

using namespace nodes;

namespace {

// The number is the line's position in commentNodes_, so names have to be renewed whenever lines
// move up.
std::string lineName(std::size_t index) {
    return "comment_" + std::to_string(index);
}

// Text ranges count UTF-16 units, so the byte length of a UTF-8 string would place links wrongly:
// "宝宝" is 6 bytes but 2 units.
std::size_t units(std::string_view utf8) {
    return gfx::utf8ToUtf16(utf8).size();
}

void addLink(gfx::AttributedString& text, gfx::Range range, const std::string& value) {
    if (range.length == 0) return;
    gfx::TextAttributes colour;
    colour.foregroundColor = gfx::Color::fromHex(babynode::kListLinkHex);
    text.addAttributes(range, colour);
    text.addCustomAttribute(range, gfx::kLinkAttributeName, value);
}

}  // namespace

// Joins the names with commas and links each one to its member. For Ann (7) and Bo (9) the text is
// "love Ann,Bo": counting starts at 5, Ann gets {5, 3} with "Like_7", the comma moves the position
// to 9, and Bo gets {9, 2} with "Like_9". With no likers the result is empty, which makes the
// layout drop the line.
gfx::AttributedString BabyHomeLikeCommentNode::likeText(
    const std::vector<std::pair<std::string, std::int64_t>>& likers, gfx::ImagePtr heart) {
    if (likers.empty()) return {};
    std::string text = "love ";
    std::vector<std::pair<gfx::Range, std::string>> links;
    std::size_t at = units(text);
    for (std::size_t i = 0; i < likers.size(); ++i) {
        if (i > 0) {
            text += ",";
            ++at;
        }
        const std::size_t n = units(likers[i].first);
        links.push_back({{at, n}, "Like_" + std::to_string(likers[i].second)});
        text += likers[i].first;
        at += n;
    }
    auto result = babynode::styledText(text, 15, babynode::kListLinkHex);
    for (const auto& [range, value] : links) {
        // An empty nickname keeps its place between the commas but has no characters to carry a
        // link.
        if (range.length > 0) result.addCustomAttribute(range, gfx::kLinkAttributeName, value);
    }
    gfx::TextAttachment attachment;
    attachment.image = std::move(heart);
    attachment.bounds = {0, -2, 16, 16};
    // Swaps the word "love" for the heart and keeps the space. This must come after the links are
    // set, because their ranges were counted with the four letters in place.
    result.replaceCharacters({0, 4}, gfx::AttributedString::withAttachment(attachment));
    return result;
}

// Writes the author, an optional reply part, a colon and the content. Ann answering Bo with "hi"
// gives "Ann回复Bo:hi", with links at {0, 3} and {5, 2}. A blank nickname is replaced by the user
// id, so there is still something to tap.
gfx::AttributedString BabyHomeLikeCommentNode::commentText(const Comment& comment) {
    const std::string name =
        babynode::blank(comment.userNick()) ? std::to_string(comment.userId()) : comment.userNick();
    const std::string replied = babynode::blank(comment.replyUserNick())
                                    ? std::to_string(comment.replyUserId())
                                    : comment.replyUserNick();
    const std::string reply = comment.replyUserId() != 0 ? "回复" + replied : std::string();
    gfx::TextAttributes base;
    base.font = gfx::Font::systemFont(15);
    base.foregroundColor = gfx::Color::fromHex(color333333);
    base.paragraphStyle = gfx::ParagraphStyle{gfx::TextAlignment::Left, 0, gfx::LineBreakMode::CharWrapping};
    gfx::AttributedString text(name + reply + ":" + comment.content(), base);
    const std::size_t nameUnits = units(name);
    addLink(text, {0, nameUnits}, "User_" + std::to_string(comment.userId()));
    if (comment.replyUserId() > 0)
        addLink(text, {nameUnits + 2, units(replied)}, "User_" + std::to_string(comment.replyUserId()));
    // Runs after the links are added, since their ranges are counted on the plain string.
    ToolUntil::emojiAttributedText(text, gfx::Font::systemFont(14));
    return text;
}

void BabyHomeLikeCommentNode::setFeed(std::shared_ptr<Feed> feed) {
    feed_ = std::move(feed);
    setInfo();
}

// One stack is kept and given new children on each layout pass.
std::shared_ptr<StackLayoutSpec> BabyHomeLikeCommentNode::ver() {
    if (!ver_) ver_ = StackLayoutSpec::vertical({}, 2);
    return ver_;
}

std::shared_ptr<TextNode> BabyHomeLikeCommentNode::likeTextNode() {
    if (!likeTextNode_) {
        likeTextNode_ = TextNode::make();
        likeTextNode_->setName("likeText");
        likeTextNode_->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
        likeTextNode_->setUserInteractionEnabled(true);
        // The cell is asked for only when the node is first made, so this node must already belong
        // to its cell by then for link taps to arrive.
        if (auto c = cell()) likeTextNode_->setDelegate(std::weak_ptr<TextNodeDelegate>(c));
        addSubnode(likeTextNode_);
    }
    return likeTextNode_;
}

std::shared_ptr<DisplayNode> BabyHomeLikeCommentNode::line() {
    if (!line_) {
        line_ = DisplayNode::make();
        line_->setName("likeCommentLine");
        line_->setBackgroundColor(gfx::Color::clear());
        // Divides by the screen scale to get one physical pixel: at scale 3 the height is a third
        // of a point.
        line_->style().setPreferredSize({screenWidth(), 1.0 / ui::Screen::main().scale});
        addSubnode(line_);
    }
    return line_;
}

gfx::AttributedString BabyHomeLikeCommentNode::likeAttr() const {
    std::vector<std::pair<std::string, std::int64_t>> likers;
    if (feed_) {
        for (std::size_t i = 0; i < feed_->like().size(); ++i) {
            if (auto like = feed_->like().atAs<Like>(i))
                likers.emplace_back(like->userNick(), like->userId());
        }
    }
    return likeText(likers, gfx::Image::named("like_after"));
}

// Call this after the entry's likes have changed. The layout request matters because the liker
// line may appear, vanish or wrap differently.
void BabyHomeLikeCommentNode::refreshLike() {
    likeTextNode()->setAttributedText(likeAttr());
    likeTextNode()->setNeedsLayout();
}

void BabyHomeLikeCommentNode::setInfo() {
    likeTextNode()->setAttributedText(likeAttr());
    // Comment lines are built only while there are none, so a repeated call does not add them
    // twice and refreshes just the likes.
    if (!commentTextNodes_.empty() || !feed_) return;
    for (std::size_t i = 0; i < feed_->comment().size(); ++i) {
        if (auto comment = feed_->comment().atAs<Comment>(i)) addComment(*comment);
    }
}

void BabyHomeLikeCommentNode::addComment(const Comment& comment) {
    auto line = CommentNode::make();
    // Named before it is stored, so the current size is the position it will take: the first line
    // becomes comment_0.
    line->setName(lineName(commentNodes_.size()));
    line->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
    line->setUserInteractionEnabled(true);
    line->style().alignSelf = AlignSelf::Stretch;
    auto text = commentText(comment);
    line->setAttributedText(std::move(text));
    if (auto c = cell()) recordrows::wireCommentLine(line, c);
    addSubnode(line);
    auto entry = InsetLayoutSpec::make({0, 10, 0, 10}, line);
    entry->style().alignSelf = AlignSelf::Stretch;
    commentTextNodes_.push_back(entry);
    commentNodes_.push_back(std::move(line));
}

// An index outside the list is ignored. Otherwise the line leaves the node tree and both lists,
// and the later ones are renumbered: removing 1 of three turns comment_2 into comment_1.
void BabyHomeLikeCommentNode::removeComment(std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= commentNodes_.size()) return;
    const auto at = static_cast<std::size_t>(index);
    commentNodes_[at]->removeFromSupernode();
    commentNodes_.erase(commentNodes_.begin() + static_cast<std::ptrdiff_t>(at));
    commentTextNodes_.erase(commentTextNodes_.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < commentNodes_.size(); ++i) commentNodes_[i]->setName(lineName(i));
    setNeedsLayout();
}

LayoutElementPtr BabyHomeLikeCommentNode::layoutSpecThatFits(const SizeRange& range) {
    std::vector<LayoutElementPtr> children;
    // An empty liker text gets no line at all, so it leaves no gap above the comments.
    if (likeTextNode()->attributedText().length() > 0)
        children.push_back(InsetLayoutSpec::make({0, 10, 0, 10}, likeTextNode()));
    // A comment line is 21 points high; one that wraps at this width takes the height of its
    // lines, so that none of its text is cut. The line is asked at the width it is laid out at,
    // so the layout that follows reuses this measurement.
    const double room = std::max(0.0, range.max.width - 20);
    for (const auto& comment : commentNodes_) {
        const bool wraps = comment->metricsForWidth(room).totalLineCount > 1;
        comment->style().height = wraps ? Dimension{} : Dimension::points(kCommentLineHeight);
        comment->style().minHeight = Dimension::points(kCommentLineHeight);
    }
    children.insert(children.end(), commentTextNodes_.begin(), commentTextNodes_.end());
    children.push_back(line());
    auto stack = ver();
    stack->setChildren(std::move(children));
    return InsetLayoutSpec::make({0, 0, 0, 0}, stack);
}
