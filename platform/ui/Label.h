// Shows plain or attributed text; measured through the one text measurer.
#pragma once

#include <optional>

#include "graphics/AttributedString.h"
#include "graphics/Font.h"
#include "ui/View.h"

namespace ui {

class Label : public View {
public:
    explicit Label(Rect frame = {});
    std::string className() const override { return "Label"; }
    std::string displayedText() const override { return text(); }

    // Setting the text drops any attributed text, and the other way round.
    std::string text() const;
    void setText(std::string text);
    const std::optional<gfx::AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<gfx::AttributedString> text);
    const gfx::Font& font() const { return font_; }
    void setFont(gfx::Font font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment a) { alignment_ = a; }
    int numberOfLines() const { return lines_; }  // 0: as many as needed
    void setNumberOfLines(int lines) { lines_ = lines < 0 ? 0 : lines; }
    gfx::LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(gfx::LineBreakMode m) { lineBreak_ = m; }
    bool adjustsFontSizeToFitWidth() const { return shrink_; }
    void setAdjustsFontSizeToFitWidth(bool v) { shrink_ = v; }
    double minimumScaleFactor() const { return minScale_; }
    void setMinimumScaleFactor(double v) { minScale_ = v; }
    double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
    void setPreferredMaxLayoutWidth(double w) { preferredMaxWidth_ = w; }
    // The text's shadow: drawn once, unblurred, at the offset (right and down positive)
    // under the text; none draws no shadow. Runs of attributed text with a colour of
    // their own keep it in the shadow too.
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color) { shadowColor_ = color; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) { shadowOffset_ = offset; }

    // The size of the text wrapped at size.width (rounded up to whole points).
    Size sizeThatFits(Size size) const override;
    // The font size drawn when shrinking to fit one line of the current width.
    double effectiveFontSize() const;

private:
    std::string text_;
    std::optional<gfx::AttributedString> attributedText_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    Color textColor_ = Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    int lines_ = 1;
    gfx::LineBreakMode lineBreak_ = gfx::LineBreakMode::TruncatingTail;
    bool shrink_ = false;
    double minScale_ = 0;
    double preferredMaxWidth_ = 0;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
};

}  // namespace ui
