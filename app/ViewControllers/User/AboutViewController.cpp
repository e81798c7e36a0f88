/*
 * Shows one web page and lets the webpage rules decide on its requests. loadView builds the views,
 * then viewDidLoad resolves the address, installs the progress tracker as the web view's delegate,
 * builds the bar items and starts the first request. shouldStartLoad hands each request it is
 * asked about to webpage::decide, and a finished load refreshes the left bar items from the page
 * history. The progress bar sits in the navigation bar, which other screens share, so it is added
 * on appearing and removed on disappearing.
 */
#include "ViewControllers/User/AboutViewController.h"

#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/DataNetworkType.h"
#include "Reusable/UIDevice+Velmor.h"
#include "ViewControllers/User/WebPageRules.h"
#include "foundation/UserDefaults.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

webpage::Addresses addresses() {
    return {webSiteURL(), webDomain(), oldMobileWebURL(), appVersion()};
}

// Nullopt when nobody is signed in, and also when the member has no token.
std::optional<std::string> memberToken() {
    auto member = AppSession::sharedInstance().user();
    return member ? member->auth : std::nullopt;
}

}  // namespace

void AboutViewController::loadView() {
    auto root = ui::make<ui::View>(ui::Screen::main().bounds);
    root->setBackgroundColor(ui::Color::white());
    auto web = ui::make<ui::WebView>(root->bounds());
    web->setAccessibilityIdentifier("about.webView");
    root->addSubview(web);
    // Held weakly, since the root view owns the web view; users of webView() must check for null.
    webView_ = web;
    setView(root);
}

std::string AboutViewController::customUserAgent() const {
    return deviceInfo() + "," + std::string(caseName(dataNetworkType()));
}

void AboutViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Resolved before anything loads, because the first request below is built from url.
    url = webpage::initialAddress(url, addresses());

    auto web = webView();
    progressProxy = std::make_shared<ui::WebViewProgressTracker>();
    // shared_from_this needs the controller to be owned by a shared_ptr already; otherwise it
    // throws.
    progressProxy->webViewProxyDelegate = std::static_pointer_cast<AboutViewController>(shared_from_this());
    progressProxy->onProgress = fnd::weakAction(this, &AboutViewController::webViewProgressUpdateProgress);
    // Set before loadRequest, so that the tracker is in place for the first load too.
    if (web) web->setDelegate(progressProxy);

    auto backButton = ui::make<ui::Button>();
    if (auto arrow = gfx::Image::named("backArrow")) {
        backButton->setFrame({{0, 0}, arrow->size()});
        // Drawn as a template: the toolkit tints bar pictures with the bar's tint.
        backButton->setBackgroundImage(arrow);
    }
    backButton->setAccessibilityIdentifier("about.back");
    backButton->addTarget(this, &AboutViewController::backDidTap, ui::ControlEvent::TouchUpInside);
    backButtonItem = ui::BarButtonItem::withCustomView(backButton);
    closeButtonItem = ui::BarButtonItem::withTitle("关闭", ui::BarButtonItemStyle::Plain,
                                                   [weak = fnd::weakFrom(this)](ui::BarButtonItem&) {
                                                       // The controller owns this item, so a strong capture
                                                       // would be a cycle that keeps both alive.
                                                       if (auto self = weak.lock()) self->closeItemClicked();
                                                   });
    // Named "negative" where it came from, it is a positive 10 points.
    negativeSpacer = ui::BarButtonItem::fixedSpace(10);

    const double barHeight = 44;
    const double barWidth = ui::Screen::main().bounds.size.width;
    // The lowest 2 points of a 44 point bar: y runs from 42 to 44.
    progressView = ui::make<ui::WebViewProgressView>(ui::Rect{0, barHeight - 2, barWidth, 2});
    if (auto bar = progressView->progressBarView()) bar->setBackgroundColor(ui::Color::rgba(0, 1, 0, 1));

    // Registered defaults are a fallback: a UserAgent value stored in the defaults takes
    // precedence. This comes before the first request is started.
    fnd::UserDefaults::standard().registerDefaults({{"UserAgent", customUserAgent()}});
    navigationItem().hidesBackButton = true;

    if (web) web->loadRequest(webpage::firstRequest(url, memberToken(), addresses()));
    ToolUntil::setBarButtonItem(
        true, gfx::Image::named("backArrow"), weak_from_this(),
        [weak = fnd::weakFrom(this)] {
            if (auto self = weak.lock()) self->backDidTap();
        },
        ImageRenderingMode::AlwaysTemplate, 0, navigationItem());
}

bool AboutViewController::shouldStartLoad(ui::WebView& webView, const net::Request& request,
                                          ui::WebNavigationType, bool isMainFrame) {
    // The token and the user agent are read anew for each request, so a sign-in or a change of
    // network counts from the next one.
    const webpage::Decision decision =
        webpage::decide(request, isMainFrame, memberToken(), customUserAgent(), addresses());
    // The replacement is started from inside the decision, so it wins over the request asked
    // about even when that one is allowed.
    if (decision.replacement) webView.loadRequest(*decision.replacement);
    return decision.allow;
}

void AboutViewController::didFinishLoad(ui::WebView&) {
    updateNavigationItems();
}

void AboutViewController::updateNavigationItems() {
    auto web = webView();
    if (web && web->canGoBack()) {
        navigationItem().leftBarButtonItems = {backButtonItem, negativeSpacer, closeButtonItem};
    } else {
        navigationItem().leftBarButtonItems = {backButtonItem};
    }
}

void AboutViewController::backDidTap() {
    auto web = webView();
    if (web && web->canGoBack()) {
        web->goBack();
    } else if (auto nav = navigationController()) {
        // Without page history the back item returns to the root of the navigation stack, not to
        // the screen below.
        nav->popToRootViewController(true);
    }
}

void AboutViewController::closeItemClicked() {
    if (auto nav = navigationController()) nav->popToRootViewController(true);
}

void AboutViewController::webViewProgressUpdateProgress(float progress) {
    if (progressView) progressView->setProgress(progress, true);
}

void AboutViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The view outlives its removal because progressView still owns it, so the same bar is put
    // back at the next appearance.
    if (auto nav = navigationController(); nav && progressView)
        nav->navigationBar()->addSubview(progressView);
}

void AboutViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (progressView) progressView->removeFromSuperview();
}
