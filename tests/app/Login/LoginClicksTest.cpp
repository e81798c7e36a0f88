// The sign-in screen under the desktop window's mouse: a double click on 登录 is real SDL
// events through the window's event handling, as a member's hand makes them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../SdlEvents.h"
#include "LoginTestSupport.h"
#include "render/DesktopKeys.h"
#include "render/DesktopWindow.h"

namespace {

// Clicks within one frame find the loading indicator over the screen; the fault was the second
// click of a double click landing after the fast answer.
TEST_F(LoginTest, ADoubleClickOnTheDoneButtonSignsInOnce) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto desktop = render::DesktopWindow::open("test", {375, 667}, 1.0);
    if (!desktop.ok()) GTEST_SKIP() << "no SDL video driver here: " << desktop.error().message;
    auto screen = showSignIn();
    typeInto(screen->phoneField(), "13900000001");
    typeInto(screen->codeField(), "246810");
    render::DesktopPointer pointer(window);
    const auto input = render::desktopInput(window, pointer, nullptr, nullptr);
    window->layoutIfNeeded();
    auto done = screen->doneBtn();
    const auto at = done->convertPointToView(done->bounds().center(), nullptr);
    // The loopback server answers within the click's interval: the second click comes after
    // the sign-in, while the screen is still leaving.
    checks::pushClick(static_cast<int>(at.x), static_cast<int>(at.y));
    (*desktop)->pumpEvents(input);
    ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
    window->layoutIfNeeded();
    checks::pushClick(static_cast<int>(at.x), static_cast<int>(at.y));
    (*desktop)->pumpEvents(input);
    drain();
    EXPECT_EQ(server->requestsFor("Passport/User/loginByCode").size(), 1u);
    const auto names = events();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Login_Button_Click"), 1);
}

}  // namespace
