/*
 * Registers URL patterns on a router and checks how they match, what they run and where the
 * resulting screens go. A matched URL yields its pattern and decoded parameters, which go either
 * to a handler or to a factory that makes a view controller. open() accepts both kinds of route,
 * whereas push() needs one that makes a screen. The navigation tests build a window with tabs and
 * a modal, since the router finds its target by walking from the visible top; the last test covers
 * the percent coding alone.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

// Stands in for a real screen: className() reports the name given at construction, so a test can
// tell which screen is on top, and values keeps the route parameters the factory received.
class Named : public ui::ViewController {
public:
    // In the initializer values(std::move(values)) the inner name is the constructor's parameter,
    // which hides the field of the same name, so the argument is moved into the field.
    Named(std::string name, ui::RouteParameters values) : name_(std::move(name)), values(std::move(values)) {}
    std::string className() const override { return name_; }
    std::string name_;
    ui::RouteParameters values;
};

// Makes a stack holding one named root, so a count of 1 means nothing was pushed and each push
// adds one.
std::shared_ptr<ui::NavigationController> navigationWith(const std::string& name) {
    auto nav = std::make_shared<ui::NavigationController>();
    nav->setViewControllers({std::make_shared<Named>(name, ui::RouteParameters{})}, false);
    return nav;
}

class RouterTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        router.setScheme("Velmor");
        // Handlers write into the fixture's handled list, which lets a test see both that a route
        // ran and with which value. at() throws if the parameter is missing, so a wrong name
        // cannot pass unnoticed.
        ASSERT_TRUE(router
                        .registerHandler("login/<type>",
                                         [this](const std::string&, const ui::RouteParameters& v) {
                                             handled.push_back("login " + v.at("type"));
                                             return true;
                                         })
                        .ok());
        // The 123 in the pattern is a sample and not a condition: the key id is required, and its
        // value comes from the URL, so baby?id=42 records "baby 42".
        ASSERT_TRUE(router
                        .registerHandler("baby?id=123",
                                         [this](const std::string&, const ui::RouteParameters& v) {
                                             handled.push_back("baby " + v.at("id"));
                                             return true;
                                         })
                        .ok());
        ASSERT_TRUE(router
                        .registerController("profile",
                                            [](const std::string&, const ui::RouteParameters& v) {
                                                return std::make_shared<Named>("Profile", v);
                                            })
                        .ok());
        // Shares its first segment with the route above; the number of segments keeps them apart,
        // so profile/only fits neither.
        ASSERT_TRUE(router
                        .registerController("profile/:babyName/:gender",
                                            [](const std::string&, const ui::RouteParameters& v) {
                                                return std::make_shared<Named>("Profile", v);
                                            })
                        .ok());
    }
    ui::Router router;
    std::vector<std::string> handled;
};

TEST_F(RouterTest, MatchesPatternsAndHandsOverDecodedValues) {
    struct Case {
        const char* url;
        const char* pattern;
        ui::RouteParameters values;
    };
    // Rows worth noting: a trailing slash after a value is ignored, and extra query keys such as
    // from are handed over too. The path is split before it is decoded, so a%2Fb stays one segment
    // and arrives as a/b. In a query, a plus sign becomes a space.
    const std::vector<Case> cases = {
        {"login/1", "login/<type>", {{"type", "1"}}},
        {"Velmor://login/2", "login/<type>", {{"type", "2"}}},
        {"velmor://login/x/", "login/<type>", {{"type", "x"}}},
        {"profile", "profile", {}},
        {"profile/%E5%B0%8F%E7%B1%B3/2",
         "profile/:babyName/:gender",
         {{"babyName", "小米"}, {"gender", "2"}}},
        {"profile/a%2Fb/1", "profile/:babyName/:gender", {{"babyName", "a/b"}, {"gender", "1"}}},
        {"baby?id=123", "baby?id=123", {{"id", "123"}}},
        {"baby?id=7&from=push", "baby?id=123", {{"id", "7"}, {"from", "push"}}},
        {"baby?id=a+b%21", "baby?id=123", {{"id", "a b!"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto m = router.match(c.url);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->pattern, c.pattern);
        EXPECT_EQ(m->parameters, c.values);
    }
}

TEST_F(RouterTest, RefusesWhatDoesNotMatchAndDoesNothing) {
    // The refusals include a missing or empty value (login, login/, profile//2), a surplus segment
    // (login/1/2), a foreign scheme, a query without the needed key, and a broken escape (%zz).
    for (const char* url :
         {"", "login", "login/", "login/1/2", "Login/1", "other://login/1", "baby", "baby?idx=1",
          "profile/only", "profile//2", "profile/%zz/2", "profile/%E5/2/3", "unknown"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(router.canOpen(url));
        EXPECT_FALSE(router.open(url));
    }
    // Checked after the loop, so a handler run by any of the refused URLs would show up here.
    EXPECT_TRUE(handled.empty());
}

TEST_F(RouterTest, OpenRunsHandlersAndPushOnlyMakesScreens) {
    EXPECT_TRUE(router.open("login/1"));
    EXPECT_TRUE(router.open("baby?id=42"));
    EXPECT_EQ(handled, (std::vector<std::string>{"login 1", "baby 42"}));
    EXPECT_FALSE(router.push("login/1")) << "a handler route has no screen to push";
    // viewControllerFor() makes the screen without showing it, which is why this works with no
    // window. The cast proves that the registered factory made it.
    auto vc = std::dynamic_pointer_cast<Named>(router.viewControllerFor("profile/Mia/2"));
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->values.at("babyName"), "Mia");
}

TEST_F(RouterTest, RejectsMalformedPatterns) {
    auto noop = [](const std::string&, const ui::RouteParameters&) { return true; };
    // Refused are an empty pattern, a lone slash, parameters without a name in either spelling,
    // one name used twice, and an empty segment in the middle.
    for (const char* pattern : {"", "/", "a/:", "a/<>", "a/:x/:x", "a//b"}) {
        SCOPED_TRACE(pattern);
        EXPECT_FALSE(router.registerHandler(pattern, noop).ok());
    }
}

TEST_F(RouterTest, PushesOnTheTopMostNavigationControllerAndPresentsFromTheTop) {
    auto window = ui::make<ui::Window>();
    auto tabs = std::make_shared<ui::TabBarController>();
    auto first = navigationWith("Home");
    auto second = navigationWith("Me");
    tabs->setViewControllers({first, second});
    // Selecting the second tab makes its stack the current one; the first stack must then stay at
    // one screen through the pushes that follow.
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    drain();

    EXPECT_EQ(router.currentNavigationController(), second);
    EXPECT_TRUE(router.push("profile/Mia/1", false));
    ASSERT_EQ(second->viewControllers().size(), 2u);
    EXPECT_EQ(second->topViewController()->className(), "Profile");
    EXPECT_EQ(first->viewControllers().size(), 1u);
    EXPECT_TRUE(router.open("profile"));
    // open() pushes with an animation here, so the clock is run past the transition before the
    // third screen is counted and a modal is presented over it.
    advance(ui::kTransitionDuration);
    EXPECT_EQ(second->viewControllers().size(), 3u);

    auto modal = navigationWith("Login");
    EXPECT_TRUE(router.presentViewController(modal, false));
    EXPECT_EQ(ui::Router::topMostViewController()->className(), "Login");
    EXPECT_EQ(router.currentNavigationController(), modal) << "pushes now go above the modal screen";

    // A provider takes precedence over the search from the top: the modal is still showing, yet
    // the push lands on the first tab's stack. The lambda refers to a local, so the router must
    // not ask for it after this body ends.
    router.setNavigationControllerProvider([&] { return first; });
    EXPECT_TRUE(router.push("profile", false));
    EXPECT_EQ(first->viewControllers().size(), 2u);
}

// The fixture creates no window, so there is no top screen to start from, and both calls report
// false instead of failing harder.
TEST_F(RouterTest, WithoutAWindowNothingIsPushed) {
    EXPECT_EQ(ui::Router::topMostViewController(), nullptr);
    EXPECT_FALSE(router.push("profile"));
    EXPECT_FALSE(router.presentViewController(std::make_shared<ui::ViewController>()));
}

TEST(PercentEncoding, RoundTripsARouteSegment) {
    // Mixes non-ASCII text with a space and the characters that divide a route, so an unescaped
    // one would change how the URL is split.
    const std::string name = "小 米/1?&";
    const std::string encoded = ui::percentEncodeComponent(name);
    EXPECT_EQ(encoded.find_first_of("/?& "), std::string::npos);
    EXPECT_EQ(ui::percentDecode(encoded), name);
    // An escape cut short after one digit gives no value rather than a partly decoded string.
    EXPECT_FALSE(ui::percentDecode("%4").has_value());
}

}  // namespace
