/*
 * Matches URLs against registered patterns and runs a handler or pushes a controller for the first
 * fit. add() parses a pattern once into decoded components and required query keys; find() splits
 * and decodes a URL the same way and compares the two. open and push note each attempt in opened_
 * before acting, while match and viewControllerFor leave no trace there. Controllers go onto the
 * navigation controller given by the provider or, without one, found by walking down from the key
 * window's root.
 */
#include "ui/Router.h"

#include <cctype>
#include <set>

#include "foundation/Testing.h"
#include "log/Log.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace ui {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The parts are views into `path` and must not outlive it. Empty parts in the middle are kept:
// "/a//b/" gives "a", "" and "b", while "" and "/" give no parts.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // "main/" is "main"; leading slashes ("/main") carry nothing either.
    while (!parts.empty() && parts.back().empty()) parts.pop_back();
    std::size_t lead = 0;
    while (lead < parts.size() && parts[lead].empty()) ++lead;
    parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(lead));
    return parts;
}

struct SplitURL {
    std::string_view scheme;  // empty when the route has none
    std::string_view path;
    std::string_view query;
};

SplitURL splitURL(std::string_view url) {
    SplitURL out;
    if (const auto hash = url.find('#'); hash != std::string_view::npos) url = url.substr(0, hash);
    if (const auto sep = url.find("://"); sep != std::string_view::npos && url.find_first_of("/?") > sep) {
        out.scheme = url.substr(0, sep);
        url = url.substr(sep + 3);
    }
    if (const auto q = url.find('?'); q != std::string_view::npos) {
        out.query = url.substr(q + 1);
        url = url.substr(0, q);
    }
    out.path = url;
    return out;
}

// Both ":id" and "<id>" name a placeholder. ":" and "<>" return true with an empty name, which
// add() then refuses.
bool placeholderName(std::string_view component, std::string& name) {
    if (!component.empty() && component.front() == ':') {
        name = component.substr(1);
        return true;
    }
    if (component.size() >= 2 && component.front() == '<' && component.back() == '>') {
        name = component.substr(1, component.size() - 2);
        return true;
    }
    return false;
}

bool sameScheme(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

fnd::Error patternError(std::string_view pattern, std::string_view why) {
    return fnd::Error{
        "ui.router", 1, "bad route pattern \"" + std::string(pattern) + "\": " + std::string(why), {}};
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Two digits must follow the percent sign, so "%4" at the end of the text fails the
            // whole decode.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // Works on bytes and does not check the encoding: "%C3%A9" becomes two bytes.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string percentEncodeComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Unsigned, so that bytes above 127 shift to an index from 0 to 15 in kHex instead of a
        // negative one.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// "a=1&&b&a=2" gives a = "2" and b = "": the last duplicate wins, blank pairs are skipped and a
// key without "=" has an empty value. Only the first "=" splits, so "x=1=2" has the value "1=2".
// Pairs with an empty key are dropped, but one broken escape fails the entire query.
std::optional<RouteParameters> parseQueryString(std::string_view query) {
    RouteParameters out;
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t amp = query.find('&', start);
        const std::size_t end = amp == std::string_view::npos ? query.size() : amp;
        const std::string_view pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            auto key = percentDecode(pair.substr(0, eq), true);
            auto value =
                percentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), true);
            if (!key || !value) return std::nullopt;
            if (!key->empty()) out.insert_or_assign(std::move(*key), std::move(*value));
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return out;
}

Router& Router::shared() {
    static Router* router = [] {
        // Allocated and never deleted, so the router stays usable by code that runs during static
        // destruction. The reset callback must not run inside this initializer, as its call to
        // shared() would re-enter it.
        auto* created = new Router;
        fnd::registerTestingReset("ui.Router", [] { Router::shared().resetForTesting(); });
        return created;
    }();
    return *router;
}

void Router::resetForTesting() {
    scheme_.clear();
    routes_.clear();
    navigationProvider_ = nullptr;
    opened_.clear();
}

fnd::Status Router::registerHandler(std::string_view pattern, RouteHandler handler) {
    if (!handler) return patternError(pattern, "no handler");
    return add(pattern, std::move(handler), nullptr);
}

fnd::Status Router::registerController(std::string_view pattern, RouteControllerFactory factory) {
    if (!factory) return patternError(pattern, "no factory");
    return add(pattern, nullptr, std::move(factory));
}

// Callers pass either a handler or a factory. The table is touched only after the whole pattern
// has parsed, so a refused pattern leaves the existing routes as they were.
fnd::Status Router::add(std::string_view pattern, RouteHandler handler, RouteControllerFactory factory) {
    const SplitURL parts = splitURL(pattern);
    Route route;
    route.pattern = std::string(pattern);
    std::set<std::string> names;
    for (const auto component : splitPath(parts.path)) {
        Component c;
        std::string name;
        if (placeholderName(component, name)) {
            // Names must be unique because the values end up in one map, where a second ":id"
            // would overwrite the first.
            if (name.empty() || !names.insert(name).second) return patternError(pattern, "placeholder name");
            c.text = std::move(name);
            c.placeholder = true;
        } else {
            if (component.empty()) return patternError(pattern, "empty component");
            // Literals are decoded here as URL components are in find(), so "my%20list" in a
            // pattern also matches "my list" in a URL.
            auto decoded = percentDecode(component);
            if (!decoded) return patternError(pattern, "broken escape");
            c.text = std::move(*decoded);
        }
        route.components.push_back(std::move(c));
    }
    if (route.components.empty()) return patternError(pattern, "empty");
    auto query = parseQueryString(parts.query);
    if (!query) return patternError(pattern, "broken escape in query");
    // Only the key is kept: "list?sort=name" requires a sort key in the URL, with any value.
    for (const auto& [key, value] : *query) route.requiredQueryKeys.push_back(key);
    route.handler = std::move(handler);
    route.factory = std::move(factory);
    for (auto& existing : routes_) {
        // Registering the same pattern text again replaces the route but keeps its place in the
        // order. "user/:id" and "user/:name" differ as text, so both stay and the earlier one
        // wins.
        if (existing.pattern == route.pattern) {
            existing = std::move(route);
            return {};
        }
    }
    routes_.push_back(std::move(route));
    return {};
}

// The result points into routes_ and is good only until a route is added or the table is reset.
// `parameters` is written only on a match.
const Router::Route* Router::find(std::string_view url, RouteParameters& parameters) const {
    const SplitURL parts = splitURL(url);
    // The scheme is compared only when both the URL and the router have one.
    if (!parts.scheme.empty() && !scheme_.empty() && !sameScheme(parts.scheme, scheme_)) return nullptr;
    std::vector<std::string> components;
    for (const auto raw : splitPath(parts.path)) {
        // Decoded after the split, so an escaped slash stays inside its component: "file/a%2Fb"
        // has two components, "file" and "a/b".
        auto decoded = percentDecode(raw);
        if (!decoded) return nullptr;
        components.push_back(std::move(*decoded));
    }
    auto query = parseQueryString(parts.query);
    if (!query || components.empty()) return nullptr;
    // Registration order decides: "user/:id" registered before "user/me" also takes "user/me".
    for (const auto& route : routes_) {
        if (route.components.size() != components.size()) continue;
        // A fresh copy for each route, so values from a failed attempt do not leak into the next.
        // Placeholders overwrite query values: "user/7?id=9" on "user/:id" gives id = "7".
        RouteParameters values = *query;
        bool ok = true;
        for (std::size_t i = 0; i < components.size() && ok; ++i) {
            const auto& c = route.components[i];
            if (c.placeholder) {
                // An empty component fills no placeholder, so "a//b" does not match "a/:x/b".
                ok = !components[i].empty();
                if (ok) values.insert_or_assign(c.text, components[i]);
            } else {
                ok = c.text == components[i];
            }
        }
        // Looks in the query itself, not in `values`, so a path placeholder of the same name
        // cannot stand in for a required key.
        for (const auto& key : route.requiredQueryKeys) ok = ok && query->count(key) > 0;
        if (ok) {
            parameters = std::move(values);
            return &route;
        }
    }
    return nullptr;
}

std::optional<RouteMatch> Router::match(std::string_view url) const {
    RouteParameters parameters;
    const Route* route = find(url, parameters);
    if (!route) return std::nullopt;
    return RouteMatch{route->pattern, std::move(parameters)};
}

bool Router::open(std::string_view url) {
    RouteParameters parameters;
    const Route* route = find(url, parameters);
    // Noted before the handler runs, so a URL that the handler opens in turn comes after this one.
    opened_.push_back(Opened{std::string(url), route != nullptr});
    if (!route) {
        VLOG_DEBUG("no route for {}", url);
        return false;
    }
    if (route->handler) {
        const RouteHandler handler = route->handler;  // a handler may register routes
        return handler(std::string(url), parameters);
    }
    // Copied like the handler: a route added during the call can make routes_ reallocate and leave
    // `route` dangling.
    const RouteControllerFactory factory = route->factory;
    return pushViewController(factory(std::string(url), parameters), true);
}

bool Router::push(std::string_view url, bool animated) {
    RouteParameters parameters;
    const Route* route = find(url, parameters);
    opened_.push_back(Opened{std::string(url), route != nullptr});
    // A handler route is noted as matched but not run, and the result is false.
    if (!route || !route->factory) return false;
    const RouteControllerFactory factory = route->factory;
    return pushViewController(factory(std::string(url), parameters), animated);
}

ViewControllerPtr Router::viewControllerFor(std::string_view url) const {
    RouteParameters parameters;
    const Route* route = find(url, parameters);
    if (!route || !route->factory) return nullptr;
    return route->factory(std::string(url), parameters);
}

bool Router::pushViewController(const ViewControllerPtr& controller, bool animated) {
    if (!controller) return false;
    auto navigation = currentNavigationController();
    if (!navigation) {
        VLOG_WARN("no navigation controller to push {} on", controller->className());
        return false;
    }
    navigation->pushViewController(controller, animated);
    return true;
}

// When this returns false the completion is not called.
bool Router::presentViewController(const ViewControllerPtr& controller, bool animated,
                                   std::function<void()> completion) {
    auto top = topMostViewController();
    if (!controller || !top) return false;
    top->present(controller, animated, std::move(completion));
    return true;
}

std::shared_ptr<NavigationController> Router::currentNavigationController() const {
    // A provider has the final word: if it returns null there is no fallback to the window.
    if (navigationProvider_) return navigationProvider_();
    auto top = topMostViewController();
    if (!top) return nullptr;
    // The walk below stops on a navigation controller itself only when it has no top controller,
    // or when the step limit is reached.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(top)) return nav;
    return top->navigationController();
}

ViewControllerPtr Router::topMostViewController() {
    auto window = Application::shared().keyWindow();
    return window ? topMostViewController(window->rootViewController()) : nullptr;
}

// Presented controllers come first because they cover the tabs and stacks beneath; one being
// dismissed is passed over, as it is about to leave. From a tab bar whose selected tab is a
// navigation controller showing a detail page, the walk goes tab bar, navigation controller,
// detail page. A null root gives null.
ViewControllerPtr Router::topMostViewController(const ViewControllerPtr& root) {
    ViewControllerPtr current = root;
    // The limit of 64 steps ends the walk even if controllers refer to each other in a circle.
    for (int guard = 0; current && guard < 64; ++guard) {
        if (auto presented = current->presentedViewController();
            presented && !presented->isBeingDismissed()) {
            current = presented;
        } else if (auto tab = std::dynamic_pointer_cast<TabBarController>(current);
                   tab && tab->selectedViewController()) {
            current = tab->selectedViewController();
        } else if (auto nav = std::dynamic_pointer_cast<NavigationController>(current);
                   nav && nav->topViewController()) {
            current = nav->topViewController();
        } else {
            break;
        }
    }
    return current;
}

}  // namespace ui
