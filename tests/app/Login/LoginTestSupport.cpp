/*
 * Builds the world that the sign-in and account tests share and gives them helpers that act on the
 * screen as a user would. SetUp prepares the base world first, since the settings and the window
 * used here come from it, then registers the storyboard and routes and creates the driver. Where a
 * sign-in leads is noted in opened instead of opening real main screens.
 */
#include "LoginTestSupport.h"

#include <cstdio>
#include <filesystem>

#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/RsaPublicKey.h"
#include "ViewControllers/Login/LoginStoryboard.h"
#include "ViewControllers/Login/SignInDestinations.h"
#include "services/Analytics.h"
#include "ui/AlertController.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"

void LoginTest::SetUp() {
    ServerAppTest::SetUp();
    registerListFrameworkNibs();
    registerLoginStoryboard();
    RsaPublicKey::installSetting(settings.rsaPublicKey);
    ASSERT_TRUE(ui::Router::shared()
                    .registerHandler("main",
                                     [this](const std::string&, const ui::RouteParameters&) {
                                         opened.push_back("main");
                                         return true;
                                     })
                    .ok());
    SignInDestinations destinations;
    // The two numbers are kept on the recorded screen, where a test can compare them.
    destinations.makeAddBabyScreen = [](std::int64_t type, std::int64_t enterType) {
        return std::make_shared<RecordedAddBabyScreen>(type, enterType);
    };
    destinations.refreshLastSender = [this] { opened.push_back("lastSender"); };
    SignInDestinations::install(std::move(destinations));
    driver = std::make_unique<harness::UiDriver>(window);
}

// Each call builds a new navigation stack and replaces nav, so a screen from an earlier call is no
// longer the one on display.
std::shared_ptr<LoginViewController> LoginTest::showSignIn() {
    auto board = ui::Storyboard::named(kLoginStoryboard);
    EXPECT_TRUE(board.ok());
    auto initial = board.value()->instantiateInitialViewController();
    EXPECT_TRUE(initial.ok());
    nav = std::dynamic_pointer_cast<ui::NavigationController>(initial.value());
    EXPECT_TRUE(nav);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    auto screen = std::dynamic_pointer_cast<LoginViewController>(nav->topViewController());
    EXPECT_TRUE(screen);
    screen->view()->layoutIfNeeded();
    screen->tableView()->layoutIfNeeded();
    return screen;
}

// A failed ASSERT leaves this helper but not the test that called it. Focus moves only when
// needed, as the driver types into the focused field.
void LoginTest::typeInto(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    ASSERT_TRUE(field);
    if (!field->isFirstResponder()) {
        ASSERT_TRUE(field->becomeFirstResponder());
    }
    ASSERT_TRUE(driver->typeText(text).ok());
}

void LoginTest::tap(const std::shared_ptr<ui::View>& view) {
    auto status = driver->tap(view);
    ASSERT_TRUE(status.ok()) << status.error().message;
}

// On a timeout the failure is recorded and two empty strings come back, so the caller's comparison
// fails too instead of reading a null alert.
std::pair<std::string, std::string> LoginTest::waitForAlert() {
    EXPECT_TRUE(runUntil([&] { return driver->visibleAlert() != nullptr; }));
    auto alert = driver->visibleAlert();
    if (!alert) return {};
    return {alert->alertTitle().value_or(""), alert->message().value_or("")};
}

void LoginTest::dismissAlert() {
    ASSERT_TRUE(driver->tapAlertAction("确定").ok());
}

std::vector<std::string> LoginTest::events() const {
    auto analytics = services::ScriptedAnalytics::installed();
    return analytics ? analytics->eventNames() : std::vector<std::string>{};
}
