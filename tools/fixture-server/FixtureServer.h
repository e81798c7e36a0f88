// A loopback HTTP server that answers every route of the application's server API
// ("<base>/v<version>/<Group>/<Controller>/<action>") from a sample family held in
// SQLite (members, children, relatives, records, likes, comments, invitations,
// rankings, stories, notices, areas; see docs/fixture-server.md), and serves the
// pictures and story audio its answers name. A fixtures folder may give answer files
// that replace a route's answer. It checks the signed query items and the "Auth"
// header, opens encrypted passwords with its private key, records every request, can
// be told to fail in scripted ways, and counts the connections open at once.
// Binds 127.0.0.1 only. Every method is thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fixture {

struct ServerSettings {
    std::filesystem::path fixturesDir;
    std::string signKey;  // shared with the app; never logged
    std::string appId;
    std::string version;  // "1.2.3": routes live under "/v1.2.3/"
    std::string channel;
    std::string basePath;             // a path prefix before "/v<version>", e.g. "/api"; empty for none
    std::uint16_t port = 0;           // 0: any free port
    std::filesystem::path stateFile;  // SQLite file for the state; in memory when empty
    // PEM RSA private key that opens the "pwd" values the app sends; empty: the test key.
    std::filesystem::path passwordKeyFile;
    int workerThreads = 32;  // one per open connection
    // Unix seconds the sample family's dates count back from, and the time stamped on
    // what is posted (it stands still). None: the server's clock.
    std::optional<std::int64_t> now;
    // Answers "<base>/__admin/..." (reset, scripted failures, the request log). Only the
    // server's own executable turns this on.
    bool adminPaths = false;
    // The verification code for numbers the server does not know: "sendMobileCode" sends it to
    // them, "loginByCode" signs them up with it (without a code sent first), and the member who
    // signs up keeps it as a standing code, as the sample members have theirs. Empty: a new
    // number signs up only with the random code sent to it. A loopback development aid.
    std::string signUpCode;
    // Called (on a server thread) with each code "sendMobileCode" sends, where a real server
    // would send an SMS; the executable prints it on its console. None: the code goes nowhere.
    std::function<void(const std::string& mobile, const std::string& code)> codeSent;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

struct RecordedPart {
    std::string name;
    std::optional<std::string> fileName;
    std::optional<std::string> contentType;
    std::string data;
};

struct RecordedRequest {
    std::string method;
    std::string path;                 // as sent, without the query
    std::string route;                // "Center/Feed/getFamilyFeed", or empty outside the versioned routes
    Fields query;                     // decoded, in the order sent
    Fields headers;                   // in the order sent
    Fields form;                      // decoded "application/x-www-form-urlencoded" body, in order
    std::vector<RecordedPart> parts;  // multipart body, in order
    std::string body;
    int remotePort = 0;
    std::optional<std::string> header(const std::string& name) const;
    std::optional<std::string> queryValue(const std::string& name) const;
    std::optional<std::string> formValue(const std::string& name) const;
};

enum class FailureKind {
    Status,          // answer `status` with the route's JSON (or {"Status": status})
    Delay,           // wait `delaySeconds` (real time), then answer normally
    HTMLBody,        // an HTML page with `status` (default 200)
    BadJSON,         // 200 with a body that is not JSON
    DropConnection,  // close the connection before sending anything (the client's resend too)
    CloseMidAnswer,  // send the headers and part of the body, then close
};

struct ScriptedFailure {
    FailureKind kind = FailureKind::Status;
    int status = 500;
    double delaySeconds = 0;
    int times = 1;  // how many requests it applies to; negative: all
    // Fail before the route runs, so the server keeps nothing of the request (else the route
    // runs, and stores what it stores, before its answer is failed).
    bool beforeRoute = false;
    // Status: this body (JSON) in place of the route's.
    std::optional<std::string> body{};
};

// An answer at a fixed path outside the signed routes (bulk bodies for tests and benchmarks).
struct RawAnswer {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    Fields headers;
};

class FixtureServer {
public:
    struct Impl;

    // Loads the fixtures, opens the state and starts answering. Errors are texts.
    [[nodiscard]] static std::unique_ptr<FixtureServer> start(ServerSettings settings,
                                                              std::string* error = nullptr);
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    std::uint16_t port() const;
    // "http://127.0.0.1:<port>" + basePath: the app's server base address.
    std::string baseURL() const;
    const ServerSettings& settings() const;
    void stop();

    // The lower-case hex MD5 of the signing input for a route.
    std::string hashFor(const std::string& route, const std::string& time, const std::string& deviceId) const;
    // A correctly signed URL for a route, as the app builds it (values percent-encoded).
    std::string signedURL(const std::string& route, std::int64_t unixTime,
                          const std::string& deviceId = {}) const;

    // Back to the sample family as of now(); failures, selected answers and the log are
    // cleared, sign-ins kept.
    void reset();
    std::int64_t now() const;

    std::vector<RecordedRequest> requests() const;
    // The log as JSON lines, one request a line; tokens and passwords masked.
    std::string requestLog() const;
    std::vector<RecordedRequest> requestsFor(const std::string& route) const;
    std::size_t requestCount() const;
    void clearRequests();

    // Fails the next request(s) of `route` ("*" for any route, raw paths included).
    void scriptFailure(const std::string& route, ScriptedFailure failure);
    void clearFailures();
    // Answers `route` from the named fixture file instead of "default".
    void selectAnswer(const std::string& route, const std::string& answerName);
    void setRawAnswer(const std::string& path, RawAnswer answer);

    // A token accepted in "Auth" for the member (as a sign-in would give).
    std::string signInForTesting(std::int64_t userId);
    // The verification code the last "sendMobileCode" sent to that number (the SMS a person reads).
    std::optional<std::string> sentCodeForTesting(const std::string& mobile) const;
    // The member record as the server holds it now.
    std::optional<nlohmann::json> memberForTesting(const std::string& mobile) const;
    // What the state holds: the records posted to it (newest first) and an uploaded photo's bytes.
    std::vector<nlohmann::json> sharesForTesting() const;
    std::optional<std::string> photoForTesting(std::int64_t id) const;
    // Called on the server's thread with each request as soon as it is recorded, before it is
    // answered (none to remove).
    void setRequestObserverForTesting(std::function<void(const RecordedRequest&)> observer);

    int openConnections() const;
    int peakOpenConnections() const;
    int acceptedConnections() const;
    void resetConnectionCounts();

private:
    explicit FixtureServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace fixture
