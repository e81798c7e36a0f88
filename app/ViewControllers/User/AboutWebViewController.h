// A plain web page over the platform's web page screen, with the app's own items: a back
// arrow that walks back through the page history and then closes the page, and a close
// item "关闭" once there is history. Opened by the my page's about row and by push
// messages of type 2. The bar is opaque while the page shows and as the page found it once
// it goes. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/BarButtonItem.h"
#include "webview/WebViewController.h"

class AboutWebViewController : public ui::WebViewController {
public:
    explicit AboutWebViewController(std::string url) : ui::WebViewController(std::move(url)) {}
    static std::shared_ptr<AboutWebViewController> initWithUrl(const std::string& url) {
        return std::make_shared<AboutWebViewController>(url);
    }
    std::string className() const override { return "AboutWebViewController"; }

    virtual void backButtonAction();
    virtual void colseButtonAction();
    virtual void didReceiveMemoryWarning() {}

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void updateNavigationItems() override;

private:
    std::shared_ptr<ui::BarButtonItem> makeBackArrow();
    // Makes the bar opaque while the page shows, remembering how it was found.
    void makeBarOpaque();
    // How the page found the bar, while it has it opaque.
    std::optional<bool> foundTranslucent_;
};
