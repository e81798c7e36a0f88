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
#include "ui/ScrollView.h"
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

class TextView : public ScrollView, public TextInput, public InputViewProvider {
public:
    // Where the text lies inside the view, as the platform draws it.
    static constexpr double kTextInsetTop = 8;
    static constexpr double kTextInsetSide = 5;
    explicit TextView(Rect frame = {});
    std::string className() const override { return "TextView"; }

    // --- content (setting it in code puts the caret at the end and tells nobody) -----
    std::string text() const { return content_.text.string(); }
    void setText(std::string_view text);
    const gfx::AttributedString& attributedText() const { return content_.text; }
    void setAttributedText(gfx::AttributedString text);
    // Replaces a range in code: no delegate questions, no didChange.
    void replace(gfx::Range range, const gfx::AttributedString& replacement);
    void replace(gfx::Range range, std::string_view replacement);

    const gfx::Font& font() const { return font_; }
    void setFont(gfx::Font font);
    const std::optional<Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    // What typed text gets: set explicitly, or taken from the character before
    // the caret whenever the selection moves (never an attachment).
    const gfx::TextAttributes& typingAttributes() const { return typing_; }
    void setTypingAttributes(gfx::TextAttributes attributes) { typing_ = std::move(attributes); }

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    bool enablesReturnKeyAutomatically = false;

    // --- editing -----------------------------------------------------------------
    bool isEditing() const { return editing_; }
    gfx::Range selectedRange() const override { return content_.selection; }
    // Tells the delegate's didChangeSelection when the range moves.
    void setSelectedRange(gfx::Range range);
    std::optional<gfx::Range> markedTextRange() const override { return content_.marked; }
    void setMarkedText(const std::string& text, gfx::Range selectedRange) override;
    void unmarkText() override;
    void insertText(const std::string& text) override;
    // Inserts styled text (a face attachment) as typing does: asks the delegate with its plain text.
    void insertAttributedText(const gfx::AttributedString& text);
    void deleteBackward() override;
    bool hasText() const override { return !content_.text.empty(); }

    // Asks that `range` be scrolled into view; recorded, newest last.
    void scrollRangeToVisible(gfx::Range range) { scrolledRanges_.push_back(range); }
    const std::vector<gfx::Range>& scrolledRangesToVisible() const { return scrolledRanges_; }

    std::weak_ptr<TextViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The scroll view's delegate (drags of the text).
    void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        ScrollView::setDelegate(std::move(delegate));
    }
    // The text's height inside the insets (8 above and below, 5 aside), so a long text scrolls.
    void layoutSubviews() override;

    // --- input views ----------------------------------------------------------------
    std::shared_ptr<View> inputView() const override { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { accessory_ = std::move(view); }
    void reloadInputViews();
    int reloadInputViewsCount() const { return reloadCount_; }

    // --- focus ------------------------------------------------------------------------
    // Asked before the view is in a window, it answers false and takes the focus once it joins one.
    bool canBecomeFirstResponder() const override { return editable_ && !isHidden(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void forceResignFirstResponder() override;
    // A tap focuses an editable text view.
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

    std::string displayedText() const override { return content_.text.string(); }

protected:
    void didMoveToWindow() override;
    // After every change of the text, typed or set in code (a placeholder follows it).
    virtual void textDidChange() {}

private:
    gfx::TextAttributes baseAttributes() const;
    void restyle(const gfx::TextAttributes& attributes);
    void refreshTypingAttributes();
    bool askChange(gfx::Range range, const std::string& replacement);
    void apply(gfx::Range range, const gfx::AttributedString& replacement);
    void didChangeByUser();
    void finishEditing();
    void moveSelection(gfx::Range range);

    detail::EditableText content_;
    gfx::Font font_ = gfx::Font::systemFont(12);
    std::optional<Color> textColor_;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    gfx::TextAttributes typing_;
    bool editable_ = true;
    bool selectable_ = true;
    bool editing_ = false;
    std::vector<gfx::Range> scrolledRanges_;
    std::weak_ptr<TextViewDelegate> delegate_;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> accessory_;
    int reloadCount_ = 0;
    bool focusWhenInWindow_ = false;
};

}  // namespace ui
