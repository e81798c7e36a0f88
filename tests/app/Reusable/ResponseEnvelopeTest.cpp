/*
 * Follows a server answer from raw bytes to what the caller and the member see: success or
 * failure, the error's domain, code and text, and the side effects of certain statuses. Most tests
 * script an answer on the test server through rawRequest(), perform it with performAndWait() and
 * inspect the collected Outcome. Statuses 551 and 552 sign the member out and 553 pushes a profile
 * form, so the tests also look at the shared AppSession, the shell's routes and the tab stacks.
 * The last tests cover cancelling, plugin order and the thread of delivery.
 */
#include <algorithm>
#include <optional>
#include <thread>
#include <type_traits>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/NSData+Velmor.h"
#include "Reusable/RequestClient.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "foundation/RunLoop.h"
#include "net/URLError.h"
#include "ui/Hud.h"

namespace {

class ResponseEnvelopeTest : public ServerAppTest {
protected:
    // A request for a path outside the signed routes, answered as told.
    std::shared_ptr<APIRequest> rawRequest(const std::string& name, fixture::RawAnswer answer) {
        // The answer is registered before the request exists, so it is ready whenever the caller
        // performs. The server matches the full path including the version, while the client is
        // given only the part after it.
        server->setRawAnswer("/v1.2.3/Test/" + name, std::move(answer));
        return baseClient().request("Test/" + name);
    }
    // The status here is the HTTP one and is independent of the "Status" inside the body: the s500
    // case below sends HTTP 500 around an envelope of 553.
    static fixture::RawAnswer jsonAnswer(const std::string& body, int status = 200) {
        return fixture::RawAnswer{status, "application/json; charset=utf-8", body, {}};
    }
    // The closures write into the local Outcome, so the wait must finish before it is returned. If
    // no answer comes in time, the failure is recorded and an Outcome without answers goes back,
    // which is why callers assert the number of entries before indexing.
    Outcome performAndWait(const std::shared_ptr<APIRequest>& request) {
        Outcome o;
        request->perform(o.onSuccess(), o.onFailure());
        EXPECT_TRUE(runUntil([&] { return o.count() == 1; }));
        return o;
    }
};

TEST_F(ResponseEnvelopeTest, StatusTwoHundredSucceedsEverythingElseFails) {
    // The last two members matter for failing rows only; the loop moves on after a success.
    struct Case {
        const char* name;
        std::string body;
        bool success;
        std::int64_t status;
        std::string msg;
    } cases[] = {
        {"result", R"({"Status":200,"Result":{"A":1}})", true, 0, ""},
        {"noresult", R"({"Status":200})", true, 0, ""},
        {"emptylist", R"({"Status":200,"Result":[]})", true, 0, ""},
        {"s201", R"({"Status":201,"Result":"稍后再试"})", false, 201, "稍后再试"},
        {"barenumber", "200", false, 0, ""},
        {"baretext", "\"ok\"", false, 0, ""},
    };
    for (const auto& c : cases) {
        auto o = performAndWait(rawRequest(c.name, jsonAnswer(c.body)));
        // Checked for both kinds of row, so a failing answer that also reached the success closure
        // would be noticed.
        ASSERT_EQ(o.successes.size(), c.success ? 1u : 0u) << c.name;
        if (c.success) continue;
        ASSERT_EQ(o.failures.size(), 1u) << c.name;
        const auto& f = o.failures[0];
        ASSERT_TRUE(f.error) << c.name;
        EXPECT_EQ(f.error->domain, kApiStatusErrorDomain) << c.name;
        // A body that is valid JSON but no object carries no "Status", so "200" as a bare number
        // fails with code 0 and an empty message instead of passing as a status.
        EXPECT_EQ(f.error->code, c.status) << c.name;
        ASSERT_TRUE(f.errorModel) << c.name;
        EXPECT_EQ(f.errorModel->status, c.status) << c.name;
        EXPECT_EQ(f.errorModel->msg, c.msg) << c.name;
        EXPECT_TRUE(f.response && f.data) << c.name;
    }
    auto ok = performAndWait(rawRequest("result2", jsonAnswer(R"({"Status":200,"Result":{"A":1}})")));
    ASSERT_EQ(ok.successes.size(), 1u);
    EXPECT_EQ(ok.successes[0].result, (json::Value{{"A", 1}}));
    EXPECT_FALSE(ok.successes[0].result.contains("cache"));
}

TEST_F(ResponseEnvelopeTest, TransportAndValidationFailures) {
    // An HTML page with a 2xx status reads as a broken network.
    auto html =
        performAndWait(rawRequest("html", {200, "text/html; charset=utf-8", "<html>登录</html>", {}}));
    ASSERT_EQ(html.failures.size(), 1u);
    EXPECT_EQ(html.failures[0].error->code, -6002);
    EXPECT_EQ(html.failures[0].error->userInfo["NSLocalizedDescription"], "数据解析失败，网络环境异常");
    // A page of HTML holds no envelope, so there is no AppError to read from it.
    EXPECT_FALSE(html.failures[0].errorModel);

    // The status check comes first: an HTML 502 keeps the status error.
    auto html502 = performAndWait(rawRequest("html502", {502, "text/html", "<html>502</html>", {}}));
    ASSERT_EQ(html502.failures.size(), 1u);
    EXPECT_EQ(html502.failures[0].error->code,
              static_cast<std::int64_t>(net::ValidationErrorCode::UnacceptableStatusCode));

    // Only text/html is replaced; JSON sent as text/plain keeps the content-type error.
    auto plain = performAndWait(rawRequest("plain", {200, "text/plain", R"({"Status":200})", {}}));
    ASSERT_EQ(plain.failures.size(), 1u);
    EXPECT_EQ(plain.failures[0].error->code,
              static_cast<std::int64_t>(net::ValidationErrorCode::UnacceptableContentType));
    // The content type was refused, yet the body is still JSON, so an AppError is read from it all
    // the same.
    EXPECT_TRUE(plain.failures[0].errorModel);

    auto empty = performAndWait(rawRequest("empty", jsonAnswer("")));
    ASSERT_EQ(empty.failures.size(), 1u);
    // An HTTP 200 with no body counts as unreadable data, like the truncated JSON below, and not
    // as an empty success.
    EXPECT_EQ(empty.failures[0].error->domain, net::kDataErrorDomain);

    auto broken = performAndWait(rawRequest("broken", jsonAnswer("{\"Status\":")));
    ASSERT_EQ(broken.failures.size(), 1u);
    EXPECT_EQ(broken.failures[0].error->domain, net::kDataErrorDomain);
    EXPECT_FALSE(broken.failures[0].errorModel);

    // HTTP 500 with a JSON body: a validation failure whose AppError still comes from the body.
    auto s500 = performAndWait(rawRequest("s500", jsonAnswer(R"({"Status":553,"Result":"完善资料"})", 500)));
    ASSERT_EQ(s500.failures.size(), 1u);
    EXPECT_EQ(s500.failures[0].error->domain, net::kValidationErrorDomain);
    ASSERT_TRUE(s500.failures[0].errorModel);
    EXPECT_EQ(s500.failures[0].errorModel->status, 553);
    // The root screen plus the pushed profile form: the envelope's 553 takes effect although the
    // failure itself is an HTTP one.
    EXPECT_EQ(tab(0)->viewControllers().size(), 2u);

    // The scripted failure applies to the same path as the raw answer and wins over it, so the
    // "{}" registered next never arrives whole.
    server->scriptFailure("/v1.2.3/Test/drop", {fixture::FailureKind::CloseMidAnswer, 0, 0, 1});
    auto dropped = performAndWait(rawRequest("drop", jsonAnswer("{}")));
    ASSERT_EQ(dropped.failures.size(), 1u);
    EXPECT_EQ(dropped.failures[0].error->domain, net::kURLErrorDomain);
    EXPECT_FALSE(dropped.failures[0].errorModel);
}

// An answer is bounded before anything reads it: a body of more than kMaxAnswerBytes fails as a
// body that is not JSON (no AppError, so the member reads the no-network text), one of exactly
// that many is read, with its long texts cut and its over-long address emptied.
TEST_F(ResponseEnvelopeTest, AnAnswerPastTheBoundIsRefusedAndLongTextsAreCut) {
    std::string chinese;
    // The loop runs one time more than the limit, so the name is one character too long and the
    // expected result is the same text less its last character.
    for (int i = 0; i <= kMaxAnswerTextCharacters; ++i) chinese += "小";
    // Cutting an address would leave one that points elsewhere, so a text like this is emptied
    // while the plain ones are shortened.
    const std::string address =
        "http://127.0.0.1/photos/" + std::string(kMaxAnswerTextCharacters, '1') + ".jpg";
    const std::string head =
        R"({"Status":200,"Result":{"Avatar":")" + address + R"(","Name":")" + chinese + R"(","Filler":")";
    const std::string tail = R"("}})";
    // The filler makes up exactly the bytes left between head and tail. Both together must stay
    // below the bound, because the subtraction is unsigned and would wrap.
    const std::string atTheBound =
        head + std::string(kMaxAnswerBytes - head.size() - tail.size(), 'a') + tail;
    ASSERT_EQ(atTheBound.size(), kMaxAnswerBytes);

    auto read = performAndWait(rawRequest("atTheBound", jsonAnswer(atTheBound)));
    ASSERT_EQ(read.successes.size(), 1u);
    const auto& result = read.successes[0].result;
    // The limit counts characters, not bytes. The character used takes three bytes in UTF-8, so
    // the expected text is three bytes shorter than the input.
    EXPECT_EQ(json::getString(result, "Name"), chinese.substr(0, chinese.size() - std::string("小").size()));
    EXPECT_EQ(json::getString(result, "Filler"), std::string(kMaxAnswerTextCharacters, 'a'));
    EXPECT_EQ(json::getString(result, "Avatar"), "");

    // Trailing white space is legal JSON, so the one added space changes nothing but the length.
    // The refusal can therefore come only from the bound.
    auto refused = performAndWait(rawRequest("pastTheBound", jsonAnswer(atTheBound + " ")));
    ASSERT_EQ(refused.failures.size(), 1u);
    const auto& failure = refused.failures[0];
    ASSERT_TRUE(failure.error);
    EXPECT_EQ(failure.error->domain, net::kDataErrorDomain);
    EXPECT_EQ(failure.error->code, net::kUnreadableDataCode);
    EXPECT_EQ(failure.error->message, net::kUnreadableDataDescription);
    EXPECT_FALSE(failure.errorModel);
    EXPECT_EQ(memberMessage(failure), kNoNetworkFallbackMessage);
}

// What a member reads of each failure: the error's description (list screens show it) and the
// text of an alert or HUD (memberMessage). Neither is ever English or empty.
TEST_F(ResponseEnvelopeTest, EveryFailureReadsInChineseAndNeverEmpty) {
    const std::string fallback(kNoNetworkFallbackMessage);
    const std::string unreadable(net::kUnreadableDataDescription);
    struct Case {
        const char* name;
        fixture::RawAnswer answer;
        std::optional<fixture::FailureKind> failure;
        std::string description;  // of the error; empty: the failure has a server answer instead
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"malformed JSON", jsonAnswer(R"({"Status":200,"Result":{"Feed":[)"), {}, unreadable, fallback},
        {"empty body", jsonAnswer(""), {}, unreadable, fallback},
        {"HTML page", {200, "text/html", "<html></html>", {}}, {}, "数据解析失败，网络环境异常", fallback},
        {"HTML 502", {502, "text/html", "<html>502</html>", {}}, {}, "服务器响应错误。", fallback},
        {"answer cut off", jsonAnswer("{}"), fixture::FailureKind::CloseMidAnswer, "网络连接已中断。",
         fallback},
        {"connection closed", jsonAnswer("{}"), fixture::FailureKind::DropConnection, "网络连接已中断。",
         fallback},
        {"HTTP 500, empty message",
         jsonAnswer(R"({"Status":500,"Result":""})", 500),
         {},
         "服务器响应错误。",
         fallback},
        {"status 500, no message", jsonAnswer(R"({"Status":500})"), {}, "", fallback},
        {"status 216, blank message", jsonAnswer(R"({"Status":216,"Result":"  "})"), {}, "", fallback},
        {"status 216 with its message",
         jsonAnswer(R"({"Status":216,"Result":"内容不合法"})"),
         {},
         "",
         "内容不合法"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own for each row keeps a scripted failure from touching another row.
        const std::string name = "case" + std::to_string(++n);
        if (c.failure) server->scriptFailure("/v1.2.3/Test/" + name, {*c.failure, 0, 0, 1});
        auto outcome = performAndWait(rawRequest(name, c.answer));
        ASSERT_EQ(outcome.failures.size(), 1u);
        const APIError& failure = outcome.failures[0];
        // Rows with an empty description rest on the server's envelope, so only the text shown to
        // the member is checked for them.
        if (!c.description.empty()) {
            ASSERT_TRUE(failure.error);
            EXPECT_EQ(failure.error->message, c.description);
            EXPECT_EQ(failure.error->userInfo[net::kLocalizedDescriptionKey], c.description);
        }
        EXPECT_EQ(memberMessage(failure), c.shown);
        // A screen that names its own text for a failure without an answer gets it only then.
        EXPECT_EQ(memberMessage(failure, "网络不给力"), failure.errorModel ? c.shown : "网络不给力");
    }
}

// The platform's table of transport failures: each as a phone set to Simplified Chinese reads it.
TEST(URLErrorTextTest, TransportFailuresReadAsThePhoneSaysThem) {
    using net::URLErrorCode;
    const std::vector<std::pair<URLErrorCode, std::string>> cases = {
        {URLErrorCode::TimedOut, "请求超时。"},
        {URLErrorCode::NotConnectedToInternet, "似乎已断开与互联网的连接。"},
        {URLErrorCode::NetworkConnectionLost, "网络连接已中断。"},
        {URLErrorCode::CannotFindHost, "未能找到使用指定主机名的服务器。"},
        {URLErrorCode::CannotConnectToHost, "未能连接到服务器。"},
        {URLErrorCode::Cancelled, "已取消"},
        {URLErrorCode::BadServerResponse, "服务器响应错误。"},
        {URLErrorCode::SecureConnectionFailed, "发生了SSL错误，无法建立与该服务器的安全连接。"},
    };
    for (const auto& [code, text] : cases) {
        // The technical detail ends up under the failure reason and must not leak into the
        // message, which depends on the code alone.
        const auto error = net::makeURLError(code, "http://127.0.0.1/x", "curl: detail");
        EXPECT_EQ(error.message, text);
        EXPECT_EQ(error.userInfo[net::kLocalizedDescriptionKey], text);
        EXPECT_EQ(error.userInfo[net::kLocalizedFailureReasonKey], "curl: detail");
    }
    // Every code the platform raises has a description, none of them plain ASCII.
    for (auto code : {URLErrorCode::Unknown, URLErrorCode::BadURL, URLErrorCode::UnsupportedURL,
                      URLErrorCode::HTTPTooManyRedirects, URLErrorCode::CannotDecodeContentData,
                      URLErrorCode::CannotParseResponse, URLErrorCode::SecureConnectionRequired,
                      URLErrorCode::DataLengthExceedsMaximum, URLErrorCode::ServerCertificateUntrusted,
                      URLErrorCode::CannotReadFile}) {
        const std::string text(net::describe(code));
        // In UTF-8 each byte of a non-ASCII character is 0x80 or above. The parameter is unsigned
        // because a plain char may be signed, and then no byte could pass the comparison.
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](unsigned char ch) { return ch >= 0x80; }))
            << static_cast<std::int64_t>(code) << " " << text;
    }
    const auto unreadable = net::makeUnreadableDataError("parse error at line 1, column 33");
    EXPECT_EQ(unreadable.message, "未能读取数据，因为它的格式不正确。");
    EXPECT_EQ(unreadable.userInfo[net::kLocalizedFailureReasonKey], "parse error at line 1, column 33");
}

TEST_F(ResponseEnvelopeTest, StaleTokenAnswersSignOutExactlyOnce) {
    signInWithStaleToken();
    ASSERT_TRUE(AppSession::sharedInstance().isSignedIn());
    Outcome a, b, c;
    // The three requests start before any answer is handled, so all of them go out under the same
    // stale token and each gets its own 551.
    API::Center::Share::getHotTags()->perform(a.onSuccess(), a.onFailure());
    API::Home::Index::getAllNum()->perform(b.onSuccess(), b.onFailure());
    API::Center::User::getUserInfo()->perform(c.onSuccess(), c.onFailure());
    ASSERT_TRUE(runUntil([&] { return a.count() + b.count() + c.count() == 3; }));
    for (Outcome* o : {&a, &b, &c}) {
        ASSERT_EQ(o->failures.size(), 1u);
        ASSERT_TRUE(o->failures[0].errorModel);
        EXPECT_EQ(o->failures[0].errorModel->status, 551);
        EXPECT_EQ(o->failures[0].errorModel->msg, "登录已失效，请重新登录");
    }
    EXPECT_FALSE(AppSession::sharedInstance().isSignedIn());
    // Three refusals, one visit to the login screen: the list would hold three entries if each
    // answer signed out by itself. The two counters below guard the clearing of local data in the
    // same way.
    EXPECT_EQ(shell->routes, std::vector<std::string>{"login/2"});
    EXPECT_EQ(shell->clearLastSelectedBabyInfo, 1);
    EXPECT_EQ(shell->clearDatabase, 1);
}

TEST_F(ResponseEnvelopeTest, ASignOutAnswerToAnEarlierSignInLeavesTheCurrentMemberIn) {
    // Sent without a member, answered once one has signed in.
    server->scriptFailure("/v1.2.3/Test/early", {fixture::FailureKind::Delay, 0, 0.5, 1});
    Outcome early;
    rawRequest("early", jsonAnswer(R"({"Status":551,"Result":"登录已失效，请重新登录"})"))
        ->perform(early.onSuccess(), early.onFailure());
    // The request has to reach the server before signIn() runs, otherwise it might be sent under
    // the new member and its 551 would rightly sign out. The scripted delay then holds the answer
    // back until the sign-in is over.
    waitForRequests(1);
    signIn();
    ASSERT_TRUE(runUntil([&] { return early.count() == 1; }));
    ASSERT_EQ(early.failures.size(), 1u);
    EXPECT_EQ(early.failures[0].errorModel->status, 551);  // the caller still hears of it
    EXPECT_TRUE(AppSession::sharedInstance().isSignedIn());
    EXPECT_TRUE(shell->routes.empty());

    // The same answer to a request under the current token signs out.
    auto current = performAndWait(rawRequest("now", jsonAnswer(R"({"Status":551,"Result":"x"})")));
    ASSERT_EQ(current.failures.size(), 1u);
    EXPECT_FALSE(AppSession::sharedInstance().isSignedIn());
}

TEST_F(ResponseEnvelopeTest, Status552SignsOutAndWithoutFailureClosureNothingHappens) {
    signIn();
    // Without a failure closure the failure is dropped: no AppError, no sign-out.
    bool succeeded = false;
    auto silent = rawRequest("s552a", jsonAnswer(R"({"Status":552,"Result":"账号在别处登录"})"));
    silent->perform([&](const ApiResult&) { succeeded = true; });
    auto silentHTML = rawRequest("htmla", {200, "text/html", "<html></html>", {}});
    silentHTML->perform([&](const ApiResult&) { succeeded = true; });
    // Both requests must have arrived before the probe is sent, so that the probe's answer comes
    // behind theirs.
    waitForRequests(2);
    // Let the answers reach the main thread and be dropped.
    auto probe = performAndWait(rawRequest("probe", jsonAnswer(R"({"Status":200})")));
    EXPECT_EQ(probe.successes.size(), 1u);
    // Shared by both silent requests: neither the 552 nor the HTML page may be mistaken for a
    // success.
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(AppSession::sharedInstance().isSignedIn());
    EXPECT_TRUE(shell->routes.empty());

    auto loud =
        performAndWait(rawRequest("s552b", jsonAnswer(R"({"Status":552,"Result":"账号在别处登录"})")));
    ASSERT_EQ(loud.failures.size(), 1u);
    EXPECT_EQ(loud.failures[0].errorModel->msg, "账号在别处登录");
    EXPECT_FALSE(AppSession::sharedInstance().isSignedIn());
    // The list was empty just before, so this entry comes from the 552 that had a failure closure.
    EXPECT_EQ(shell->routes, std::vector<std::string>{"login/2"});
    // The sign-out told the server.
    ASSERT_TRUE(runUntil([&] { return !server->requestsFor("Passport/User/logout").empty(); }));
    EXPECT_EQ(server->requestsFor("Passport/User/logout").size(), 1u);
}

TEST_F(ResponseEnvelopeTest, Status553PushesTheProfileFormEachTime) {
    // The form goes onto the stack of the selected tab. Picking a tab other than the first makes
    // that visible: tab 2 grows while tab 0 keeps its single screen.
    shell->tabs->setSelectedIndex(2);
    // A modal screen over the tab bar does not stop the push beneath it.
    shell->tabs->present(std::make_shared<ui::ViewController>(), false);
    for (const char* name : {"p1", "p2"}) {
        auto o = performAndWait(rawRequest(name, jsonAnswer(R"({"Status":553,"Result":"请完善资料"})")));
        ASSERT_EQ(o.failures.size(), 1u);
    }
    const auto& stack = tab(2)->viewControllers();
    // One root and one form for each of the two answers: a form already on top does not hold back
    // the next.
    ASSERT_EQ(stack.size(), 3u);
    // Index 0 is the tab's root screen, so the forms start at 1.
    for (std::size_t i = 1; i < 3; ++i) {
        auto profile = std::dynamic_pointer_cast<NProfileViewController>(stack[i]);
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->type, 1);
        profile->loadViewIfNeeded();
        EXPECT_EQ(profile->title(), "我的信息");
        EXPECT_FALSE(profile->navigationItem().hidesBackButton);
    }
    EXPECT_EQ(tab(0)->viewControllers().size(), 1u);

    // No tab bar yet: nothing shown, the failure still arrives.
    auto selected = tab(2);
    // The tab was fetched into a local first, because it must stay reachable for the count below
    // after the tab bar is gone. Its stack still holds three screens afterwards.
    shell->tabs.reset();
    auto o = performAndWait(rawRequest("p3", jsonAnswer(R"({"Status":553,"Result":"请完善资料"})")));
    EXPECT_EQ(o.failures.size(), 1u);
    EXPECT_EQ(selected->viewControllers().size(), 3u);
    EXPECT_TRUE(shell->routes.empty());
}

TEST_F(ResponseEnvelopeTest, EnvelopeValuesAreMovablePlainValuesWithoutEffects) {
    // A std::vector moves its elements on growth only if the move cannot throw; otherwise it
    // copies them, which is costly for a value that carries a whole JSON answer.
    static_assert(std::is_nothrow_move_constructible_v<ApiResult>);
    static_assert(std::is_nothrow_move_constructible_v<AppError>);
    signIn();
    // Reading an answer signs nobody out and shows nothing: that is the request layer's, once.
    for (int status : {551, 552, 553}) {
        // Constructing the error only reads the envelope. The effects checked after the loop would
        // otherwise happen again whenever some code parsed the same answer.
        AppError e(json::Value{{"Status", status}, {"Result", "x"}});
        EXPECT_EQ(e.status, status);
    }
    EXPECT_TRUE(AppSession::sharedInstance().isSignedIn());
    EXPECT_EQ(tab(0)->viewControllers().size(), 1u);
    EXPECT_TRUE(shell->routes.empty());

    // An answer handed over whole gives its "Result" to the model.
    json::Value page{{"Status", 200}, {"Result", {{"list", json::Value::array({1, 2, 3})}}}};
    // The page is moved in, so it must not be read after this call.
    auto model = ApiResult::from(std::move(page));
    ASSERT_TRUE(model.ok());
    EXPECT_EQ(model->result["list"].size(), 3u);
    // A status other than 200 gives an error whose code is that status, here 500.
    EXPECT_EQ(ApiResult::from(json::Value{{"Status", 500}}).error().code, 500);
}

TEST_F(ResponseEnvelopeTest, CancelledRequestFailsWithMinus999) {
    // The answer is held back for five seconds, which leaves time to cancel while the request is
    // still open.
    server->scriptFailure("/v1.2.3/Test/slow", {fixture::FailureKind::Delay, 0, 5.0, 1});
    Outcome o;
    auto handle = rawRequest("slow", jsonAnswer(R"({"Status":200})"))->perform(o.onSuccess(), o.onFailure());
    // Waiting for the server to see the request makes this a cancel in flight and not one before
    // sending.
    waitForRequests(1);
    handle->cancel();
    // Cancelling does not silence the request: the caller hears of it through the failure closure,
    // once.
    ASSERT_TRUE(runUntil([&] { return o.count() == 1; }));
    ASSERT_EQ(o.failures.size(), 1u);
    EXPECT_TRUE(net::isCancelled(*o.failures[0].error));
}

TEST_F(ResponseEnvelopeTest, PluginsRunInOrderAndHUDShowsTheTitle) {
    // A plugin that notes its calls in order. The log is a plain pointer and not owned, so the
    // vector must outlive every request that still runs the probe.
    struct Probe : RequestPlugin {
        std::vector<std::string>* log;
        std::string name;
        Probe(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
        void willSend(const net::Request*) override { log->push_back(name + ".willSend"); }
        void didReceiveResponse(const net::Request*, const net::HTTPResponse*, const std::string*,
                                const fnd::Error*) override {
            log->push_back(name + ".didReceive");
        }
    };
    auto request = rawRequest("hud", jsonAnswer(R"({"Status":200})"));
    // A fresh request already has one plugin; withHUD() and enableCache() together bring the
    // number to three.
    EXPECT_EQ(request->plugins.size(), 1u);
    request->withHUD(std::nullopt)->enableCache();
    ASSERT_EQ(request->plugins.size(), 3u);
    EXPECT_TRUE(request->getCache);
    std::vector<std::string> log;
    request->plugins.push_back(std::make_shared<Probe>(&log, "own"));
    // The client's plugins also run for the later "hud2" request, which therefore adds to the log,
    // but only after the log has been compared.
    baseClient().plugins.push_back(std::make_shared<Probe>(&log, "client"));
    auto o = performAndWait(request);
    EXPECT_EQ(o.successes.size(), 1u);
    // The request's own plugins come before the client's in both phases; the second phase is not
    // run in reverse.
    EXPECT_EQ(log, (std::vector<std::string>{"own.willSend", "client.willSend", "own.didReceive",
                                             "client.didReceive"}));
    ASSERT_EQ(ui::Hud::history().size(), 1u);
    EXPECT_EQ(ui::Hud::history()[0].kind, ui::HudKind::Loading);
    // No title was given, so the HUD falls back to its standard text.
    EXPECT_EQ(ui::Hud::history()[0].text, "加载中...");
    // Already hidden when the wait for the answer ends, so no screen has to remove it.
    EXPECT_TRUE(ui::Hud::history()[0].hiddenAt.has_value());

    // Hidden also when the request fails.
    auto titled = rawRequest("hud2", {200, "text/html", "<html></html>", {}})->withHUD("上传中");
    auto failed = performAndWait(titled);
    EXPECT_EQ(failed.failures.size(), 1u);
    // The history keeps growing through the test, so the second HUD is found at index 1.
    ASSERT_EQ(ui::Hud::history().size(), 2u);
    EXPECT_EQ(ui::Hud::history()[1].text, "上传中");
    EXPECT_TRUE(ui::Hud::history()[1].hiddenAt.has_value());
}

TEST_F(ResponseEnvelopeTest, PerformFromAWorkerDeliversOnTheMainThread) {
    auto request = rawRequest("worker", jsonAnswer(R"({"Status":200,"Result":{"Id":5}})"));
    bool onMain = false;
    std::int64_t id = 0;
    // The worker only starts the request. The closure runs later inside runUntil() on the main
    // thread, so onMain and id are touched by one thread and need no lock.
    std::thread worker([&] {
        request->perform([&](const ApiResult& r) {
            onMain = fnd::RunLoop::main().isCurrentThread();
            id = json::getInt64(r.result, "Id");
        });
    });
    // Joining blocks the main thread, so perform() must return without waiting for anything to run
    // there, or the two would wait for each other.
    worker.join();
    // A non-zero id doubles as the sign that the answer came, so the scripted "Id" must not be 0.
    ASSERT_TRUE(runUntil([&] { return id != 0; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(id, 5);
}

}  // namespace
