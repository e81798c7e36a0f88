#include "ui/SearchBar.h"

namespace ui {

// The field's delegate and action target; it lives and dies with the bar.
class SearchBar::Relay : public TextFieldDelegate {
public:
    explicit Relay(SearchBar& bar) : bar_(bar) {}
    std::shared_ptr<SearchBarDelegate> d() const { return bar_.delegate_.lock(); }
    bool textFieldShouldBeginEditing(TextField&) override {
        auto del = d();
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
        return false;
    }

private:
    SearchBar& bar_;
};

SearchBar::SearchBar(Rect frame)
    : View(frame),
      field_(ui::make<TextField>()),
      cancel_(ui::make<Button>(Rect{}, ButtonType::System)),
      relay_(std::make_shared<Relay>(*this)) {
    field_->returnKeyType = ReturnKeyType::Search;
    field_->clearButtonMode = TextFieldViewMode::WhileEditing;
    field_->setDelegate(relay_);
    field_->setAccessibilityIdentifier("searchBar.field");
    cancel_->setTitle("Cancel");
    cancel_->setAccessibilityIdentifier("searchBar.cancel");
    cancel_->setHidden(true);
}

void SearchBar::setUp() {
    View::setUp();
    addSubview(field_);
    addSubview(cancel_);
    field_->addTarget(this, &SearchBar::fieldChanged, ControlEvent::EditingChanged);
    cancel_->addTarget(this, &SearchBar::cancelTapped, ControlEvent::TouchUpInside);
}

void SearchBar::fieldChanged() {
    if (auto d = delegate_.lock()) d->searchBarTextDidChange(*this, text());
}

void SearchBar::cancelTapped() {
    if (auto d = delegate_.lock()) d->searchBarCancelButtonClicked(*this);
}

SearchBar::~SearchBar() = default;

void SearchBar::setShowsCancelButton(bool shows, bool) {
    cancel_->setHidden(!shows);
    setNeedsLayout();
}

void SearchBar::setCancelButtonTitle(std::string title) {
    cancel_->setTitle(std::move(title));
    setNeedsLayout();
}

void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    double cancelWidth = showsCancelButton() ? 60 : 0;
    cancel_->setFrame(Rect(b.size.width - cancelWidth, 0, cancelWidth, b.size.height));
    field_->setFrame(
        Rect(8, 6, std::max(0.0, b.size.width - cancelWidth - 16), std::max(0.0, b.size.height - 12)));
}

}  // namespace ui
