// The row an empty family feed shows: the circle's logo, "亲友，私密分享圈" and a photo button that
// starts a new record from picked photos. Main thread.
#pragma once

#include "Reusable/ModelController/BaseTableViewCellNode.h"
#include "nodes/ImageNode.h"
#include "nodes/TextNode.h"

class TimeLineEmptyCellNode : public BaseTableViewCellNode {
public:
    std::string className() const override { return "TimeLineEmptyCellNode"; }
    const std::shared_ptr<nodes::ImageNode>& iconImage() const { return iconImage_; }
    const std::shared_ptr<nodes::TextNode>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<nodes::ImageNode>& photoBtn() const { return photoBtn_; }
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;
    virtual void moreDidTap();

protected:
    void setUp() override;

private:
    std::shared_ptr<nodes::ImageNode> iconImage_;
    std::shared_ptr<nodes::TextNode> titleLabel_;
    std::shared_ptr<nodes::ImageNode> photoBtn_;
};
