// A chat-style screen: a scroll view (a table unless another is given) above an
// input bar holding a growing placeholder text view and a right button (send).
// The bar follows the keyboard through its will-change-frame notification,
// sitting on the keyboard's top edge and shrinking the scroll view to what is
// left; it grows with the text up to maxNumberOfLines. The text of a screen
// can be kept per key (keyForTextCaching) while the member leaves and comes
// back; the cache is process-wide and cleared between tests. The controller is
// its text view's delegate, for its text and its scrolling: subclasses override
// the delegate methods and call the base. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/PlaceholderTextView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {

class TextInputbar : public View {
public:
    static constexpr double kMinimumHeight = 44;
    static constexpr double kVerticalMargin = 5;
    static constexpr double kHorizontalMargin = 8;
    static constexpr double kRightButtonWidth = 56;

    TextInputbar();
    std::string className() const override { return "TextInputbar"; }

    std::shared_ptr<PlaceholderTextView> textView() const { return textView_; }
    std::shared_ptr<Button> rightButton() const { return rightButton_; }
    // Hidden until given an image or a title and shown.
    std::shared_ptr<Button> leftButton() const { return leftButton_; }
    int maxNumberOfLines = 4;
    // The bar's height for the current text: kMinimumHeight for one line, one
    // line height more for each further line, up to maxNumberOfLines.
    double appropriateHeight();
    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    std::shared_ptr<PlaceholderTextView> textView_;
    std::shared_ptr<Button> rightButton_;
    std::shared_ptr<Button> leftButton_;
};

class TextInputViewController : public ViewController, public TextViewDelegate, public ScrollViewDelegate {
public:
    // None: a plain table view.
    explicit TextInputViewController(std::shared_ptr<ScrollView> scrollView = nullptr);
    ~TextInputViewController() override;
    std::string className() const override { return "TextInputViewController"; }

    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    // The scroll view when it is a table, else none.
    std::shared_ptr<TableView> tableView() const { return std::dynamic_pointer_cast<TableView>(scrollView_); }
    const std::shared_ptr<TextInputbar>& textInputbar() const { return bar_; }
    std::shared_ptr<PlaceholderTextView> textView() const { return bar_->textView(); }
    std::shared_ptr<Button> rightButton() const { return bar_->rightButton(); }

    // A chat list grows upwards (the scroll view is drawn flipped); lists that run
    // from top to bottom turn it off. Recorded for the renderer.
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }

    bool isTextInputbarHidden() const { return barHidden_; }
    // Hidden, the scroll view takes the bar's place; a hidden bar also drops the keyboard focus.
    // Subclasses that hide more with the bar override it and call the base.
    virtual void setTextInputbarHidden(bool hidden, bool animated = false);

    // Clear the text when the right button is pressed (the base action).
    bool shouldClearTextAtRightButtonPress = true;
    // The right button's action. The base clears the text (when set to) and the cached text.
    virtual void didPressRightButton();
    // Whether the right button is enabled: text other than white space.
    virtual bool canPressRightButton() const;
    // After every change of the text: the button's state, the bar's height, the cache.
    virtual void textDidUpdate(bool animated);
    // Subclasses that swap in their own input views override it and call the base.
    virtual void dismissKeyboard(bool animated);
    // A tap on the scroll view (its touches still reach the rows). The base does nothing.
    virtual void didTapScrollView(GestureRecognizer& gesture);

    // How much of the view the keyboard covers (0 while it is hidden).
    double keyboardOverlap() const { return keyboardOverlap_; }

    // --- cached text ---------------------------------------------------------------
    // None (the default): nothing is cached.
    virtual std::optional<std::string> keyForTextCaching() const { return std::nullopt; }
    void cacheTextView();
    void clearCachedText();
    static std::optional<std::string> cachedText(const std::string& key);
    static void clearAllCachedText();

    // Lays out the scroll view and the bar for the keyboard, the bar's height and its hidden flag.
    void layoutInputViews();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void textViewDidChange(TextView& textView) override;

private:
    void keyboardWillChangeFrame(const fnd::Notification& notification);

    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<TextInputbar> bar_;
    bool inverted_ = true;
    bool barHidden_ = false;
    double keyboardOverlap_ = 0;
    fnd::ObserverToken keyboardObserver_;
    std::shared_ptr<TapGestureRecognizer> scrollTap_;
};

}  // namespace ui
