#include "ViewControllers/Login/ProvisionViewController.h"

#include "Reusable/Constants.h"
#include "ui/NavigationController.h"

std::string ProvisionViewController::pageAddress() {
    return webSiteURL() + "/help/privacy.html";
}

void ProvisionViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The screen is opaque, and the page starts below a bar that lets the screen show through.
    view()->setBackgroundColor(ui::Color::white());
    ui::Rect frame = view()->bounds();
    if (auto nav = navigationController();
        nav && !nav->isNavigationBarHidden() && nav->navigationBar()->translucent) {
        frame.origin.y += 64;
        frame.size.height -= 64;
    }
    webView_ = ui::make<ui::WebView>(frame);
    view()->addSubview(webView_);
    net::Request request;
    request.url = pageAddress();
    webView_->loadRequest(std::move(request));
}
