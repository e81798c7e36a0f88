// The drawn keyboard under the desktop window's mouse, by real SDL events: its keys type as the
// physical keys do (letters, capitals, digits, signs, the decimal point, space, delete, Return),
// its switch keys change its page, and a click anywhere on it reaches nothing behind it; Return
// puts it away, so what it covered takes clicks; each key is drawn where its touches land; what
// is typed goes into a field that lives until the typing is done.
#include <cstdint>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "PixelProbe.h"
#include "render/Renderer.h"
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

// Return on a field whose Return ends its editing (someone listens for it, as a sign-in field's
// screen does) puts the keyboard away, the drawn 换行 as the window's own Return key: the control
// the keyboard covered then takes the click that the keyboard took before.
TEST_F(DesktopKeyboardTest, ReturnPutsTheKeyboardAwayAndTheControlUnderItTakesClicks) {
    const struct {
        const char* way;
        bool drawnKey;
    } ways[] = {{"the drawn 换行", true}, {"the window's Return key", false}};
    const SDL_Point under{187, 600};  // on `behind`, where the keyboard lies
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        if (!field->isFirstResponder()) {
            desktop.click(*field);
            desktop.pump();
        }
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        const int before = behindTaps;
        desktop.clickAt(under);
        desktop.pump();
        ASSERT_EQ(behindTaps, before) << "the keyboard no longer covers the control";
        if (way.drawnKey) {
            clickKey("换行");
        } else {
            checks::pushKey(SDLK_RETURN);
            desktop.pump();
        }
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the keyboard stayed up";
        desktop.clickAt(under);
        desktop.pump();
        EXPECT_EQ(behindTaps, before + 1) << "the click did not reach the control the keyboard covered";
    }
}

// The keys are drawn where their touches land: in the rendered window each white key of the
// letters fills the frame the hit test gives it (white just inside its edges and corners, the
// keyboard's grey just outside them) and its label is inked inside it, centred across it.
TEST_F(DesktopKeyboardTest, EachKeyIsDrawnWhereItsTouchesLand) {
    auto keys = ui::Keyboard::shared().keysView();
    ASSERT_TRUE(keys);
    const double scale = 2;
    auto frame = render::renderToSurface(*window, {scale, gfx::Color::white()});
    ASSERT_TRUE(frame.ok()) << frame.error().message;
    cairo_surface_t* surface = frame->get();
    cairo_surface_flush(surface);
    auto white = [](probe::Rgba p) { return p.r == 255 && p.g == 255 && p.b == 255; };
    int checked = 0;
    for (const auto& key : keys->keys()) {
        if (key.dark || key.action != ui::KeyboardKeyAction::Type) continue;
        SCOPED_TRACE(key.label);
        const gfx::Rect r = keys->convertRectToView(key.frame, nullptr);
        const gfx::Point inside[] = {{r.minX() + 4, r.minY() + 4}, {r.maxX() - 4, r.minY() + 4},
                                     {r.minX() + 4, r.maxY() - 4}, {r.maxX() - 4, r.maxY() - 4},
                                     {r.midX(), r.minY() + 1.5},   {r.midX(), r.maxY() - 1.5},
                                     {r.minX() + 1.5, r.midY()},   {r.maxX() - 1.5, r.midY()}};
        for (const auto& p : inside)
            EXPECT_TRUE(white(probe::pixelAt(surface, p.x, p.y, scale)))
                << "no key surface at (" << p.x << ", " << p.y << ") inside the key's frame";
        const gfx::Point outside[] = {{r.minX() - 2, r.midY()},
                                      {r.maxX() + 2, r.midY()},
                                      {r.midX(), r.minY() - 2},
                                      {r.midX(), r.maxY() + 3}};
        for (const auto& p : outside)
            EXPECT_FALSE(white(probe::pixelAt(surface, p.x, p.y, scale)))
                << "the key's surface reaches (" << p.x << ", " << p.y << ") outside its frame";
        // The label's ink: inside the frame, its middle on the frame's middle across.
        double inkX = 0;
        int ink = 0;
        for (int y = static_cast<int>(r.minY() * scale); y < static_cast<int>(r.maxY() * scale); ++y)
            for (int x = static_cast<int>(r.minX() * scale); x < static_cast<int>(r.maxX() * scale); ++x) {
                const auto p = probe::pixelAt(surface, x / scale, y / scale, scale);
                if (p.r + p.g + p.b >= 200) continue;
                inkX += x / scale;
                ++ink;
            }
        ASSERT_GT(ink, 20) << "no label is drawn inside the key's frame";
        EXPECT_NEAR(inkX / ink, r.midX(), 2.0) << "the label is not centred on the key's frame";
        ++checked;
    }
    EXPECT_GE(checked, 27) << "the letters page's letter keys and 空格";
}

// A text input that its screen takes away while a key types into it (a screen that closes on
// its first letter): the typing finishes in a live input, whichever keys typed, because the
// keys hold the input while they type into it.
class DroppingInput : public ui::View, public ui::TextInput {
public:
    static inline int alive = 0;
    static inline int typedWhileGone = 0;
    explicit DroppingInput(ui::Rect frame) : ui::View(frame) { ++alive; }
    ~DroppingInput() override { --alive; }
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& text) override {
        removeFromSuperview();  // its screen lets go of it: that was its only owner
        if (alive == 0) ++typedWhileGone;
        typed += text;
    }
    void deleteBackward() override {}
    bool hasText() const override { return !typed.empty(); }
    void setMarkedText(const std::string&, gfx::Range) override {}
    void unmarkText() override {}
    std::optional<gfx::Range> markedTextRange() const override { return std::nullopt; }
    gfx::Range selectedRange() const override { return {0, 0}; }
    void selectAll() override {}
    std::string typed;
};

TEST_F(DesktopKeyboardTest, AnInputTakenAwayWhileItIsTypedIntoLivesUntilTheKeyIsDone) {
    const struct {
        const char* keys;
        bool drawnKey;
    } cases[] = {{"the window's keys", false}, {"the drawn keys", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::weak_ptr<DroppingInput> weak;
        {
            auto input = ui::make<DroppingInput>(ui::Rect{20, 160, 300, 40});
            root->view()->addSubview(input);
            ASSERT_TRUE(input->becomeFirstResponder());
            weak = input;
        }
        ASSERT_TRUE(ui::Keyboard::shared().keysView());
        DroppingInput::typedWhileGone = 0;
        if (c.drawnKey) {
            clickKey("a");
        } else {
            checks::pushText("a");
            desktop.pump();
        }
        EXPECT_EQ(DroppingInput::typedWhileGone, 0) << "a key typed into an input nothing held";
        EXPECT_TRUE(weak.expired()) << "the input outlived its screen's hold and the key's";
        EXPECT_EQ(DroppingInput::alive, 0);
    }
}

}  // namespace
