// The desktop window's keys as the desktop loop hands them on (render/DesktopKeys.h):
// checked here, next to the script runner's typing, since both drive the same field.
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "render/DesktopKeys.h"
#include "testing/ui/WindowTest.h"
#include "ui/BackHandler.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

class DesktopKeysTest : public harness::WindowTest {
protected:
    void SetUp() override {
        harness::WindowTest::SetUp();
        field = ui::make<ui::TextField>(ui::Rect{20, 100, 200, 40});
        root->view()->addSubview(field);
    }
    std::shared_ptr<ui::TextField> field;
};

TEST_F(DesktopKeysTest, KeysGoToTheFocusedFieldAndBackspaceWithoutOneDoesNothing) {
    using render::Key;
    // Nothing focused: typing goes nowhere, Backspace does nothing (never Back), Escape means
    // Back, the rest is the program's.
    EXPECT_FALSE(render::deliverDesktopText(*window, "a"));
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Backspace), std::nullopt);
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::SelectAll), std::nullopt);
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Back), std::optional<Key>(Key::Back));
    for (Key key :
         {Key::OpenLink, Key::DeliverPush, Key::OpenPushFromBackground, Key::LaunchFromPush, Key::Quit})
        EXPECT_EQ(render::deliverDesktopKey(*window, key), std::optional<Key>(key));
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Return), std::nullopt);

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(render::deliverDesktopText(*window, "13"));
    EXPECT_TRUE(render::deliverDesktopText(*window, "8x"));
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Backspace), std::nullopt);
    EXPECT_EQ(field->text(), "138");
    // Escape still goes back while typing; the links and pushes still reach the program.
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Back), std::optional<Key>(Key::Back));
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::OpenLink), std::optional<Key>(Key::OpenLink));
    EXPECT_EQ(field->text(), "138");
}

// A view that closes on back, keeping count.
class ClosingView : public ui::View, public ui::BackHandler {
public:
    using ui::View::View;
    bool handleBack() override {
        ++backs;
        removeFromSuperview();
        return true;
    }
    int backs = 0;
};

// Escape goes first to what is laid on the window itself over the screen (a first-use overlay),
// the front-most first and one at a time, before anything inside the screen; such a view under a
// screen presented after it is passed by, and the screen in front has the back.
TEST_F(DesktopKeysTest, AViewLaidOnTheWindowOverTheScreenTakesTheBackFirst) {
    using render::Key;
    auto inside = ui::make<ClosingView>(ui::Rect{0, 0, 100, 100});
    root->view()->addSubview(inside);
    auto lower = ui::make<ClosingView>(window->bounds());
    auto upper = ui::make<ClosingView>(window->bounds());
    window->addSubview(lower);
    window->addSubview(upper);
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Back), std::nullopt);
    EXPECT_EQ(upper->backs, 1);
    EXPECT_EQ(lower->backs, 0);
    EXPECT_EQ(inside->backs, 0);
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Back), std::nullopt);
    EXPECT_EQ(lower->backs, 1);
    EXPECT_EQ(inside->backs, 0);
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Back), std::nullopt);
    EXPECT_EQ(inside->backs, 1);
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Back), std::optional<Key>(Key::Back));

    auto behind = ui::make<ClosingView>(window->bounds());
    window->addSubview(behind);
    auto presented = std::make_shared<ui::ViewController>();
    root->present(presented, false);
    advance(1);
    ASSERT_EQ(window->topmostViewController(), presented);
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Back), std::optional<Key>(Key::Back));
    EXPECT_EQ(behind->backs, 0) << "the overlay lies behind the presented screen";
}

// A turn of the wheel is a finger's drag of the scroll view under the pointer: its delegate hears
// one drag begin for the notches of a turn and its end once the wheel rests; within the range the
// content moves point for point, past an end a bouncing view follows at half the pace and springs
// back at the rest, and one that does not bounce stops at the end.
TEST_F(DesktopKeysTest, AWheelTurnIsADragOfTheScrollViewUnderThePointer) {
    struct Heard : ui::ScrollViewDelegate {
        int began = 0, ended = 0;
        double furthest = 0;
        void scrollViewWillBeginDragging(ui::ScrollView&) override { ++began; }
        void scrollViewDidEndDragging(ui::ScrollView&, bool) override { ++ended; }
        void scrollViewDidScroll(ui::ScrollView& s) override {
            if (std::abs(s.contentOffset().y) > std::abs(furthest)) furthest = s.contentOffset().y;
        }
    };
    auto heard = std::make_shared<Heard>();
    auto scroll = ui::make<ui::ScrollView>(ui::Rect{0, 200, 320, 200});
    scroll->setContentSize({320, 500});
    scroll->setDelegate(heard);
    auto row = ui::make<ui::View>(ui::Rect{0, 0, 320, 44});
    scroll->addSubview(row);
    window->rootViewController()->view()->addSubview(scroll);
    render::DesktopWheel wheel(window);
    const double rest = render::DesktopWheel::kRest;

    EXPECT_FALSE(wheel.turn({100, 120}, 40));  // over the field
    EXPECT_TRUE(wheel.turn({100, 210}, 40));   // over the row inside it
    EXPECT_TRUE(wheel.turn({100, 210}, 40));
    EXPECT_EQ(scroll->contentOffset().y, 80);
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(wheel.dragging(), scroll);
    advance(rest / 2);
    EXPECT_TRUE(scroll->isDragging()) << "the wheel has not rested yet";
    advance(rest);
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(heard->began, 1);
    EXPECT_EQ(heard->ended, 1);
    EXPECT_EQ(scroll->contentOffset().y, 80);

    // Past the end (300: 500 of content in 200 of height), then back into the range at rest;
    // and past the top.
    const struct {
        double dy;
        double pulledTo;
        double restsAt;
    } turns[] = {{1000, 300 + (1000 - 220) / 2.0, 300}, {-1000, -(1000 - 300) / 2.0, 0}};
    for (const auto& t : turns) {
        heard->furthest = 0;
        EXPECT_TRUE(wheel.turn({100, 300}, t.dy));
        EXPECT_EQ(heard->furthest, t.pulledTo) << t.dy;
        advance(rest);
        EXPECT_EQ(scroll->contentOffset().y, t.restsAt) << t.dy;
    }
    scroll->setBounces(false);
    EXPECT_TRUE(wheel.turn({100, 300}, 1000));
    EXPECT_EQ(scroll->contentOffset().y, 300);
    advance(rest);
    EXPECT_EQ(heard->began, 4);
    EXPECT_EQ(heard->ended, 4);
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(wheel.turn({100, 300}, 40));
}

// The wheel and the button are one finger: a press ends a turn's drag at once, and while the
// button is held the wheel does nothing.
TEST_F(DesktopKeysTest, APressEndsAWheelTurnAndAHeldButtonStopsTheWheel) {
    auto list = ui::make<ui::ScrollView>(ui::Rect{0, 200, 320, 200});
    list->setContentSize({320, 500});
    root->view()->addSubview(list);
    render::DesktopPointer pointer(window);
    EXPECT_TRUE(pointer.turnWheel({100, 300}, 40));
    EXPECT_TRUE(list->isDragging());
    EXPECT_EQ(pointer.dragging(), list);
    pointer.handle(render::PointerPhase::Began, {100, 300});
    EXPECT_FALSE(list->isDragging());
    EXPECT_FALSE(pointer.turnWheel({100, 300}, 40));
    EXPECT_EQ(list->contentOffset().y, 40);
    pointer.handle(render::PointerPhase::Ended, {100, 300});
    EXPECT_TRUE(pointer.turnWheel({100, 300}, 40));
    EXPECT_EQ(list->contentOffset().y, 80);
}

// The mouse takes the path a finger's touches take: a tap recogniser on a plain view hears a
// click, a button gets its touch-up-inside, and a drag moves the list under it without
// tapping what it started on.
TEST_F(DesktopKeysTest, APressIsAFingerForRecognisersControlsAndLists) {
    using render::PointerPhase;
    auto guide = ui::make<ui::View>(ui::Rect{0, 0, 320, 90});
    int guideTaps = 0;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([&](ui::GestureRecognizer&) { ++guideTaps; });
    ui::addGestureRecognizer(*guide, tap);
    auto button = ui::make<ui::Button>(ui::Rect{20, 160, 100, 30});
    int buttonTaps = 0;
    button->addAction([&](ui::Control&) { ++buttonTaps; }, ui::ControlEvent::TouchUpInside);
    auto list = ui::make<ui::ScrollView>(ui::Rect{0, 200, 320, 200});
    list->setContentSize({320, 500});
    auto rowButton = ui::make<ui::Button>(ui::Rect{0, 0, 320, 44});
    int rowTaps = 0;
    rowButton->addAction([&](ui::Control&) { ++rowTaps; }, ui::ControlEvent::TouchUpInside);
    list->addSubview(rowButton);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{guide, button, list})
        root->view()->addSubview(v);

    render::DesktopPointer pointer(window);
    auto click = [&](ui::Point p) {
        pointer.handle(PointerPhase::Began, p);
        pointer.handle(PointerPhase::Ended, p);
    };
    click({100, 40});
    EXPECT_EQ(guideTaps, 1);
    click({50, 175});
    EXPECT_EQ(buttonTaps, 1);
    click({100, 220});
    EXPECT_EQ(rowTaps, 1);
    EXPECT_EQ(guideTaps, 1);

    // A small wobble is still a click; a drag of the list moves it and taps nothing.
    pointer.handle(PointerPhase::Began, {100, 220});
    pointer.handle(PointerPhase::Moved, {102, 218});
    pointer.handle(PointerPhase::Ended, {102, 218});
    EXPECT_EQ(rowTaps, 2);
    EXPECT_EQ(list->contentOffset().y, 0);
    pointer.handle(PointerPhase::Began, {100, 380});
    for (double y = 370; y >= 300; y -= 10) pointer.handle(PointerPhase::Moved, {100, y});
    EXPECT_TRUE(list->isDragging());
    pointer.handle(PointerPhase::Ended, {100, 300});
    EXPECT_FALSE(list->isDragging());
    EXPECT_EQ(list->contentOffset().y, 80);
    EXPECT_EQ(rowTaps, 2);
    // A sideways drag on a list that only scrolls up and down stays with the finger's view.
    pointer.handle(PointerPhase::Began, {100, 220});
    pointer.handle(PointerPhase::Moved, {160, 222});
    EXPECT_EQ(pointer.dragging(), nullptr);
    pointer.handle(PointerPhase::Ended, {160, 222});
    EXPECT_EQ(list->contentOffset().y, 80);
}

}  // namespace
