/*
 * Keeps a title, an image and a background per control state and shows the ones that fit the
 * current state. Changing stored content, or the state itself, leads to updateForState, which
 * picks the values through lookup and copies them into the part nodes. Layout then reads only
 * those nodes, never the per-state maps, so a change to a map has no effect until updateForState
 * has run.
 */
#include "nodes/ButtonNode.h"

#include "nodes/CompositeLayouts.h"

namespace nodes {

ButtonNode::ButtonNode() {
    // The parts appear and disappear with their content.
    setAutomaticallyManagesSubnodes(true);
}

template <typename T>
std::optional<T> ButtonNode::lookup(const std::map<ControlState, T>& values) const {
    // An empty optional means the state has no entry, which lets the caller try the next one.
    auto find = [&](ControlState k) -> std::optional<T> {
        auto it = values.find(k);
        return it == values.end() ? std::nullopt : std::optional<T>(it->second);
    };
    // Disabled outranks the other states: a disabled button that is also selected uses the
    // Disabled entry or else Normal's, never Selected's.
    if (!isEnabled()) {
        if (auto v = find(ControlState::Disabled)) return v;
    } else if (isHighlighted() && isSelected()) {
        if (auto v = find(ControlState::Highlighted | ControlState::Selected)) return v;
        // With both flags set and no combined entry, the selected look wins. Given entries for
        // Normal, Highlighted and Selected, pressing a selected button keeps showing Selected's.
        if (auto v = find(ControlState::Selected)) return v;
    } else if (isHighlighted()) {
        if (auto v = find(ControlState::Highlighted)) return v;
    } else if (isSelected()) {
        if (auto v = find(ControlState::Selected)) return v;
    }
    // Still empty when Normal has no entry either; updateForState turns that into an empty title
    // or a null image.
    return find(ControlState::Normal);
}

void ButtonNode::setTitle(const std::string& title, const gfx::Font& font, std::optional<Color> color,
                          ControlState state) {
    gfx::TextAttributes a;
    a.font = font;
    a.foregroundColor = color;
    setAttributedTitle(gfx::AttributedString(title, a), state);
}

// No value removes the state's entry, so lookup falls back again. An empty string is different: it
// is stored, and hides Normal's title while that state applies.
void ButtonNode::setAttributedTitle(std::optional<gfx::AttributedString> title, ControlState state) {
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    updateForState();
}

// Looks at exactly this state without falling back, so the result can be empty while the button
// shows Normal's title.
std::optional<gfx::AttributedString> ButtonNode::attributedTitleForState(ControlState state) const {
    auto it = titles_.find(state);
    return it == titles_.end() ? std::nullopt : std::optional(it->second);
}

// Null erases the entry instead of storing it, so a state cannot be given "no image" while Normal
// has one: it shows Normal's.
void ButtonNode::setImage(gfx::ImagePtr image, ControlState state) {
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    updateForState();
}

gfx::ImagePtr ButtonNode::imageForState(ControlState state) const {
    auto it = images_.find(state);
    return it == images_.end() ? nullptr : it->second;
}

void ButtonNode::setBackgroundImage(gfx::ImagePtr image, ControlState state) {
    if (image)
        backgrounds_[state] = std::move(image);
    else
        backgrounds_.erase(state);
    updateForState();
}

gfx::ImagePtr ButtonNode::backgroundImageForState(ControlState state) const {
    auto it = backgrounds_.find(state);
    return it == backgrounds_.end() ? nullptr : it->second;
}

void ButtonNode::setContentSpacing(double spacing) {
    spacing_ = spacing;
    setNeedsLayout();
}

void ButtonNode::setLaysOutHorizontally(bool horizontal) {
    horizontal_ = horizontal;
    setNeedsLayout();
}

void ButtonNode::setContentEdgeInsets(EdgeInsets insets) {
    insets_ = insets;
    setNeedsLayout();
}

// Const, yet it may create the node, which is why the member is mutable. Once made, the part is
// kept and updateForState refreshes it even when there is nothing to show.
const std::shared_ptr<TextNode>& ButtonNode::titleNode() const {
    if (!titleNode_) titleNode_ = TextNode::make();
    return titleNode_;
}

const std::shared_ptr<ImageNode>& ButtonNode::imageNode() const {
    if (!imageNode_) imageNode_ = ImageNode::make();
    return imageNode_;
}

const std::shared_ptr<ImageNode>& ButtonNode::backgroundImageNode() const {
    if (!backgroundNode_) backgroundNode_ = ImageNode::make();
    return backgroundNode_;
}

void ButtonNode::updateForState() {
    auto title = lookup(titles_).value_or(gfx::AttributedString());
    auto image = lookup(images_).value_or(nullptr);
    auto background = lookup(backgrounds_).value_or(nullptr);
    bool changed = false;
    // A part with nothing to show and not yet made stays unmade.
    if (titleNode_ || !title.empty()) {
        // The comparison must come before the move below empties the local title. The accessor
        // also creates the node here, which the next line relies on when it uses the member
        // directly.
        changed |= title != titleNode()->attributedText();
        titleNode_->setAttributedText(std::move(title));
    }
    if (imageNode_ || image) {
        changed |= image != imageNode()->image();
        imageNode_->setImage(std::move(image));
    }
    if (backgroundNode_ || background) {
        // A part that exists is also given null, which clears a background left from the previous
        // state.
        changed |= background != backgroundImageNode()->image();
        backgroundNode_->setImage(std::move(background));
    }
    // The parts' own invalidation stops at them until they are subnodes.
    if (changed) setNeedsLayout();
}

LayoutElementPtr ButtonNode::layoutSpecThatFits(const SizeRange&) {
    std::vector<LayoutElementPtr> content;
    // Reads the member, not the accessor, so that layout creates no parts. Parts without content
    // stay out of the stack, so a lone image or title is not paired with an empty neighbour.
    if (imageNode_ && imageNode_->image()) content.push_back(imageNode_);
    if (titleNode_ && !titleNode_->attributedText().empty()) content.push_back(titleNode_);
    auto stack =
        StackLayoutSpec::make(horizontal_ ? StackDirection::Horizontal : StackDirection::Vertical, spacing_,
                              JustifyContent::Center, AlignItems::Center, std::move(content));
    LayoutElementPtr spec = InsetLayoutSpec::make(insets_, stack);
    // Wraps the inset spec rather than the bare stack, so the background lies behind the insets as
    // well as the content.
    if (backgroundNode_ && backgroundNode_->image()) spec = BackgroundLayoutSpec::make(spec, backgroundNode_);
    return spec;
}

}  // namespace nodes
