/*
 * Answers control requests for the fixture server and turns recorded requests into JSON text. The
 * action name selects a branch of answerAdmin, which returns the log, clears state or scripts a
 * failure on the server object passed in. Separately, requestLine formats one recorded request,
 * with selected form fields and headers masked.
 */
#include "Admin.h"

#include <nlohmann/json.hpp>

#include "state/Db.h"

namespace fixture {
namespace {

using nlohmann::json;

// The rfind call with position 0 tests only the start of the name, so "pwd2" matches; "code" must
// match in full.
bool secretField(const std::string& name) {
    return name.rfind("pwd", 0) == 0 || name == "code";
}

// Each pair becomes a two-element array instead of an object member, so repeated names and their
// order survive.
json fields(const Fields& list, bool mask) {
    json out = json::array();
    for (const auto& [k, v] : list) out.push_back({k, mask && secretField(k) ? std::string("***") : v});
    return out;
}

}  // namespace

std::string requestLine(const RecordedRequest& r) {
    json headers = json::array();
    for (const auto& [k, v] : r.headers) {
        const bool secret = k == "Auth" || k == "auth" || k == "Authorization";
        headers.push_back({k, secret ? std::string("***") : v});
    }
    json parts = json::array();
    // Records the size of each part, not its data, which keeps large uploads out of the log line.
    for (const auto& p : r.parts)
        parts.push_back({{"name", p.name}, {"fileName", p.fileName.value_or("")}, {"bytes", p.data.size()}});
    // Calling dump without an indent yields one line, with line breaks inside values escaped.
    return json{{"method", r.method},
                {"path", r.path},
                {"route", r.route},
                {"query", fields(r.query, false)},
                {"form", fields(r.form, true)},
                {"parts", parts},
                {"headers", headers}}
        .dump();
}

void answerAdmin(FixtureServer& server, const std::string& action, const RecordedRequest& r,
                 httplib::Response& res) {
    // A form value wins over a query value of the same name; with neither, the result is an empty
    // string.
    auto value = [&](const char* name) {
        if (auto v = r.formValue(name)) return *v;
        return r.queryValue(name).value_or("");
    };
    if (action == "requests") {
        res.set_content(server.requestLog(), "application/x-ndjson; charset=utf-8");
        return;
    }
    if (action == "reset") {
        server.reset();
    } else if (action == "clear") {
        server.clearFailures();
        server.clearRequests();
    } else if (action == "fail") {
        static const std::map<std::string, FailureKind> kinds = {
            {"status", FailureKind::Status},       {"delay", FailureKind::Delay},
            {"html", FailureKind::HTMLBody},       {"badjson", FailureKind::BadJSON},
            {"drop", FailureKind::DropConnection}, {"closemid", FailureKind::CloseMidAnswer}};
        auto kind = kinds.find(value("kind"));
        const std::string route = value("route");
        // A missing kind is looked up as an empty string, which is not in the table, so it gets
        // the same 400 as an unknown one and nothing is scripted.
        if (kind == kinds.end() || route.empty()) {
            res.status = 400;
            res.set_content(
                "{\"error\":\"route and kind (status, delay, html, badjson, drop, closemid) are needed\"}",
                "application/json");
            return;
        }
        ScriptedFailure f;
        f.kind = kind->second;
        f.status = static_cast<int>(toInt(value("status"), 500));
        // Missing or non-numeric text gives a delay of 0.
        f.delaySeconds = std::atof(value("delay").c_str());
        f.times = static_cast<int>(toInt(value("times"), 1));
        server.scriptFailure(route, f);
    } else {
        res.status = 404;
        res.set_content("{\"error\":\"unknown admin path\"}", "application/json");
        return;
    }
    // Shared by reset, clear and a successful fail; the other branches have already returned with
    // their own body.
    res.set_content("{\"ok\":true}", "application/json");
}

}  // namespace fixture
