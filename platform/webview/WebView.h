// A web page without a script engine: pages are fetched through net::Session
// (http and https only), their title, links and frames read from the HTML, and
// every navigation is put to the delegate first (with the main-frame flag) and
// recorded. Scripts are recorded and answered from a script the test gives
// (built in: "document.title"). Loads start on the main queue after the call,
// the last one asked for wins, and a load started from inside a decision
// replaces the one being decided. Callbacks arrive on the main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Result.h"
#include "net/Session.h"
#include "ui/View.h"

namespace ui {

class WebView;

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoad(WebView& /*webView*/, const net::Request& /*request*/,
                                 WebNavigationType /*type*/, bool /*isMainFrame*/) {
        return true;
    }
    virtual void didStartLoad(WebView& /*webView*/) {}
    virtual void didFinishLoad(WebView& /*webView*/) {}
    virtual void didFailLoad(WebView& /*webView*/, const fnd::Error& /*error*/) {}
    // The estimated progress of the main-frame load, 0..1, ending at 1.
    virtual void didChangeProgress(WebView& /*webView*/, double /*progress*/) {}
};

// One block of a page's readable text, in reading order: a heading (level 1..6)
// or a paragraph (level 0) with its white space collapsed.
struct WebTextBlock {
    int headingLevel = 0;
    std::string text;
    bool operator==(const WebTextBlock&) const = default;
};

// The readable text of an HTML page (what a person reads: headings, paragraphs,
// list items; no title, scripts, styles or comments) and the page's background
// colour when its body names one ("#rrggbb" in bgcolor or a background style).
struct WebPageText {
    std::vector<WebTextBlock> blocks;
    std::optional<Color> background;
};

// What a page's body style says of its text once scripts have set it (the one kind of
// script a page here takes: "document.getElementsByTagName('body')[0].style.<name>= '<value>'").
struct WebBodyStyle {
    std::optional<Color> textColor;    // color / webkitTextFillColor: a name or "#rrggbb"
    std::optional<double> fontSize;    // fontSize in px
    std::optional<double> lineHeight;  // lineHeight as a multiple of the font size
    bool operator==(const WebBodyStyle&) const = default;
};
// Applies one such assignment to `style`; false for any other script.
bool applyBodyStyleScript(std::string_view script, WebBodyStyle& style);
[[nodiscard]] WebPageText readableTextOfHTML(std::string_view html);

struct WebNavigation {
    net::Request request;
    WebNavigationType type = WebNavigationType::Other;
    bool mainFrame = true;
    bool allowed = false;
};

// "https://Example.com:8443/a?b" -> "example.com"; "" when there is none.
[[nodiscard]] std::string hostOfURL(std::string_view url);
// "a.example.com" is within "example.com"; "badexample.com" is not. No case.
[[nodiscard]] bool hostIsWithinDomain(std::string_view host, std::string_view domain);
// Resolves a link of a page against the page's address.
[[nodiscard]] std::string resolveURL(std::string_view base, std::string_view link);

// The user-defaults key whose registered text web views send as their user agent.
inline constexpr std::string_view kUserAgentDefaultsKey = "UserAgent";

class WebView : public View {
public:
    // `session` null: one session shared by all web views.
    explicit WebView(Rect frame = {}, std::shared_ptr<net::Session> session = nullptr);
    ~WebView() override;
    std::string className() const override { return "WebView"; }

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }

    void loadRequest(net::Request request);
    // Shows `html` as the page at `baseURL` (links resolve against it); nothing is fetched.
    void loadHTMLString(std::string html, std::string baseURL = {});
    // Abandons the load in progress (no callback for it).
    void stopLoading();
    void reload();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < static_cast<int>(history_.size()); }
    void goBack();
    void goForward();

    bool isLoading() const { return loading_; }
    double estimatedProgress() const { return progress_; }
    // The page shown.
    const std::string& url() const { return page_.url; }
    const std::string& title() const { return page_.title; }
    const std::string& html() const { return page_.html; }
    const std::optional<net::Request>& request() const { return page_.request; }
    const std::vector<std::string>& links() const { return page_.links; }
    // The page's text as it is drawn, block by block.
    const WebPageText& pageText() const { return page_.text; }
    // The body style scripts have set on the current page (cleared by every new page).
    const WebBodyStyle& bodyStyle() const { return page_.bodyStyle; }
    // Frames of the page the delegate allowed (not fetched: nothing would run them).
    const std::vector<std::string>& frames() const { return page_.frames; }
    std::size_t historyCount() const { return history_.size(); }

    // The script's scripted answer, "" when none.
    std::string stringByEvaluatingJavaScript(const std::string& script);
    // The same, answered on the main queue.
    void evaluateJavaScript(const std::string& script, std::function<void(const std::string&)> completion);
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    void setScriptAnswerForTesting(std::string script, std::string answer) {
        scriptAnswers_[std::move(script)] = std::move(answer);
    }
    // Asked before the fixed answers; nullopt falls through to them.
    void setScriptResponderForTesting(
        std::function<std::optional<std::string>(const std::string&)> responder) {
        scriptResponder_ = std::move(responder);
    }

    // A tap on a link of the page (resolved against the page's address).
    void tapLinkForTesting(std::string_view link);
    const std::vector<WebNavigation>& navigations() const { return navigations_; }

private:
    struct Page {
        std::string url;
        std::optional<net::Request> request;  // none for an HTML string
        std::string html;
        std::string title;
        std::vector<std::string> links;
        std::vector<std::string> frames;
        WebPageText text;
        WebBodyStyle bodyStyle;
    };
    enum class HistoryMode { Push, Replace };
    void scheduleLoad(net::Request request, std::optional<std::string> html, WebNavigationType type,
                      HistoryMode mode, int historyIndex);
    void startLoad(net::Request request, std::optional<std::string> html, WebNavigationType type,
                   HistoryMode mode, int historyIndex);
    void didReceive(std::uint64_t generation, const net::TaskResult& result);
    void commit(Page page, HistoryMode mode, int historyIndex);
    void fail(const fnd::Error& error);
    void setProgress(double progress);
    bool decide(const net::Request& request, WebNavigationType type, bool mainFrame);
    void goTo(int index);

    std::shared_ptr<net::Session> session_;
    std::weak_ptr<WebViewDelegate> delegate_;
    Page page_;
    std::vector<Page> history_;
    int index_ = -1;
    bool loading_ = false;
    double progress_ = 0;
    std::uint64_t generation_ = 0;  // bumped by every load started or stopped
    std::shared_ptr<net::Task> task_;
    net::Request pendingRequest_;
    HistoryMode pendingMode_ = HistoryMode::Push;
    int pendingIndex_ = -1;
    std::vector<WebNavigation> navigations_;
    std::vector<std::string> scripts_;
    std::map<std::string, std::string, std::less<>> scriptAnswers_;
    std::function<std::optional<std::string>(const std::string&)> scriptResponder_;
};

}  // namespace ui
