/*
 * Fits a scroll view and a text bar into the space the keyboard leaves. Typing arrives at
 * textViewDidChange and goes on to textDidUpdate, which sets the right button, stores the draft
 * and lays out. Keyboard notifications, resizes of the root view and hiding the bar end in the
 * same layoutInputViews, which works out both frames afresh from keyboardOverlap_, barHidden_ and
 * the height the bar asks for. Drafts live in one process-wide map under the key a screen
 * supplies, and are read back when it appears.
 */
#include "ui/TextInputViewController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "graphics/TextMeasurer.h"
#include "ui/Animation.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {
namespace {

// The map is built on first use, and the reset for tests is registered in that same step, so only
// once. It is never deleted and so stays valid while the process shuts down.
std::map<std::string, std::string>& textCache() {
    static auto* cache = [] {
        auto* created = new std::map<std::string, std::string>;
        fnd::registerTestingReset("ui.TextInputViewController",
                                  [] { TextInputViewController::clearAllCachedText(); });
        return created;
    }();
    return *cache;
}

// Compares bytes, so only these four ASCII characters count as blank: a space and a line break
// give false, any non-ASCII character gives true. Empty text gives false.
bool hasVisibleText(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c != ' ' && c != '\n' && c != '\t' && c != '\r'; });
}

// The screen's view: whenever its size changes (a tab bar hiding under a pushed screen, a bar
// moving the screen down) the list and the bar are laid out again for the new size.
class InputRootView final : public View {
public:
    InputRootView(Rect frame, std::function<void()> layout) : View(frame), layout_(std::move(layout)) {}
    void layoutSubviews() override {
        if (layout_) layout_();
    }

private:
    std::function<void()> layout_;
};

}  // namespace

// --- bar -------------------------------------------------------------------------------

TextInputbar::TextInputbar() : View(Rect(0, 0, Screen::main().bounds.size.width, kMinimumHeight)) {
    setBackgroundColor(Color::rgba(247.0 / 255, 247.0 / 255, 247.0 / 255));
    setAccessibilityIdentifier("textInputbar");
}

// appropriateHeight and layoutSubviews use these three children directly, so this has to run
// before either of them.
void TextInputbar::setUp() {
    View::setUp();
    textView_ = ui::make<PlaceholderTextView>();
    textView_->setFont(gfx::Font::systemFont(15));
    textView_->setAccessibilityIdentifier("textInputbar.textView");
    rightButton_ = Button::make(ButtonType::System);
    rightButton_->setTitle("Send");
    rightButton_->setEnabled(false);
    rightButton_->setAccessibilityIdentifier("textInputbar.rightButton");
    leftButton_ = Button::make(ButtonType::System);
    leftButton_->setHidden(true);
    leftButton_->setAccessibilityIdentifier("textInputbar.leftButton");
    addSubview(textView_);
    addSubview(rightButton_);
    addSubview(leftButton_);
}

// Counts the wrapped lines and caps them at maxNumberOfLines, where a limit below 1 still counts
// as one line. With a line height of 17.9, three lines give 44 + ceil(2 * 17.9) = 80.
double TextInputbar::appropriateHeight() {
    double width = std::max(1.0, bounds().size.width - kRightButtonWidth - 3 * kHorizontalMargin -
                                     2 * PlaceholderTextView::kInset);
    auto& measurer = gfx::TextMeasurer::shared();
    double lineHeight = measurer.fontMetrics(textView_->font()).lineHeight;
    auto text = textView_->text();
    int lines = text.empty() ? 1 : std::max(1, measurer.lineCount(text, textView_->font(), width));
    lines = std::min(lines, std::max(1, maxNumberOfLines));
    // One line fits the minimum height; each further line adds its height.
    return kMinimumHeight + std::ceil((lines - 1) * lineHeight);
}

// Both buttons hang from the bottom edge, so they stay beside the last line as the bar grows. At
// 320 wide the right button starts at 320 - 8 - 56 = 256; the text view is 240 wide from 8, or 196
// wide from 52 while the left button shows.
void TextInputbar::layoutSubviews() {
    auto b = bounds();
    double left = kHorizontalMargin;
    if (!leftButton_->isHidden()) {
        leftButton_->setFrame(Rect(left, b.size.height - kMinimumHeight, 36, kMinimumHeight));
        left += 36 + kHorizontalMargin;
    }
    double right = b.size.width - kHorizontalMargin - kRightButtonWidth;
    rightButton_->setFrame(Rect(right, b.size.height - kMinimumHeight, kRightButtonWidth, kMinimumHeight));
    textView_->setFrame(Rect(left, kVerticalMargin, std::max(0.0, right - kHorizontalMargin - left),
                             std::max(0.0, b.size.height - 2 * kVerticalMargin)));
}

// --- controller ----------------------------------------------------------------------------

TextInputViewController::TextInputViewController(std::shared_ptr<ScrollView> scrollView)
    : scrollView_(scrollView ? std::move(scrollView) : ui::make<TableView>()),
      bar_(ui::make<TextInputbar>()) {
    // As on the phone, a text-input screen's list rests below a translucent bar above it unless
    // the screen turns the automatic insets off.
    setAutomaticallyAdjustsScrollViewInsets(true);
}

TextInputViewController::~TextInputViewController() = default;

void TextInputViewController::loadView() {
    // The controller owns this view and the view owns the closure, so a strong pointer here would
    // keep both alive for good.
    setView(ui::make<InputRootView>(Screen::main().bounds, [weak = weakFrom(this)] {
        if (auto self = weak.lock()) self->layoutInputViews();
    }));
}

void TextInputViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    root->addSubview(scrollView_);
    root->addSubview(bar_);
    auto tv = bar_->textView();
    tv->setDelegate(std::weak_ptr<TextViewDelegate>(weakFrom(this)));
    tv->setScrollDelegate(std::weak_ptr<ScrollViewDelegate>(weakFrom(this)));
    bar_->rightButton()->addTarget(this, &TextInputViewController::didPressRightButton,
                                   ControlEvent::TouchUpInside);
    scrollTap_ = std::make_shared<TapGestureRecognizer>();
    scrollTap_->cancelsTouchesInView = false;
    scrollTap_->addTarget(weakFrom(this), [weak = weakFrom(this)](GestureRecognizer& g) {
        if (auto screen = weak.lock()) screen->didTapScrollView(g);
    });
    addGestureRecognizer(*scrollView_, scrollTap_);
    keyboardObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        kKeyboardWillChangeFrameNotification,
        weakAction(this, &TextInputViewController::keyboardWillChangeFrame));
    // Applies a hidden flag that was set before loading, when layoutInputViews had no view to work
    // on.
    layoutInputViews();
}

void TextInputViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto key = keyForTextCaching()) {
        auto cached = cachedText(*key);
        auto tv = bar_->textView();
        // Text already in the view wins over the draft, so a screen that kept its text is not
        // overwritten.
        if (cached && tv->text().empty()) tv->setText(*cached);
    }
    textDidUpdate(false);
}

void TextInputViewController::viewWillDisappear(bool animated) {
    cacheTextView();
    ViewController::viewWillDisappear(animated);
}

void TextInputViewController::textViewDidChange(TextView&) {
    textDidUpdate(true);
}

bool TextInputViewController::canPressRightButton() const {
    return hasVisibleText(bar_->textView()->text());
}

void TextInputViewController::textDidUpdate(bool /*animated*/) {
    bar_->rightButton()->setEnabled(canPressRightButton());
    cacheTextView();
    layoutInputViews();
}

// With the flag on, the text is gone when this returns, so an override that sends it must read it
// before calling the base.
void TextInputViewController::didPressRightButton() {
    if (shouldClearTextAtRightButtonPress) bar_->textView()->setText("");
    clearCachedText();
    textDidUpdate(true);
}

void TextInputViewController::didTapScrollView(GestureRecognizer& /*gesture*/) {}

// A text view that still has the focus after endEditing is forced to give it up. A view that is
// not loaded yet stays unloaded.
void TextInputViewController::dismissKeyboard(bool /*animated*/) {
    if (auto root = viewIfLoaded()) (void)root->endEditing(true);
    auto tv = bar_->textView();
    if (tv->isFirstResponder()) tv->forceResignFirstResponder();
}

void TextInputViewController::setTextInputbarHidden(bool hidden, bool animated) {
    VELMOR_ASSERT_MAIN_THREAD();
    if (hidden == barHidden_) return;
    // Set before the focus is dropped: that can bring a keyboard notification, and its layout must
    // already see the new flag.
    barHidden_ = hidden;
    if (hidden) {
        auto tv = bar_->textView();
        if (tv->isFirstResponder()) tv->forceResignFirstResponder();
    }
    if (animated && isViewLoaded()) {
        Animator::animate(0.25, weakAction(this, &TextInputViewController::layoutInputViews));
    } else {
        layoutInputViews();
    }
}

void TextInputViewController::keyboardWillChangeFrame(const fnd::Notification& notification) {
    auto root = viewIfLoaded();
    if (!root || !root->window()) return;
    auto end = Keyboard::frameFromUserInfo(notification.userInfo);
    if (!end) return;
    auto local = root->convertRectFromView(*end, nullptr);
    double height = root->bounds().size.height;
    // In a view 600 high, a keyboard 216 high with its top at 400 covers 200. Once its top is at
    // 616 the difference is -16, which becomes 0.
    keyboardOverlap_ = std::clamp(height - local.origin.y, 0.0, std::min(height, end->size.height));
    double duration = 0.25;
    if (auto d = notification.userInfo.find(kKeyboardAnimationDurationUserInfoKey);
        notification.userInfo.is_object() && d != notification.userInfo.end() && d->is_number())
        duration = d->get<double>();
    Animator::animate(duration, weakAction(this, &TextInputViewController::layoutInputViews));
}

// With a height of 600, an overlap of 216 and a one-line bar, the bar's top is 600 - 216 - 44 =
// 340 and the scroll view is 340 high. When hidden, the bar is parked at 384 and the scroll view
// reaches down to there.
void TextInputViewController::layoutInputViews() {
    auto root = viewIfLoaded();
    if (!root) return;
    auto b = root->bounds();
    double bottom = b.size.height - keyboardOverlap_;
    double barHeight = bar_->appropriateHeight();
    double barTop = barHidden_ ? bottom : bottom - barHeight;
    bar_->setHidden(barHidden_);
    bar_->setFrame(Rect(0, barTop, b.size.width, barHeight));
    // Places the bar's children in this same pass, so within an animation they move along with the
    // bar.
    bar_->layoutIfNeeded();
    scrollView_->setFrame(Rect(0, 0, b.size.width, std::max(0.0, barTop)));
}

// The key is asked for on each call, so a subclass whose key changes stores under the new one.
// Empty text removes the entry, so an erased draft does not come back.
void TextInputViewController::cacheTextView() {
    auto key = keyForTextCaching();
    if (!key) return;
    auto text = bar_->textView()->text();
    if (text.empty())
        textCache().erase(*key);
    else
        textCache()[*key] = text;
}

void TextInputViewController::clearCachedText() {
    if (auto key = keyForTextCaching()) textCache().erase(*key);
}

std::optional<std::string> TextInputViewController::cachedText(const std::string& key) {
    auto& cache = textCache();
    auto it = cache.find(key);
    return it == cache.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void TextInputViewController::clearAllCachedText() {
    textCache().clear();
}

}  // namespace ui
