/*
 * Shows a title and an image side by side, chosen by the control's state. The setters store values
 * per state, and lookup finds the one to show, falling back to other states. Setters and state
 * changes end in refresh, which copies the current values into the label and image view and asks
 * for layout; layoutSubviews then places both from what those two views hold, as sizeThatFits does
 * to measure.
 */
#include "ui/Button.h"

#include <cmath>

#include "ui/Appearance.h"

namespace ui {

Button::Button(Rect frame, ButtonType type) : Control(frame), type_(type) {
    titleLabel_ = ui::make<Label>();
    titleLabel_->setFont(gfx::Font::systemFont(type == ButtonType::System ? 15 : 18));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    imageView_ = ui::make<ImageView>();
    setExclusiveTouch(Appearance::shared().button.exclusiveTouch);
}

void Button::setUp() {
    Control::setUp();
    addSubview(imageView_);
    // Added after the image view, so the title is drawn over the image where insets make them
    // overlap.
    addSubview(titleLabel_);
}

std::shared_ptr<Button> Button::make(ButtonType type) {
    return ui::make<Button>(Rect{}, type);
}

// Tries the exact state first. Highlighted alone, with no entry of its own, goes straight to
// Normal; without a Normal entry either, the result is empty.
template <typename T>
std::optional<T> Button::lookup(const std::map<ControlState, T>& m, ControlState s) {
    auto it = m.find(s);
    if (it != m.end()) return it->second;
    // Selected + highlighted falls back to selected, then to normal.
    auto bits = static_cast<std::uint32_t>(s);
    if (bits & static_cast<std::uint32_t>(ControlState::Selected)) {
        it = m.find(ControlState::Selected);
        if (it != m.end()) return it->second;
    }
    it = m.find(ControlState::Normal);
    if (it != m.end()) return it->second;
    return std::nullopt;
}

// No title removes the entry, so the state falls back again. An empty string is stored as a title
// and hides the Normal one in that state.
void Button::setTitle(std::optional<std::string> t, ControlState s) {
    if (t)
        titles_[s] = *t;
    else
        titles_.erase(s);
    refresh();
}
std::optional<std::string> Button::titleForState(ControlState s) const {
    return lookup(titles_, s);
}
void Button::setAttributedTitle(std::optional<gfx::AttributedString> t, ControlState s) {
    if (t)
        attributedTitles_[s] = *t;
    else
        attributedTitles_.erase(s);
    refresh();
}
void Button::setTitleColor(std::optional<Color> c, ControlState s) {
    if (c)
        titleColors_[s] = *c;
    else
        titleColors_.erase(s);
    refresh();
}
std::optional<Color> Button::titleColorForState(ControlState s) const {
    return lookup(titleColors_, s);
}
void Button::setImage(gfx::ImagePtr i, ControlState s) {
    // Null is not stored but removes the entry, so a found image is a real one and null from
    // imageForState means none applies.
    if (i)
        images_[s] = std::move(i);
    else
        images_.erase(s);
    refresh();
}
gfx::ImagePtr Button::imageForState(ControlState s) const {
    return lookup(images_, s).value_or(nullptr);
}
void Button::setBackgroundImage(gfx::ImagePtr i, ControlState s) {
    if (i)
        backgroundImages_[s] = std::move(i);
    else
        backgroundImages_.erase(s);
    refresh();
}
gfx::ImagePtr Button::backgroundImageForState(ControlState s) const {
    return lookup(backgroundImages_, s).value_or(nullptr);
}

// An attributed title wins even when it comes from a fallback: with an attributed Normal title "A"
// and a plain Selected title "B", the selected button gives "A".
std::string Button::currentTitle() const {
    if (auto a = lookup(attributedTitles_, state())) return a->string();
    return lookup(titles_, state()).value_or("");
}
std::optional<gfx::AttributedString> Button::currentAttributedTitle() const {
    return lookup(attributedTitles_, state());
}
Color Button::currentTitleColor() const {
    if (auto c = lookup(titleColors_, state())) return *c;
    return type_ == ButtonType::System ? tintColor() : Color::white();
}
gfx::ImagePtr Button::currentImage() const {
    return imageForState(state());
}
gfx::ImagePtr Button::currentBackgroundImage() const {
    return backgroundImageForState(state());
}

void Button::setEnabled(bool e) {
    // The base class goes first, because refresh picks title, colour and image by the state it has
    // just set.
    Control::setEnabled(e);
    refresh();
}
void Button::setSelected(bool s) {
    Control::setSelected(s);
    refresh();
}
void Button::setHighlighted(bool h) {
    Control::setHighlighted(h);
    refresh();
}

void Button::refresh() {
    if (auto a = currentAttributedTitle()) {
        titleLabel_->setAttributedText(*a);
    } else {
        titleLabel_->setText(lookup(titles_, state()).value_or(""));
    }
    titleLabel_->setTextColor(currentTitleColor());
    imageView_->setImage(currentImage());
    setNeedsLayout();
    setNeedsDisplay();
}

// Image and title are centred as one group. With content from 0 to 100, an image 20 wide, a title
// 120 wide and a left title inset of 10, the title is cut to 70, the group of 90 starts at 5, and
// the title starts at 25, then moves by 5 to end at 100.
void Button::layoutSubviews() {
    Rect content = bounds().inset(contentInsets_);
    Size img = imageView_->image() ? imageView_->image()->size() : Size{};
    Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    // The title's edge insets move it and take room from it only where the content runs out.
    title.width = std::min(
        title.width, std::max(0.0, content.width() - img.width - titleInsets_.left - titleInsets_.right));
    // Filling gives the image what the title leaves of the content, in that direction.
    const bool hasImage = imageView_->image() != nullptr;
    // Uses the title width already cut above: a title of 70 in a content of 100 leaves the image
    // 30, and the group fills the content exactly.
    if (hasImage && contentHorizontalAlignment() == ContentAlignment::Fill)
        img.width = std::max(0.0, content.width() - title.width);
    if (contentVerticalAlignment() == ContentAlignment::Fill) {
        if (hasImage) img.height = content.height();
        if (title.width > 0) title.height = content.height();
    }
    double total = img.width + title.width;
    double x = content.midX() - total / 2;
    Rect imgRect(x, content.midY() - img.height / 2, img.width, img.height);
    Rect titleRect(x + img.width, content.midY() - title.height / 2, title.width, title.height);
    // The image insets move the image's rectangle; the image keeps its own size in it (never
    // larger, smaller only where the rectangle is), centred, unless the content fills that way.
    Rect imgArea = imgRect.inset(imageInsets_);
    // For a 20 point image, insets of left 10 and right -10 move it by 10 at full size, while left
    // 10 and right 0 leave a rectangle, and so an image, 10 wide. Insets larger than the image
    // give 0, not a negative size.
    if (hasImage) {
        Size natural = imageView_->image()->size();
        Size shown{contentHorizontalAlignment() == ContentAlignment::Fill
                       ? imgArea.width()
                       : std::min(natural.width, std::max(0.0, imgArea.width())),
                   contentVerticalAlignment() == ContentAlignment::Fill
                       ? imgArea.height()
                       : std::min(natural.height, std::max(0.0, imgArea.height()))};
        imgArea = Rect(imgArea.midX() - shown.width / 2, imgArea.midY() - shown.height / 2, shown.width,
                       shown.height);
    }
    imageView_->setFrame(imgArea);
    // Half the difference of opposite insets keeps the title centred in the room they leave: left
    // 10 and right 0 move it by 5, equal insets not at all.
    titleLabel_->setFrame(Rect(titleRect.origin.x + (titleInsets_.left - titleInsets_.right) / 2,
                               titleRect.origin.y + (titleInsets_.top - titleInsets_.bottom) / 2,
                               titleRect.width(), titleRect.height()));
}

// The offered size is ignored. Only the content insets count, not those of title or image. Sums
// are rounded up so that fractions are not cut off: 20.5 of image, 40.2 of title and insets of 5
// on both sides give 70.7, so 71.
Size Button::sizeThatFits(Size) const {
    Size img = imageView_->image() ? imageView_->image()->size() : Size{};
    Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    return {std::ceil(img.width + title.width + contentInsets_.left + contentInsets_.right),
            std::ceil(std::max(img.height, title.height) + contentInsets_.top + contentInsets_.bottom)};
}

}  // namespace ui
