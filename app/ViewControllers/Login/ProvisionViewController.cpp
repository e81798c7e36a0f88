#include "ViewControllers/Login/ProvisionViewController.h"

#include "Reusable/Constants.h"

std::string ProvisionViewController::pageAddress() {
    return webSiteURL() + "/help/privacy.html";
}

void ProvisionViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    webView_ = ui::make<ui::WebView>(view()->bounds());
    view()->addSubview(webView_);
    net::Request request;
    request.url = pageAddress();
    webView_->loadRequest(std::move(request));
}
