// A record's tags as small grey rounded labels flowing left to right in lines of the screen
// width less 53 points, a new line starting where the next label no longer fits. It only
// draws. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nodes/CompositeLayouts.h"
#include "nodes/DisplayNode.h"
#include "nodes/TextNode.h"

class BabyTagsNode : public nodes::DisplayNode {
public:
    std::string className() const override { return "BabyTagsNode"; }

    // How labels of the given widths fill lines `lineWidth` wide with 10 points between
    // neighbours: the label indexes of each line. A label as wide as the line stands alone.
    [[nodiscard]] static std::vector<std::vector<std::size_t>> flowLines(const std::vector<double>& widths,
                                                                         double lineWidth);

    virtual const std::shared_ptr<nodes::StackLayoutSpec>& ver() const { return ver_; }
    virtual void setVer(std::shared_ptr<nodes::StackLayoutSpec> ver) { ver_ = std::move(ver); }
    // Replaces every label of an earlier call with one label per tag, in order.
    virtual void setupTags(const std::vector<std::string>& tags);
    const std::vector<std::shared_ptr<nodes::TextNode>>& labels() const { return labels_; }

    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

protected:
    void setUp() override;

private:
    std::shared_ptr<nodes::StackLayoutSpec> ver_;
    std::vector<std::shared_ptr<nodes::TextNode>> labels_;
};
