// A node that is one row of a node table: its selection style and
// selection state. Its height follows its layout at the table's width; a
// layout invalidation inside it makes the table measure the row again.
// Main thread only.
#pragma once

#include <optional>

#include "nodes/DisplayNode.h"

namespace nodes {

enum class CellSelectionStyle { None, Blue, Gray, Default };

class CellNode : public DisplayNode {
public:
    CellNode() = default;
    static std::shared_ptr<CellNode> make() { return ui::make<CellNode>(); }
    std::string className() const override { return "CellNode"; }

    CellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(CellSelectionStyle style) { selectionStyle_ = style; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

private:
    CellSelectionStyle selectionStyle_ = CellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace nodes
