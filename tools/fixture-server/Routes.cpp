/*
 * Gives route handlers uniform access to a request's parameters and gathers the handlers in one
 * table. number, limit and offset build on param, which looks in the form, then the query, then
 * the multipart fields; routeTable calls each add function once to fill the table.
 */
#include "Routes.h"

#include <algorithm>

namespace fixture {

json envelope(int status, json result) {
    return json{{"Status", status}, {"Result", std::move(result)}};
}

// The first source holding the name wins, even with an empty value. A missing name also gives an
// empty string, so has is needed to tell the two apart.
std::string Call::param(const std::string& name) const {
    if (auto v = request.formValue(name)) return *v;
    if (auto v = request.queryValue(name)) return *v;
    for (const auto& p : request.parts)
        if (p.name == name && !p.fileName) return p.data;
    return {};
}

bool Call::has(const std::string& name) const {
    if (request.formValue(name) || request.queryValue(name)) return true;
    return std::any_of(request.parts.begin(), request.parts.end(),
                       [&](const RecordedPart& p) { return p.name == name && !p.fileName; });
}

std::int64_t Call::number(const std::string& name, std::int64_t fallback) const {
    return toInt(param(name), fallback);
}

std::int64_t Call::limit() const {
    const auto n = number("limit", 10);
    // A limit of 0 or -3 becomes 10, and 250 becomes 100.
    return n <= 0 ? 10 : std::min<std::int64_t>(n, 100);
}

std::int64_t Call::offset() const {
    return std::max<std::int64_t>(0, number("offset", 0));
}

// Points into request.parts, so it must not be used after those parts change or go away. With
// several files the first one sent is returned.
const RecordedPart* Call::file() const {
    for (const auto& p : request.parts)
        if (p.fileName) return &p;
    return nullptr;
}

const RouteTable& routeTable() {
    // Built on the first call, which C++ guarantees to happen once even with several threads;
    // later calls return the same table.
    static const RouteTable table = [] {
        RouteTable t;
        addPassportRoutes(t);
        addCommonRoutes(t);
        addHomeRoutes(t);
        addDiscoverRoutes(t);
        addFamilyRoutes(t);
        addGeoRoutes(t);
        addCenterBabyRoutes(t);
        addCenterFeedRoutes(t);
        addCenterFriendRoutes(t);
        addCenterHappinessRoutes(t);
        addCenterInviteRoutes(t);
        addCenterNoticeRoutes(t);
        addCenterReportRoutes(t);
        addCenterShareRoutes(t);
        addCenterStoryRoutes(t);
        addCenterUserRoutes(t);
        return t;
    }();
    return table;
}

}  // namespace fixture
