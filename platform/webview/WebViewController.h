// A screen that shows one web page: made with the page's address, it loads it when
// its view loads, takes its title from the page once a load has finished (unless
// told to keep its own) and calls `updateNavigationItems` after each finished load,
// where subclasses set their bar buttons (back, close). The web view is the whole
// view and its delegate is this controller. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/ViewController.h"
#include "webview/WebView.h"

namespace ui {

class WebViewController : public ViewController, public WebViewDelegate {
public:
    explicit WebViewController(std::string url);
    std::string className() const override { return "WebViewController"; }

    const std::string& url() const { return url_; }
    // Made with the view.
    std::shared_ptr<WebView> webView();

    bool usesPageTitle() const { return usesPageTitle_; }
    void setUsesPageTitle(bool uses) { usesPageTitle_ = uses; }

    void didFinishLoad(WebView& webView) override;
    void didFailLoad(WebView& webView, const fnd::Error& error) override;

protected:
    void viewDidLoad() override;
    // After every finished load; the base does nothing.
    virtual void updateNavigationItems() {}

private:
    std::string url_;
    std::shared_ptr<WebView> webView_;
    bool usesPageTitle_ = true;
};

}  // namespace ui
