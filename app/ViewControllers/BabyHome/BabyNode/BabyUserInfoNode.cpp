/*
 * Lays out a record's poster line and fills it from the record. The accessors create their nodes
 * on first read, so either showPoster or the first layout pass may bring them into being, and both
 * then work on the same nodes. showPoster writes the texts and the avatar address, while
 * layoutSpecThatFits only arranges the nodes.
 */
#include "ViewControllers/BabyHome/BabyNode/BabyUserInfoNode.h"

#include "Reusable/Constants.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "nodes/CompositeLayouts.h"

using namespace nodes;

std::shared_ptr<NetworkImageNode> BabyUserInfoNode::avaterImage() {
    if (!avaterImage_) {
        avaterImage_ = NetworkImageNode::make();
        avaterImage_->setName("posterAvatar");
        // The radius is half the side, which makes the square a circle; clipping keeps the picture
        // inside it.
        avaterImage_->style().setPreferredSize({40, 40});
        avaterImage_->setCornerRadius(20);
        avaterImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
        avaterImage_->setClipsToBounds(true);
        addSubnode(avaterImage_);
    }
    return avaterImage_;
}

// Creates a text node in the caller's member only when that is empty, so a node stored by a setter
// is returned without being renamed or added.
std::shared_ptr<TextNode> BabyUserInfoNode::label(std::shared_ptr<TextNode>& slot, const char* name) {
    if (!slot) {
        slot = TextNode::make();
        slot->setName(name);
        addSubnode(slot);
    }
    return slot;
}

std::shared_ptr<TextNode> BabyUserInfoNode::nameLabel() {
    // Taken before label() fills the slot, since afterwards a new node could not be told from an
    // old one. The initial text thus goes only into a fresh node and never overwrites what
    // showPoster wrote.
    const bool made = !nameLabel_;
    auto node = label(nameLabel_, "posterName");
    if (made) node->setAttributedText(babynode::styledText("小明", 15, color333333));
    return node;
}

std::shared_ptr<TextNode> BabyUserInfoNode::relationLabel() {
    return label(relationLabel_, "posterRelation");
}

std::shared_ptr<TextNode> BabyUserInfoNode::locatinLabel() {
    return label(locatinLabel_, "posterPlace");
}

std::shared_ptr<TextNode> BabyUserInfoNode::timeLabel() {
    return label(timeLabel_, "posterTime");
}

LayoutElementPtr BabyUserInfoNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    // Relation and nickname have different sizes, 15 and 12 points once showPoster has run, so
    // they are aligned on their baseline rather than their edges.
    auto upper = StackLayoutSpec::make(StackDirection::Horizontal, 5, JustifyContent::End,
                                       AlignItems::BaselineLast, {relationLabel(), nameLabel()});
    auto lower = StackLayoutSpec::horizontal({timeLabel(), locatinLabel()}, 25);
    auto column = StackLayoutSpec::vertical({upper, lower}, 8);
    auto row = StackLayoutSpec::horizontal({avaterImage(), column}, 8);
    row->style().flexShrink = 1;
    return row;
}

namespace babynode {

void showPoster(BabyUserInfoNode& poster, const Share& record, std::string_view placeGap) {
    // The URL is set even when the address is not a web one, so the address of an earlier record
    // does not stay in a poster that is filled again.
    poster.avaterImage()->setURL(isWebAddress(record.userAvatar()) ? record.userAvatar() : std::string());
    // Built piece by piece: a literal that starts a string addition trips a false overlap
    // warning of GCC 12 in optimised builds.
    std::string nick = "(";
    // A nickname "Ann" reads "(Ann)"; an empty one leaves "()".
    nick += record.userNick();
    nick += ')';
    poster.nameLabel()->setAttributedText(styledText(nick, 12, "999999"));
    if (!blank(record.relation()))
        poster.relationLabel()->setAttributedText(styledText(record.relation(), 15, color333333));
    // Written without a blank test, unlike the relation and the place, so the clock line keeps its
    // icon even for an empty time.
    poster.timeLabel()->setAttributedText(iconText("babyHomeTime", " ", record.time()));
    if (!blank(record.addr()))
        poster.locatinLabel()->setAttributedText(iconText("location", placeGap, record.addr()));
}

}  // namespace babynode
