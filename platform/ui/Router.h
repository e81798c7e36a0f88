// Opens screens by short route texts ("login/2", "babyHome/42", "baby?id=7").
// Patterns are registered with an open handler or a controller factory; a
// component written ":name" or "<name>" matches exactly one non-empty
// component and hands its percent-decoded text to the target under `name`.
// Query parameters of the opened route are handed over too (path values win);
// keys in a pattern's own query ("baby?id=123") must be present in the route.
// A route may carry the router's scheme ("Velmor://main"); another scheme, a
// broken percent escape or a route that matches nothing opens nothing and
// answers false. The first registered pattern that matches wins.
// Pushing goes to the top-most visible navigation controller unless the app
// installs a provider. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Result.h"
#include "ui/ViewController.h"

namespace ui {

class NavigationController;

using RouteParameters = std::map<std::string, std::string, std::less<>>;
using RouteHandler = std::function<bool(const std::string& url, const RouteParameters& parameters)>;
using RouteControllerFactory =
    std::function<ViewControllerPtr(const std::string& url, const RouteParameters& parameters)>;

struct RouteMatch {
    std::string pattern;
    RouteParameters parameters;
};

// Splits "a=1&b=%20x" into decoded pairs ('+' is a space); nullopt for a broken escape.
[[nodiscard]] std::optional<RouteParameters> parseQueryString(std::string_view query);
// Decodes %XX escapes; nullopt for a broken escape.
[[nodiscard]] std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace = false);
// Escapes everything but unreserved characters (for putting a value into a route segment).
[[nodiscard]] std::string percentEncodeComponent(std::string_view text);

class Router {
public:
    static Router& shared();
    Router() = default;

    void setScheme(std::string scheme) { scheme_ = std::move(scheme); }
    const std::string& scheme() const { return scheme_; }

    // A malformed pattern (empty, an unnamed or repeated placeholder) is an error value.
    // Registering the same pattern again replaces its target.
    [[nodiscard]] fnd::Status registerHandler(std::string_view pattern, RouteHandler handler);
    [[nodiscard]] fnd::Status registerController(std::string_view pattern, RouteControllerFactory factory);

    [[nodiscard]] std::optional<RouteMatch> match(std::string_view url) const;
    [[nodiscard]] bool canOpen(std::string_view url) const { return match(url).has_value(); }

    // A handler route answers what its handler answers; a controller route is
    // pushed (animated). False, with nothing done, for a route that matches nothing.
    bool open(std::string_view url);
    // Creates a controller route's screen and pushes it; false for handler routes,
    // unmatched routes, a factory that gives nothing, or no navigation controller.
    bool push(std::string_view url, bool animated = true);
    // The screen a controller route makes, without showing it.
    [[nodiscard]] ViewControllerPtr viewControllerFor(std::string_view url) const;

    bool pushViewController(const ViewControllerPtr& controller, bool animated = true);
    // Presented by the top-most visible controller; false when there is none.
    bool presentViewController(const ViewControllerPtr& controller, bool animated = true,
                               std::function<void()> completion = nullptr);

    // Where pushes go: the provider's answer when one is installed, else the
    // navigation controller of the top-most visible controller.
    void setNavigationControllerProvider(std::function<std::shared_ptr<NavigationController>()> provider) {
        navigationProvider_ = std::move(provider);
    }
    [[nodiscard]] std::shared_ptr<NavigationController> currentNavigationController() const;
    // From the key window's root: through presented controllers, a tab bar's
    // selected controller and a navigation controller's top.
    [[nodiscard]] static ViewControllerPtr topMostViewController();
    [[nodiscard]] static ViewControllerPtr topMostViewController(const ViewControllerPtr& root);

    // Every route asked of open/push, with whether it matched.
    struct Opened {
        std::string url;
        bool matched = false;
    };
    const std::vector<Opened>& openedRoutes() const { return opened_; }
    void resetForTesting();

private:
    struct Component {
        std::string text;  // literal (decoded) or placeholder name
        bool placeholder = false;
    };
    struct Route {
        std::string pattern;
        std::vector<Component> components;
        std::vector<std::string> requiredQueryKeys;
        RouteHandler handler;
        RouteControllerFactory factory;
    };
    [[nodiscard]] fnd::Status add(std::string_view pattern, RouteHandler handler,
                                  RouteControllerFactory factory);
    const Route* find(std::string_view url, RouteParameters& parameters) const;

    std::string scheme_;
    std::vector<Route> routes_;
    std::function<std::shared_ptr<NavigationController>()> navigationProvider_;
    std::vector<Opened> opened_;
};

}  // namespace ui
