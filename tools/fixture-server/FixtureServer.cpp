/*
 * Runs the loopback HTTP server from start to stop and decides how each request is answered. start
 * loads the answer files, the password key and the state before it binds and listens, then hands
 * the Impl to a FixtureServer. Every request that reaches the catch-all handlers goes through
 * Impl::handle, which records it, takes at most one scripted failure, and then serves a raw
 * answer, a page or file, or a route. Workers run handle in parallel, so the log, the scripted
 * failures and the per-port counts are used under `mutex`. stopMutex and stopWake serve only to
 * end scripted delays early.
 */
#include "FixtureServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

#include <httplib.h>

#include "Admin.h"
#include "Answers.h"
#include "Connections.h"
#include "Media.h"
#include "Multipart.h"
#include "Passwords.h"
#include "Routes.h"
#include "ServerImpl.h"
#include "Signing.h"
#include "state/State.h"

namespace fixture {
namespace fs = std::filesystem;

namespace {

constexpr const char* kJSONType = "application/json; charset=utf-8";

// std::tolower is undefined for negative values, and a plain char may be negative, hence the
// casts.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// When a name occurs more than once, the first value wins.
std::optional<std::string> lookup(const Fields& fields, const std::string& name, bool ignoreCase) {
    for (const auto& [k, v] : fields)
        if (ignoreCase ? iequals(k, name) : k == name) return v;
    return std::nullopt;
}

// Answer files of a fixtures folder: <Group>/<Controller>/<action>/<name>.json.
std::string readFile(const fs::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What identifies a request when the transport sends it again.
std::string resendKey(const RecordedRequest& r) {
    std::string key = r.method + " " + r.path + "?";
    for (const auto& [k, v] : r.query) key += k + "=" + v + "&";
    key += "\n" + r.body;
    // Parts count by name and size only, not by content. This matters for multipart posts, whose
    // body text is left empty by the reader in start.
    for (const auto& p : r.parts) key += "\n" + p.name + ":" + std::to_string(p.data.size());
    return key;
}

}  // namespace

// Header names match in any case, while the query and form lookups below need the exact spelling.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    return lookup(headers, name, true);
}
std::optional<std::string> RecordedRequest::queryValue(const std::string& name) const {
    return lookup(query, name, false);
}
std::optional<std::string> RecordedRequest::formValue(const std::string& name) const {
    return lookup(form, name, false);
}

// Fails when the folder is missing or an answer file is not valid JSON, and `error` then says
// which. It runs before the listener starts, so it fills `files` without a lock.
bool FixtureServer::Impl::loadFiles(std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(settings.fixturesDir, ec)) {
        if (error) *error = "no fixtures folder at " + settings.fixturesDir.string();
        return false;
    }
    for (auto it = fs::recursive_directory_iterator(settings.fixturesDir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        const fs::path rel = fs::relative(it->path(), settings.fixturesDir);
        auto parts = std::vector<std::string>(rel.begin(), rel.end());
        if (parts.size() != 4) continue;
        json value = json::parse(readFile(it->path()), nullptr, false);
        if (value.is_discarded()) {
            if (error) *error = "fixture is not JSON: " + rel.string();
            return false;
        }
        const std::string route = parts[0] + "/" + parts[1] + "/" + parts[2];
        const std::string name = it->path().stem().string();
        // meta.json is a setting and never an answer. Without a boolean "auth" in it, requiresAuth
        // stays unset and the route table decides.
        if (name == "meta") {
            if (value.contains("auth") && value["auth"].is_boolean())
                files[route].requiresAuth = value["auth"].get<bool>();
        } else {
            files[route].answers[name] = std::move(value);
        }
    }
    return true;
}

// A selected name that has no file gives null; it does not fall back to "default". The pointer
// leads into `files`, so it holds only as long as that entry stays in place.
const json* FixtureServer::Impl::fileAnswer(const std::string& route) {
    auto it = files.find(route);
    if (it == files.end()) return nullptr;
    std::string name = "default";
    {
        std::lock_guard lock(mutex);
        if (auto s = selected.find(route); s != selected.end()) name = s->second;
    }
    auto a = it->second.answers.find(name);
    return a == it->second.answers.end() ? nullptr : &a->second;
}

// Hands out a copy of the first failure queued under the key. With times 2 the first call lowers
// it to 1, the second to 0 and removes it, and the third gets the next in the queue. A times of 0
// or less is not counted down, so that failure stays at the front.
std::optional<ScriptedFailure> FixtureServer::Impl::takeFailure(const std::string& key) {
    std::lock_guard lock(mutex);
    auto it = failures.find(key);
    if (it == failures.end() || it->second.empty()) return std::nullopt;
    ScriptedFailure f = it->second.front();
    if (it->second.front().times > 0 && --it->second.front().times == 0) it->second.pop_front();
    return f;
}

// A client that sent a request on a kept-alive connection and saw it closed unanswered
// sends it again on a new one (libcurl does). That resend belongs to the dropped
// request, so it is dropped too: one scripted drop reaches the app as one failure.
bool FixtureServer::Impl::isResendOfDropped(const RecordedRequest& r, int servedBefore) {
    std::lock_guard lock(mutex);
    // A resend has to be the first request counted on its port and come from a port other than the
    // dropped one.
    if (!dropped || servedBefore != 0 || r.remotePort == dropped->remotePort) return false;
    const bool resend = dropped->key == resendKey(r) &&
                        std::chrono::steady_clock::now() - dropped->at < std::chrono::seconds(5);
    // Forgetting the drop lets exactly one resend through to this treatment; a third identical
    // request is answered normally.
    if (resend) dropped.reset();
    return resend;
}

// Returns true when `res` is complete and handle must return, false when the request should go on.
// `normal` is the route's own answer, or null when no route has run.
bool FixtureServer::Impl::applyFailure(const ScriptedFailure& f, const RecordedRequest& r,
                                       httplib::Response& res, const json& normal) {
    switch (f.kind) {
        case FailureKind::Delay: {
            // Waiting on stopWake in place of a plain sleep lets stop() end a long delay at once.
            std::unique_lock lock(stopMutex);
            stopWake.wait_for(lock, std::chrono::duration<double>(f.delaySeconds), [&] { return stopping; });
            return false;
        }
        case FailureKind::Status:
            res.status = f.status;
            if (f.body) {
                res.set_content(*f.body, kJSONType);
            } else {
                // Without a scripted body, the route's real answer goes out under the failing
                // status, or an empty envelope when there is none.
                res.set_content(normal.is_null() ? envelope(f.status, "").dump() : withBase(normal.dump()),
                                kJSONType);
            }
            return true;
        case FailureKind::HTMLBody:
            // A scripted status of 500 is sent as 200 here, so the client gets an HTML page marked
            // as a success. Other statuses are kept.
            res.status = f.status == 500 ? 200 : f.status;
            res.set_content(
                "<html><head><title>网关错误</title></head><body><h1>502 Bad Gateway</h1></body></html>",
                "text/html; charset=utf-8");
            return true;
        case FailureKind::BadJSON:
            res.status = 200;
            res.set_content("{\"Status\":200,\"Result\":{\"Feed\":[", kJSONType);
            return true;
        case FailureKind::DropConnection: {
            {
                std::lock_guard lock(mutex);
                // handle has already counted this request, so more than 1 means the connection had
                // carried an earlier one. Only then does the client send again by itself, and only
                // then is the drop remembered.
                const bool reused = servedOnPort[r.remotePort] > 1;
                servedOnPort.erase(r.remotePort);
                if (reused) dropped = Dropped{resendKey(r), r.remotePort, std::chrono::steady_clock::now()};
            }
            // The drop must be noted before the connection is cut, because the client may resend
            // immediately on another worker.
            dropConnection(port, r.remotePort);
            res.status = 500;
            return true;
        }
        case FailureKind::CloseMidAnswer: {
            const std::string full =
                normal.is_null() ? envelope(200, std::string(4096, 'x')).dump() : withBase(normal.dump());
            const std::string half = full.substr(0, full.size() / 2);
            res.status = 200;
            // The declared length is larger than what is sent: an answer of 1000 bytes announces
            // 2024 and delivers 500, so the client sees the body break off. `half` is captured by
            // value because the provider runs after this function has returned.
            res.set_content_provider(full.size() + 1024, kJSONType,
                                     [half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset == 0) sink.write(half.data(), half.size());
                                         return false;  // the connection closes here
                                     });
            return true;
        }
    }
    return false;
}

// A fixture file beats the handler, unless the route is marked buildsOnFile; then the handler runs
// and receives the file through the Call. With neither a file nor a table entry the envelope
// carries 404.
json FixtureServer::Impl::answerRoute(const std::string& route, const RecordedRequest& r,
                                      std::optional<std::int64_t> user) {
    const auto& table = routeTable();
    auto entry = table.find(route);
    const json* file = fileAnswer(route);
    if (file && (entry == table.end() || !entry->second.buildsOnFile)) return *file;
    if (entry == table.end()) return envelope(404, "接口不存在");
    ServerContext context{base(), now(), &settings, [this](const std::string& sent) {
                              // A value that is not the wire form is taken as sent: the transport
                              // tests post plain forms by hand.
                              if (auto opened = openPassword(passwordKey.get(), sent)) return *opened;
                              return sent;
                          }};
    Call call{r, user, *state, context, file};
    return entry->second.handler(call);
}

// Returns false when nothing matches or the item does not exist, and handle then answers 404. The
// patterns must match the whole path and allow no slash or dot inside a name, so a request cannot
// climb out of the photo folders.
bool FixtureServer::Impl::serveOwnFile(const std::string& rest, httplib::Response& res) {
    static const std::regex photo("/photos/([0-9]+)\\.jpg"), audio("/audio/([0-9]+)\\.wav"),
        page("/(pages|invite)/([A-Za-z0-9_-]+)(\\.html)?"), help("/help/([A-Za-z0-9_-]+)\\.html");
    std::smatch m;
    if (std::regex_match(rest, m, photo)) {
        // Photos held in the state come first, so an uploaded picture hides a file with the same
        // number.
        if (auto bytes = state->photo(toInt(m[1].str()))) {
            res.set_content(*bytes, "image/jpeg");
            return true;
        }
        // A fixtures folder's own picture, else the sample family's drawn at build time.
        const std::string name = m[1].str() + ".jpg";
        for (const fs::path& file :
             {settings.fixturesDir / "photos" / name, fs::path(VELMOR_FIXTURE_PHOTOS_DIR) / name}) {
            if (fs::is_regular_file(file)) {
                res.set_content(readFile(file), "image/jpeg");
                return true;
            }
        }
        return false;
    }
    if (std::regex_match(rest, m, audio)) {
        auto story = state->db().row("SELECT id, seconds FROM stories WHERE id = ?", {toInt(m[1].str())});
        if (!story) return false;
        res.set_content(storyAudio(intOf(*story, "seconds"), intOf(*story, "id")), "audio/wav");
        return true;
    }
    if (std::regex_match(rest, m, help)) {
        res.set_content(helpPage(m[1].str()), "text/html; charset=utf-8");
        return true;
    }
    // The ending is optional here: /pages/about and /pages/about.html both ask simplePage for
    // "about".
    if (std::regex_match(rest, m, page)) {
        res.set_content(simplePage(m[2].str()), "text/html; charset=utf-8");
        return true;
    }
    return false;
}

// `parts` is set when the library has already split a multipart body; otherwise the body is parsed
// here. The order of the steps below decides what is logged and which failures are used up.
void FixtureServer::Impl::handle(const httplib::Request& req, httplib::Response& res, std::string body,
                                 std::optional<std::vector<RecordedPart>> parts) {
    RecordedRequest r;
    r.method = req.method;
    const auto q = req.target.find('?');
    r.path = req.target.substr(0, q);
    if (q != std::string::npos) r.query = parseForm(std::string_view(req.target).substr(q + 1), false);
    // The library adds these four entries to the headers itself; the client did not send them, so
    // they stay out of the record.
    for (const auto& [k, v] : req.headers)
        if (k != "REMOTE_ADDR" && k != "REMOTE_PORT" && k != "LOCAL_ADDR" && k != "LOCAL_PORT")
            r.headers.emplace_back(k, v);
    const std::string contentType = req.get_header_value("Content-Type");
    // Only the start is compared, so a type followed by "; charset=utf-8" still counts as a form.
    if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0) r.form = parseForm(body, true);
    if (parts) {
        r.parts = std::move(*parts);
    } else if (contentType.rfind("multipart/form-data", 0) == 0) {
        if (auto parsed = parseMultipart(body, contentType)) r.parts = std::move(*parsed);
    }
    // The body is moved away here, so the form and multipart parsing above must come first.
    r.body = std::move(body);
    r.remotePort = req.remote_port;

    int servedBefore = 0;
    {
        std::lock_guard lock(mutex);
        servedBefore = servedOnPort[r.remotePort]++;
    }
    // This stands before the recording, so a dropped resend neither shows in the log nor uses up
    // another scripted failure.
    if (isResendOfDropped(r, servedBefore)) {
        dropConnection(port, r.remotePort);
        res.status = 500;
        return;
    }

    const std::string& path = r.path;
    const std::string& prefix = settings.basePath;
    const bool underBase = path.rfind(prefix, 0) == 0;
    const std::string rest = underBase ? path.substr(prefix.size()) : std::string();
    std::string version, route;
    std::smatch m;
    // The match results point into `rest`, so the version and route are copied out as strings.
    if (underBase && std::regex_match(rest, m, routePattern)) {
        version = m[1];
        route = m[2];
    }
    r.route = route;

    // Control requests return before the log and the failures are touched: a script can read the
    // log without adding to it, and a "*" failure cannot block the call that clears it.
    if (settings.adminPaths && underBase && rest.rfind(kAdminPrefix, 0) == 0) {
        answerAdmin(*owner, rest.substr(std::string(kAdminPrefix).size()), r, res);
        return;
    }

    std::function<void(const RecordedRequest&)> observe;
    {
        std::lock_guard lock(mutex);
        recorded.push_back(r);
        observe = observer;
    }
    // The observer is copied under the lock but called outside it, so it may use functions that
    // take `mutex` without a deadlock.
    if (observe) observe(r);

    // A failure for the route, or for the path when there is no route, goes before one for "*".
    // One is taken even if the signature or sign-in check refuses the request further down.
    std::optional<ScriptedFailure> failure = route.empty() ? std::nullopt : takeFailure(route);
    if (!failure) failure = takeFailure(route.empty() ? path : route);
    if (!failure) failure = takeFailure("*");
    // A delay is served first and then cleared, so the request continues to its usual answer, only
    // later.
    if (failure && failure->kind == FailureKind::Delay) {
        applyFailure(*failure, r, res, nullptr);
        failure.reset();
    }

    if (route.empty()) {
        // The raw answer is copied under the lock, so a change to `raw` cannot affect it while it
        // is being sent.
        std::optional<RawAnswer> rawAnswer;
        {
            std::lock_guard lock(mutex);
            if (auto it = raw.find(path); it != raw.end()) rawAnswer = it->second;
        }
        if (failure && applyFailure(*failure, r, res, nullptr)) return;
        if (rawAnswer) {
            res.status = rawAnswer->status;
            for (const auto& [k, v] : rawAnswer->headers) res.set_header(k, v);
            res.set_content(rawAnswer->body, rawAnswer->contentType);
            return;
        }
        if (underBase && serveOwnFile(rest, res)) return;
        res.status = 404;
        res.set_content(envelope(404, "接口不存在").dump(), kJSONType);
        return;
    }

    if (auto refused = signatureProblem(settings, r, version, route)) {
        res.status = 403;
        res.set_content(refused->dump(), kJSONType);
        return;
    }
    // A table route needs a signed-in member unless it is open, and a meta.json beside the answers
    // overrides that either way. An unknown route needs one too, so a caller without a valid token
    // gets 551 and not 404.
    std::optional<std::int64_t> user;
    if (auto token = r.header("Auth")) user = state->memberForToken(*token);
    bool needsAuth = true;
    if (auto it = routeTable().find(route); it != routeTable().end()) needsAuth = !it->second.open;
    if (auto it = files.find(route); it != files.end() && it->second.requiresAuth)
        needsAuth = *it->second.requiresAuth;
    if (needsAuth && !user) {
        res.set_content(envelope(551, "登录已失效，请重新登录").dump(), kJSONType);
        return;
    }
    // A failure marked beforeRoute answers without running the handler, so the state stays as it
    // was. Otherwise the handler runs first and its changes remain although the client sees a
    // failure.
    if (failure && failure->beforeRoute && applyFailure(*failure, r, res, nullptr)) return;
    json answer = answerRoute(route, r, user);
    if (failure && applyFailure(*failure, r, res, answer)) return;
    res.status = 200;
    res.set_content(withBase(answer.dump()), kJSONType);
}

// Returns null on failure, with the reason in `error` where one is given. The loading steps come
// before the bind, so a bad fixture never leaves a port open.
std::unique_ptr<FixtureServer> FixtureServer::start(ServerSettings settings, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->settings = std::move(settings);
    if (!impl->loadFiles(error)) return nullptr;
    if (!loadPasswordKey(impl->settings.passwordKeyFile, impl->passwordKey, error)) return nullptr;
    json members = json::array();
    // members.json is optional; without it State::open gets an empty array.
    if (const fs::path file = impl->settings.fixturesDir / "members.json"; fs::is_regular_file(file)) {
        members = json::parse(readFile(file), nullptr, false);
        if (members.is_discarded()) {
            if (error) *error = "members.json is not JSON";
            return nullptr;
        }
    }
    impl->state = State::open(impl->settings.stateFile, impl->now(), members, error);
    if (!impl->state) return nullptr;

    // The lambdas and the listener thread keep this pointer. Moving the unique_ptr into the
    // FixtureServer later does not move the Impl, so it stays valid.
    Impl* raw = impl.get();
    // The library owns the pool it gets from here. At least one worker is made, since a pool with
    // none would accept jobs and never run them.
    impl->server.new_task_queue = [raw] {
        return new CountingPool(std::max(1, raw->settings.workerThreads), raw->open, raw->peak,
                                raw->accepted);
    };
    // Headers and body go out in separate writes: without this each answer waits for a delayed ACK.
    impl->server.set_tcp_nodelay(true);
    impl->server.set_keep_alive_max_count(100000);
    impl->server.set_keep_alive_timeout(5);  // also bounds how long stop() waits for idle clients
    impl->server.set_payload_max_length(std::size_t{64} * 1024 * 1024);
    auto get = [raw](const httplib::Request& req, httplib::Response& res) {
        raw->handle(req, res, req.body);
    };
    auto post = [raw](const httplib::Request& req, httplib::Response& res,
                      const httplib::ContentReader& reader) {
        // The parts arrive as a header followed by its data in chunks, so each chunk belongs to
        // the last part added.
        std::string body;
        if (req.is_multipart_form_data()) {
            // The library hands multipart bodies over part by part, in the order sent.
            std::vector<RecordedPart> parts;
            reader(
                [&](const httplib::MultipartFormData& header) {
                    RecordedPart part;
                    part.name = header.name;
                    if (!header.filename.empty()) part.fileName = header.filename;
                    if (!header.content_type.empty()) part.contentType = header.content_type;
                    parts.push_back(std::move(part));
                    return true;
                },
                [&](const char* data, std::size_t n) {
                    if (!parts.empty()) parts.back().data.append(data, n);
                    return true;
                });
            // The body is passed empty and the parts separately, so handle does not try to parse
            // multipart text again.
            raw->handle(req, res, {}, std::move(parts));
            return;
        }
        reader([&](const char* data, std::size_t n) {
            body.append(data, n);
            return true;
        });
        raw->handle(req, res, std::move(body));
    };
    // Every path goes to handle, which does its own routing; Put shares the body reader with Post,
    // and Delete the plain handler with Get.
    impl->server.Get(".*", get);
    impl->server.Post(".*", post);
    impl->server.Put(".*", post);
    impl->server.Delete(".*", get);

    int port = 0;
    // Port 0 asks the system for a free port, and the one obtained is kept in impl->port. Both
    // branches leave a value of 0 or less on failure.
    if (impl->settings.port == 0) {
        port = impl->server.bind_to_any_port("127.0.0.1");
    } else {
        port = impl->server.bind_to_port("127.0.0.1", impl->settings.port) ? impl->settings.port : -1;
    }
    if (port <= 0) {
        if (error) *error = "cannot bind 127.0.0.1:" + std::to_string(impl->settings.port);
        return nullptr;
    }
    impl->port = port;
    // The flag ends the wait below if listening fails at once; without it the loop would spin
    // forever. It is shared so that the thread can still set it after start has returned.
    auto listenEnded = std::make_shared<std::atomic<bool>>(false);
    impl->listener = std::thread([raw, listenEnded] {
        raw->server.listen_after_bind();
        listenEnded->store(true);
    });
    // Answer only once listening, so that a test's first request is not refused.
    while (!impl->server.is_running() && !listenEnded->load()) std::this_thread::yield();
    if (!impl->server.is_running()) {
        // The thread has to be joined before the Impl is destroyed, because destroying a joinable
        // std::thread terminates the program.
        impl->listener.join();
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        return nullptr;
    }
    auto* made = new FixtureServer(std::move(impl));
    made->impl_->owner = made;
    return std::unique_ptr<FixtureServer>(made);
}

FixtureServer::FixtureServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FixtureServer::~FixtureServer() {
    stop();
}

// The flag is set under stopMutex so that a delay about to wait cannot miss it. The wake-up comes
// before the join because the listener ends only after its workers have finished. A second call,
// as from the destructor after an explicit stop, finds nothing left to join.
void FixtureServer::stop() {
    {
        std::lock_guard lock(impl_->stopMutex);
        impl_->stopping = true;
    }
    impl_->stopWake.notify_all();
    impl_->server.stop();
    if (impl_->listener.joinable()) impl_->listener.join();
}

}  // namespace fixture
