/*
 * Drives a text input screen, a placeholder text view and one-line labels, and checks the frames,
 * texts and callbacks that result. The fixture holds one window; show() puts a fresh CommentScreen
 * into it, the driver taps and types there, and the screen records the calls it gets from its base
 * class. Typing goes to whatever was tapped first, so the tests tap a text view before they type.
 * The cut-text cases at the end use neither window nor driver and lay their views out directly.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/LabelText.h"
#include "ui/PlaceholderTextView.h"
#include "ui/TextInputViewController.h"
#include "ui/Window.h"

namespace {

// Overrides the controller's hooks to record them. The recorded fields are plain public members,
// so a test reads them straight after driving the screen.
class CommentScreen : public ui::TextInputViewController {
public:
    std::optional<std::string> key;
    int rightPresses = 0;
    std::string textAtPress;
    std::vector<double> scrolledTo;
    std::optional<std::string> keyForTextCaching() const override { return key; }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override {
        // Records offsets in order of arrival, so back() is the latest position reported.
        scrolledTo.push_back(scrollView.contentOffset().y);
    }
    void didPressRightButton() override {
        ++rightPresses;
        // Copied before the base class runs, because its handler may empty the text view;
        // afterwards there would be nothing left to compare.
        textAtPress = textView()->text();
        TextInputViewController::didPressRightButton();
    }
};

class TextInputViewControllerTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        // The expected frames below are worked out from this 375 by 667 size; changing it breaks
        // them.
        window = ui::make<ui::Window>(ui::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
        driver = harness::UiDriver(window);
    }
    // Replaces whatever screen the window had. The key is set before the screen becomes root, so
    // it is in place however early the controller asks for it, and the layout pass lets callers
    // read frames at once.
    std::shared_ptr<CommentScreen> show(std::optional<std::string> key = std::nullopt) {
        auto screen = std::make_shared<CommentScreen>();
        screen->key = std::move(key);
        window->setRootViewController(screen);
        screen->view()->layoutIfNeeded();
        return screen;
    }
    std::shared_ptr<ui::Window> window;
    harness::UiDriver driver;
};

TEST_F(TextInputViewControllerTest, BarRidesOnTheKeyboardAndTheListTakesTheRest) {
    auto screen = show();
    auto bar = screen->textInputbar();
    // Without a keyboard the 44-point bar starts at 667 - 44 = 623, and the list ends there.
    EXPECT_EQ(bar->frame(), ui::Rect(0, 667 - 44, 375, 44));
    EXPECT_EQ(screen->scrollView()->frame(), ui::Rect(0, 0, 375, 667 - 44));
    EXPECT_TRUE(screen->tableView()) << "a table unless another scroll view is given";

    ASSERT_TRUE(driver.tap(screen->textView()).ok());
    EXPECT_TRUE(screen->textView()->isFirstResponder());
    double keyboardTop = ui::Keyboard::shared().frame().origin.y;
    EXPECT_EQ(keyboardTop, 667 - 216);
    EXPECT_EQ(screen->keyboardOverlap(), 216);
    EXPECT_EQ(bar->frame().maxY(), keyboardTop);
    // The keyboard top is 667 - 216 = 451, so the bar starts at 451 - 44 = 407, which is also the
    // list's height.
    EXPECT_EQ(screen->scrollView()->frame().size.height, bar->frame().origin.y);

    // The frames are checked before time is advanced: the layout has its final values at once. The
    // advance(1) that follows lets the dismissal finish before the bar is hidden.
    screen->dismissKeyboard(true);
    EXPECT_EQ(screen->keyboardOverlap(), 0);
    EXPECT_EQ(bar->frame().maxY(), 667);
    advance(1);

    // Hidden, the list takes the bar's place; shown again, the bar comes back above the bottom.
    screen->setTextInputbarHidden(true, true);
    EXPECT_TRUE(screen->isTextInputbarHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(screen->scrollView()->frame().size.height, 667);
    screen->setTextInputbarHidden(false);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame().maxY(), 667);
}

TEST_F(TextInputViewControllerTest, RightButtonFiresForTextAndClearsIt) {
    auto screen = show();
    auto button = screen->rightButton();
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(driver.tap(screen->textView()).ok());
    ASSERT_TRUE(driver.typeText("  ").ok());
    EXPECT_FALSE(button->isEnabled()) << "white space only is nothing to send";
    ASSERT_TRUE(driver.typeText("hi").ok());
    EXPECT_TRUE(button->isEnabled());

    ASSERT_TRUE(driver.tap(button).ok());
    EXPECT_EQ(screen->rightPresses, 1);
    // The two typed pieces add up, and the leading spaces are kept: white space decides whether
    // the button is enabled but is not trimmed from the text.
    EXPECT_EQ(screen->textAtPress, "  hi");
    EXPECT_EQ(screen->textView()->text(), "");
    EXPECT_FALSE(button->isEnabled());

    screen->shouldClearTextAtRightButtonPress = false;
    // No new tap is needed: the text view still takes the typing after the button press.
    ASSERT_TRUE(driver.typeText("keep").ok());
    ASSERT_TRUE(driver.tap(button).ok());
    EXPECT_EQ(screen->rightPresses, 2);
    EXPECT_EQ(screen->textView()->text(), "keep");
}

TEST_F(TextInputViewControllerTest, BarGrowsWithTheTextUpToItsLineLimit) {
    auto screen = show();
    auto bar = screen->textInputbar();
    ASSERT_TRUE(driver.tap(screen->textView()).ok());
    double oneLine = bar->frame().size.height;
    ASSERT_TRUE(driver.typeText("a\nb\nc").ok());
    double threeLines = bar->frame().size.height;
    EXPECT_GT(threeLines, oneLine);
    EXPECT_EQ(bar->frame().maxY(), ui::Keyboard::shared().frame().origin.y);
    // Starts with a line break, so d to g are new lines after c: seven in all, well past the
    // limit. Two more lines must then leave the height exactly as it was.
    ASSERT_TRUE(driver.typeText("\nd\ne\nf\ng").ok());
    double capped = bar->frame().size.height;
    EXPECT_GT(capped, threeLines);
    ASSERT_TRUE(driver.typeText("\nh\ni").ok());
    EXPECT_EQ(bar->frame().size.height, capped) << "four lines at most";
}

TEST_F(TextInputViewControllerTest, ALongerTextThanTheBarShowsScrollsAndTellsTheScreen) {
    auto screen = show();
    auto text = screen->textView();
    ASSERT_TRUE(driver.tap(text).ok());
    // Ten lines in a bar of four: the text scrolls, and the screen hears of it.
    ASSERT_TRUE(driver.typeText("a\nb\nc\nd\ne\nf\ng\nh\ni\nj").ok());
    screen->view()->layoutIfNeeded();
    EXPECT_GT(text->contentSize().height, text->bounds().size.height);
    // A drag of 40 points upwards moves the content up, which makes the offset positive.
    ASSERT_TRUE(driver.drag(text, {0, -40}).ok());
    EXPECT_GT(text->contentOffset().y, 0);
    // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(screen->scrolledTo.empty());
    EXPECT_EQ(screen->scrolledTo.back(), text->contentOffset().y);
}

TEST_F(TextInputViewControllerTest, TextIsCachedPerKeyUntilSent) {
    auto first = show("comment.42");
    ASSERT_TRUE(driver.tap(first->textView()).ok());
    ASSERT_TRUE(driver.typeText("draft").ok());
    // Read while the first screen is still up, so the draft must be stored by now and not only
    // when the screen goes away.
    EXPECT_EQ(ui::TextInputViewController::cachedText("comment.42"), "draft");

    auto other = show("comment.7");
    EXPECT_EQ(other->textView()->text(), "");
    // A new controller with the same key: its text can come only from the cache, not from the
    // first screen's text view.
    auto again = show("comment.42");
    EXPECT_EQ(again->textView()->text(), "draft");

    ASSERT_TRUE(driver.tap(again->textView()).ok());
    ASSERT_TRUE(driver.tap(again->rightButton()).ok());
    // Sending removes the entry altogether: nullopt, not an empty string.
    EXPECT_EQ(ui::TextInputViewController::cachedText("comment.42"), std::nullopt);
    EXPECT_EQ(show()->textView()->text(), "") << "no key, no cache";
}

TEST_F(TextInputViewControllerTest, KeyboardMovesAfterTheScreenIsGoneReachNothing) {
    // The inner block drops the test's own reference and the new root replaces the window's, so
    // expiry shows that nothing else, such as a pending keyboard move, still holds the screen.
    std::weak_ptr<CommentScreen> weak;
    {
        auto screen = show();
        weak = screen;
        ASSERT_TRUE(driver.tap(screen->textView()).ok());
        window->setRootViewController(std::make_shared<ui::ViewController>());
    }
    advance(1);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST_F(TextInputViewControllerTest, PlaceholderShowsOnlyWhileEmpty) {
    auto view = ui::make<ui::PlaceholderTextView>(ui::Rect(0, 0, 300, 80));
    window->addSubview(view);
    EXPECT_FALSE(view->isShowingPlaceholder()) << "nothing to show without a placeholder";
    view->setPlaceholder("Add a comment");
    view->setPlaceholderColor(ui::Color::rgba(0.5, 0.5, 0.5));
    auto label = view->placeholderLabel();
    EXPECT_EQ(label->text(), "Add a comment");
    EXPECT_EQ(label->textColor(), ui::Color::rgba(0.5, 0.5, 0.5));
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(driver.findByText("Add a comment"), label);

    ASSERT_TRUE(driver.tap(view).ok());
    ASSERT_TRUE(driver.typeText("a").ok());
    EXPECT_TRUE(label->isHidden());
    ASSERT_TRUE(driver.deleteBackward().ok());
    EXPECT_FALSE(label->isHidden());
    // Text set in code must switch the placeholder just as typing does.
    view->setText("set in code");
    EXPECT_TRUE(label->isHidden());
    view->setText("");
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(view->isShowingPlaceholder());
}

}  // namespace

// What a member reads of a one-line text that does not fit: its head and "…", never a line cut off
// at the view's edge. The hints and labels as the comment inputs and rows show them.
TEST(CutTextTest, OneLineTextsThatDoNotFitEndInAnEllipsis) {
    const std::string firstHint = "增加评论，小孩成长值会增加哦！";
    struct Case {
        const char* what;
        std::string text;
        double width;
        double height;  // of a placeholder text view; 0 for a plain one-line label
        bool cut;
    };
    // The same hint is cut at 196 points wide and fits at 300; at 196 by 80 it has room to wrap,
    // so it is shown whole.
    const Case cases[] = {
        {"first-comment hint in a 320-point input bar", firstHint, 196, 36, true},
        {"first-comment hint in a 375-point input bar", firstHint, 300, 36, false},
        {"reply hint with a long nickname", "回复 一个名字很长很长很长很长很长的亲友:", 196, 36, true},
        {"first-comment hint in a taller editor", firstHint, 196, 80, false},
        {"one-line label", "小雨妈妈、小雨爸爸、林外婆、林外公都赞了", 120, 0, true},
        {"one-line label that fits", "小雨妈妈", 120, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<ui::Label> label;
        // Keeps the text view alive after its branch ends, while its label is still examined. It
        // stays null for a plain label, which skips the last check.
        std::shared_ptr<ui::View> owner;
        if (c.height > 0) {
            auto view = ui::make<ui::PlaceholderTextView>(ui::Rect(0, 0, c.width, c.height));
            view->setFont(gfx::Font::systemFont(16));
            view->setPlaceholder(c.text);
            view->layoutIfNeeded();
            label = view->placeholderLabel();
            owner = view;
        } else {
            label = ui::make<ui::Label>(ui::Rect(0, 0, c.width, 20));
            label->setFont(gfx::Font::systemFont(15));
            label->setText(c.text);
        }
        std::string shown = ui::shownText(*label);
        // Holds for the plain labels and the 36-point views; the 80-point editor may break its
        // text into lines.
        if (c.height == 0 || c.height < 40) {
            EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
        }
        // Line breaks from wrapping are not in the source text, so they go before the comparison.
        std::erase(shown, '\n');
        if (c.cut) {
            // Sizes count bytes, and "…" takes three in UTF-8. On a shorter string the unsigned
            // subtraction below would wrap round.
            ASSERT_GE(shown.size(), std::string("…").size());
            EXPECT_EQ(shown.substr(shown.size() - std::string("…").size()), "…") << shown;
            // rfind with position 0 can match only at the start, so this asks whether the text
            // before the "…" is a true beginning of the full text.
            EXPECT_EQ(c.text.rfind(shown.substr(0, shown.size() - std::string("…").size()), 0), 0u) << shown;
        } else {
            EXPECT_EQ(shown, c.text);
        }
        if (owner) {
            EXPECT_LE(label->frame().maxY(), owner->bounds().height()) << "the hint stays inside the view";
        }
    }
}
