/*
 * Drives a web view against a small HTTP server on the loopback address and checks what it asked,
 * fetched and kept. Loads run later on the main queue, so a test starts one, pumps the queue with
 * waitForLoads or drain, and then reads the results. The server logs requests while a delegate
 * logs decisions and load events, which lets a test tell an allowed navigation from a page that
 * was really fetched. The remaining tests use no server and check text extraction from HTML,
 * address handling and the timing of the progress bar.
 */
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "foundation/UserDefaults.h"
#include "testing/TestEnvironment.h"
#include "ui/Animation.h"
#include "webview/WebView.h"
#include "webview/WebViewProgress.h"
#include "webview/WebViewProgressView.h"

namespace {

// One request as the server received it; a header the client did not send is stored as an empty
// string.
struct Seen {
    std::string path;
    std::string auth;
    std::string userAgent;
};

class PageServer {
public:
    PageServer() {
        server_.Get("/page", [this](const httplib::Request& r, httplib::Response& res) {
            record(r);
            // The markup is awkward on purpose: an upper-case title tag with an entity and a line
            // break, and links hidden in a script and a comment. The two iframes differ in that
            // the second address contains "blocked", which Recorder refuses by default.
            res.set_content(
                "<html><head><TITLE> Hello &amp;\n bye </TITLE><script>var s = '<a href=\"/nope\">';</script>"
                "</head><body><a class=x href=\"/next\">next</a><a href='other.html'>o</a>"
                "<!-- <a href=\"/commented\"> --><iframe src=\"/frame\"></iframe>"
                "<iframe src=\"https://ads.example/blocked\"></iframe></body></html>",
                "text/html");
        });
        server_.Get("/next", [this](const httplib::Request& r, httplib::Response& res) {
            record(r);
            res.set_content("<title>Next</title>", "text/html");
        });
        // Binding before the thread starts fixes the port first, so url() can use it as soon as
        // the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, so it needs its own thread. The
        // constructor then spins until the server runs, so no test can send a request too early.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~PageServer() {
        // Stopping first makes listen_after_bind return; join would otherwise wait forever, and
        // destroying a thread that is still joinable ends the process.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<Seen> seen() {
        // Handlers append from the server's threads, so the list is copied under the lock and the
        // test can inspect its copy without holding it.
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void record(const httplib::Request& r) {
        std::lock_guard lock(mutex_);
        seen_.push_back({r.path, r.get_header_value("Auth"), r.get_header_value("User-Agent")});
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

class Recorder : public ui::WebViewDelegate {
public:
    std::vector<std::string> events;
    // Optional override of the navigation decision. While it is empty, addresses containing
    // "blocked" are refused and the rest are allowed.
    std::function<bool(ui::WebView&, const net::Request&, ui::WebNavigationType, bool)> decide;
    bool shouldStartLoad(ui::WebView& web, const net::Request& request, ui::WebNavigationType type,
                         bool mainFrame) override {
        // Logged before the decision is made, so a refused navigation still leaves its "ask"
        // entry.
        events.push_back(std::string(mainFrame ? "ask main " : "ask frame ") + request.url);
        if (decide) return decide(web, request, type, mainFrame);
        return request.url.find("blocked") == std::string::npos;
    }
    void didStartLoad(ui::WebView&) override { events.push_back("start"); }
    void didFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void didFailLoad(ui::WebView&, const fnd::Error& e) override {
        events.push_back("fail " + std::to_string(e.code));
    }
};

class WebViewTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        web = ui::make<ui::WebView>(ui::Rect(0, 0, 320, 480),
                                    net::Session::create(net::SessionConfiguration::defaultConfiguration()));
        recorder = std::make_shared<Recorder>();
        web->setDelegate(recorder);
    }
    bool count(const std::string& event) const {
        return std::count(recorder->events.begin(), recorder->events.end(), event) > 0;
    }
    // The count covers all loads logged since events was last cleared, not just new ones, so a
    // test with several loads passes 1, 2, 3 and so on. A failed ASSERT here leaves this helper,
    // not the calling test.
    void waitForLoads(int finishedOrFailed) {
        ASSERT_TRUE(runUntil([&] {
            return std::count_if(recorder->events.begin(), recorder->events.end(), [](const std::string& e) {
                       // Matches by prefix because the error code follows, as in "fail -1002".
                       return e == "finish" || e.rfind("fail", 0) == 0;
                   }) >= finishedOrFailed;
        }));
    }

    // Members are destroyed in reverse order, so being declared first keeps the server running
    // until the fixture has released the web view and the recorder.
    PageServer server;
    std::shared_ptr<ui::WebView> web;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(WebViewTest, AsksForEveryFrameSendsHeadersAndReadsThePage) {
    fnd::UserDefaults::standard().registerDefaults({{"UserAgent", "iPhone 6,iOS 9.3),WiFi"}});
    std::vector<float> progress;
    auto tracker = std::make_shared<ui::WebViewProgressTracker>();
    // The tracker takes the delegate's place and passes calls on to the recorder, so the event
    // list below also proves that the forwarding works.
    tracker->webViewProxyDelegate = recorder;
    tracker->onProgress = [&](float p) { progress.push_back(p); };
    web->setDelegate(tracker);

    net::Request request;
    request.url = server.url("/page");
    request.headers.set("Auth", "token-1");
    web->loadRequest(request);
    EXPECT_TRUE(recorder->events.empty()) << "loads start on the main queue, after the call";
    waitForLoads(1);

    // The main page is asked about before "start", its iframes between "start" and "finish".
    // Refusing one iframe does not make the page fail.
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"ask main " + server.url("/page"), "start",
                                        "ask frame " + server.url("/frame"),
                                        "ask frame https://ads.example/blocked", "finish"}));
    // Refused navigations are recorded too: entry 0 is the page, 1 the allowed iframe, 2 the
    // refused one. frames() keeps just the allowed one.
    ASSERT_EQ(web->navigations().size(), 3u);
    EXPECT_TRUE(web->navigations()[0].mainFrame);
    EXPECT_FALSE(web->navigations()[1].mainFrame);
    EXPECT_FALSE(web->navigations()[2].allowed);
    EXPECT_EQ(web->frames(), std::vector<std::string>{server.url("/frame")});
    // The source text " Hello &amp;\n bye " is trimmed, its entity decoded and its line break and
    // spaces collapsed to one space.
    EXPECT_EQ(web->title(), "Hello & bye");
    EXPECT_EQ(web->links(), (std::vector<std::string>{"/next", "other.html"}))
        << "no links from scripts or comments";
    EXPECT_EQ(web->url(), server.url("/page"));
    EXPECT_FALSE(web->isLoading());

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u) << "frames are decided, not fetched";
    EXPECT_EQ(seen[0].auth, "token-1");
    EXPECT_EQ(seen[0].userAgent, "iPhone 6,iOS 9.3),WiFi");
    ASSERT_FALSE(progress.empty());
    // Progress may repeat a value but must not go backwards, and it has to end at exactly 1.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(tracker->progress(), 1.0f);
}

TEST_F(WebViewTest, ScriptsAreRecordedAndAnsweredAsScripted) {
    web->setScriptAnswerForTesting("document.body.scrollHeight", "1200");
    const std::string restyle = "document.getElementsByTagName('body')[0].style.fontSize= '16px'";
    EXPECT_EQ(web->stringByEvaluatingJavaScript("document.body.scrollHeight"), "1200");
    // A script with no prepared answer yields an empty string rather than an error.
    EXPECT_EQ(web->stringByEvaluatingJavaScript(restyle), "");
    web->loadHTMLString("<title>Story</title><p>text</p>");
    drain();
    // No answer was set for this script; the value comes from the title of the page loaded just
    // before.
    EXPECT_EQ(web->stringByEvaluatingJavaScript("document.title"), "Story");
    std::string later;
    web->setScriptResponderForTesting([](const std::string& s) -> std::optional<std::string> {
        if (s == "1+1") return "2";
        return std::nullopt;
    });
    // The answer arrives through the main queue, so later stays empty until drain runs, unlike the
    // synchronous call above.
    web->evaluateJavaScript("1+1", [&](const std::string& answer) { later = answer; });
    EXPECT_EQ(later, "");
    drain();
    EXPECT_EQ(later, "2");
    // The log keeps call order and includes scripts without an answer as well as the asynchronous
    // one.
    EXPECT_EQ(web->evaluatedScripts(),
              (std::vector<std::string>{"document.body.scrollHeight", restyle, "document.title", "1+1"}));
}

TEST_F(WebViewTest, ARefusedNavigationFetchesNothingAndOtherSchemesAreNeverRead) {
    recorder->decide = [](ui::WebView&, const net::Request&, ui::WebNavigationType, bool) { return false; };
    net::Request request;
    request.url = server.url("/page");
    web->loadRequest(request);
    drain();
    // A refusal is silent: neither "start" nor "fail" follows the question.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"ask main " + server.url("/page")});
    EXPECT_TRUE(server.seen().empty());

    // Back to the default rule, which allows these three addresses; a refusal would end the load
    // before it could report the error expected below.
    recorder->decide = nullptr;
    for (const char* url : {"file:///etc/passwd", "data:text/html,<title>x</title>", "Velmorapp://feed"}) {
        SCOPED_TRACE(url);
        // Clearing keeps a failure logged for the previous address from satisfying the check for
        // this one.
        recorder->events.clear();
        net::Request other;
        other.url = url;
        web->loadRequest(other);
        drain();
        EXPECT_EQ(recorder->events.back(), "fail -1002");
        EXPECT_EQ(web->html(), "");
        EXPECT_EQ(web->historyCount(), 0u);
    }
}

// Traces the history: /page, then /page and /next, then back at /page with /next still ahead.
// Tapping the link again replaces that forward entry, so the count ends at 2, not 3.
TEST_F(WebViewTest, LinksBuildHistoryAndBackAsksAgain) {
    net::Request request;
    request.url = server.url("/page");
    web->loadRequest(request);
    waitForLoads(1);
    EXPECT_FALSE(web->canGoBack());
    web->tapLinkForTesting("/next");
    waitForLoads(2);
    EXPECT_EQ(web->title(), "Next");
    EXPECT_TRUE(web->canGoBack());
    EXPECT_EQ(web->navigations().back().type, ui::WebNavigationType::LinkClicked);

    web->goBack();
    // Going back is a full load with its own question and "finish", hence the third load.
    waitForLoads(3);
    EXPECT_EQ(web->url(), server.url("/page"));
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());
    // /page has iframes whose navigations are recorded after its own, so the last entry is a
    // frame's. Searching backwards for a main-frame entry finds the one made by goBack.
    const auto back = std::find_if(web->navigations().rbegin(), web->navigations().rend(),
                                   [](const ui::WebNavigation& n) { return n.mainFrame; });
    EXPECT_EQ(back->type, ui::WebNavigationType::BackForward);

    web->tapLinkForTesting("/next");
    waitForLoads(4);
    EXPECT_FALSE(web->canGoForward()) << "a new page drops the forward history";
    EXPECT_EQ(web->historyCount(), 2u);
}

TEST_F(WebViewTest, ALoadStartedInsideADecisionIsThePageShown) {
    // A screen that re-sends its site's pages with the member's token.
    std::weak_ptr<ui::WebView> weak = web;
    recorder->decide = [&](ui::WebView& view, const net::Request& r, ui::WebNavigationType, bool mainFrame) {
        // The replacement carries the header, so when it is asked about in turn this condition is
        // false and the chain ends after one extra load.
        if (mainFrame && !r.headers.contains("Auth")) {
            net::Request replacement;
            replacement.url = r.url;
            replacement.headers.set("Auth", "T");
            view.loadRequest(replacement);
        }
        // The original request is allowed even though a newer load has just been started; the
        // newer one must still win.
        return true;
    };
    net::Request request;
    request.url = server.url("/next");
    web->loadRequest(request);
    // Waits for the state instead of counting loads, since what matters is that the request
    // carrying the header is current and finished.
    ASSERT_TRUE(runUntil(
        [&] { return web->request() && web->request()->headers.contains("Auth") && !web->isLoading(); }));
    // Lets leftover work of the first request run, so that a late result would show up as a second
    // history entry or a lost header.
    drain();
    EXPECT_EQ(web->historyCount(), 1u);
    EXPECT_EQ(web->request()->headers.value("Auth"), "T");
}

TEST_F(WebViewTest, AnHtmlStringLoadsWithItsBaseForADelegateSetAfterTheCall) {
    web->setDelegate({});
    web->loadHTMLString("<a href='b.html'>b</a><iframe src='//cdn.example/f'></iframe>",
                        "https://site.example/dir/a.html");
    // The load is still queued here, so the delegate set now receives its events.
    web->setDelegate(recorder);
    drain();
    EXPECT_TRUE(count("finish"));
    EXPECT_EQ(web->url(), "https://site.example/dir/a.html");
    // An address starting with two slashes takes its scheme from the base, here https.
    EXPECT_EQ(web->frames(), std::vector<std::string>{"https://cdn.example/f"});
    // links() returns the href as written, so the caller resolves it: b.html replaces a.html
    // within /dir/.
    EXPECT_EQ(ui::resolveURL(web->url(), web->links()[0]), "https://site.example/dir/b.html");
    EXPECT_TRUE(server.seen().empty());
}

TEST(WebPageText, ReadsHeadingsAndParagraphsInOrderAndNothingElse) {
    using Blocks = std::vector<ui::WebTextBlock>;
    struct Case {
        const char* name;
        const char* html;
        // Each block pairs a number with its text: 1, 2 or 3 here for h1 to h3, and 0 for text
        // outside a heading.
        Blocks blocks;
    };
    // Expected blocks show the parting rules: "two<br>three" gives two blocks, while b and a tags
    // leave "a bold link" whole. Title and style text is left out, and an unclosed h3 still yields
    // its text.
    const Case cases[] = {
        {"headings and paragraphs",
         "<html><head><title>Privacy</title><style>p{color:red}</style></head><body><h1>Terms</h1>"
         "<p>First   line\n of text.</p><h2>More</h2><p>Second &amp; last</p></body></html>",
         {{1, "Terms"}, {0, "First line of text."}, {2, "More"}, {0, "Second & last"}}},
        {"inline tags stay in their block, br and li part blocks",
         "<p>a <b>bold</b> <a href='x'>link</a></p><ul><li>one</li><li>two<br>three</li></ul>",
         {{0, "a bold link"}, {0, "one"}, {0, "two"}, {0, "three"}}},
        {"scripts and comments are not read",
         "<body><script>var p = '<p>no</p>';</script><!-- <p>hidden</p> --><div>yes</div></body>",
         {{0, "yes"}}},
        {"bare text and an unclosed heading", "plain <h3>open", {{0, "plain"}, {3, "open"}}},
        {"nothing readable", "<html><head><title>t</title></head><body> </body></html>", {}},
        {"a script whose end tag is cut off ends the page", "<p>kept</p><script>x()</script", {{0, "kept"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::readableTextOfHTML(c.html).blocks, c.blocks);
    }
    // The background is read from the bgcolor attribute or from an inline background-color; a
    // colour name such as "red" gives no value.
    EXPECT_EQ(ui::readableTextOfHTML("<body bgcolor=\"#F1F1F1\">x</body>").background,
              gfx::Color::fromHex("F1F1F1"));
    EXPECT_EQ(ui::readableTextOfHTML("<body style=\"background-color: #333333\">x</body>").background,
              gfx::Color::fromHex("333333"));
    EXPECT_FALSE(ui::readableTextOfHTML("<body bgcolor=\"red\">x</body>").background);
}

TEST(WebAddresses, HostsDomainsAndLinks) {
    // User name and port are dropped and the host is lower-cased; for an IPv6 address the brackets
    // go as well.
    EXPECT_EQ(ui::hostOfURL("https://User@WWW.Example.com:8443/a?b"), "www.example.com");
    EXPECT_EQ(ui::hostOfURL("http://[::1]:80/"), "::1");
    EXPECT_EQ(ui::hostOfURL("no-scheme"), "");
    struct Case {
        const char* host;
        bool within;
    };
    // A match needs the whole domain or a dot before it: badexample.com merely ends in the same
    // letters, and example.com.evil.net has the domain at the wrong end. Case is ignored, and an
    // empty host is never within.
    for (const Case& c :
         {Case{"example.com", true}, Case{"m.Example.COM", true}, Case{"a.b.example.com", true},
          Case{"badexample.com", false}, Case{"example.com.evil.net", false}, Case{"", false}}) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(ui::hostIsWithinDomain(c.host, "example.com"), c.within);
    }
    // The query and fragment in the base show what each kind of link keeps: "c.html" drops both,
    // "?x=2" keeps the path, and "#s" keeps path and query.
    const std::string base = "https://h.example/a/b.html?q=1#top";
    EXPECT_EQ(ui::resolveURL(base, "c.html"), "https://h.example/a/c.html");
    EXPECT_EQ(ui::resolveURL(base, "/root"), "https://h.example/root");
    EXPECT_EQ(ui::resolveURL(base, "?x=2"), "https://h.example/a/b.html?x=2");
    EXPECT_EQ(ui::resolveURL(base, "#s"), "https://h.example/a/b.html?q=1#s");
    EXPECT_EQ(ui::resolveURL(base, "//cdn.example/x"), "https://cdn.example/x");
    // A base without a path gets the missing slash.
    EXPECT_EQ(ui::resolveURL("https://h.example", "x"), "https://h.example/x");
    EXPECT_EQ(ui::resolveURL(base, "mailto:a@b"), "mailto:a@b");
}

class ProgressViewTest : public harness::TestEnvironment {};

TEST_F(ProgressViewTest, GrowsThenFadesOutOnTheClockAndShrinksAfter) {
    auto bar = ui::make<ui::WebViewProgressView>(ui::Rect(0, 42, 320, 2));
    bar->progressBarView()->setBackgroundColor(gfx::Color::green());
    bar->setProgress(0.5, true);
    // Half of the 320-point width, placed in the bar's own coordinates, so its y is 0 and not 42.
    EXPECT_EQ(bar->progressBarView()->frame(), ui::Rect(0, 0, 160, 2));
    EXPECT_EQ(bar->progressBarView()->alpha(), 1);

    bar->setProgress(1, true);
    // Read straight after setProgress, because last() gives the most recent animation and a later
    // one would take its place.
    const ui::AnimationRecord* fade = ui::Animator::last();
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->delay, bar->fadeOutDelay);
    EXPECT_DOUBLE_EQ(fade->duration, bar->fadeAnimationDuration);
    // Alpha already holds its final value while the fade is pending; the delay and duration are in
    // the animation record.
    EXPECT_EQ(bar->progressBarView()->alpha(), 0);
    EXPECT_EQ(bar->progressBarView()->frame().size.width, 320) << "full until the fade is over";
    // Stops 0.01 s before the fade ends, then the next step passes the end by 0.01 s, which pins
    // the moment the width resets to 0.
    advance(bar->fadeOutDelay + bar->fadeAnimationDuration - 0.01);
    EXPECT_EQ(bar->progressBarView()->frame().size.width, 320);
    advance(0.02);
    EXPECT_EQ(bar->progressBarView()->frame().size.width, 0);

    // A new load during the fade keeps its bar.
    bar->setProgress(1, true);
    advance(0.05);
    // Progress below 1 has to cancel the pending reset. Otherwise the end of the old fade would
    // set the width to 0 during the next second, instead of leaving 320 × 0.1 = 32.
    bar->setProgress(0.1, true);
    advance(1);
    EXPECT_EQ(bar->progressBarView()->frame().size.width, 32);
    EXPECT_EQ(bar->progressBarView()->alpha(), 1);
}

}  // namespace
