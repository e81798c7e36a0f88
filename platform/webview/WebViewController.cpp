/*
 * Wires a web view to its controller and handles how loads end: a finished one may rename the
 * screen, a failed one is only logged.
 */
#include "webview/WebViewController.h"

#include "log/Log.h"

namespace ui {

WebViewController::WebViewController(std::string url) : url_(std::move(url)) {}

std::shared_ptr<WebView> WebViewController::webView() {
    if (!webView_) view();  // viewDidLoad makes it
    return webView_;
}

void WebViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& root = view();
    root->setBackgroundColor(Color::white());
    webView_ = ui::make<WebView>(root->bounds());
    webView_->setAccessibilityIdentifier("webViewController.webView");
    root->addSubview(webView_);
    auto self = std::dynamic_pointer_cast<WebViewController>(shared_from_this());
    // The web view holds this weakly, so owning it makes no cycle.
    webView_->setDelegate(std::weak_ptr<WebViewDelegate>(self));
    net::Request request;
    request.url = url_;
    webView_->loadRequest(std::move(request));
}

void WebViewController::didFinishLoad(WebView& webView) {
    // An untitled page leaves the title alone; overrides of updateNavigationItems run after the
    // title is set.
    if (usesPageTitle_ && !webView.title().empty()) setTitle(webView.title());
    updateNavigationItems();
}

void WebViewController::didFailLoad(WebView& /*webView*/, const fnd::Error& error) {
    VLOG_WARN("web page did not load: {}", error.message);
}

}  // namespace ui
