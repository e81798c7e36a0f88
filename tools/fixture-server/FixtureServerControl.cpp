// FixtureServer's control and inspection calls: address, signing helpers, the request
// log, scripted failures, reset and the accessors tests read.
#include <ctime>

#include "Admin.h"
#include "Answers.h"
#include "FixtureServer.h"
#include "ServerImpl.h"
#include "Signing.h"

namespace fixture {

// Reads impl_->port, not settings.port, because the setting may be 0, which asks for any free
// port.
std::uint16_t FixtureServer::port() const {
    return static_cast<std::uint16_t>(impl_->port);
}
std::string FixtureServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + impl_->settings.basePath;
}
const ServerSettings& FixtureServer::settings() const {
    return impl_->settings;
}

std::string FixtureServer::hashFor(const std::string& route, const std::string& time,
                                   const std::string& deviceId) const {
    return signatureFor(impl_->settings, route, time, deviceId);
}

// With basePath "/api", version "1.2.3" and route "Center/Feed/getFamilyFeed", the path becomes
// "/api/v1.2.3/Center/Feed/getFamilyFeed". The hash takes the device id as given, while the query
// carries it percent-encoded, so encoding it before the call would sign a different text. The time
// is turned to text once, so that the signed value and the sent value match.
std::string FixtureServer::signedURL(const std::string& route, std::int64_t unixTime,
                                     const std::string& deviceId) const {
    const auto& s = impl_->settings;
    const std::string time = std::to_string(unixTime);
    return baseURL() + "/v" + s.version + "/" + route + "?channel=" + percentEncode(s.channel) +
           "&appid=" + percentEncode(s.appId) + "&time=" + time + "&hash=" + hashFor(route, time, deviceId) +
           "&deviceid=" + percentEncode(deviceId);
}

// Returns a copy made under the mutex, so the caller can walk it while server threads go on
// recording.
std::vector<RecordedRequest> FixtureServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded;
}

// Matches the route name or the path as sent. Requests outside the versioned routes have an empty
// route, so they are found by path, and an empty argument returns them.
std::vector<RecordedRequest> FixtureServer::requestsFor(const std::string& route) const {
    std::vector<RecordedRequest> out;
    std::lock_guard lock(impl_->mutex);
    for (const auto& r : impl_->recorded)
        if (r.route == route || r.path == route) out.push_back(r);
    return out;
}

std::size_t FixtureServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded.size();
}

void FixtureServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->recorded.clear();
}

void FixtureServer::scriptFailure(const std::string& route, ScriptedFailure failure) {
    std::lock_guard lock(impl_->mutex);
    // Failures for a route queue up in the order scripted; a second call adds to the first and
    // does not replace it.
    impl_->failures[route].push_back(failure);
}

// The state is reset before the mutex is taken, and the three clears then share one lock, so no
// reader finds the failures gone but the log still full. Raw answers, the request observer and the
// connection counts stay as they were.
void FixtureServer::reset() {
    impl_->state->reset(impl_->now());
    std::lock_guard lock(impl_->mutex);
    impl_->failures.clear();
    impl_->selected.clear();
    impl_->recorded.clear();
}

std::string FixtureServer::requestLog() const {
    std::string out;
    // requests() takes the mutex and hands back a copy, so the lines are formatted without holding
    // it. Each line ends in a newline, the last one too, and an empty log gives an empty text.
    for (const auto& r : requests()) out += requestLine(r) + "\n";
    return out;
}

std::int64_t FixtureServer::now() const {
    return impl_->now();
}

void FixtureServer::clearFailures() {
    std::lock_guard lock(impl_->mutex);
    impl_->failures.clear();
}

void FixtureServer::selectAnswer(const std::string& route, const std::string& answerName) {
    std::lock_guard lock(impl_->mutex);
    impl_->selected[route] = answerName;
}

void FixtureServer::setRawAnswer(const std::string& path, RawAnswer answer) {
    std::lock_guard lock(impl_->mutex);
    // A later answer for the same path replaces the earlier one.
    impl_->raw[path] = std::move(answer);
}

std::string FixtureServer::signInForTesting(std::int64_t userId) {
    return impl_->state->issueToken(userId);
}

std::optional<std::string> FixtureServer::sentCodeForTesting(const std::string& mobile) const {
    return impl_->state->sentCode(mobile);
}

std::optional<nlohmann::json> FixtureServer::memberForTesting(const std::string& mobile) const {
    auto m = impl_->state->memberByMobile(mobile);
    if (!m) return std::nullopt;
    // In the shape members.json gives a member.
    json out{{"UserId", intOf(*m, "id")},
             {"Mobile", textOf(*m, "mobile")},
             {"HxUser", textOf(*m, "hx_user")},
             {"HxPwd", textOf(*m, "hx_password")},
             {"SkipAddBaby", intOf(*m, "skip_add_baby")}};
    // A null column leaves its key out, so a test can tell a member without a password from one
    // whose password is an empty text. The code and the nick follow the same rule.
    if (!(*m)["password"].is_null()) out["Pwd"] = textOf(*m, "password");
    if (!(*m)["code"].is_null()) out["Code"] = textOf(*m, "code");
    if (!(*m)["nick"].is_null()) out["UserNick"] = textOf(*m, "nick");
    out["Info"] = memberInfo(*impl_->state, *m);
    // withBase works on text, so the record is dumped, rewritten and parsed again.
    return json::parse(impl_->withBase(out.dump()));
}

std::vector<nlohmann::json> FixtureServer::sharesForTesting() const {
    std::vector<json> out;
    const Db& db = impl_->state->db();
    // Ids above kLastSampleRecord are the posted records, and the descending order puts the newest
    // first.
    for (const auto& r :
         db.rows("SELECT * FROM records WHERE id > ? ORDER BY id DESC", {kLastSampleRecord})) {
        const auto id = intOf(r, "id");
        std::string children, images;
        for (const auto& c : db.rows("SELECT child_id FROM record_children WHERE record_id = ?", {id}))
            appendListed(children, std::to_string(intOf(c, "child_id")));
        for (const auto& p :
             db.rows("SELECT photo_id FROM record_pictures WHERE record_id = ? ORDER BY position", {id}))
            appendListed(images, std::to_string(intOf(p, "photo_id")));
        // Parsing runs with exceptions off, so a form that is empty or malformed, or is JSON but
        // no object, becomes an empty object and the record is still listed.
        json share = json::parse(textOf(r, "posted_form"), nullptr, false);
        if (!share.is_object()) share = json::object();
        // The stored columns are laid over the posted form: they win where names clash, and form
        // fields with other names are kept.
        share.update(json{{"ShareId", id},
                          {"UserId", intOf(r, "author_id")},
                          {"Content", textOf(r, "content")},
                          {"BabyIds", children},
                          {"Images", images},
                          {"Type", intOf(r, "type")},
                          {"FamilyGroup", intOf(r, "family_circle")},
                          {"CreateTime", intOf(r, "created_at")}});
        out.push_back(std::move(share));
    }
    return out;
}

std::optional<std::string> FixtureServer::photoForTesting(std::int64_t id) const {
    return impl_->state->photo(id);
}

void FixtureServer::setRequestObserverForTesting(std::function<void(const RecordedRequest&)> observer) {
    std::lock_guard lock(impl_->mutex);
    impl_->observer = std::move(observer);
}

int FixtureServer::openConnections() const {
    return impl_->open.load();
}
int FixtureServer::peakOpenConnections() const {
    return impl_->peak.load();
}
int FixtureServer::acceptedConnections() const {
    return impl_->accepted.load();
}
void FixtureServer::resetConnectionCounts() {
    // The peak restarts from the connections still open, not from zero: with 3 open it becomes 3,
    // so it never starts below the current count.
    impl_->peak.store(impl_->open.load());
    impl_->accepted.store(0);
}

}  // namespace fixture
