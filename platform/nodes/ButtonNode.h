// A control node with a title, an image and a background image per state
// (the current state falls back to the normal state's), laid out as image and
// title side by side (or stacked), centred inside content insets with a
// spacing between them, over the background image. Its parts are subnodes
// it manages itself. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "graphics/AttributedString.h"
#include "graphics/Image.h"
#include "nodes/ControlNode.h"
#include "nodes/ImageNode.h"
#include "nodes/TextNode.h"

namespace nodes {

class ButtonNode : public ControlNode {
public:
    ButtonNode();
    static std::shared_ptr<ButtonNode> make() { return ui::make<ButtonNode>(); }
    std::string className() const override { return "ButtonNode"; }

    void setTitle(const std::string& title, const gfx::Font& font, std::optional<Color> color,
                  ControlState state = ControlState::Normal);
    void setAttributedTitle(std::optional<gfx::AttributedString> title,
                            ControlState state = ControlState::Normal);
    std::optional<gfx::AttributedString> attributedTitleForState(ControlState state) const;
    void setImage(gfx::ImagePtr image, ControlState state = ControlState::Normal);
    gfx::ImagePtr imageForState(ControlState state) const;
    void setBackgroundImage(gfx::ImagePtr image, ControlState state = ControlState::Normal);
    gfx::ImagePtr backgroundImageForState(ControlState state) const;
    // For the current state.
    std::string currentTitle() const { return titleNode_ ? titleNode_->attributedText().string() : ""; }
    gfx::ImagePtr currentImage() const { return imageNode_ ? imageNode_->image() : nullptr; }
    gfx::ImagePtr currentBackgroundImage() const {
        return backgroundNode_ ? backgroundNode_->image() : nullptr;
    }

    double contentSpacing() const { return spacing_; }
    void setContentSpacing(double spacing);
    bool laysOutHorizontally() const { return horizontal_; }
    void setLaysOutHorizontally(bool horizontal);
    const EdgeInsets& contentEdgeInsets() const { return insets_; }
    void setContentEdgeInsets(EdgeInsets insets);

    // The parts, made when first asked for or first given content: most buttons show an image or
    // a title, not both, and few have a background.
    const std::shared_ptr<TextNode>& titleNode() const;
    const std::shared_ptr<ImageNode>& imageNode() const;
    const std::shared_ptr<ImageNode>& backgroundImageNode() const;

    LayoutElementPtr layoutSpecThatFits(const SizeRange& range) override;

protected:
    void stateDidChange() override { updateForState(); }

private:
    template <typename T>
    std::optional<T> lookup(const std::map<ControlState, T>& values) const;
    void updateForState();

    std::map<ControlState, gfx::AttributedString> titles_;
    std::map<ControlState, gfx::ImagePtr> images_;
    std::map<ControlState, gfx::ImagePtr> backgrounds_;
    double spacing_ = 8;
    bool horizontal_ = true;
    EdgeInsets insets_;
    mutable std::shared_ptr<TextNode> titleNode_;
    mutable std::shared_ptr<ImageNode> imageNode_;
    mutable std::shared_ptr<ImageNode> backgroundNode_;
};

}  // namespace nodes
