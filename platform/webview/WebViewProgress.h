// Sits between a web view and its screen: it is the web view's delegate,
// passes every call on to the screen's delegate and reports the load's
// progress (0..1, ending at 1) to `onProgress`. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "webview/WebView.h"

namespace ui {

class WebViewProgressTracker : public WebViewDelegate {
public:
    std::weak_ptr<WebViewDelegate> webViewProxyDelegate;
    std::function<void(float progress)> onProgress;

    float progress() const { return progress_; }

    bool shouldStartLoad(WebView& webView, const net::Request& request, WebNavigationType type,
                         bool isMainFrame) override {
        auto d = webViewProxyDelegate.lock();
        return d ? d->shouldStartLoad(webView, request, type, isMainFrame) : true;
    }
    void didStartLoad(WebView& webView) override {
        if (auto d = webViewProxyDelegate.lock()) d->didStartLoad(webView);
    }
    void didFinishLoad(WebView& webView) override {
        if (auto d = webViewProxyDelegate.lock()) d->didFinishLoad(webView);
    }
    void didFailLoad(WebView& webView, const fnd::Error& error) override {
        if (auto d = webViewProxyDelegate.lock()) d->didFailLoad(webView, error);
    }
    void didChangeProgress(WebView& webView, double progress) override {
        progress_ = static_cast<float>(progress);
        if (auto d = webViewProxyDelegate.lock()) d->didChangeProgress(webView, progress);
        if (onProgress) onProgress(progress_);
    }

private:
    float progress_ = 0;
};

}  // namespace ui
