// The fixture server's own state behind FixtureServer's interface: the HTTP server, the
// recorded requests, scripted failures and the sample family. Shared by the files that
// serve requests (FixtureServer.cpp) and that answer the control calls
// (FixtureServerControl.cpp); nothing outside the server includes it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>

#include <httplib.h>

#include "FixtureServer.h"
#include "LenientServer.h"
#include "Passwords.h"
#include "state/State.h"

namespace fixture {

using json = nlohmann::json;

struct FileRoute {
    std::map<std::string, json> answers;  // by name; "default" unless another is selected
    std::optional<bool> requiresAuth;     // from meta.json
};

struct FixtureServer::Impl {
    ServerSettings settings;
    FixtureServer* owner = nullptr;
    LenientServer server;
    std::thread listener;
    int port = 0;
    std::unique_ptr<State> state;
    PrivateKey passwordKey{nullptr, &EVP_PKEY_free};
    std::map<std::string, FileRoute> files;
    std::regex routePattern{"/v([^/]+)/([A-Za-z0-9_]+/[A-Za-z0-9_]+/[A-Za-z0-9_]+)"};

    std::atomic<int> open{0}, peak{0}, accepted{0};

    mutable std::mutex mutex;
    std::vector<RecordedRequest> recorded;
    std::map<std::string, std::deque<ScriptedFailure>> failures;
    std::map<std::string, std::string> selected;
    std::map<std::string, RawAnswer> raw;
    std::function<void(const RecordedRequest&)> observer;
    // Requests seen per client port: a connection's first request has 0 before it.
    std::map<int, int> servedOnPort;
    // A request dropped on a reused connection, which the client may send again at once.
    struct Dropped {
        std::string key;
        int remotePort = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::optional<Dropped> dropped;

    std::mutex stopMutex;
    std::condition_variable stopWake;
    bool stopping = false;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port) + settings.basePath; }
    std::int64_t now() const {
        return settings.now ? *settings.now : static_cast<std::int64_t>(std::time(nullptr));
    }
    // Stored texts name the server's own files as "{{base}}/...", whatever port it got.
    std::string withBase(std::string text) const {
        const std::string b = base();
        for (std::size_t at = text.find("{{base}}"); at != std::string::npos;
             at = text.find("{{base}}", at)) {
            text.replace(at, 8, b);
            at += b.size();
        }
        return text;
    }

    bool loadFiles(std::string* error);
    const json* fileAnswer(const std::string& route);
    void handle(const httplib::Request& req, httplib::Response& res, std::string body,
                std::optional<std::vector<RecordedPart>> parts = std::nullopt);
    bool serveOwnFile(const std::string& rest, httplib::Response& res);
    std::optional<ScriptedFailure> takeFailure(const std::string& key);
    bool applyFailure(const ScriptedFailure& f, const RecordedRequest& r, httplib::Response& res,
                      const json& normal);
    bool isResendOfDropped(const RecordedRequest& r, int servedBefore);
    json answerRoute(const std::string& route, const RecordedRequest& r, std::optional<std::int64_t> user);
};

}  // namespace fixture
