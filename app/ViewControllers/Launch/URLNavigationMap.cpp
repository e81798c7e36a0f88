/*
 * Ties each route pattern to the code that answers it, on the shared router. Handler routes act
 * themselves, for example by presenting, pushing or replacing the window's root, while controller
 * routes build a controller and return it to the router. Storyboard screens come through
 * instantiate, which logs a failure and gives null; its callers or installAsRoot check for that,
 * so a missing scene leaves the current screen in place. A pattern the router refuses is logged by
 * check, and the others still register.
 */
#include "ViewControllers/Launch/URLNavigationMap.h"

#include <algorithm>

#include "AppDelegate.h"
#include "Reusable/AppShellHooks.h"
#include "ViewControllers/Baby/AddBabyViewController.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "ViewControllers/User/ProfileViewController.h"
#include "ViewControllers/User/RemindViewController.h"
#include "foundation/NumberFormat.h"
#include "log/Log.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"

namespace {

std::optional<std::string> value(const ui::RouteParameters& values, const char* key) {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// An empty scene name asks for the storyboard's initial controller.
ui::ViewControllerPtr instantiate(const std::string& storyboard, const std::string& scene) {
    auto board = ui::Storyboard::named(storyboard);
    if (!board.ok()) {
        VLOG_ERROR("storyboard {} is missing: {}", storyboard, board.error().message);
        return nullptr;
    }
    auto made = scene.empty() ? board.value()->instantiateInitialViewController()
                              : board.value()->instantiateViewController(scene);
    if (!made.ok()) {
        VLOG_ERROR("scene {} of {} is missing: {}", scene, storyboard, made.error().message);
        return nullptr;
    }
    return made.value();
}

// Overlays (first-use guides) go with the old root.
void installAsRoot(const ui::ViewControllerPtr& controller) {
    auto window = AppDelegate::appWindow();
    // Checked before the old views are removed, so a null controller can't leave the window empty.
    if (!window || !controller) return;
    // A copy of the list, so that removing views doesn't disturb the loop over it.
    auto subviews = window->subviews();
    for (auto& view : subviews) view->removeFromSuperview();
    window->setRootViewController(controller);
}

// Eighteen digits stay within a signed 64-bit number. Signs, spaces and an empty text are refused:
// "42" passes, "-42" and "4 2" don't.
bool isWholeNumber(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void check(const fnd::Status& status) {
    if (!status.ok()) VLOG_ERROR("route not registered: {}", status.error().message);
}

}  // namespace

void URLNavigationMap::registerRoutes() {
    auto& router = ui::Router::shared();
    router.setScheme("Velmor");

    check(router.registerHandler("login/<type>", [](const std::string&, const ui::RouteParameters& values) {
        auto type = value(values, "type");
        if (!type) return true;
        auto kind = fnd::num::parseInt64(*type);
        // A type other than 1 or 2 opens nothing, yet the handler still returns true.
        if (kind != 1 && kind != 2) return true;
        auto login = instantiate("Login", "");
        if (!login) return true;
        // Type 1 lays the sign-in over the present screen, which stays beneath; type 2 replaces
        // the window's root and with it the screens that were showing.
        if (kind == 1) {
            ui::Router::shared().presentViewController(login, true);
        } else {
            installAsRoot(login);
        }
        return true;
    }));
    check(router.registerHandler("main", [](const std::string&, const ui::RouteParameters&) {
        // Called before the tab bar is instantiated, so the tab bar's screens are created after it
        // has run.
        AppShellHooks::current().ensureDatabaseOwner();
        installAsRoot(instantiate("TabBar", ""));
        return true;
    }));
    check(router.registerHandler("guide", [](const std::string&, const ui::RouteParameters&) {
        if (auto guide = instantiate("Main", "GuideView"))
            ui::Router::shared().pushViewController(guide, false);
        return true;
    }));
    check(router.registerHandler("feed", [](const std::string&, const ui::RouteParameters&) {
        ui::Router::shared().pushViewController(std::make_shared<TimeLineViewController>(), false);
        return true;
    }));
    check(router.registerHandler("baby?id=123", [](const std::string&, const ui::RouteParameters& values) {
        VLOG_DEBUG("小孩id={}", value(values, "id").value_or(""));
        return true;
    }));
    check(router.registerController("addBaby/<type>",
                                    [](const std::string&, const ui::RouteParameters& values) {
                                        return AddBabyViewController::initFromRoute(values);
                                    }));
    check(router.registerController("remind", [](const std::string&, const ui::RouteParameters&) {
        return std::make_shared<RemindViewController>();
    }));
    // The router hands the values decoded once, exactly as the add-child form sent them.
    auto profile = [](const std::string&, const ui::RouteParameters& values) -> ui::ViewControllerPtr {
        return std::make_shared<ProfileViewController>(values);
    };
    check(router.registerController("profile", profile));
    // Both patterns share one factory; this one adds babyName and gender to the values it
    // receives.
    check(router.registerController("profile/<babyName>/<gender>", profile));
    // A child's id comes from links and pushes too: only a whole number opens a page.
    check(router.registerController(
        "babyHome/<babyid>",
        [](const std::string&, const ui::RouteParameters& values) -> ui::ViewControllerPtr {
            auto id = value(values, "babyid");
            if (!id || !isWholeNumber(*id)) {
                VLOG_WARN("babyHome route without a whole-number id dropped");
                return nullptr;
            }
            // Passes on the checked id alone; other values of the route are left behind.
            return std::make_shared<BabyHomeViewController>(ui::RouteParameters{{"babyid", *id}});
        }));
}
