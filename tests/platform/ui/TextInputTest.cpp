#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/DateFormatter.h"
#include "foundation/NotificationCenter.h"
#include "testing/ui/UiDriver.h"
#include "testing/ui/WindowTest.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Hud.h"
#include "ui/Keyboard.h"
#include "ui/PickerView.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Toolbar.h"
#include "ui/Window.h"

namespace {

using Log = std::vector<std::string>;

std::string rangeText(gfx::Range r) {
    std::string out = "{";
    out += std::to_string(r.location);
    out += ",";
    out += std::to_string(r.length);
    out += "}";
    return out;
}

class TextInputTest : public harness::WindowTest {
protected:
    template <typename T>
    std::shared_ptr<T> add(ui::Rect frame) {
        auto v = ui::make<T>(frame);
        root->view()->addSubview(v);
        return v;
    }
    harness::UiDriver driver;
    Log log;
};

// Like a form that takes at most four digits.
class DigitsOnly : public ui::TextFieldDelegate {
public:
    explicit DigitsOnly(Log& log) : log_(log) {}
    bool textFieldShouldBeginEditing(ui::TextField&) override { return log_.push_back("shouldBegin"), true; }
    void textFieldDidBeginEditing(ui::TextField&) override { log_.push_back("didBegin"); }
    bool textFieldShouldEndEditing(ui::TextField&) override { return log_.push_back("shouldEnd"), allowEnd; }
    void textFieldDidEndEditing(ui::TextField&) override { log_.push_back("didEnd"); }
    bool textFieldShouldReturn(ui::TextField&) override { return log_.push_back("shouldReturn"), true; }
    bool textFieldShouldChangeCharacters(ui::TextField& f, gfx::Range range, const std::string& s) override {
        log_.push_back("change " + rangeText(range) + " '" + s + "'");
        if (s.empty()) return true;
        return s.find_first_not_of("0123456789") == std::string::npos &&
               f.text().size() - range.length + s.size() <= 4;
    }
    bool allowEnd = true;

private:
    Log& log_;
};

TEST_F(TextInputTest, TypingIntoAFieldAsksTheDelegateAndSendsEditingEvents) {
    auto field = add<ui::TextField>({10, 100, 200, 30});
    auto other = add<ui::TextField>({10, 200, 200, 30});
    auto delegate = std::make_shared<DigitsOnly>(log);
    field->setDelegate(delegate);
    int changed = 0;
    field->addAction([&](ui::Control&) { log.push_back("EditingDidBegin"); },
                     ui::ControlEvent::EditingDidBegin);
    field->addAction([&](ui::Control&) { ++changed; }, ui::ControlEvent::EditingChanged);
    field->addAction([&](ui::Control&) { log.push_back("EditingDidEnd"); }, ui::ControlEvent::EditingDidEnd);
    field->addAction([&](ui::Control&) { log.push_back("DidEndOnExit"); },
                     ui::ControlEvent::EditingDidEndOnExit);

    ASSERT_TRUE(driver.typeText("1").ok() == false);  // nothing focused yet
    ASSERT_TRUE(driver.tap(field).ok());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(log, (Log{"shouldBegin", "didBegin", "EditingDidBegin"}));
    log.clear();

    ASSERT_TRUE(driver.typeText("1x23").ok());
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(changed, 3);  // the refused key changed nothing
    EXPECT_EQ(log, (Log{"change {0,0} '1'", "change {1,0} 'x'", "change {1,0} '2'", "change {2,0} '3'"}));
    ASSERT_TRUE(driver.pasteText("45").ok());  // would make five digits
    EXPECT_EQ(field->text(), "123");
    log.clear();

    field->setSelectedRange({0, 1});
    ASSERT_TRUE(driver.typeText("9").ok());
    ASSERT_TRUE(driver.deleteBackward().ok());
    EXPECT_EQ(field->text(), "23");
    EXPECT_EQ(log, (Log{"change {0,1} '9'", "change {0,1} ''"}));
    log.clear();

    // Code sets text without events.
    field->setText("7");
    EXPECT_EQ(changed, 5);

    // One first responder: a refusal to end keeps the focus; a forced end does not ask.
    delegate->allowEnd = false;
    EXPECT_FALSE(other->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(root->view()->endEditing(false));
    EXPECT_TRUE(root->view()->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(log, (Log{"shouldEnd", "shouldEnd", "didEnd", "EditingDidEnd"}));
    delegate->allowEnd = true;
    log.clear();

    // Return: the delegate agrees, the end-on-exit listener runs and the field resigns.
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(other->becomeFirstResponder());  // hands the focus over
    EXPECT_TRUE(other->isFirstResponder());
    ASSERT_TRUE(field->becomeFirstResponder());
    log.clear();
    ASSERT_TRUE(driver.pressReturn().ok());
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(log, (Log{"shouldReturn", "DidEndOnExit", "shouldEnd", "didEnd", "EditingDidEnd"}));
    EXPECT_EQ(window->firstResponder(), nullptr);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(driver.typeText("8\n9").ok());  // Return ended the editing: the 9 has nowhere to go
    EXPECT_EQ(field->text(), "78");

    // Removing a focused field from the window ends its editing.
    ASSERT_TRUE(field->becomeFirstResponder());
    log.clear();
    field->removeFromSuperview();
    EXPECT_EQ(log, (Log{"didEnd", "EditingDidEnd"}));
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(TextInputTest, MarkedTextIsNotCommittedUntilUnmarked) {
    auto field = add<ui::TextField>({10, 100, 200, 30});
    // Like a sign-in form: cut to two characters, but never in the middle of a composition.
    field->addAction(
        [&](ui::Control&) {
            if (field->markedTextRange()) return;
            auto units = gfx::utf8ToUtf16(field->text());
            if (units.size() > 2) field->setText(gfx::utf16ToUtf8(units.substr(0, 2)));
        },
        ui::ControlEvent::EditingChanged);
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(driver.typeText("a").ok());
    field->setMarkedText("ni", {2, 0});
    field->setMarkedText("nih", {3, 0});
    EXPECT_EQ(field->text(), "anih");
    ASSERT_TRUE(field->markedTextRange());
    EXPECT_EQ(*field->markedTextRange(), (gfx::Range{1, 3}));
    ASSERT_TRUE(driver.deleteBackward().ok());  // edits the composition
    EXPECT_EQ(*field->markedTextRange(), (gfx::Range{1, 2}));
    // The input method commits its candidate: it replaces the marked text.
    ASSERT_TRUE(driver.pasteText("你").ok());
    EXPECT_EQ(field->text(), "a你");
    EXPECT_FALSE(field->markedTextRange());
    EXPECT_EQ(field->selectedRange(), (gfx::Range{2, 0}));

    field->setText("");
    field->setMarkedText("abc", {3, 0});
    EXPECT_EQ(field->text(), "abc");  // still composing: not cut
    field->unmarkText();
    EXPECT_EQ(field->text(), "ab");  // committed, then cut
}

TEST_F(TextInputTest, DeleteBackwardRemovesOneWholeCharacter) {
    auto view = add<ui::TextView>({0, 0, 300, 100});
    auto face = gfx::AttributedString::withAttachment({nullptr, {0, -4, 20, 20}, "[微笑]"});
    struct Case {
        const char* name;
        gfx::AttributedString text;
        std::string left;
    };
    gfx::AttributedString withFace("ab");
    withFace.append(face);
    std::vector<Case> cases = {
        {"family emoji (ZWJ sequence)", gfx::AttributedString("a\U0001F468\u200D\U0001F469\u200D\U0001F467"),
         "a"},
        {"flag", gfx::AttributedString("a\U0001F1E8\U0001F1F3"), "a"},
        {"skin tone", gfx::AttributedString("a\U0001F44D\U0001F3FD"), "a"},
        {"combining accent", gfx::AttributedString("ae\u0301"), "a"},
        {"Chinese", gfx::AttributedString("a你"), "a"},
        {"face attachment", withFace, "ab"},
    };
    for (const auto& c : cases) {
        view->setAttributedText(c.text);
        view->deleteBackward();
        EXPECT_EQ(view->text(), c.left) << c.name;
        EXPECT_EQ(view->selectedRange(), (gfx::Range{gfx::utf8ToUtf16(c.left).size(), 0})) << c.name;
    }
    // Typed text after a face never carries the attachment.
    view->setAttributedText(withFace);
    view->insertText("c");
    EXPECT_EQ(view->attributedText().length(), 4u);
    EXPECT_FALSE(view->attributedText().attributesAt(3).attachment);
    EXPECT_TRUE(view->attributedText().attributesAt(2).attachment);

    auto field = add<ui::TextField>({0, 200, 300, 30});
    field->setText("x\U0001F468\u200D\U0001F469\u200D\U0001F467");
    field->deleteBackward();
    EXPECT_EQ(field->text(), "x");
}

// Like a comment bar: refuses the emoji keyboard, turns Return into sending.
class CommentBar : public ui::TextViewDelegate {
public:
    explicit CommentBar(Log& log) : log_(log) {}
    bool textViewShouldChangeTextInRange(ui::TextView& v, gfx::Range, const std::string& s) override {
        if (!v.isFirstResponder()) return true;
        auto mode = v.textInputMode();
        if (!mode || !mode->primaryLanguage || *mode->primaryLanguage == "emoji") {
            log_.push_back("refused emoji");
            return false;
        }
        if (s == "\n") {
            log_.push_back("send " + v.text());
            return false;
        }
        return true;
    }
    void textViewDidChange(ui::TextView& v) override { log_.push_back("didChange " + v.text()); }
    void textViewDidChangeSelection(ui::TextView& v) override {
        log_.push_back("selection " + rangeText(v.selectedRange()));
    }

private:
    Log& log_;
};

TEST_F(TextInputTest, TextViewAsksItsDelegateAboutTypingOnly) {
    auto view = add<ui::TextView>({0, 0, 300, 100});
    auto delegate = std::make_shared<CommentBar>(log);
    view->setDelegate(delegate);
    int notified = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::kTextViewTextDidChangeNotification, [&](const fnd::Notification&) { ++notified; }, view.get());
    ASSERT_TRUE(driver.tap(view).ok());
    ASSERT_TRUE(view->isFirstResponder());

    ui::TextInputMode::setCurrentPrimaryLanguage("zh-Hans");
    ASSERT_TRUE(driver.typeText("好\n").ok());
    ui::TextInputMode::setCurrentPrimaryLanguage("emoji");
    ASSERT_TRUE(driver.typeText("\U0001F600").ok());
    ui::TextInputMode::setCurrent(std::nullopt);  // no keyboard at all reads as refused too
    ASSERT_TRUE(driver.typeText("a").ok());
    EXPECT_EQ(log, (Log{"didChange 好", "send 好", "refused emoji", "refused emoji"}));
    EXPECT_EQ(notified, 1);
    log.clear();

    // Code changes tell nobody about the text; the selection still reports.
    view->setText("hello");
    view->replace({0, 1}, "J");
    view->setSelectedRange({1, 2});
    view->scrollRangeToVisible({4, 1});
    EXPECT_EQ(view->text(), "Jello");
    EXPECT_EQ(log, (Log{"selection {1,2}"}));
    EXPECT_EQ(view->scrolledRangesToVisible().back(), (gfx::Range{4, 1}));
    EXPECT_EQ(notified, 1);

    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_FALSE(view->becomeFirstResponder());
}

// A text view of six lines' height follows the caret as the member types past them (the caret
// at the end: the view shows the end), and back up to a caret on the first line; text set in
// code leaves it where it is.
TEST_F(TextInputTest, ATextViewFollowsTheCaretPastItsShownLines) {
    auto view = add<ui::TextView>({0, 0, 300, 130});
    view->setFont(gfx::Font::systemFont(15));
    ASSERT_TRUE(driver.tap(view).ok());
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(driver.typeText("line " + std::to_string(i) + "\n").ok());
        window->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(view->contentOffset().y, view->maximumContentOffset().y) << "after line " << i;
    }
    EXPECT_GT(view->contentOffset().y, 100) << "twelve lines do not fit in six";

    // The caret to the start, and a letter typed there: the first line shows again.
    view->setSelectedRange({0, 0});
    ASSERT_TRUE(driver.typeText("x").ok());
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(view->contentOffset().y, 0);
    // Back at the end with Backspace there: the end shows.
    view->setSelectedRange({view->attributedText().length(), 0});
    ASSERT_TRUE(driver.deleteBackward(1).ok());
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(view->contentOffset().y, view->maximumContentOffset().y);

    // Select all, then typing: one short line, shown from the top.
    view->selectAll();
    EXPECT_EQ(view->selectedRange(), (gfx::Range{0, view->attributedText().length()}));
    ASSERT_TRUE(driver.typeText("short").ok());
    window->layoutIfNeeded();
    EXPECT_EQ(view->text(), "short");
    EXPECT_DOUBLE_EQ(view->contentOffset().y, 0);

    // Text set in code does not move the view.
    std::string many;
    for (int i = 0; i < 20; ++i) many += "code\n";
    view->setText(many);
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(view->contentOffset().y, 0);
}

TEST_F(TextInputTest, KeyboardNotificationsFollowTheFirstResponder) {
    struct Seen {
        std::string name;
        gfx::Rect end;
        double duration;
    };
    std::vector<Seen> seen;
    fnd::ObserverBag bag;
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardDidShowNotification,
                             ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification,
                             ui::kKeyboardWillChangeFrameNotification}) {
        bag.add(fnd::NotificationCenter::defaultCenter().addObserver(name, [&](const fnd::Notification& n) {
            auto end = ui::Keyboard::frameFromUserInfo(n.userInfo);
            ASSERT_TRUE(end) << n.name;
            seen.push_back(
                {n.name, *end, n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].get<double>()});
        }));
    }
    auto names = [&] {
        std::vector<std::string> out;
        out.reserve(seen.size());
        for (const auto& s : seen) out.push_back(s.name);
        seen.clear();
        return out;
    };
    using Names = std::vector<std::string>;
    auto field = add<ui::TextField>({10, 100, 200, 30});
    auto second = add<ui::TextField>({10, 150, 200, 30});
    auto text = add<ui::TextView>({10, 200, 200, 100});
    text->setInputAccessoryView(ui::make<ui::View>(ui::Rect(0, 0, 375, 44)));

    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].end, (gfx::Rect(0, 667 - 216, 375, 216)));
    EXPECT_DOUBLE_EQ(seen[1].duration, 0.25);
    EXPECT_EQ(names(), (Names{ui::kKeyboardWillChangeFrameNotification, ui::kKeyboardWillShowNotification}));
    advance(0.24);
    EXPECT_TRUE(seen.empty());
    advance(0.01);
    EXPECT_EQ(names(), (Names{ui::kKeyboardDidShowNotification}));

    // Moving between fields of the same keyboard moves nothing.
    ASSERT_TRUE(second->becomeFirstResponder());
    advance(1);
    EXPECT_TRUE(seen.empty());

    // The accessory bar adds its height; the keyboard does not go down in between.
    ASSERT_TRUE(text->becomeFirstResponder());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].end, (gfx::Rect(0, 667 - 260, 375, 260)));
    EXPECT_EQ(names(), (Names{ui::kKeyboardWillChangeFrameNotification, ui::kKeyboardWillShowNotification}));

    // A custom input view replaces the keyboard once the inputs are reloaded.
    text->setInputView(ui::make<ui::View>(ui::Rect(0, 0, 375, 180)));
    EXPECT_TRUE(seen.empty());
    text->reloadInputViews();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].end, (gfx::Rect(0, 667 - 224, 375, 224)));
    EXPECT_EQ(ui::Keyboard::shared().inputView(), text->inputView());
    EXPECT_EQ(text->reloadInputViewsCount(), 1);
    names();

    EXPECT_TRUE(root->view()->endEditing(true));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].end.origin.y, 667);
    EXPECT_EQ(names(), (Names{ui::kKeyboardWillChangeFrameNotification, ui::kKeyboardWillHideNotification}));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    advance(0.25);
    EXPECT_EQ(names(), (Names{ui::kKeyboardDidHideNotification}));

    // A responder of the app's own that shows a date picker in place of the keyboard.
    struct DateCell : ui::View, ui::InputViewProvider {
        using ui::View::View;
        std::shared_ptr<ui::View> picker = ui::make<ui::View>(ui::Rect(0, 0, 375, 200));
        bool canBecomeFirstResponder() const override { return true; }
        std::shared_ptr<ui::View> inputView() const override { return picker; }
    };
    auto cell = add<DateCell>({0, 300, 375, 44});
    ASSERT_TRUE(cell->becomeFirstResponder());
    EXPECT_EQ(ui::Keyboard::shared().inputView(), cell->picker);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().end, (gfx::Rect(0, 467, 375, 200)));
    ASSERT_TRUE(cell->resignFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    // A plain view that takes focus brings no keyboard.
    struct Focusable : ui::View {
        using ui::View::View;
        bool canBecomeFirstResponder() const override { return true; }
    };
    seen.clear();
    ASSERT_TRUE(add<Focusable>({0, 0, 10, 10})->becomeFirstResponder());
    EXPECT_TRUE(seen.empty());

    // The settings give the keyboard's height.
    ui::Keyboard::shared().settings().height = 253;
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().end.size.height, 253);
}

class SearchLog : public ui::SearchBarDelegate {
public:
    explicit SearchLog(Log& log) : log_(log) {}
    bool searchBarShouldBeginEditing(ui::SearchBar&) override { return log_.push_back("shouldBegin"), true; }
    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override {
        log_.push_back("didBegin");
        bar.setShowsCancelButton(true, true);
    }
    void searchBarTextDidEndEditing(ui::SearchBar&) override { log_.push_back("didEnd"); }
    void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override {
        log_.push_back("change " + text);
    }
    void searchBarSearchButtonClicked(ui::SearchBar&) override { log_.push_back("search"); }
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override {
        log_.push_back("cancel");
        bar.setText("");
        bar.resignFirstResponder();
    }

private:
    Log& log_;
};

TEST_F(TextInputTest, SearchBarTellsItsDelegateInOrder) {
    auto bar = add<ui::SearchBar>({0, 64, 375, 44});
    auto delegate = std::make_shared<SearchLog>(log);
    bar->setDelegate(delegate);
    bar->setPlaceholder("搜索故事");
    bar->setCancelButtonTitle("取消");
    bar->setCancelButtonTitleColor(gfx::Color::fromHex("FBBD00"));
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_FALSE(driver.tapText("取消").ok());  // hidden until editing begins

    ASSERT_TRUE(driver.tap(bar->searchField()).ok());
    ASSERT_TRUE(driver.typeText("小兔").ok());
    ASSERT_TRUE(driver.pressReturn().ok());
    EXPECT_TRUE(bar->isEditing());  // search keeps the keyboard unless the delegate ends it
    ASSERT_TRUE(driver.tapText("取消").ok());
    EXPECT_EQ(log,
              (Log{"shouldBegin", "didBegin", "change 小", "change 小兔", "search", "cancel", "didEnd"}));
    EXPECT_EQ(bar->text(), "");
    EXPECT_EQ(bar->cancelButton()->currentTitleColor(), gfx::Color::fromHex("FBBD00"));
    EXPECT_EQ(window->firstResponder(), nullptr);

    // A screen that focuses its bar while building it gets the keyboard once the bar is shown.
    auto early = ui::make<ui::SearchBar>(ui::Rect(50, 0, 275, 44));
    EXPECT_FALSE(early->becomeFirstResponder());
    root->view()->addSubview(early);
    EXPECT_TRUE(early->isEditing());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
}

TEST_F(TextInputTest, DatePickerStaysWithinItsLimits) {
    auto picker = add<ui::DatePicker>({0, 400, 375, 216});
    picker->datePickerMode = ui::DatePickerMode::Date;
    const fnd::Date today(1'790'000'000);
    int changes = 0;
    picker->addAction([&](ui::Control&) { ++changes; }, ui::ControlEvent::ValueChanged);
    picker->setDate(today.addingTimeInterval(86400 * 3));
    picker->setMaximumDate(today);
    EXPECT_EQ(picker->date(), today);  // a new maximum pulls the date back
    picker->setDate(today.addingTimeInterval(10));
    EXPECT_EQ(picker->date(), today);
    EXPECT_EQ(changes, 0);  // code sends nothing

    picker->pickDate(today.addingTimeInterval(-86400));
    EXPECT_EQ(changes, 1);
    picker->pickDate(today.addingTimeInterval(86400 * 30));  // spun past the maximum: settles on it
    EXPECT_EQ(picker->date(), today);
    EXPECT_EQ(changes, 2);
    picker->pickDate(today.addingTimeInterval(86400));
    EXPECT_EQ(changes, 2);  // still the maximum: nothing moved

    picker->setMinimumDate(today.addingTimeInterval(-86400 * 365));
    picker->pickDate(fnd::Date(0));
    EXPECT_EQ(picker->date(), today.addingTimeInterval(-86400 * 365));
}

// Asks before clearing, as a form that keeps a name may.
class ClearWatcher : public ui::TextFieldDelegate {
public:
    bool textFieldShouldClear(ui::TextField& f) override {
        asked.push_back(f.text());
        return allow;
    }
    std::vector<std::string> asked;
    bool allow = true;
};

TEST_F(TextInputTest, ATapOnTheClearButtonClearsTheFieldAndSaysSo) {
    auto field = add<ui::TextField>({20, 100, 300, 40});
    field->setAccessibilityIdentifier("name");
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    auto watcher = std::make_shared<ClearWatcher>();
    field->setDelegate(watcher);
    int changed = 0;
    field->addAction([&](ui::Control&) { ++changed; }, ui::ControlEvent::EditingChanged);
    int notified = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::kTextFieldTextDidChangeNotification, [&](const fnd::Notification&) { ++notified; });
    field->setText("小明");
    window->layoutIfNeeded();
    // Not editing: no button shows.
    EXPECT_TRUE(field->clearButton()->isHidden());
    ASSERT_TRUE(harness::succeeded(driver.tap(field)));
    ASSERT_TRUE(field->isEditing());

    watcher->allow = false;
    ASSERT_TRUE(harness::succeeded(driver.tapById("name.clear")));
    EXPECT_EQ(field->text(), "小明");
    EXPECT_EQ(changed, 0);
    watcher->allow = true;
    ASSERT_TRUE(harness::succeeded(driver.tapById("name.clear")));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(watcher->asked, (std::vector<std::string>{"小明", "小明"}));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(field->isFirstResponder());
    // Empty, the button hides; typing brings it back.
    window->layoutIfNeeded();
    EXPECT_TRUE(field->clearButton()->isHidden());
    ASSERT_TRUE(harness::succeeded(driver.typeText("a")));
    EXPECT_TRUE(harness::succeeded(driver.tapById("name.clear")));

    // Always: a tap on an unfocused field's button clears it and starts the editing.
    ASSERT_TRUE(field->resignFirstResponder());
    field->clearButtonMode = ui::TextFieldViewMode::Always;
    field->setText("b");
    ASSERT_TRUE(harness::succeeded(driver.tapById("name.clear")));
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->isEditing());
}

// A finger dragging a wheel turns it a row per row height; the date goes out once, on the lift.
TEST_F(TextInputTest, DraggingADateWheelChoosesAnotherValue) {
    auto picker = add<ui::DatePicker>({0, 400, 375, 216});
    picker->datePickerMode = ui::DatePickerMode::Date;
    fnd::DateComponents start;
    start.year = 2024;
    start.month = 3;
    start.day = 31;
    picker->setDate(fnd::Calendar::dateFrom(start));
    picker->setMaximumDate(fnd::Calendar::dateFrom({2026, 6, 15}));
    window->layoutIfNeeded();
    auto wheel = [&](const std::string& name) { return driver.findById("datePicker." + name); };
    ASSERT_TRUE(wheel("year") && wheel("month") && wheel("day"));
    EXPECT_EQ(wheel("year")->displayedText(), "2024年");
    int changes = 0;
    picker->addAction([&](ui::Control&) { ++changes; }, ui::ControlEvent::ValueChanged);
    const double row = ui::DatePicker::kRowHeight;
    auto dragWheel = [&](const std::string& name, double dy) {
        return harness::succeeded(driver.drag(wheel(name), ui::Point{0, dy}, 8, 0.25, nullptr));
    };

    ASSERT_TRUE(dragWheel("year", -2 * row));  // up two rows: two years on
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fnd::Calendar::year(picker->date()), 2026);
    // Down one month from March 31st: February has no 31st, so its last day.
    ASSERT_TRUE(dragWheel("month", row));
    EXPECT_EQ(wheel("month")->displayedText(), "2月");
    EXPECT_EQ(wheel("day")->displayedText(), "28日");
    EXPECT_EQ(changes, 2);
    // Past the maximum: the wheel settles on it.
    ASSERT_TRUE(dragWheel("month", -6 * row));
    EXPECT_EQ(picker->date(), fnd::Calendar::dateFrom({2026, 6, 15}));
    EXPECT_EQ(changes, 3);
    // Less than half a row is no turn, and nothing goes out.
    ASSERT_TRUE(dragWheel("day", row * 0.4));
    EXPECT_EQ(changes, 3);
    ASSERT_TRUE(dragWheel("day", 5 * row));
    EXPECT_EQ(wheel("day")->displayedText(), "10日");
    EXPECT_EQ(changes, 4);
}

class Relations : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    std::vector<std::string> rows{"爸爸", "妈妈", "爷爷"};
    std::vector<int> picked;
    int pickerViewNumberOfRows(ui::PickerView&) override { return static_cast<int>(rows.size()); }
    std::string pickerViewTitleForRow(ui::PickerView&, int row) override { return rows[row]; }
    void pickerViewDidSelectRow(ui::PickerView&, int row) override { picked.push_back(row); }
};

TEST_F(TextInputTest, PickerViewSelectsWithinItsRows) {
    auto picker = add<ui::PickerView>({0, 400, 375, 216});
    auto relations = std::make_shared<Relations>();
    picker->setDelegate(relations);
    picker->setDataSource(relations);
    EXPECT_EQ(picker->numberOfRows(), 3);
    EXPECT_EQ(picker->titleForRow(1), "妈妈");
    EXPECT_EQ(picker->titleForRow(7), "");
    picker->selectRow(9);
    EXPECT_EQ(picker->selectedRow(), 2);
    EXPECT_TRUE(relations->picked.empty());
    picker->pickRow(0);
    EXPECT_EQ(relations->picked, (std::vector<int>{0}));
    relations->rows.clear();
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRow(), -1);
    picker->pickRow(0);
    EXPECT_EQ(relations->picked.size(), 1u);
}

}  // namespace

namespace {

// A row whose wheel is its keyboard and whose bar is built anew at each read, as date rows are.
class WheelRow : public ui::View, public ui::InputViewProvider {
public:
    using ui::View::View;
    bool canBecomeFirstResponder() const override { return true; }
    std::shared_ptr<ui::View> inputView() const override { return wheel; }
    std::shared_ptr<ui::View> inputAccessoryView() const override {
        auto bar = ui::make<ui::Toolbar>(ui::Rect{0, 0, 375, 44});
        auto done = ui::BarButtonItem::system(ui::BarButtonSystemItem::Done, [this](ui::BarButtonItem&) {
            ++doneTaps;
            const_cast<WheelRow*>(this)->resignFirstResponder();
        });
        bar->setItems({ui::BarButtonItem::flexibleSpace(), done});
        return bar;
    }
    std::shared_ptr<ui::DatePicker> wheel = ui::make<ui::DatePicker>(ui::Rect{0, 0, 375, 216});
    mutable int doneTaps = 0;
};

TEST_F(TextInputTest, TheKeyboardHostsAFreshBarAndItsWheelWhereTheyShowAndTakesTheirTaps) {
    auto row = add<WheelRow>({0, 100, 375, 50});
    // Content behind the keyboard, where its bar will lie.
    auto behind = add<ui::Button>({0, 420, 375, 40});
    int behindTaps = 0;
    behind->addAction([&](ui::Control&) { ++behindTaps; }, ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(row->becomeFirstResponder());
    auto& keyboard = ui::Keyboard::shared();
    const auto hosted = keyboard.hostedViews(*window);
    ASSERT_EQ(hosted.size(), 2u) << "the bar outlives the read that built it";
    const double top = ui::Screen::main().bounds.size.height - 216 - 44;
    EXPECT_EQ(hosted[0]->frame(), (ui::Rect{0, top, 375, 44}));
    EXPECT_EQ(hosted[1], row->wheel);
    EXPECT_EQ(row->wheel->frame(), (ui::Rect{0, top + 44, 375, 216}));

    // The bar's done item shows the platform's word and a finger reaches it over the content.
    EXPECT_TRUE(harness::succeeded(driver.tapText("完成")));
    EXPECT_EQ(row->doneTaps, 1);
    EXPECT_FALSE(row->isFirstResponder());
    EXPECT_TRUE(keyboard.hostedViews(*window).empty());
    // Put away, the keyboard takes no touches any more.
    EXPECT_TRUE(harness::succeeded(driver.tap(behind)));
    EXPECT_EQ(behindTaps, 1);
}

// A row that takes the touches of what it holds, as a table or collection row does.
class TouchedRow : public ui::View {
public:
    using ui::View::View;
    void touchesEnded(const ui::Touch&) override { ++taps; }
    int taps = 0;
};

TEST_F(TextInputTest, ATapOnTextThatTakesNoTouchesReachesWhatLiesUnderIt) {
    auto row = add<TouchedRow>({20, 100, 200, 60});
    // A chip that lets touches through to its row, with its title.
    auto chip = ui::make<ui::Button>(ui::Rect{0, 0, 200, 60});
    chip->setTitle("旅行");
    chip->setUserInteractionEnabled(false);
    row->addSubview(chip);
    EXPECT_TRUE(harness::succeeded(driver.tapText("旅行")));
    EXPECT_EQ(row->taps, 1);
    // Covered by another view, the same text is out of reach.
    add<ui::View>({0, 90, 375, 80});
    EXPECT_FALSE(driver.tapText("旅行").ok());
    EXPECT_EQ(row->taps, 1);
}

}  // namespace
