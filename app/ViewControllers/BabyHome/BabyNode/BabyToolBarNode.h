// The strip of three equal buttons under a record (like, comment, more) between two thin lines,
// with short dividers between the buttons. It only draws: its owner adds the targets and
// switches the like image. `type` 0 is a list row's bar (33 points narrower than the screen),
// any other value the detail cell's full-width bar; each button takes the width of the `type`
// in force when it is first read. Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "nodes/ButtonNode.h"
#include "nodes/DisplayNode.h"

class BabyToolBarNode : public nodes::DisplayNode {
public:
    std::string className() const override { return "BabyToolBarNode"; }

    // A button's width for a bar of `type` on a screen `screenWidth` wide.
    [[nodiscard]] static double buttonWidth(std::int64_t type, double screenWidth);

    virtual std::int64_t type() const { return type_; }
    virtual void setType(std::int64_t type) { type_ = type; }
    // Made and added on first read; a setter only replaces the stored node.
    virtual std::shared_ptr<nodes::DisplayNode> topLine();
    virtual void setTopLine(std::shared_ptr<nodes::DisplayNode> n) { topLine_ = std::move(n); }
    virtual std::shared_ptr<nodes::DisplayNode> bottomLine();
    virtual void setBottomLine(std::shared_ptr<nodes::DisplayNode> n) { bottomLine_ = std::move(n); }
    virtual std::shared_ptr<nodes::ButtonNode> likeBtn();
    virtual void setLikeBtn(std::shared_ptr<nodes::ButtonNode> n) { likeBtn_ = std::move(n); }
    virtual std::shared_ptr<nodes::ButtonNode> commBtn();
    virtual void setCommBtn(std::shared_ptr<nodes::ButtonNode> n) { commBtn_ = std::move(n); }
    virtual std::shared_ptr<nodes::ButtonNode> moreBtn();
    virtual void setMoreBtn(std::shared_ptr<nodes::ButtonNode> n) { moreBtn_ = std::move(n); }
    virtual std::shared_ptr<nodes::DisplayNode> separaRightLine();
    virtual void setSeparaRightLine(std::shared_ptr<nodes::DisplayNode> n) {
        separaRightLine_ = std::move(n);
    }
    virtual std::shared_ptr<nodes::DisplayNode> separaLeftLine();
    virtual void setSeparaLeftLine(std::shared_ptr<nodes::DisplayNode> n) { separaLeftLine_ = std::move(n); }
    virtual std::shared_ptr<nodes::DisplayNode> spaceRightLine();
    virtual void setSpaceRightLine(std::shared_ptr<nodes::DisplayNode> n) { spaceRightLine_ = std::move(n); }
    virtual std::shared_ptr<nodes::DisplayNode> spaceLeftLine();
    virtual void setSpaceLeftLine(std::shared_ptr<nodes::DisplayNode> n) { spaceLeftLine_ = std::move(n); }

    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

private:
    std::shared_ptr<nodes::DisplayNode> bar(std::shared_ptr<nodes::DisplayNode>& slot, const char* name,
                                            gfx::Size size, const char* hex);
    std::shared_ptr<nodes::ButtonNode> button(std::shared_ptr<nodes::ButtonNode>& slot, const char* name,
                                              const char* image);

    std::int64_t type_ = 0;
    std::shared_ptr<nodes::DisplayNode> topLine_;
    std::shared_ptr<nodes::DisplayNode> bottomLine_;
    std::shared_ptr<nodes::ButtonNode> likeBtn_;
    std::shared_ptr<nodes::ButtonNode> commBtn_;
    std::shared_ptr<nodes::ButtonNode> moreBtn_;
    std::shared_ptr<nodes::DisplayNode> separaRightLine_;
    std::shared_ptr<nodes::DisplayNode> separaLeftLine_;
    std::shared_ptr<nodes::DisplayNode> spaceRightLine_;
    std::shared_ptr<nodes::DisplayNode> spaceLeftLine_;
};
