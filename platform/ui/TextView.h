// A multi-line text input over attributed text: typing attributes, the
// selection (UTF-16), insert and delete backward (one grapheme cluster, so a
// whole emoji sequence or attachment goes at once), marked text, replacing a
// range in code, scroll-range-to-visible (recorded), editable and selectable,
// and an input view and accessory bar with reloadInputViews. Typing asks the
// delegate's shouldChangeTextInRange and then tells didChange and posts the
// text-did-change notification; changes made in code tell nobody. It is a
// scroll view whose content is its text (taller than the view, it can be
// dragged; its scroll delegate is set apart from its text delegate). Delegates
// are held weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/AttributedString.h"
#include "graphics/Font.h"
#include "graphics/TextMeasurer.h"
#include "ui/ScrollView.h"
#include "ui/TextEditing.h"
#include "ui/TextInput.h"
#include "ui/View.h"

namespace ui {

class TextView;

inline constexpr const char* kTextViewTextDidBeginEditingNotification =
    "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidEndEditingNotification =
    "UITextViewTextDidEndEditingNotification";

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // `range` (UTF-16) would become `replacement`; "\n" is the Return key, "" a deletion.
    virtual bool textViewShouldChangeTextInRange(TextView&, gfx::Range /*range*/,
                                                 const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

extern template class TextEditing<ScrollView>;

class TextView : public TextEditing<ScrollView> {
public:
    // Where the text lies inside the view, as the platform draws it.
    static constexpr double kTextInsetTop = 8;
    static constexpr double kTextInsetSide = 5;
    explicit TextView(Rect frame = {});
    std::string className() const override { return "TextView"; }

    // --- content (setting it in code puts the caret at the end and tells nobody) -----
    void setText(std::string_view text);
    void setAttributedText(gfx::AttributedString text);
    // Replaces a range in code: no delegate questions, no didChange.
    void replace(gfx::Range range, const gfx::AttributedString& replacement);
    void replace(gfx::Range range, std::string_view replacement);

    void setFont(gfx::Font font);
    void setTextColor(std::optional<Color> color);
    void setTextAlignment(gfx::TextAlignment alignment);
    // What typed text gets: set explicitly, or taken from the character before
    // the caret whenever the selection moves (never an attachment).
    const gfx::TextAttributes& typingAttributes() const { return typing_; }
    void setTypingAttributes(gfx::TextAttributes attributes) { typing_ = std::move(attributes); }

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }

    // --- editing -----------------------------------------------------------------
    // Tells the delegate's didChangeSelection when the range moves.
    void setSelectedRange(gfx::Range range);
    void selectAll() override;
    void insertText(const std::string& text) override;
    // Inserts styled text (a face attachment) as typing does: asks the delegate with its plain text.
    void insertAttributedText(const gfx::AttributedString& text);
    void deleteBackward() override;

    // Asks that `range` be scrolled into view; recorded, newest last.
    void scrollRangeToVisible(gfx::Range range) { scrolledRanges_.push_back(range); }
    const std::vector<gfx::Range>& scrolledRangesToVisible() const { return scrolledRanges_; }

    std::weak_ptr<TextViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The scroll view's delegate (drags of the text).
    void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        ScrollView::setDelegate(std::move(delegate));
    }
    // The text's height inside the insets (8 above and below, 5 aside), so a long text scrolls;
    // after the member's edit it scrolls so that the caret's line shows while it is focused.
    void layoutSubviews() override;

    // --- focus ------------------------------------------------------------------------
    // Asked before the view is in a window, it answers false and takes the focus once it joins one.
    bool canBecomeFirstResponder() const override { return editable_ && !isHidden(); }
    // A tap focuses an editable text view.
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

    std::string displayedText() const override { return content_.text.string(); }

protected:
    // After every change of the text, typed or set in code (a placeholder follows it).
    virtual void textDidChange() {}

private:
    void restyle(const gfx::TextAttributes& attributes);
    void scrollCaretIntoView(const gfx::TextLayoutOptions& options);
    void refreshTypingAttributes();
    void apply(gfx::Range range, const gfx::AttributedString& replacement);
    void moveSelection(gfx::Range range);
    bool shouldBeginEditing() override;
    bool shouldEndEditing() override;
    bool askChange(gfx::Range range, const std::string& replacement) override;
    void didBeginEditing() override;
    void didEndEditing() override;
    void didChangeByUser() override;
    void replaceWithMarked(gfx::Range range, const std::string& text) override;

    gfx::TextAttributes typing_;
    bool editable_ = true;
    bool selectable_ = true;
    bool followCaret_ = false;
    std::vector<gfx::Range> scrolledRanges_;
    std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace ui
