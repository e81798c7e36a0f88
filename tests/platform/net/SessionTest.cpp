/*
 * Runs real HTTP exchanges between net::Session and a fixture server, and checks both ends: the
 * result given to the completion and the request the server recorded. Each test gets its own
 * server; the helpers sign a request for it, start a task and wait until the completion has
 * counted itself. Completions arrive on another thread, so they write their results first and
 * raise an atomic counter last, and the test reads only after the counter has moved. Failures are
 * scripted per route and must be in place before the request that is to meet them.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "FixtureServer.h"
#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "net/FormURLEncoding.h"
#include "net/Session.h"
#include "net/URLError.h"
#include "testing/TestEnvironment.h"

namespace {

using fixture::FailureKind;
using fixture::ScriptedFailure;
using net::URLErrorCode;

// The routes serve twice: signedURL builds addresses from them, and requestsFor finds the recorded
// requests by the same string.
constexpr const char* kFeed = "Center/Feed/getFamilyFeed";
constexpr const char* kLogin = "Passport/User/login";
constexpr const char* kUpload = "Center/Share/uploadPhoto";
// The space, the non-ASCII text and the slash make an escaping mistake in the signed query visible
// when the server's decoded deviceid is compared with this value.
constexpr const char* kDevice = "设备 01/ab";

// What one task's completion saw; written on the delegate queue, read after `calls` moved.
struct Outcome {
    // Raised last by the completion: the atomic increment makes the two plain fields below visible
    // to the thread that sees it. A value above 1 exposes a completion that ran twice.
    std::atomic<int> calls{0};
    net::TaskResult result;
    std::thread::id thread;
};

class SessionTest : public harness::TestEnvironment {
protected:
    // A fatal failure in SetUp keeps googletest from running the test body, so tests may use
    // `server_` without a null check. The ASSERT also returns before the sign-in would go through
    // a null pointer.
    void SetUp() override {
        TestEnvironment::SetUp();
        fixture::ServerSettings s;
        s.fixturesDir = VELMOR_FIXTURES_DIR;
        s.signKey = "0fabf4db4fc9e28984e52b5d08b5f9df";
        s.appId = "10";
        s.version = "1.2.3";
        s.channel = "default";
        std::string error;
        server_ = fixture::FixtureServer::start(s, &error);
        ASSERT_TRUE(server_) << error;
        token_ = server_->signInForTesting(1001);
    }

    // Takes things down in the reverse order of their making: the sessions let go of their tasks
    // while the server and the environment still stand.
    void TearDown() override {
        sessions_.clear();
        server_.reset();
        TestEnvironment::TearDown();
    }

    // `adjust` runs after the defaults here, so a test's own value wins: a resource time-out of
    // 0.3 replaces the 30. It has to run before create, which is handed the finished
    // configuration.
    std::shared_ptr<net::Session> makeSession(
        const std::function<void(net::SessionConfiguration&)>& adjust = {}) {
        auto c = net::SessionConfiguration::defaultConfiguration();
        c.timeoutIntervalForResource = 30;
        c.maximumConnectionsPerHost = 5;
        if (adjust) adjust(c);
        sessions_.push_back(net::Session::create(c));
        return sessions_.back();
    }

    // Signs the route first and adds `params` afterwards, so on a GET they follow the five signed
    // items and on a POST they fill the body. The method must be set before encodeParameters,
    // which chooses between the two by it. EXPECT is used because googletest's ASSERT macros need
    // a function that returns void.
    net::Request signedRequest(const std::string& method, const std::string& route,
                               const json::Value& params = {}) {
        net::Request r;
        r.method = method;
        r.url = server_->signedURL(route, 1767225600, kDevice);
        r.headers.set("Accept", "application/json");
        r.headers.set("Auth", token_);
        EXPECT_TRUE(net::encodeParameters(r, params).ok());
        return r;
    }

    // The completion shares ownership of the Outcome, so one that arrives after the test stopped
    // waiting still writes to live memory. The task pointer is dropped on return; a test that has
    // to cancel or inspect its task calls dataTask itself.
    std::shared_ptr<Outcome> start(net::Session& session, net::Request request) {
        auto o = std::make_shared<Outcome>();
        auto task = session.dataTask(std::move(request), [o](const net::TaskResult& r) {
            o->result = r;
            o->thread = std::this_thread::get_id();
            ++o->calls;
        });
        task->resume();
        return o;
    }

    // Makes the asynchronous call blocking: it starts the task, waits on the counter and copies
    // the result out. Slow transfers pass a longer limit, such as 60 for the 50 MB answer.
    net::TaskResult perform(net::Session& session, net::Request request, double timeout = 20) {
        auto o = start(session, std::move(request));
        runUntil([&] { return o->calls.load() > 0; }, timeout);
        return o->result;
    }

    // The final false turns parse exceptions off, so text that is not JSON gives a discarded value
    // that a test can ask about instead of a throw.
    static json::Value bodyJSON(const net::TaskResult& r) {
        return json::Value::parse(r.data, nullptr, false);
    }

    std::unique_ptr<fixture::FixtureServer> server_;
    // A second owner for each session from makeSession, which therefore lives until TearDown even
    // if the test drops its own pointer. A test about destroying a session must create it
    // directly.
    std::vector<std::shared_ptr<net::Session>> sessions_;
    std::string token_;
};

TEST_F(SessionTest, GetParametersFollowTheSignedItemsInTheQuery) {
    auto session = makeSession();
    // Unescaped, the & inside q would split the value and the server would see an extra item x=1.
    auto result =
        perform(*session, signedRequest("GET", kFeed, {{"limit", 2}, {"offset", 0}, {"q", "小 雨&x=1"}}));
    ASSERT_TRUE(result.ok()) << result.error->message;
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode, 200);
    EXPECT_EQ(result.response->mimeType, "application/json");
    EXPECT_EQ(result.response->textEncodingName, "utf-8");
    auto body = bodyJSON(result);
    EXPECT_EQ(body["Status"], 200);
    EXPECT_EQ(body["Result"]["Feed"].size(), 2u);

    auto recorded = server_->requestsFor(kFeed);
    ASSERT_EQ(recorded.size(), 1u);
    // The order is compared, not just the presence: five signed items first, then the parameters
    // sorted by key.
    std::vector<std::string> keys;
    for (const auto& [k, v] : recorded[0].query) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"channel", "appid", "time", "hash", "deviceid", "limit",
                                              "offset", "q"}));
    EXPECT_EQ(recorded[0].queryValue("q"), "小 雨&x=1");
    EXPECT_EQ(recorded[0].queryValue("deviceid"), kDevice);
    EXPECT_TRUE(recorded[0].form.empty());
    EXPECT_TRUE(recorded[0].body.empty());
}

TEST_F(SessionTest, PostParametersTravelInTheFormBodyNotTheQuery) {
    auto session = makeSession();
    auto result = perform(
        *session,
        signedRequest("POST", kLogin, {{"mobile", "13800000001"}, {"pwd", "test-pass-1"}, {"ids", {1, 2}}}));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(bodyJSON(result)["Result"]["UserId"], 1001);

    auto recorded = server_->requestsFor(kLogin);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].method, "POST");
    // Just the five signed items; a parameter leaking into the address would raise the count.
    EXPECT_EQ(recorded[0].query.size(), 5u);
    EXPECT_EQ(
        recorded[0].form,
        (fixture::Fields{{"ids[]", "1"}, {"ids[]", "2"}, {"mobile", "13800000001"}, {"pwd", "test-pass-1"}}));
    // rfind from position 0 can match only at the very start, so a charset suffix is accepted,
    // while another type or a missing header gives npos and fails.
    EXPECT_EQ(recorded[0].header("Content-Type").value_or("").rfind("application/x-www-form-urlencoded", 0),
              0u);
}

TEST_F(SessionTest, RequestHeadersReplaceSessionHeadersOfTheSameName) {
    auto session = makeSession([](net::SessionConfiguration& c) {
        c.additionalHeaders.set("User-Agent", "session-agent");
        c.additionalHeaders.set("X-Session", "s");
    });
    auto request = signedRequest("GET", kFeed);
    // Spelled in lower case on purpose: the name must match the session's User-Agent regardless of
    // case. X-Session, which the request does not set, has to survive the merge.
    request.headers.set("user-agent", "iPhone,iOS 9.3),NetworkWiFi");
    ASSERT_TRUE(perform(*session, request).ok());
    auto r = server_->requestsFor(kFeed).at(0);
    EXPECT_EQ(r.header("User-Agent"), "iPhone,iOS 9.3),NetworkWiFi");
    EXPECT_EQ(r.header("X-Session"), "s");
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("Auth"), token_);
    EXPECT_FALSE(r.header("Expect"));

    // A line break in a value would smuggle a header of its own.
    auto bad = signedRequest("GET", kFeed);
    bad.headers.set("X-Evil", "a\r\nAuth: stolen");
    auto refused = perform(*session, bad);
    ASSERT_FALSE(refused.ok());
    // Still the one request from above: the bad header was turned down on the client side, before
    // anything reached the server.
    EXPECT_EQ(server_->requestsFor(kFeed).size(), 1u);
}

TEST_F(SessionTest, MultipartUploadSendsPartsInOrderReportsProgressAndHandsOverTheTask) {
    const auto file = env().home() / "photo.jpg";
    {
        // The inner scope closes the stream, which flushes all 307200 bytes to disk before the
        // upload reads the file.
        std::ofstream out(file, std::ios::binary);
        out << std::string(300 * 1024, '\xff');
    }
    net::MultipartFormData form;
    form.append("babyid", "501");
    form.append("note", "第一张");
    form.appendFile("image", file, "avatar.jpg", "image/jpeg");
    // The length is given explicitly, and the six bytes include a CR LF, the same pair that ends
    // lines in multipart framing. The part must come back with it intact.
    form.append("thumb", std::string("\x89PNG\r\n", 6), "thumb.png", "image/png");

    auto session = makeSession();
    std::atomic<int> created{0};
    std::atomic<bool> createdBeforeCompletion{false};
    std::atomic<std::int64_t> lastSent{0}, lastExpected{0};
    std::atomic<int> done{0};
    net::TaskResult result;
    net::MultipartUploadCallbacks callbacks;
    // `done` still being 0 here shows that the task is handed over before its completion runs;
    // `created` shows that this happens once.
    callbacks.onTaskCreated = [&](const std::shared_ptr<net::Task>& task) {
        EXPECT_EQ(task->kind(), net::TaskKind::Upload);
        if (done.load() == 0) createdBeforeCompletion = true;
        ++created;
    };
    // The sent count may stand still but not fall. Its last value is compared with Content-Length
    // below, so progress covers the whole multipart body, with boundaries and part headers, and
    // not just the file.
    callbacks.onProgress = [&](std::int64_t, std::int64_t sent, std::int64_t expected) {
        EXPECT_GE(sent, lastSent.load());
        lastSent = sent;
        lastExpected = expected;
    };
    callbacks.onCompletion = [&](const net::TaskResult& r) {
        result = r;
        ++done;
    };
    session->uploadMultipart(signedRequest("POST", kUpload), std::move(form), std::move(callbacks));
    // The callbacks hold references to locals of this test, so it has to wait for the completion
    // before going on. `result` is assigned before `done` is raised and can be read after this.
    runUntil([&] { return done.load() > 0; });

    ASSERT_TRUE(result.ok());
    EXPECT_EQ(created.load(), 1);
    EXPECT_TRUE(createdBeforeCompletion.load());
    EXPECT_GT(bodyJSON(result)["Result"]["Id"].get<std::int64_t>(), 0);
    auto r = server_->requestsFor(kUpload).at(0);
    // Larger than the file's 307200 bytes, because the other three parts and the framing count as
    // well. A missing header reads as 0 and fails the next check.
    const auto bodySize = std::stoll(r.header("Content-Length").value_or("0"));
    EXPECT_GT(bodySize, 300 * 1024);
    EXPECT_EQ(lastSent.load(), bodySize);
    EXPECT_EQ(lastExpected.load(), bodySize);
    ASSERT_EQ(r.parts.size(), 4u);
    EXPECT_EQ(r.parts[0].name, "babyid");
    EXPECT_EQ(r.parts[0].data, "501");
    EXPECT_FALSE(r.parts[0].fileName);
    EXPECT_EQ(r.parts[1].data, "第一张");
    EXPECT_EQ(r.parts[2].name, "image");
    EXPECT_EQ(r.parts[2].fileName, "avatar.jpg");
    EXPECT_EQ(r.parts[2].contentType, "image/jpeg");
    EXPECT_EQ(r.parts[2].data.size(), 300u * 1024);
    EXPECT_EQ(r.parts[3].fileName, "thumb.png");
    EXPECT_EQ(r.parts[3].data, std::string("\x89PNG\r\n", 6));
    EXPECT_TRUE(r.query.size() == 5u && r.form.empty());
}

TEST_F(SessionTest, MultipartWithAnUnreadableFileFailsWithoutATask) {
    net::MultipartFormData form;
    form.appendFile("image", env().home() / "missing.jpg", "avatar.jpg", "image/jpeg");
    auto session = makeSession();
    std::atomic<int> done{0}, created{0};
    net::TaskResult result;
    // The empty second member leaves progress without a handler, which an upload must cope with.
    // The missing file is reported through the completion, so a caller has one place for errors
    // even though onTaskCreated is not called.
    session->uploadMultipart(signedRequest("POST", kUpload), std::move(form),
                             {[&](const auto&) { ++created; },
                              {},
                              [&](const net::TaskResult& r) {
                                  result = r;
                                  ++done;
                              }});
    runUntil([&] { return done.load() > 0; });
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(net::isURLError(*result.error, URLErrorCode::CannotReadFile));
    EXPECT_EQ(created.load(), 0);
    EXPECT_EQ(server_->requestCount(), 0u);
}

TEST_F(SessionTest, CancelCompletesOnceWithMinus999AndNeverLater) {
    // The delay of 30 keeps the answer back, so the task is still in flight when it is cancelled.
    server_->scriptFailure(kFeed, {FailureKind::Delay, 0, 30.0, 1});
    auto session = makeSession();
    auto o = std::make_shared<Outcome>();
    auto task = session->dataTask(signedRequest("GET", kFeed), [o](const net::TaskResult& r) {
        o->result = r;
        ++o->calls;
    });
    task->resume();
    // Cancelling before the server has counted the request could leave it unsent, and the
    // requestNeverSent check below expects the opposite.
    runUntil([&] { return server_->requestCount() == 1; });
    task->cancel();
    task->cancel();  // a second cancel changes nothing
    runUntil([&] { return o->calls.load() > 0; });
    ASSERT_FALSE(o->result.ok());
    EXPECT_TRUE(net::isCancelled(*o->result.error));
    EXPECT_EQ(o->result.error->domain, "NSURLErrorDomain");
    EXPECT_EQ(o->result.error->message, "已取消");
    EXPECT_FALSE(net::requestNeverSent(*o->result.error));  // the server had it
    EXPECT_FALSE(o->result.response);
    EXPECT_EQ(task->state(), net::TaskState::Completed);

    // Let the delayed answer go out, then wait for everything queued: still one completion.
    server_->stop();
    dispatch::waitForIdleForTesting();
    EXPECT_EQ(o->calls.load(), 1);

    // A task cancelled before it started also reports -999 exactly once.
    auto p = std::make_shared<Outcome>();
    auto idle = session->dataTask(signedRequest("GET", kFeed), [p](const net::TaskResult& r) {
        p->result = r;
        ++p->calls;
    });
    // Resuming after a cancel must not bring the task back to life. Unlike the task above, this
    // one never went out, so requestNeverSent is true here.
    idle->cancel();
    idle->resume();
    runUntil([&] { return p->calls.load() > 0; });
    EXPECT_TRUE(net::isCancelled(*p->result.error));
    EXPECT_TRUE(net::requestNeverSent(*p->result.error));
    dispatch::waitForIdleForTesting();
    EXPECT_EQ(p->calls.load(), 1);
}

TEST_F(SessionTest, ResourceTimeOutGivesMinus1001) {
    server_->scriptFailure(kFeed, {FailureKind::Delay, 0, 30.0, 1});
    // With 0.3 allowed against a delay of 30, the client gives up long before the server answers.
    auto session = makeSession([](net::SessionConfiguration& c) { c.timeoutIntervalForResource = 0.3; });
    auto result = perform(*session, signedRequest("GET", kFeed));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(net::isURLError(*result.error, URLErrorCode::TimedOut));
    EXPECT_EQ(result.error->message, "请求超时。");
    EXPECT_FALSE(net::requestNeverSent(*result.error));  // timed out waiting for the answer
}

TEST_F(SessionTest, RefusedConnectionGivesMinus1004) {
    // The address is signed while the server still runs, because it needs the server's port.
    // Stopping the server then leaves a port on which nobody listens, so the connection is refused
    // at once.
    const std::string url = server_->signedURL(kFeed, 1767225600);
    server_->stop();
    auto session = makeSession();
    net::Request r;
    r.url = url;
    auto result = perform(*session, r);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(net::isURLError(*result.error, URLErrorCode::CannotConnectToHost));
    EXPECT_EQ(result.error->message, "未能连接到服务器。");
    // Nothing of it was written, and the transfer itself says so.
    EXPECT_EQ(result.error->userInfo.value(net::kRequestNotSentKey, false), true);
    // The error carries the complete address, signed query included, exactly as it was requested.
    EXPECT_EQ(result.error->userInfo[net::kFailingURLStringKey], url);
}

TEST_F(SessionTest, ServerClosingTheConnectionGivesAnErrorNotACrash) {
    for (auto kind : {FailureKind::CloseMidAnswer, FailureKind::DropConnection}) {
        // A fresh session: libcurl silently retries a request whose reused connection died unanswered.
        auto session = makeSession();
        // The last field limits the failure to one request, so the second perform in this round
        // meets a normal answer.
        server_->scriptFailure(kFeed, {kind, 0, 0, 1});
        auto result = perform(*session, signedRequest("GET", kFeed));
        ASSERT_FALSE(result.ok()) << static_cast<int>(kind);
        EXPECT_TRUE(net::isURLError(*result.error, URLErrorCode::NetworkConnectionLost))
            << result.error->code << " " << result.error->userInfo.dump();
        // The request was written before the connection went away, so the server may have acted on
        // it; a caller must not treat it as never sent, even when no answer came.
        EXPECT_FALSE(net::requestNeverSent(*result.error)) << static_cast<int>(kind);
        // The session goes on working afterwards.
        EXPECT_TRUE(perform(*session, signedRequest("GET", kFeed)).ok());
    }
}

TEST_F(SessionTest, StatusHTMLAndBadJSONAnswersArriveAsResponsesForTheCallerToJudge) {
    auto session = makeSession();
    server_->scriptFailure(kFeed, {FailureKind::HTMLBody, 502, 0, 1});
    auto html = perform(*session, signedRequest("GET", kFeed));
    // ok() speaks of the transfer, not of the HTTP status: a 502 with an HTML page is a completed
    // exchange, and the caller has to look at statusCode and mimeType.
    ASSERT_TRUE(html.ok());
    EXPECT_EQ(html.response->statusCode, 502);
    EXPECT_EQ(html.response->mimeType, "text/html");

    server_->scriptFailure(kFeed, {FailureKind::BadJSON, 0, 0, 1});
    auto bad = perform(*session, signedRequest("GET", kFeed));
    ASSERT_TRUE(bad.ok());
    EXPECT_TRUE(bodyJSON(bad).is_discarded());
}

TEST_F(SessionTest, ListsRunningUploadsOnTheDelegateQueueThenCancelsThemAll) {
    // One delay for each of the three uploads, so all of them are still running when the lists are
    // taken.
    server_->scriptFailure(kUpload, {FailureKind::Delay, 0, 30.0, 3});
    auto session = makeSession();
    std::atomic<int> created{0}, done{0}, cancelled{0};
    for (int i = 0; i < 3; ++i) {
        net::MultipartFormData form;
        form.append("image", std::string(1024, 'x'), "avatar.jpg", "image/jpeg");
        session->uploadMultipart(signedRequest("POST", kUpload), std::move(form),
                                 {[&](const auto&) { ++created; },
                                  {},
                                  [&](const net::TaskResult& r) {
                                      if (!r.ok() && net::isCancelled(*r.error)) ++cancelled;
                                      ++done;
                                  }});
    }
    // Deliberately not resumed: it has to show up in the lists while suspended, and cancelAllTasks
    // has to complete it too.
    auto data = session->dataTask(signedRequest("GET", kFeed), [&](const net::TaskResult&) { ++done; });
    // The limit of five connections lets the three uploads run side by side. Waiting until the
    // server has all three makes the Running check below reliable.
    runUntil([&] { return created.load() == 3 && server_->requestsFor(kUpload).size() == 3; });

    std::atomic<bool> listed{false};
    net::TaskLists lists;
    std::thread::id listThread;
    // The lists and the thread id are stored before `listed` is set, so the test may read them
    // once it sees the flag.
    session->getTasks([&](const net::TaskLists& l) {
        lists = l;
        listThread = std::this_thread::get_id();
        listed = true;
    });
    runUntil([&] { return listed.load(); });
    EXPECT_NE(listThread, std::this_thread::get_id());
    EXPECT_EQ(lists.uploadTasks.size(), 3u);
    ASSERT_EQ(lists.dataTasks.size(), 1u);  // suspended tasks are listed too
    EXPECT_EQ(lists.dataTasks[0]->taskIdentifier(), data->taskIdentifier());
    EXPECT_TRUE(lists.downloadTasks.empty());
    for (const auto& t : lists.uploadTasks) EXPECT_EQ(t->state(), net::TaskState::Running);

    session->cancelAllTasks();
    // Three uploads and the suspended data task make 4. `cancelled` is raised by the upload
    // completions alone, hence 3 below.
    runUntil([&] { return done.load() == 4; });
    EXPECT_EQ(cancelled.load(), 3);

    std::atomic<bool> empty{false};
    session->getAllTasks([&](const auto& all) { empty = all.empty(); });
    runUntil([&] { return empty.load(); });
}

TEST_F(SessionTest, HundredParallelRequestsNeverOpenMoreThanFiveConnections) {
    auto session = makeSession([](net::SessionConfiguration& c) { c.maximumConnectionsPerHost = 5; });
    // Counting starts afresh, so the peak and the accepted total describe the two bursts alone.
    server_->resetConnectionCounts();
    std::vector<std::shared_ptr<Outcome>> outcomes;
    // A second burst after the first has drained finds the connections still open.
    for (int burst = 0; burst < 2; ++burst) {
        for (int i = 0; i < 100; ++i)
            outcomes.push_back(start(*session, signedRequest("GET", kFeed, {{"n", i}})));
        runUntil(
            [&] {
                // The list keeps growing: in the second round it holds 200 outcomes, of which the
                // first 100 are already done.
                return std::all_of(outcomes.begin(), outcomes.end(),
                                   [](const auto& o) { return o->calls.load() > 0; });
            },
            60);
    }
    for (const auto& o : outcomes) EXPECT_TRUE(o->result.ok());
    // Two bursts of 100. With at most five connections accepted in total, the second burst must
    // have reused those of the first.
    EXPECT_EQ(server_->requestsFor(kFeed).size(), 200u);
    EXPECT_LE(server_->peakOpenConnections(), 5);
    EXPECT_GE(server_->peakOpenConnections(), 2);  // they did run side by side
    EXPECT_LE(server_->acceptedConnections(), 5);  // and were kept alive, not reopened
}

// Each request starts from the completion of the one before, as a paging caller does;
// they all travel over the one connection the first opened.
TEST_F(SessionTest, ChainedSequentialTasksShareOneConnection) {
    auto session = makeSession();
    server_->resetConnectionCounts();
    constexpr int kChain = 6;
    std::atomic<int> done{0}, failed{0};
    // The lambda calls itself through the reference to `next`, so `next` must outlive the chain;
    // waiting for the last completion before the test returns sees to that.
    std::function<void(int)> next = [&](int n) {
        auto task =
            session->dataTask(signedRequest("GET", kFeed, {{"n", n}}), [&, n](const net::TaskResult& r) {
                // `failed` is raised before `done`, so its value is final once the test sees
                // `done` reach 6.
                if (!r.ok() || !r.response || r.response->statusCode != 200) ++failed;
                // The completion of n = 5 raises `done` to 6, which is no longer below kChain, so
                // the chain ends after the requests 0 to 5.
                if (++done < kChain) next(n + 1);
            });
        task->resume();
    };
    next(0);
    ASSERT_TRUE(runUntil([&] { return done.load() == kChain; }, 20));
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(server_->requestsFor(kFeed).size(), static_cast<std::size_t>(kChain));
    EXPECT_EQ(server_->acceptedConnections(), 1);
}

// Completions may run on the network thread when the delegate queue is idle; the queue
// must stay serial all the same, also against work the caller puts on it.
TEST_F(SessionTest, DelegateQueueRunsOneThingAtATime) {
    auto session = makeSession();
    std::atomic<int> inside{0}, most{0}, calls{0};
    // Counts how many callers are inside at once and keeps the highest count. If two overlapped,
    // the second would raise `inside` to 2 and store 2 in `most`, failing the check at the end.
    auto enter = [&] {
        const int now = ++inside;
        int seen = most.load();
        // A failed exchange reloads `seen` with the current value, so the loop ends as soon as
        // another thread has stored a count at least as high.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // A little work, so that overlapping runs would be seen.
        volatile std::uint64_t sum = 0;
        // The volatile sum keeps the compiler from removing this loop, which holds the caller
        // inside long enough for an overlap to happen.
        for (int i = 0; i < 20000; ++i) sum = sum + static_cast<std::uint64_t>(i);
        // Leaving comes before counting the call, so nobody is inside any more once `calls` has
        // reached its final value.
        --inside;
        ++calls;
    };
    constexpr int kTasks = 40;
    std::vector<std::shared_ptr<net::Task>> tasks;
    for (int i = 0; i < kTasks; ++i) {
        tasks.push_back(session->dataTask(signedRequest("GET", kFeed, {{"n", i}}),
                                          [&](const net::TaskResult&) { enter(); }));
        tasks.back()->resume();
        // Puts a block of the caller's own between the completions: 40 of each, so the wait below
        // looks for 80 calls.
        session->delegateQueue()->async(enter);
    }
    ASSERT_TRUE(runUntil([&] { return calls.load() == 2 * kTasks; }, 30));
    EXPECT_EQ(most.load(), 1);
}

TEST_F(SessionTest, CompletionsRunOffTheMainThread) {
    auto session = makeSession();
    auto o = start(*session, signedRequest("GET", kFeed));
    runUntil([&] { return o->calls.load() > 0; });
    // The id was taken inside the completion, while this line runs on the test's thread, the one
    // that waited in runUntil.
    EXPECT_NE(o->thread, std::this_thread::get_id());
}

TEST_F(SessionTest, MalformedAndRefusedAddressesFailWithClearCodes) {
    const std::string port = std::to_string(server_->port());
    const std::vector<std::pair<std::string, URLErrorCode>> cases = {
        {"", URLErrorCode::BadURL},
        {"http://", URLErrorCode::BadURL},
        {"not a url", URLErrorCode::BadURL},
        {"http://127.0.0.1:99999/x", URLErrorCode::BadURL},
        {"ftp://127.0.0.1/file", URLErrorCode::UnsupportedURL},
        {"file:///etc/passwd", URLErrorCode::UnsupportedURL},
        {"http://example.com/v1.2.3/Center/Feed/getFamilyFeed", URLErrorCode::SecureConnectionRequired},
    };
    auto session = makeSession();
    for (const auto& [url, code] : cases) {
        net::Request r;
        r.url = url;
        auto result = perform(*session, r);
        ASSERT_FALSE(result.ok()) << url;
        EXPECT_TRUE(net::isURLError(*result.error, code)) << url << " gave " << result.error->code;
        EXPECT_FALSE(result.error->message.empty());
    }
    // None of these addresses may lead to a request at the fixture server.
    EXPECT_EQ(server_->requestCount(), 0u);
}

TEST_F(SessionTest, AnswersAboveTheLimitAreRefusedAndBelowItArriveWhole) {
    // 50 MB lies between the default limit of 32 MB and the 64 MB set further down, so the same
    // answer is refused by one session and delivered whole by the other.
    server_->setRawAnswer("/raw/big",
                          {200, "application/octet-stream", std::string(50 * 1024 * 1024, 'a'), {}});
    net::Request r;
    r.url = server_->baseURL() + "/raw/big";

    auto strict = makeSession();  // 32 MB by default
    auto refused = perform(*strict, r, 60);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(net::isURLError(*refused.error, URLErrorCode::DataLengthExceedsMaximum));
    // A refused answer hands over none of its bytes, so a caller cannot mistake a truncated body
    // for a complete one.
    EXPECT_TRUE(refused.data.empty());

    auto roomy =
        makeSession([](net::SessionConfiguration& c) { c.maximumResponseBytes = 64LL * 1024 * 1024; });
    auto whole = perform(*roomy, r, 60);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.data.size(), 50u * 1024 * 1024);
    EXPECT_EQ(whole.response->expectedContentLength, 50LL * 1024 * 1024);
}

TEST_F(SessionTest, BodiesThatAreNotUTF8ArriveByteForByte) {
    const std::string gbk = "\xd0\xa1\xd3\xea\xff\xfe";  // GBK text plus bytes that are never UTF-8
    server_->setRawAnswer("/raw/gbk", {200, "text/plain; charset=GBK", gbk, {{"X-Note", "gbk"}}});
    net::Request r;
    r.url = server_->baseURL() + "/raw/gbk";
    auto result = perform(*makeSession(), r);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.data, gbk);
    // The header says GBK and the response reports gbk: the charset name is lowered, while the
    // body is passed on without conversion.
    EXPECT_EQ(result.response->textEncodingName, "gbk");
    EXPECT_EQ(result.response->headers.value("x-note"), "gbk");
    EXPECT_TRUE(json::Value::parse(result.data, nullptr, false).is_discarded());
}

TEST_F(SessionTest, AnInvalidatedSessionRefusesNewTasks) {
    auto session = makeSession();
    session->invalidateAndCancel();
    // dataTask still has to return a task here, because start calls resume on it at once; the
    // refusal comes through the completion as a cancellation.
    auto result = perform(*session, signedRequest("GET", kFeed));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(net::isCancelled(*result.error));
    EXPECT_EQ(server_->requestCount(), 0u);
}

TEST_F(SessionTest, DestroyingASessionCompletesItsTasksAsCancelled) {
    server_->scriptFailure(kFeed, {FailureKind::Delay, 0, 30.0, 1});
    auto c = net::SessionConfiguration::defaultConfiguration();
    // Not made with makeSession, whose extra reference in `sessions_` would keep the session alive
    // past the reset below.
    auto session = net::Session::create(c);
    std::atomic<int> cancelled{0}, calls{0};
    // Shared by the running and the suspended task. `cancelled` is raised before `calls`, so it is
    // final when the wait below ends.
    auto count = [&](const net::TaskResult& r) {
        if (!r.ok() && net::isCancelled(*r.error)) ++cancelled;
        ++calls;
    };
    auto running = session->dataTask(signedRequest("GET", kFeed), count);
    running->resume();
    auto suspended = session->dataTask(signedRequest("GET", kFeed), count);
    // A completion may hold the last reference to its session.
    auto holder = session->dataTask(signedRequest("GET", "Passport/User/logout"),
                                    [&, keep = session](const net::TaskResult&) { ++calls; });
    // Makes sure that one task is really on the wire, so that the destruction meets both a running
    // task and one that never started.
    runUntil([&] { return server_->requestCount() == 1; });
    session.reset();  // `holder`'s completion still owns the session
    // Its route has no delay, so this task finishes normally. Its completion holds the last
    // reference; when that is released the session goes, and the other two tasks complete as
    // cancelled: 1 + 2 = 3 calls, 2 of them cancelled.
    holder->resume();
    runUntil([&] { return calls.load() == 3; });
    EXPECT_EQ(cancelled.load(), 2);
    EXPECT_EQ(running->state(), net::TaskState::Completed);
    EXPECT_EQ(suspended->state(), net::TaskState::Completed);
}

TEST_F(SessionTest, TasksWaitingForAConnectionCanBeCancelledOrTimeOut) {
    server_->scriptFailure(kFeed, {FailureKind::Delay, 0, 30.0, 2});
    auto session = makeSession([](net::SessionConfiguration& c) {
        // With a single connection allowed, the delayed first request occupies it and those
        // started later have to queue.
        c.maximumConnectionsPerHost = 1;
        c.timeoutIntervalForResource = 0.5;
    });
    auto blocker = std::make_shared<Outcome>();
    auto blockerTask = session->dataTask(signedRequest("GET", kFeed), [blocker](const net::TaskResult& r) {
        blocker->result = r;
        ++blocker->calls;
    });
    blockerTask->resume();
    // The blocker must hold the connection before the others start, or one of them could take it
    // first.
    runUntil([&] { return server_->requestCount() == 1; });

    auto waiting = std::make_shared<Outcome>();
    // Written out instead of calling start, which returns only the Outcome; this test needs the
    // task itself to cancel it.
    auto waitingTask = session->dataTask(signedRequest("GET", kFeed), [waiting](const net::TaskResult& r) {
        waiting->result = r;
        ++waiting->calls;
    });
    waitingTask->resume();
    auto timesOut = start(*session, signedRequest("GET", kFeed));
    waitingTask->cancel();
    runUntil([&] { return waiting->calls.load() == 1; });
    EXPECT_TRUE(net::isCancelled(*waiting->result.error));
    EXPECT_TRUE(net::requestNeverSent(*waiting->result.error));  // cancelled in the queue

    // Whether its time runs out in the queue or on the wire, the next in line times out too.
    runUntil([&] { return blocker->calls.load() == 1 && timesOut->calls.load() == 1; });
    EXPECT_TRUE(net::isURLError(*blocker->result.error, URLErrorCode::TimedOut));
    // The server had counted this request, so it was sent. The same question is not asked of
    // `timesOut`, whose time may run out on either side of the sending.
    EXPECT_FALSE(net::requestNeverSent(*blocker->result.error));
    EXPECT_TRUE(net::isURLError(*timesOut->result.error, URLErrorCode::TimedOut));

    // The slot is free again.
    EXPECT_TRUE(perform(*session, signedRequest("GET", kFeed)).ok());
}

}  // namespace
