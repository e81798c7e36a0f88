// The sign-in screen under the desktop window's mouse: a double click on 登录 is real SDL
// events through the window's event handling, as a member's hand makes them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "LoginTestSupport.h"

namespace {

// Clicks within one frame find the loading indicator over the screen; the fault was the second
// click of a double click landing after the fast answer.
TEST_F(LoginTest, ADoubleClickOnTheDoneButtonSignsInOnce) {
    checks::DesktopWindowFixture desktop;
    if (!desktop.open(window, {}, {375, 667})) GTEST_SKIP() << desktop.whyNot();
    auto screen = showSignIn();
    typeInto(screen->phoneField(), "13900000001");
    typeInto(screen->codeField(), "246810");
    // The loopback server answers within the click's interval: the second click comes after
    // the sign-in, while the screen is still leaving.
    window->layoutIfNeeded();
    const auto at = checks::DesktopWindowFixture::centreOf(*screen->doneBtn());
    desktop.clickAt(at);
    desktop.pump();
    ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
    desktop.clickAt(at);
    desktop.pump();
    drain();
    EXPECT_EQ(server->requestsFor("Passport/User/loginByCode").size(), 1u);
    const auto names = events();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Login_Button_Click"), 1);
}

}  // namespace
