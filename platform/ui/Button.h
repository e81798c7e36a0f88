// A control with a title, image and background image per state; the current
// values fall back to the normal state's, as the platform's buttons do.
#pragma once

#include <map>
#include <optional>

#include "graphics/AttributedString.h"
#include "graphics/Image.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

// buttonType() and type_ are the only uses of this in the class body; nothing inline here branches
// on it.
enum class ButtonType { Custom, System };

class Button : public Control {
public:
    explicit Button(Rect frame = {}, ButtonType type = ButtonType::Custom);
    // Takes no frame, so a caller that needs a particular one sets it on the result.
    static std::shared_ptr<Button> make(ButtonType type = ButtonType::Custom);
    std::string className() const override { return "Button"; }
    // Answers the plain title of the state the button is in, so the text changes with the state;
    // the attributed title is not consulted here.
    std::string displayedText() const override { return currentTitle(); }
    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, ControlState state = ControlState::Normal);
    std::optional<std::string> titleForState(ControlState state) const;
    void setAttributedTitle(std::optional<gfx::AttributedString> title,
                            ControlState state = ControlState::Normal);
    void setTitleColor(std::optional<Color> color, ControlState state = ControlState::Normal);
    std::optional<Color> titleColorForState(ControlState state) const;
    void setImage(gfx::ImagePtr image, ControlState state = ControlState::Normal);
    gfx::ImagePtr imageForState(ControlState state) const;
    void setBackgroundImage(gfx::ImagePtr image, ControlState state = ControlState::Normal);
    gfx::ImagePtr backgroundImageForState(ControlState state) const;

    std::string currentTitle() const;
    std::optional<gfx::AttributedString> currentAttributedTitle() const;
    Color currentTitleColor() const;
    gfx::ImagePtr currentImage() const;
    gfx::ImagePtr currentBackgroundImage() const;

    // Both accessors hand out a reference to the button's own pointer: copy it to keep the view
    // longer than the button.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    // Only stores the value and marks the layout stale, so the content moves at the next layout
    // pass and several changes before it cost one pass. The other two inset setters work the same
    // way.
    void setContentEdgeInsets(EdgeInsets e) {
        contentInsets_ = e;
        setNeedsLayout();
    }
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets e) {
        titleInsets_ = e;
        setNeedsLayout();
    }
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets e) {
        imageInsets_ = e;
        setNeedsLayout();
    }
    // How the image and the background image are drawn (the image view follows).
    ImageRenderingMode imageRenderingMode() const { return imageRenderingMode_; }
    // Kept in two places: here for the background image and the getter, and in the image view for
    // the image. imageView_ is used unchecked, so it has to exist before this is called.
    void setImageRenderingMode(ImageRenderingMode mode) {
        imageRenderingMode_ = mode;
        imageView_->setRenderingMode(mode);
    }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    // Asks for neither layout nor redraw: the new value counts from the next time it is read.
    void setAdjustsImageWhenHighlighted(bool v) { adjustsImageWhenHighlighted_ = v; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    // Image then title, side by side and centred, inside the insets.
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

protected:
    void setUp() override;

private:
    // A template over the value type, so one search can serve all five maps. The optional keeps
    // "nothing found" apart from a stored value that is itself empty, such as an empty title.
    template <typename T>
    static std::optional<T> lookup(const std::map<ControlState, T>& m, ControlState s);
    void refresh();

    ButtonType type_;
    // Holds at most one entry per state. A missing key and an empty string are different things
    // here, which is why the setters take optionals.
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, gfx::AttributedString> attributedTitles_;
    std::map<ControlState, Color> titleColors_;
    std::map<ControlState, gfx::ImagePtr> images_;
    std::map<ControlState, gfx::ImagePtr> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    ImageRenderingMode imageRenderingMode_ = ImageRenderingMode::Automatic;
};

}  // namespace ui
