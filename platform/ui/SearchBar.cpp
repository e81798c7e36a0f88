/*
 * Builds a search bar out of a text field, a cancel button and a drawn magnifier, and passes what
 * happens in them to one weakly held delegate. The field's delegate calls go through Relay, while
 * text changes and cancel taps arrive as control actions joined in setUp(). Whether the cancel
 * button shows is kept only in its hidden flag, which layoutSubviews() reads to share out the
 * width, so whatever changes that flag or the title must ask for layout.
 */
#include "ui/SearchBar.h"

#include <algorithm>
#include <numbers>

#include "graphics/TextMeasurer.h"

namespace ui {

namespace {

// The magnifier: a ring with its handle to the lower right, in the placeholder's grey, on a
// view as wide as the field's left margin so that the text starts just after it.
std::shared_ptr<View> makeMagnifier() {
    auto glyph = ui::make<View>(Rect(0, 0, SearchBar::kMagnifierWidth, SearchBar::kFieldHeight));
    glyph->setUserInteractionEnabled(false);  // a touch on it goes to the field
    glyph->setAccessibilityIdentifier("searchBar.magnifier");
    const Point centre{12.5, 13};
    const double radius = 5;
    ShapeLayer ring;
    ring.path.addArc(centre, radius, 0, 2 * std::numbers::pi, true).close();
    ring.fillColor.reset();
    ring.strokeColor = SearchBar::placeholderColor();
    ring.lineWidth = 1.5;
    ShapeLayer handle;
    // The ring's lower right point is 5 * 0.7071 = 3.54 from the centre on both axes. With the 0.5
    // added, the handle runs from about (16.5, 17.0) to (20.5, 21).
    const double reach = radius * 0.7071 + 0.5;
    handle.path.moveTo({centre.x + reach, centre.y + reach}).lineTo({centre.x + 8, centre.y + 8});
    handle.fillColor.reset();
    handle.strokeColor = SearchBar::placeholderColor();
    handle.lineWidth = 1.8;
    handle.lineCap = gfx::LineCap::Round;
    glyph->layer().shapeLayers = {ring, handle};
    return glyph;
}

}  // namespace

// The field's delegate and action target; it lives and dies with the bar.
class SearchBar::Relay : public TextFieldDelegate {
public:
    explicit Relay(SearchBar& bar) : bar_(bar) {}
    // Locked afresh for each event, so a delegate replaced or destroyed in between is noticed, and
    // the returned pointer keeps it alive during the call.
    std::shared_ptr<SearchBarDelegate> d() const { return bar_.delegate_.lock(); }
    bool textFieldShouldBeginEditing(TextField&) override {
        auto del = d();
        // With no delegate the answer is yes, here and in the other two questions, so a bar
        // without one can still be edited.
        return !del || del->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (auto del = d()) del->searchBarTextDidBeginEditing(bar_);
    }
    bool textFieldShouldEndEditing(TextField&) override {
        auto del = d();
        return !del || del->searchBarShouldEndEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto del = d()) del->searchBarTextDidEndEditing(bar_);
    }
    bool textFieldShouldChangeCharacters(TextField&, gfx::Range range,
                                         const std::string& replacement) override {
        auto del = d();
        return !del || del->searchBarShouldChangeText(bar_, range, replacement);
    }
    bool textFieldShouldReturn(TextField&) override {
        if (auto del = d()) del->searchBarSearchButtonClicked(bar_);
        // False with or without a delegate. Nothing here gives up focus, so a screen that wants
        // the keyboard gone on search does that in its delegate.
        return false;
    }

private:
    SearchBar& bar_;
};

// The relay is made before delegate_ is constructed, so its constructor may only store the
// reference to the bar and must not call d().
SearchBar::SearchBar(Rect frame)
    : View(frame),
      field_(ui::make<TextField>()),
      cancel_(ui::make<Button>(Rect{}, ButtonType::System)),
      relay_(std::make_shared<Relay>(*this)) {
    field_->setFont(gfx::Font::systemFont(kFontSize));
    field_->setBackgroundColor(fieldColor());
    field_->layer().cornerRadius = kFieldCornerRadius;
    field_->returnKeyType = ReturnKeyType::Search;
    field_->clearButtonMode = TextFieldViewMode::WhileEditing;
    field_->setDelegate(relay_);
    field_->setAccessibilityIdentifier("searchBar.field");
    cancel_->setTitle("Cancel");
    cancel_->setAccessibilityIdentifier("searchBar.cancel");
    cancel_->setHidden(true);
}

// Until this has run the bar has no magnifier, no subviews and no actions.
void SearchBar::setUp() {
    View::setUp();
    magnifier_ = makeMagnifier();
    field_->setLeftView(magnifier_);
    addSubview(field_);
    addSubview(cancel_);
    field_->addTarget(this, &SearchBar::fieldChanged, ControlEvent::EditingChanged);
    cancel_->addTarget(this, &SearchBar::cancelTapped, ControlEvent::TouchUpInside);
}

void SearchBar::fieldChanged() {
    // Sent after the change, with the whole new text; the relay's
    // textFieldShouldChangeCharacters() asks before it, with only the range and the replacement.
    if (auto d = delegate_.lock()) d->searchBarTextDidChange(*this, text());
}

void SearchBar::cancelTapped() {
    if (auto d = delegate_.lock()) d->searchBarCancelButtonClicked(*this);
}

SearchBar::~SearchBar() = default;

void SearchBar::setPlaceholder(std::string placeholder) {
    gfx::TextAttributes grey;
    grey.font = field_->font();
    grey.foregroundColor = placeholderColor();
    field_->setAttributedPlaceholder(gfx::AttributedString(placeholder, grey));
}

void SearchBar::setShowsCancelButton(bool shows, bool) {
    cancel_->setHidden(!shows);
    // The field's right end depends on whether the button shows.
    setNeedsLayout();
}

void SearchBar::setCancelButtonTitle(std::string title) {
    cancel_->setTitle(std::move(title));
    setNeedsLayout();
}

// In a bar of 320 by 44 with a title 50 wide, the button takes 50 + 16 = 66 from x 254, and the
// field runs from 8 to 254 at y (44 - 28) / 2 = 8. Without the button the field ends at 312.
void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    const double width = b.size.width;
    double cancelWidth = 0;
    if (showsCancelButton()) {
        const auto& label = cancel_->titleLabel();
        cancelWidth =
            gfx::TextMeasurer::shared().width(cancel_->currentTitle(), label->font()) + 2 * kFieldInset;
    }
    cancel_->setFrame(Rect(width - cancelWidth, 0, cancelWidth, b.size.height));
    // The field ends where the cancel button begins (its title keeps the gap), else 8 from the end.
    const double right = cancelWidth > 0 ? width - cancelWidth : width - kFieldInset;
    // A bar lower than 28 points squeezes the field to its own height instead of letting it stick
    // out.
    const double height = std::min(kFieldHeight, b.size.height);
    field_->setFrame(
        Rect(kFieldInset, (b.size.height - height) / 2, std::max(0.0, right - kFieldInset), height));
}

}  // namespace ui
