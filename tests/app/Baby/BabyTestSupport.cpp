/*
 * Drives the child-profile screens in tests against a scripted server, from signing in to reading
 * back what the app sent. Setup registers the screens and routes and swaps the avatar picker for a
 * scripted one; show() then puts a screen on a fresh navigation stack, which the stack and alert
 * helpers read through the shared driver. Input helpers act on the window, while the wait helpers
 * run the loop until a condition holds, so a check on a request or alert normally follows a wait.
 */
#include "BabyTestSupport.h"

#include <filesystem>
#include <fstream>

#include "Reusable/Base/MainBundle.h"
#include "Reusable/Base/ToolUntil.h"
#include "ViewControllers/Baby/BabyProfilesRegistration.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "net/Session.h"
#include "services/Analytics.h"
#include "ui/AlertController.h"
#include "ui/Router.h"

void BabyTest::SetUp() {
    ServerAppTest::SetUp();
    MainBundle::install(VELMOR_APP_RESOURCE_DIR);
    registerBabyProfiles();
    URLNavigationMap::registerRoutes();
    signIn(1001);
    // Keeps the latest picker in the fixture so pickAvatar() can reach its client, and counts each
    // one made.
    baby::setAvatarPickerFactory([this](std::weak_ptr<BabyAvatarPickerClient> client) {
        picker = std::make_shared<ScriptedAvatarPicker>(std::move(client));
        ++pickersShown;
        return picker;
    });
    // Held weakly, so the provider does not keep the window alive after the test.
    ToolUntil::setWindowProvider([w = std::weak_ptr<ui::Window>(window)] { return w.lock(); });
    driver = std::make_unique<harness::UiDriver>(window);
}

// The driver and controllers are let go before the base fixture tears down what they were built
// on.
void BabyTest::TearDown() {
    driver.reset();
    nav.reset();
    opener.reset();
    picker.reset();
    ServerAppTest::TearDown();
}

// The screen is pushed over a blank root, so it has something to go back to when it pops itself.
void BabyTest::show(const ui::ViewControllerPtr& screen) {
    opener = std::make_shared<ui::ViewController>();
    nav = ui::NavigationController::withRoot(opener);
    window->setRootViewController(nav);
    nav->pushViewController(screen, false);
    window->layoutIfNeeded();
    screen->view()->layoutIfNeeded();
}

// A failed ASSERT here returns from this helper only; the calling test runs on unless it checks
// HasFatalFailure().
void BabyTest::tap(const std::shared_ptr<ui::View>& view) {
    ASSERT_TRUE(view);
    window->layoutIfNeeded();
    auto status = driver->tap(view);
    ASSERT_TRUE(status.ok()) << status.error().message;
}

void BabyTest::tapId(const std::string& id) {
    window->layoutIfNeeded();
    auto view = driver->findById(id);
    ASSERT_TRUE(view) << id;
    tap(view);
}

void BabyTest::typeInto(const std::shared_ptr<ui::View>& field, const std::string& text) {
    ASSERT_TRUE(field);
    // A field that is already being edited is not tapped again.
    if (!field->isFirstResponder()) tap(field);
    ASSERT_TRUE(driver->typeText(text).ok());
}

// Empty only when no alert came up in time; a missing title or message comes back as "".
std::optional<std::pair<std::string, std::string>> BabyTest::waitForAlert() {
    if (!runUntil([&] { return driver->visibleAlert() != nullptr; })) return std::nullopt;
    auto alert = driver->visibleAlert();
    return std::make_pair(alert->alertTitle().value_or(""), alert->message().value_or(""));
}

bool BabyTest::alertShowing() const {
    return driver->visibleAlert() != nullptr;
}

void BabyTest::dismissAlert() {
    ASSERT_TRUE(driver->tapAlertAction("确定").ok());
    advance(0.5);
}

// Plays a finished crop: the PNG is written to the cropped-avatar path first, then `open` must
// present the picker, whose client is told it finished.
void BabyTest::pickAvatar(int width, int height, const std::function<void()>& open) {
    std::filesystem::create_directories(fnd::Paths::documents());
    auto image = gfx::Image::filled(gfx::Color::fromHex("FBBD00"), gfx::Size{double(width), double(height)});
    auto png = image->pngData();
    ASSERT_TRUE(png.ok());
    std::ofstream(baby::croppedAvatarPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.value().data()),
               static_cast<std::streamsize>(png.value().size()));
    open();
    ASSERT_TRUE(picker) << "no picker was presented";
    auto client = picker->client.lock();
    ASSERT_TRUE(client);
    client->avatarPickerDidFinish(picker);
    // The picker's dismissal ends on the clock.
    advance(0.5);
}

std::vector<fixture::RecordedRequest> BabyTest::requestsTo(const std::string& route) const {
    std::vector<fixture::RecordedRequest> out;
    for (auto& r : server->requests())
        if (r.route == route) out.push_back(r);
    return out;
}

// `count` is a minimum over all requests recorded so far, so earlier ones to the same route count
// too.
bool BabyTest::waitForRoute(const std::string& route, std::size_t count) {
    return runUntil([&] { return requestsTo(route).size() >= count; });
}

// Empty also when no scripted analytics is installed.
std::vector<std::string> BabyTest::events() const {
    auto analytics = services::ScriptedAnalytics::installed();
    return analytics ? analytics->eventNames() : std::vector<std::string>{};
}

std::vector<std::string> BabyTest::stack() const {
    return driver->navigationStack(nav);
}

void BabyTest::settle() {
    // As the headless runner settles: no exchange in flight, the pool idle, the main queue drained.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(runUntil([] { return net::Session::exchangesInFlight() == 0; }));
        dispatch::waitForIdleForTesting();
        EXPECT_TRUE(runUntil([] { return true; }));
        advance(0.5);
    }
}
