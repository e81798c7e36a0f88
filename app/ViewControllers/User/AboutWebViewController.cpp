/*
 * Adds the app's bar items to the platform's web page screen and keeps the navigation bar opaque
 * while the page shows. makeBarOpaque saves the bar's state once per appearance, and
 * viewWillDisappear writes it back and forgets it. updateNavigationItems rebuilds the left items
 * from the page history, and both button actions leave by popping one screen.
 */
#include "ViewControllers/User/AboutWebViewController.h"

#include "ui/Button.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"

std::shared_ptr<ui::BarButtonItem> AboutWebViewController::makeBackArrow() {
    auto arrow = gfx::Image::named("backArrow");
    // A missing picture gives an empty size instead of a null dereference.
    auto button = ui::make<ui::Button>(ui::Rect{{0, 0}, arrow ? arrow->size() : gfx::Size{}});
    button->setBackgroundImage(arrow);
    // The arrow keeps the picture's own colours.
    button->setTintColor(std::nullopt);
    button->setAccessibilityIdentifier("aboutWeb.back");
    button->addTarget(this, &AboutWebViewController::backButtonAction, ui::ControlEvent::TouchUpInside);
    return ui::BarButtonItem::withCustomView(button);
}

void AboutWebViewController::makeBarOpaque() {
    auto nav = navigationController();
    // A saved value means the bar is already ours. Without this test a second call would save the
    // opaque state and the original would be lost. The test is for presence, so a bar found opaque
    // (false) counts as saved too.
    if (!nav || foundTranslucent_) return;
    auto& bar = *nav->navigationBar();
    foundTranslucent_ = static_cast<bool>(bar.translucent);
    bar.translucent = false;
}

void AboutWebViewController::viewDidLoad() {
    // The navigation controller may not be there yet at this point; viewWillAppear then does the
    // work. If this call saved the state, the one there changes nothing.
    makeBarOpaque();
    ui::WebViewController::viewDidLoad();
    navigationItem().hidesBackButton = true;
    navigationItem().leftBarButtonItems = {ui::BarButtonItem::fixedSpace(0), makeBackArrow()};
}

void AboutWebViewController::viewWillAppear(bool animated) {
    ui::WebViewController::viewWillAppear(animated);
    makeBarOpaque();
}

void AboutWebViewController::viewWillDisappear(bool animated) {
    ui::WebViewController::viewWillDisappear(animated);
    // The bar belongs to the whole stack: the screens shown after the page get it as it was.
    if (auto nav = navigationController(); nav && foundTranslucent_)
        nav->navigationBar()->translucent = *foundTranslucent_;
    // Emptied so that the next appearance, such as a return from a pushed screen, saves the bar's
    // state afresh.
    foundTranslucent_.reset();
}

void AboutWebViewController::updateNavigationItems() {
    navigationItem().hidesBackButton = true;
    auto space = ui::BarButtonItem::fixedSpace(0);
    auto web = webView();
    if (web && web->canGoBack()) {
        auto close = ui::BarButtonItem::withTitle("关闭", ui::BarButtonItemStyle::Plain,
                                                  [weak = fnd::weakFrom(this)](ui::BarButtonItem&) {
                                                      if (auto self = weak.lock()) self->colseButtonAction();
                                                  });
        navigationItem().leftBarButtonItems = {space, makeBackArrow(), space, close};
    } else {
        navigationItem().leftBarButtonItems = {space, makeBackArrow()};
    }
}

void AboutWebViewController::backButtonAction() {
    auto web = webView();
    if (web && web->canGoBack()) {
        web->goBack();
    } else if (auto nav = navigationController()) {
        nav->popViewController(true);
    }
}

void AboutWebViewController::colseButtonAction() {
    if (auto nav = navigationController()) nav->popViewController(true);
}
