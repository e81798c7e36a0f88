// The desktop window's keys as the desktop loop hands them on (render/DesktopKeys.h):
// checked here, next to the script runner's typing, since both drive the same field.
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "render/DesktopKeys.h"
#include "testing/ui/WindowTest.h"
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

TEST_F(DesktopKeysTest, KeysGoToTheFocusedFieldAndBackspaceWithoutOneGoesBack) {
    using render::Key;
    // Nothing focused: typing goes nowhere, Backspace and Escape mean Back, the rest is the program's.
    EXPECT_FALSE(render::deliverDesktopText(*window, "a"));
    EXPECT_EQ(render::deliverDesktopKey(*window, Key::Backspace), std::optional<Key>(Key::Back));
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

TEST_F(DesktopKeysTest, TheWheelMovesTheScrollViewUnderThePointerWithinItsRange) {
    auto scroll = ui::make<ui::ScrollView>(ui::Rect{0, 200, 320, 200});
    scroll->setContentSize({320, 500});
    auto row = ui::make<ui::View>(ui::Rect{0, 0, 320, 44});
    scroll->addSubview(row);
    window->rootViewController()->view()->addSubview(scroll);

    EXPECT_FALSE(render::scrollDesktopContent(*window, {100, 120}, 40));  // over the field
    EXPECT_TRUE(render::scrollDesktopContent(*window, {100, 210}, 40));   // over the row inside it
    EXPECT_EQ(scroll->contentOffset().y, 40);
    EXPECT_TRUE(render::scrollDesktopContent(*window, {100, 300}, 1000));
    EXPECT_EQ(scroll->contentOffset().y, 300);  // 500 of content in 200 of height
    EXPECT_TRUE(render::scrollDesktopContent(*window, {100, 300}, -1000));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(render::scrollDesktopContent(*window, {100, 300}, 40));
}

}  // namespace
