// The in-app web page (scene "AboutView"): one page with a progress bar along the
// navigation bar, a back item that walks back through the page history and a close item
// once there is history. The member's token goes as "Auth" only to https main-frame loads
// on the product's web domain; pages of the older mobile web address get the app marker
// (WebPageRules). A blank address shows the about page. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/BarButtonItem.h"
#include "ui/ViewController.h"
#include "webview/WebView.h"
#include "webview/WebViewProgress.h"
#include "webview/WebViewProgressView.h"

class AboutViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    std::string className() const override { return "AboutViewController"; }

    std::string url;
    std::shared_ptr<ui::WebView> webView() const { return webView_.lock(); }
    std::shared_ptr<ui::BarButtonItem> closeButtonItem;
    std::shared_ptr<ui::BarButtonItem> backButtonItem;
    std::shared_ptr<ui::BarButtonItem> negativeSpacer;
    std::shared_ptr<ui::WebViewProgressView> progressView;
    std::shared_ptr<ui::WebViewProgressTracker> progressProxy;

    // deviceInfo + "," + the data network type's name, computed at each use.
    virtual std::string customUserAgent() const;
    virtual void backDidTap();
    virtual void closeItemClicked();
    virtual void updateNavigationItems();

    bool shouldStartLoad(ui::WebView& webView, const net::Request& request, ui::WebNavigationType type,
                         bool isMainFrame) override;
    void didFinishLoad(ui::WebView& webView) override;
    virtual void webViewProgressUpdateProgress(float progress);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::weak_ptr<ui::WebView> webView_;
};
