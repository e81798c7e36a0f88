// The privacy page behind the sign-in screen's privacy link (scene "ProvisionView" of
// the "Login" storyboard): the mobile web site's "help/privacy.html" in a web view.
// A page that cannot load leaves the view empty (white). Main thread.
#pragma once

#include <memory>
#include <string>

#include "ui/ViewController.h"
#include "webview/WebView.h"

// The scene's title in the bar.
inline constexpr const char* kProvisionTitle = "隐私政策";

class ProvisionViewController : public ui::ViewController {
public:
    std::string className() const override { return "ProvisionViewController"; }

    std::shared_ptr<ui::WebView> webView() const { return webView_; }
    // The mobile web site's address (a setting) + "/help/privacy.html".
    static std::string pageAddress();

    void viewDidLoad() override;

private:
    std::shared_ptr<ui::WebView> webView_;
};
