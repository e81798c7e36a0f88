// A search field with an optional cancel button: text, placeholder, the cancel
// button's title and colours, and the delegate events (should begin, did
// begin, text did change as the member types, search button (Return), cancel
// button, did end). Setting the text in code tells nobody. The delegate is
// held weakly. Main thread only.
//
// It looks as the phone's does: a rounded grey field, 28 points high, centred
// in the bar 8 points from its ends, a magnifier at the field's left, the
// placeholder in grey after it and the text starting there too; the cancel
// button, while shown, takes its title's width (and 8 points either side) at
// the right end and the field ends where it begins. The bar itself draws only
// its background colour (screens clear it or colour it as their bar).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual bool searchBarShouldChangeText(SearchBar&, gfx::Range /*range*/,
                                           const std::string& /*replacement*/) {
        return true;
    }
    virtual void searchBarTextDidChange(SearchBar&, const std::string& /*text*/) {}
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

enum class SearchBarStyle { Default, Prominent, Minimal };

class SearchBar : public View {
public:
    static constexpr double kFieldHeight = 28;
    static constexpr double kFieldInset = 8;  // from the bar's ends and between field and cancel
    static constexpr double kFieldCornerRadius = 5;
    static constexpr double kFontSize = 14;
    static constexpr double kMagnifierWidth = 26;  // the field's left view; the text starts after it
    // The field's fill, a translucent grey that darkens whatever the bar stands on.
    static Color fieldColor() { return Color::rgba(0.46, 0.46, 0.5, 0.12); }
    // The magnifier's and the placeholder's grey.
    static Color placeholderColor() { return Color::fromHex("8E8E93"); }

    explicit SearchBar(Rect frame = {});
    ~SearchBar() override;
    std::string className() const override { return "SearchBar"; }

    std::string text() const { return field_->text(); }
    void setText(std::string_view text) { field_->setText(text); }
    const std::string& placeholder() const { return field_->placeholder(); }
    void setPlaceholder(std::string placeholder);
    ReturnKeyType returnKeyType() const { return field_->returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { field_->returnKeyType = type; }
    SearchBarStyle searchBarStyle = SearchBarStyle::Default;
    std::optional<Color> barTintColor;

    bool showsCancelButton() const { return !cancel_->isHidden(); }
    void setShowsCancelButton(bool shows, bool animated = false);
    std::string cancelButtonTitle() const { return cancel_->currentTitle(); }
    void setCancelButtonTitle(std::string title);
    void setCancelButtonTitleColor(std::optional<Color> color, ControlState state = ControlState::Normal) {
        cancel_->setTitleColor(color, state);
    }
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
    const std::shared_ptr<TextField>& searchField() const { return field_; }

    std::weak_ptr<SearchBarDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return field_->isEditing(); }
    // Focus goes to the search field.
    bool canBecomeFirstResponder() const override { return field_->canBecomeFirstResponder(); }
    bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }
    void forceResignFirstResponder() override { field_->forceResignFirstResponder(); }

    void layoutSubviews() override;
    std::string displayedText() const override { return field_->displayedText(); }

protected:
    void setUp() override;

private:
    class Relay;
    void fieldChanged();
    void cancelTapped();
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<View> magnifier_;
    std::shared_ptr<Relay> relay_;
    std::weak_ptr<SearchBarDelegate> delegate_;
};

}  // namespace ui
