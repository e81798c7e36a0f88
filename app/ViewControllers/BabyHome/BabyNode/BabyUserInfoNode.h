// The poster line of a record: the poster's round avatar, then the relation and nickname above
// the time and place. It only draws what its owner writes; its owner wires the avatar's tap.
// Main thread.
#pragma once

#include <memory>
#include <string_view>

#include "Reusable/Share.h"
#include "nodes/DisplayNode.h"
#include "nodes/ImageNode.h"
#include "nodes/TextNode.h"

class BabyUserInfoNode : public nodes::DisplayNode {
public:
    std::string className() const override { return "BabyUserInfoNode"; }

    // Made and added on first read; a setter only replaces the stored node.
    virtual std::shared_ptr<nodes::NetworkImageNode> avaterImage();
    virtual void setAvaterImage(std::shared_ptr<nodes::NetworkImageNode> n) { avaterImage_ = std::move(n); }
    virtual std::shared_ptr<nodes::TextNode> nameLabel();
    virtual void setNameLabel(std::shared_ptr<nodes::TextNode> n) { nameLabel_ = std::move(n); }
    virtual std::shared_ptr<nodes::TextNode> relationLabel();
    virtual void setRelationLabel(std::shared_ptr<nodes::TextNode> n) { relationLabel_ = std::move(n); }
    virtual std::shared_ptr<nodes::TextNode> locatinLabel();
    virtual void setLocatinLabel(std::shared_ptr<nodes::TextNode> n) { locatinLabel_ = std::move(n); }
    virtual std::shared_ptr<nodes::TextNode> timeLabel();
    virtual void setTimeLabel(std::shared_ptr<nodes::TextNode> n) { timeLabel_ = std::move(n); }

    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

private:
    std::shared_ptr<nodes::TextNode> label(std::shared_ptr<nodes::TextNode>& slot, const char* name);

    std::shared_ptr<nodes::NetworkImageNode> avaterImage_;
    std::shared_ptr<nodes::TextNode> nameLabel_;
    std::shared_ptr<nodes::TextNode> relationLabel_;
    std::shared_ptr<nodes::TextNode> locatinLabel_;
    std::shared_ptr<nodes::TextNode> timeLabel_;
};

namespace babynode {
// `record`'s poster in `poster`: the avatar (from an http or https address only), "(nick)", the
// relation and the place when they are not blank, and the time; the place follows its pin after
// `placeGap`.
void showPoster(BabyUserInfoNode& poster, const Share& record, std::string_view placeGap);
}  // namespace babynode
