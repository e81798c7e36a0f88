/*
 * Checks the requests a server has logged against the ones a run expects. Every check reads and
 * parses the whole log again, while consumed_ keeps the position after the last match between
 * calls. Expectations therefore have to be made in the order the requests arrive: expect moves the
 * position past its match, and expectNone only looks at what follows it.
 */
#include "driving/RequestLog.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "json/Json.h"

namespace harness {
namespace {

fnd::Error logError(const std::string& message) {
    return fnd::makeError("harness.requests", 1, message);
}

struct Logged {
    std::string method, route, path;
    std::vector<std::pair<std::string, std::string>> fields;
    // Either form will do, so a caller can name the route or the exact path.
    bool is(const std::string& r) const { return route == r || path == r; }
    std::string name() const { return method + " " + (route.empty() ? path : route); }
};

fnd::Result<std::vector<Logged>> readLog(const RequestLog::Reader& reader) {
    if (!reader) return logError("this run has no request log to read");
    VELMOR_TRY_ASSIGN(auto text, reader());
    std::vector<Logged> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        auto parsed = json::parse(line);
        // One bad line fails the whole read, since skipping it could hide a request or shift the
        // positions that consumed_ counts.
        if (!parsed.ok() || !parsed->is_object())
            return logError("the request log has a line that is not a JSON object: " + line.substr(0, 80));
        Logged r;
        r.method = json::optString(*parsed, "method").value_or("");
        r.route = json::optString(*parsed, "route").value_or("");
        r.path = json::optString(*parsed, "path").value_or("");
        // Query and form fields share one list, so an expected field is met by either. Pairs that
        // aren't two strings, such as ["page", 2], are left out.
        for (const char* key : {"query", "form"}) {
            const auto* list = json::optArray(*parsed, key);
            if (!list) continue;
            for (const auto& pair : *list) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                    continue;
                r.fields.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Ignores case, so "get" equals "GET". The casts matter because toupper is undefined for negative
// char values.
bool sameMethod(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The first expected field the request lacks, or none.
std::optional<std::pair<std::string, std::string>> missingField(const Logged& r,
                                                                const RequestLog::Expected& expected) {
    for (const auto& want : expected.fields) {
        // Key and value must both be equal. Extra fields in the request don't count against it.
        if (std::find(r.fields.begin(), r.fields.end(), want) == r.fields.end()) return want;
    }
    return std::nullopt;
}

// For the error text: fields a=1 and a=2 give a "1", "2", and a request without the key gives "no
// a".
std::string valuesOf(const Logged& r, const std::string& key) {
    std::string out;
    for (const auto& [k, v] : r.fields)
        if (k == key) out += (out.empty() ? "" : ", ") + ("\"" + v + "\"");
    return out.empty() ? "no " + key : key + " " + out;
}

// "GET a, POST b (and 3 more)": what came instead, in order.
std::string listed(const std::vector<Logged>& log, std::size_t from) {
    if (from >= log.size()) return "nothing";
    constexpr std::size_t kShown = 12;
    std::string out;
    for (std::size_t i = from; i < log.size() && i < from + kShown; ++i)
        out += (out.empty() ? "" : ", ") + log[i].name();
    // With 15 requests left, 12 are named and "(and 3 more)" follows.
    if (log.size() - from > kShown) out += " (and " + std::to_string(log.size() - from - kShown) + " more)";
    return out;
}

}  // namespace

fnd::Status RequestLog::expect(const Expected& expected) {
    VELMOR_TRY_ASSIGN(auto log, readLog(reader_));
    if (consumed_ > log.size()) consumed_ = 0;  // the server's log was cleared
    const Logged* closest = nullptr;
    std::pair<std::string, std::string> lacking;
    for (std::size_t i = consumed_; i < log.size(); ++i) {
        const auto& r = log[i];
        if (!sameMethod(r.method, expected.method) || !r.is(expected.route)) continue;
        auto missing = missingField(r, expected);
        if (!missing) {
            // Requests passed over on the way are used up too: if A, B, C are logged and B is
            // expected, the position becomes 2 and A can't be matched any more.
            consumed_ = i + 1;
            return {};
        }
        // Overwritten by each later near miss, so the message describes the latest one. The
        // pointer stays valid because `log` isn't changed before the return.
        closest = &r;
        lacking = *missing;
    }
    // A failed expectation uses nothing up, so the same requests can still meet a later call.
    std::string want = expected.method + " " + expected.route;
    if (closest) {
        return logError("no " + want + " with " + lacking.first + "=" + lacking.second +
                        " since the last expected request; the last one came with " +
                        valuesOf(*closest, lacking.first));
    }
    return logError("no " + want + " since the last expected request; the server got " +
                    listed(log, consumed_));
}

// Counts requests of any method and leaves the position where it is, so a later expect still sees
// them.
fnd::Status RequestLog::expectNone(const std::string& route) {
    VELMOR_TRY_ASSIGN(auto log, readLog(reader_));
    if (consumed_ > log.size()) consumed_ = 0;
    const auto count =
        static_cast<std::size_t>(std::count_if(log.begin() + static_cast<std::ptrdiff_t>(consumed_),
                                               log.end(), [&](const Logged& r) { return r.is(route); }));
    if (count == 0) return {};
    return logError("the server got " + std::to_string(count) + " request(s) of " + route +
                    " since the last expected request");
}

}  // namespace harness
