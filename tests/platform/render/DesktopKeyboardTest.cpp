// The drawn keyboard under the desktop window's mouse, by real SDL events: its keys type as the
// physical keys do (letters, capitals, digits, signs, the decimal point, space, delete, Return),
// its switch keys change its page, and a click anywhere on it reaches nothing behind it.
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "testing/TestEnvironment.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/KeyboardView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace {

class DesktopKeyboardTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        window = ui::make<ui::Window>(ui::Rect{0, 0, 375, 667});
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        field = ui::make<ui::TextField>(ui::Rect{20, 100, 300, 40});
        (void)field->addAction([this](ui::Control&) { ++returns; }, ui::ControlEvent::EditingDidEndOnExit);
        root->view()->addSubview(field);
        // A control over the whole bottom of the screen, where the keyboard comes up.
        behind = ui::Button::make();
        behind->setFrame({0, 300, 375, 367});
        (void)behind->addAction([this](ui::Control&) { ++behindTaps; }, ui::ControlEvent::TouchUpInside);
        root->view()->addSubview(behind);
        if (!desktop.open(window, [this] { advance(1); }, {375, 667})) GTEST_SKIP() << desktop.whyNot();
        desktop.click(*field);
        desktop.pump();
        ASSERT_TRUE(field->isFirstResponder());
        ASSERT_TRUE(ui::Keyboard::shared().keysView()) << "the keyboard shows its keys";
    }

    // Clicks the key that shows `label` where the keyboard draws it.
    void clickKey(const std::string& label) {
        auto keys = ui::Keyboard::shared().keysView();
        ASSERT_TRUE(keys);
        for (const auto& key : keys->keys()) {
            if (key.label != label) continue;
            desktop.click(*keys, key.frame.center());
            desktop.pump();
            return;
        }
        FAIL() << "no key shows \"" << label << "\"";
    }

    checks::DesktopWindowFixture desktop;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Button> behind;
    int behindTaps = 0;
    int returns = 0;
};

TEST_F(DesktopKeyboardTest, ItsKeysTypeAndItsSwitchKeysTurnItsPages) {
    const struct {
        const char* key;
        const char* text;  // the field's text after the click
    } clicks[] = {
        {"q", "q"},         {"⇧", "q"},      {"M", "qM"},      {"m", "qMm"},      {"空格", "qMm "},
        {"123", "qMm "},    {"1", "qMm 1"},  {".", "qMm 1."},  {"#+=", "qMm 1."}, {"+", "qMm 1.+"},
        {"ABC", "qMm 1.+"}, {"⌫", "qMm 1."}, {"z", "qMm 1.z"},
    };
    for (const auto& c : clicks) {
        clickKey(c.key);
        EXPECT_EQ(field->text(), c.text) << "after the key " << c.key;
    }
    // Between two keys of the top row and below the last row: the keyboard's own, nothing types.
    auto keys = ui::Keyboard::shared().keysView();
    ASSERT_TRUE(keys);
    const auto q = keys->keyAt({5, 20});
    ASSERT_TRUE(q);
    desktop.click(*keys, {q->frame.maxX() + 3, q->frame.center().y});
    desktop.click(*keys, {100, keys->bounds().size.height - 1});
    desktop.pump();
    EXPECT_EQ(field->text(), "qMm 1.z");
    EXPECT_EQ(behindTaps, 0) << "a click on the keyboard went through to the control behind it";
    // Return: the field's own, which ends its editing here.
    clickKey("换行");
    EXPECT_EQ(returns, 1) << "Return reached the field";
    EXPECT_EQ(field->text(), "qMm 1.z");
}

TEST_F(DesktopKeyboardTest, ADigitPadTypesDigitsAndTheDecimalPointAndItsBlankKeyIsNoHole) {
    ASSERT_TRUE(field->resignFirstResponder());
    field->keyboardType = ui::KeyboardType::DecimalPad;
    desktop.click(*field);
    desktop.pump();
    for (const char* key : {"9", "6", ".", "5", "⌫", "0"}) clickKey(key);
    EXPECT_EQ(field->text(), "96.0");

    ASSERT_TRUE(field->resignFirstResponder());
    field->setText("");
    field->keyboardType = ui::KeyboardType::NumberPad;
    desktop.click(*field);
    desktop.pump();
    auto keys = ui::Keyboard::shared().keysView();
    ASSERT_TRUE(keys);
    // The number pad has no decimal point: its place, left of 0, is blank.
    const auto zero = keys->keyAt({keys->bounds().size.width / 2, keys->bounds().size.height - 10});
    ASSERT_TRUE(zero);
    ASSERT_EQ(zero->label, "0");
    EXPECT_FALSE(keys->keyAt({zero->frame.minX() / 2, zero->frame.center().y}));
    desktop.click(*keys, {zero->frame.minX() / 2, zero->frame.center().y});
    clickKey("7");
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(behindTaps, 0) << "the pad's blank key let the click through";
}

// An alert over the field's screen has the keys: the keyboard stands back while it shows (an
// action sheet at the bottom takes its own clicks), a click where it was types nothing into the
// field behind, and the keyboard is back once the alert has gone.
TEST_F(DesktopKeyboardTest, UnderAnAlertItsKeysTypeNothing) {
    clickKey("a");
    auto alert = ui::AlertController::make(std::string("提示"), std::string("不能少于6位"));
    alert->addAction({"确定", ui::AlertActionStyle::Default, nullptr});
    root->present(alert, false);
    desktop.pump();
    EXPECT_FALSE(ui::Keyboard::shared().showsOver(*window));
    clickKey("b");
    EXPECT_EQ(field->text(), "a");
    ASSERT_TRUE(alert->chooseAction("确定").ok());
    EXPECT_TRUE(ui::Keyboard::shared().showsOver(*window));
    clickKey("b");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(behindTaps, 0);
}

}  // namespace
