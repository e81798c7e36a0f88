// What a route handler sees and the table that names every route's handler.
// Adding an answer is one function in its group's file (routes/...), registered
// in that file's `add...Routes`; signing, "Auth", recording and scripted failures
// happen before a handler runs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FixtureServer.h"
#include "state/State.h"

namespace fixture {

using nlohmann::json;

json envelope(int status, json result);
inline json ok(json result = "") {
    return envelope(200, std::move(result));
}
inline json refuse(const std::string& message, int status = 400) {
    return envelope(status, message);
}

// What the server knows beside the state.
struct ServerContext {
    std::string base;  // "http://127.0.0.1:<port>" + base path
    std::int64_t now = 0;
    const ServerSettings* settings = nullptr;
    std::function<std::string(const std::string&)> openPassword;  // the text a "pwd" value carries
};

struct Call {
    const RecordedRequest& request;
    std::optional<std::int64_t> user;  // the member the "Auth" token names
    State& state;
    const ServerContext& server;
    // The fixtures folder's answer file for the route, for handlers that build on it.
    const json* fileAnswer = nullptr;

    std::int64_t me() const { return user.value_or(0); }
    std::int64_t now() const { return server.now; }
    // A form field, a query item or a plain multipart field, in that order; empty when absent.
    std::string param(const std::string& name) const;
    bool has(const std::string& name) const;
    std::int64_t number(const std::string& name, std::int64_t fallback = 0) const;
    // Paging as the list screens send it: "limit" 1..100 (default 10), "offset" from 0.
    std::int64_t limit() const;
    std::int64_t offset() const;
    // The file part of a multipart upload, if any.
    const RecordedPart* file() const;
};

using Handler = std::function<json(Call&)>;

struct RouteEntry {
    Handler handler;
    bool open = false;  // answers without a signed-in member
    // A fixtures folder's answer file replaces the handler's answer, unless the
    // handler builds on it (it then reads `Call::fileAnswer`).
    bool buildsOnFile = false;
};

using RouteTable = std::map<std::string, RouteEntry>;

// One per route group, each in its own file under routes/.
void addPassportRoutes(RouteTable&);
void addCommonRoutes(RouteTable&);
void addHomeRoutes(RouteTable&);
void addDiscoverRoutes(RouteTable&);
void addFamilyRoutes(RouteTable&);
void addGeoRoutes(RouteTable&);
void addCenterBabyRoutes(RouteTable&);
void addCenterFeedRoutes(RouteTable&);
void addCenterFriendRoutes(RouteTable&);
void addCenterHappinessRoutes(RouteTable&);
void addCenterInviteRoutes(RouteTable&);
void addCenterNoticeRoutes(RouteTable&);
void addCenterReportRoutes(RouteTable&);
void addCenterShareRoutes(RouteTable&);
void addCenterStoryRoutes(RouteTable&);
void addCenterUserRoutes(RouteTable&);

// Every route the server answers.
const RouteTable& routeTable();

}  // namespace fixture
