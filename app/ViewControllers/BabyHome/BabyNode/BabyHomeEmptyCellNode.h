// The one row of a child's page while the child has no records: a centred grey invitation to
// start recording that begins with the child's name in yellow. It reacts to nothing. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/ModelController/BaseTableViewCellNode.h"
#include "nodes/TextNode.h"

class BabyHomeEmptyCellNode : public BaseTableViewCellNode {
public:
    std::string className() const override { return "BabyHomeEmptyCellNode"; }

    // The invitation for a child called `name`; `gender` 1 is a boy, anything else a girl.
    [[nodiscard]] static gfx::AttributedString invitationText(const std::string& name, std::int64_t gender);

    virtual std::shared_ptr<nodes::DisplayNode> line();
    virtual void setLine(std::shared_ptr<nodes::DisplayNode> n) { line_ = std::move(n); }
    virtual std::int64_t gender() const { return gender_; }
    // Draws nothing by itself: the next `babyName` uses it.
    virtual void setGender(std::int64_t gender) { gender_ = gender; }
    virtual const std::optional<std::string>& babyName() const { return babyName_; }
    // Every assignment draws the text again.
    virtual void setBabyName(std::optional<std::string> name) {
        babyName_ = std::move(name);
        setInfo();
    }
    virtual std::shared_ptr<nodes::TextNode> descLabel();
    virtual void setDescLabel(std::shared_ptr<nodes::TextNode> n) { descLabel_ = std::move(n); }

    using BaseTableViewCellNode::setInfo;
    void setInfo() override;
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

protected:
    void setUp() override;

private:
    std::shared_ptr<nodes::DisplayNode> line_;
    std::int64_t gender_ = 0;
    std::optional<std::string> babyName_;
    std::shared_ptr<nodes::TextNode> descLabel_;
};
