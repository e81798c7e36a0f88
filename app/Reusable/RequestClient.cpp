/*
 * Assembles request clients and keeps two of them in one holder guarded by a mutex. createClient
 * joins session, logger plugin and builders; baseClient and backgroundClient call it under the
 * lock when their slot is empty, and the testing reset empties both slots. The cancelAllTasks pair
 * works on a session alone and does not touch the holder.
 */
#include "Reusable/RequestClient.h"

#include <mutex>

#include "Reusable/Constants.h"
#include "foundation/Testing.h"
#include "foundation/Uuid.h"

RequestClient::RequestClient(std::string baseAddress, std::shared_ptr<net::Session> sessionManager,
                             std::vector<std::shared_ptr<RequestPlugin>> plugins)
    : baseAddress(std::move(baseAddress)),
      sessionManager(std::move(sessionManager)),
      plugins(std::move(plugins)) {}

// shared_from_this needs a client that a shared_ptr already owns, as createClient makes it;
// otherwise it throws bad_weak_ptr.
std::shared_ptr<APIRequest> RequestClient::request(const std::string& path) {
    return std::make_shared<APIRequest>(path, shared_from_this());
}

std::shared_ptr<MultipartAPIRequest> RequestClient::multipartRequest(const std::string& path) {
    return std::make_shared<MultipartAPIRequest>(path, shared_from_this());
}

std::shared_ptr<RequestClient> createClient(const std::string& name) {
    // The HTTP client's default header set; the per-request headers replace any of its names.
    const net::HTTPHeaders defaultHeaders{{"Accept-Language", "zh-Hans-CN;q=1.0"},
                                          {"Accept-Encoding", "gzip;q=1.0"}};
    const bool back = name == "Back";
    net::SessionConfiguration configuration =
        back ? net::SessionConfiguration::backgroundConfiguration(fnd::makeUuidString())
             : net::SessionConfiguration::defaultConfiguration();
    configuration.additionalHeaders = defaultHeaders;
    configuration.timeoutIntervalForResource = 30.0;
    configuration.maximumConnectionsPerHost = back ? 1 : 5;

    auto session = net::Session::create(std::move(configuration));
    auto client = std::make_shared<RequestClient>(
        apiBaseURL(), std::move(session),
        std::vector<std::shared_ptr<RequestPlugin>>{std::make_shared<RequestLoggerPlugin>(false, true)});
    // The constructor leaves both builders null, so they are set here before anyone else can see
    // the client.
    client->urlBuilder = std::make_shared<CustomURLBuilder>(apiBaseURL());
    client->headerBuilder =
        std::make_shared<CustomHeaderBuilder>(net::HTTPHeaders{{"Accept", "application/json"}});
    return client;
}

namespace {

struct Clients {
    std::mutex mutex;
    std::shared_ptr<RequestClient> base;
    std::shared_ptr<RequestClient> back;
};

// The local static is built on the first call, so it does not depend on the order in which globals
// are initialised.
Clients& clients() {
    static Clients c;
    return c;
}

// The variable exists only so that its initialiser runs at start-up and registers the reset.
[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.RequestClient", [] { resetRequestClientsForTesting(); });
    return true;
}();

}  // namespace

// The lock is held while the client is made, so two threads arriving together get the same one.
// The reference does not own the client: do not keep it across a reset.
RequestClient& baseClient() {
    auto& c = clients();
    std::lock_guard lock(c.mutex);
    if (!c.base) c.base = createClient("Base");
    return *c.base;
}

RequestClient& backgroundClient() {
    auto& c = clients();
    std::lock_guard lock(c.mutex);
    if (!c.back) c.back = createClient("Back");
    return *c.back;
}

void resetRequestClientsForTesting() {
    std::shared_ptr<RequestClient> base, back;
    {
        auto& c = clients();
        std::lock_guard lock(c.mutex);
        // Moving leaves the slots null, which is what makes the next call build a new client.
        base = std::move(c.base);
        back = std::move(c.back);
    }
    // Destroyed outside the lock: a session's teardown may wait for its network thread.
}

void cancelAllTasks(net::Session& session) {
    cancelAllTasks(session, 0);
}

void cancelAllTasks(net::Session& session, net::TaskIdentifier spared) {
    // The identifier is captured by value because the closure may run after this function has
    // returned.
    session.getTasks([spared](const net::TaskLists& lists) {
        auto cancel = [spared](const std::vector<std::shared_ptr<net::Task>>& tasks) {
            for (const auto& task : tasks) {
                // With 7 spared, tasks 3 and 9 are cancelled and 7 runs on.
                if (spared == 0 || task->taskIdentifier() != spared) task->cancel();
            }
        };
        cancel(lists.dataTasks);
        cancel(lists.uploadTasks);
        cancel(lists.downloadTasks);
    });
}
