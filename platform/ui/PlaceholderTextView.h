// A text view that shows a placeholder (text and colour, grey by default) in a
// label over its text area while it holds no text, typed or set in code; the
// label hides with the first character and comes back when the text is emptied.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/TextView.h"

namespace ui {

class PlaceholderTextView : public TextView {
public:
    static constexpr double kInset = 8;  // where the text starts, so the placeholder lies under the caret
    explicit PlaceholderTextView(Rect frame = {});
    std::string className() const override { return "PlaceholderTextView"; }

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(Color color);
    // Shows the placeholder; made on first use (it joins the view's subviews then).
    std::shared_ptr<Label> placeholderLabel();
    // Empty and with a placeholder to show.
    bool isShowingPlaceholder() const { return text().empty() && !placeholder_.empty(); }

    void layoutSubviews() override;

protected:
    void textDidChange() override;

private:
    void refresh();
    std::string placeholder_;
    Color placeholderColor_ = Color::rgba(199.0 / 255, 199.0 / 255, 205.0 / 255);
    std::shared_ptr<Label> label_;
};

}  // namespace ui
