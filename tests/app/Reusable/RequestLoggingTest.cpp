/*
 * Captures what the shared logger writes during a sign-in and a failing exchange, then checks that
 * the token, the chat password and the signing key are absent while the expected entries are
 * present. The fixture adds a string sink to the logger in SetUp and removes it in TearDown, and
 * the test reads the collected text once both exchanges are over.
 */
#include <mutex>
#include <sstream>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/RequestClient.h"
#include "log/Log.h"

namespace {

class RequestLoggingTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
        // Each entry reads as level, bar, message and "<<", which is why the searches below start
        // with "debug|" or "error|".
        sink_->set_pattern("%l|%v<<");
        vlog::logger().sinks().push_back(sink_);
        vlog::setLevel(vlog::Level::Debug);
    }
    // The sink writes into out_ by reference while the logger outlives the fixture, so it must
    // leave the logger's list before out_ is destroyed.
    void TearDown() override {
        auto& sinks = vlog::logger().sinks();
        std::erase(sinks, sink_);
        ServerAppTest::TearDown();
    }
    std::string logged() {
        vlog::logger().flush();
        return out_.str();
    }
    // The search resumes one character after each hit, so overlapping hits count: "aa" occurs
    // twice in "aaa".
    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

TEST_F(RequestLoggingTest, SignInAnswerIsLoggedWithItsSecretsMasked) {
    Outcome o;
    API::Passport::User::login(json::Value{{"mobile", "13800000001"}, {"pwd", "test-pass-1"}})
        ->perform(o.onSuccess(), o.onFailure());
    ASSERT_TRUE(runUntil([&] { return o.count() == 1; }));
    ASSERT_EQ(o.successes.size(), 1u);
    const std::string token = json::getString(o.successes[0].result, "Auth");
    // An empty token would be found at position 0 of any text, and the search for it below would
    // say nothing about masking.
    ASSERT_FALSE(token.empty());
    auto member = User::initWithJson(o.successes[0].result);
    ASSERT_TRUE(member.hx && member.hx->pwd);
    AppSession::sharedInstance().setUser(member);

    // A failing exchange carrying the token in its body, while the header carries it too.
    server->setRawAnswer(
        "/v1.2.3/Test/fail",
        {500, "application/json", json::dump(json::Value{{"Status", 500}, {"Auth", token}}), {}});
    Outcome f;
    baseClient().request("Test/fail")->perform(f.onSuccess(), f.onFailure());
    ASSERT_TRUE(runUntil([&] { return f.count() == 1; }));

    const std::string text = logged();
    EXPECT_EQ(text.find(token), std::string::npos);
    EXPECT_EQ(text.find(*member.hx->pwd), std::string::npos);
    EXPECT_EQ(text.find(settings.apiSignKey), std::string::npos);
    EXPECT_NE(text.find("\"Auth\":\"***\""), std::string::npos);
    EXPECT_NE(text.find("debug|result {"), std::string::npos);
    EXPECT_NE(
        text.find("debug|[Request] success\n ->  " + server->baseURL() + "/v1.2.3/Passport/User/login?"),
        std::string::npos);
    // The failed exchange: one entry from the request's logger, one from the client's.
    EXPECT_EQ(count(text, "error|[Request] error\n ->  " + server->baseURL() + "/v1.2.3/Test/fail?"), 2u);
    // The sign-in is the one success here.
    EXPECT_EQ(count(text, "[Request] success"), 1u);
}

}  // namespace
