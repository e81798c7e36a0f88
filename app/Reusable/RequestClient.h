// The two long-lived request clients: `baseClient` (default session, 5 connections
// per host) for every route but the uploads, and `backgroundClient` (background
// session with a new UUID identifier per process, 1 connection per host) for the
// five uploads. Both have a 30-second resource time-out, the signed-URL and header
// builders, and one global plugin that logs failed exchanges. Each is made once on
// first use, from any thread, and lives for the process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Reusable/APIRequest.h"
#include "net/Session.h"

class RequestClient : public std::enable_shared_from_this<RequestClient> {
public:
    RequestClient(std::string baseAddress, std::shared_ptr<net::Session> sessionManager,
                  std::vector<std::shared_ptr<RequestPlugin>> plugins);

    const std::string baseAddress;
    const std::shared_ptr<net::Session> sessionManager;
    std::shared_ptr<URLBuilder> urlBuilder;
    std::shared_ptr<HeaderBuilder> headerBuilder;
    std::vector<std::shared_ptr<RequestPlugin>> plugins;
    RequestDispatcher dispatcher;
    bool stubbingEnabled = false;

    // New unsent requests for a route path.
    [[nodiscard]] std::shared_ptr<APIRequest> request(const std::string& path);
    [[nodiscard]] std::shared_ptr<MultipartAPIRequest> multipartRequest(const std::string& path);
};

// Only the exact name "Back" gives the upload client's configuration.
[[nodiscard]] std::shared_ptr<RequestClient> createClient(const std::string& name = "Base");

RequestClient& baseClient();
RequestClient& backgroundClient();
// Drops both clients (their sessions close their connections); the next use makes new ones.
void resetRequestClientsForTesting();

// The tasks of a URL session, cancelled in the order data, upload, download once the
// session lists them. Returns at once.
void cancelAllTasks(net::Session& session);
// The same, sparing one task (0 spares none).
void cancelAllTasks(net::Session& session, net::TaskIdentifier spared);
