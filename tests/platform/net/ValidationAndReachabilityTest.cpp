/*
 * Checks how a finished task is judged against rules built from its request, and how reachability
 * changes are reported. The validation test feeds hand-made results to the validator and reads the
 * domain, code and reason of the error it returns. The reachability tests install the callback
 * before monitoring starts, then either script statuses from a worker thread or probe real hosts.
 * Both rely on the main run loop being pumped, because status changes are delivered there.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "FixtureServer.h"
#include "foundation/RunLoop.h"
#include "net/Reachability.h"
#include "net/ResponseValidation.h"
#include "net/URLError.h"
#include "testing/TestEnvironment.h"

namespace {

// The error field stays unset, so the result counts as a completed transfer and validation goes on
// to the status and type.
net::TaskResult answer(int status, std::string mime, std::string body) {
    net::TaskResult r;
    r.response = net::HTTPResponse{};
    r.response->statusCode = status;
    r.response->mimeType = std::move(mime);
    r.data = std::move(body);
    return r;
}

TEST(ResponseValidationTest, StatusComesFirstThenTheContentTypeAgainstAccept) {
    net::Request request;
    request.headers.set("Accept", "application/json");
    const auto rules = net::ValidationRules::forRequest(request);

    EXPECT_FALSE(net::validate(answer(200, "application/json", "{}"), rules));
    EXPECT_FALSE(net::validate(answer(204, "", ""), rules));  // no body, no type to judge

    auto status = net::validate(answer(502, "text/html", "<html>"), rules);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, static_cast<std::int64_t>(net::ValidationErrorCode::UnacceptableStatusCode));
    EXPECT_EQ(status->userInfo[net::kLocalizedFailureReasonKey],
              "Response status code was unacceptable: 502");

    auto type = net::validate(answer(200, "text/html", "<html>"), rules);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->domain, net::kValidationErrorDomain);
    // Finding the prefix at position 0 is a starts-with test, which leaves the rest of the message
    // free to list the accepted types.
    EXPECT_EQ(type->userInfo[net::kLocalizedFailureReasonKey].get<std::string>().rfind(
                  "Response content type \"text/html\" does not match any acceptable", 0),
              0u);
    // The body would parse as JSON, but the declared type decides, so text/plain is still refused.
    EXPECT_TRUE(net::validate(answer(200, "text/plain", "{}"), rules));

    net::Request wide;
    wide.headers.set("Accept", "text/*, application/json;q=0.9");
    EXPECT_FALSE(net::validate(answer(200, "text/html", "x"), net::ValidationRules::forRequest(wide)));

    net::TaskResult failed;
    failed.error = net::makeURLError(net::URLErrorCode::TimedOut);
    EXPECT_FALSE(net::validate(failed, rules));  // the transport error stands
}

class ReachabilityTest : public harness::TestEnvironment {};

TEST_F(ReachabilityTest, ScriptedChangesArriveOnTheMainThreadOnlyWhenTheyDiffer) {
    auto reachability = net::Reachability::scriptedForTesting();
    std::vector<net::ReachabilityStatus> seen;
    reachability->onStatusChange = [&](net::ReachabilityStatus s) {
        EXPECT_TRUE(fnd::RunLoop::main().isCurrentThread());
        seen.push_back(s);
    };
    reachability->startMonitoring();
    EXPECT_EQ(reachability->status(), net::ReachabilityStatus::Unknown);
    // Joining before the checks means the four calls have finished while the main loop is still
    // idle, so the empty list below proves delivery is deferred.
    std::thread([&] {
        reachability->setStatusForTesting(net::ReachabilityStatus::ReachableViaWiFi);
        reachability->setStatusForTesting(net::ReachabilityStatus::ReachableViaWiFi);
        reachability->setStatusForTesting(net::ReachabilityStatus::NotReachable);
        reachability->setStatusForTesting(net::ReachabilityStatus::ReachableViaWWAN);
    }).join();
    EXPECT_TRUE(seen.empty());  // nothing runs until the main loop does
    drain();
    // Four calls give three entries: the repeated WiFi status is dropped and the order of the
    // others is kept.
    EXPECT_EQ(seen, (std::vector<net::ReachabilityStatus>{net::ReachabilityStatus::ReachableViaWiFi,
                                                          net::ReachabilityStatus::NotReachable,
                                                          net::ReachabilityStatus::ReachableViaWWAN}));
    EXPECT_TRUE(reachability->isReachable());
}

TEST_F(ReachabilityTest, ProbingFindsALoopbackServer) {
    fixture::ServerSettings s;
    s.fixturesDir = VELMOR_FIXTURES_DIR;
    auto server = fixture::FixtureServer::start(s);
    ASSERT_TRUE(server);
    auto reachability = net::Reachability::forHost("127.0.0.1", server->port(), 0.05);
    std::atomic<int> changes{0};
    reachability->onStatusChange = [&](net::ReachabilityStatus) { ++changes; };
    reachability->startMonitoring();
    runUntil([&] { return reachability->status() != net::ReachabilityStatus::Unknown; });
    EXPECT_EQ(reachability->status(), net::ReachabilityStatus::ReachableViaWiFi);
    // Monitoring ends before the count is read. Further probes that find the same status must not
    // have raised it above the single change from Unknown.
    reachability->stopMonitoring();
    EXPECT_EQ(changes.load(), 1);

    // The .invalid top-level domain is reserved and never resolves, so this probe fails without
    // depending on a real host.
    auto nowhere = net::Reachability::forHost("name.invalid", 443, 0.05);
    nowhere->startMonitoring();
    runUntil([&] { return nowhere->status() != net::ReachabilityStatus::Unknown; });
    EXPECT_EQ(nowhere->status(), net::ReachabilityStatus::NotReachable);
}

}  // namespace
