// The bar that stands in a record's tool bar's place when its upload failed: an icon, the red
// notice and, at the right end, the small "删除" pill whose whole text is the link "ERROR". It
// holds no state; its owner becomes the pill's link delegate. Main thread.
#pragma once

#include <memory>

#include "nodes/DisplayNode.h"
#include "nodes/ImageNode.h"
#include "nodes/TextNode.h"

class BabyErrorNode : public nodes::DisplayNode {
public:
    static constexpr const char* kNotice = "此条记录未上传成功";
    static constexpr const char* kDeleteTitle = "    删除   ";
    static constexpr const char* kDeleteLink = "ERROR";
    static constexpr double kPillWidth = 40;
    static constexpr double kPillHeight = 20;

    std::string className() const override { return "BabyErrorNode"; }

    // Made and added on first read; a setter only replaces the stored node.
    virtual std::shared_ptr<nodes::DisplayNode> topLine();
    virtual void setTopLine(std::shared_ptr<nodes::DisplayNode> n) { topLine_ = std::move(n); }
    virtual std::shared_ptr<nodes::ImageNode> errorIcon();
    virtual void setErrorIcon(std::shared_ptr<nodes::ImageNode> n) { errorIcon_ = std::move(n); }
    virtual std::shared_ptr<nodes::TextNode> tipLabel();
    virtual void setTipLabel(std::shared_ptr<nodes::TextNode> n) { tipLabel_ = std::move(n); }
    virtual std::shared_ptr<nodes::TextNode> delBtn();
    virtual void setDelBtn(std::shared_ptr<nodes::TextNode> n) { delBtn_ = std::move(n); }

    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

private:
    std::shared_ptr<nodes::DisplayNode> topLine_;
    std::shared_ptr<nodes::ImageNode> errorIcon_;
    std::shared_ptr<nodes::TextNode> tipLabel_;
    std::shared_ptr<nodes::TextNode> delBtn_;
};
