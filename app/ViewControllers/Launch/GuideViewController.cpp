#include "ViewControllers/Launch/GuideViewController.h"

#include <algorithm>
#include <cmath>

#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "graphics/Image.h"
#include "log/Log.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Screen.h"

namespace {

constexpr double kPageControlHeight = 37;
constexpr double kLoginButtonWidth = 200;
constexpr double kLoginButtonHeight = 44;
// A quick flick turns the page even when the finger moved less than half a page.
constexpr double kFlickVelocity = 300;

}  // namespace

GuideViewController::~GuideViewController() {
    VLOG_DEBUG("GuideViewController deinit");
}

std::string GuideViewController::imageNameForPage(std::int64_t index) {
    return "guide" + std::to_string(index + 1);
}

void GuideViewController::loadView() {
    // The base makes its plain view only after loadView; the pictures need it now.
    auto root = ui::make<ui::View>(ui::Screen::main().bounds);
    setView(root);
    auto carousel = ui::make<ui::CarouselView>(root->bounds());
    root->addSubview(carousel);
    carouselView = carousel;

    auto dots = ui::make<ui::PageControl>();
    dots->setNumberOfPages(static_cast<int>(kPageCount));
    // The theme's accent for the page shown, its light grey for the others: the
    // platform's white dots vanish on the light pictures.
    dots->currentPageIndicatorTintColor = gfx::Color::fromHex("FBBD00");
    dots->pageIndicatorTintColor = gfx::Color::fromHex("D9D9D9");
    root->addSubview(dots);
    pageControl = dots;

    auto login = ui::make<ui::Button>();
    login->setTitle(std::string(kLoginTitle));
    login->setTitleColor(gfx::Color::white());
    login->setBackgroundColor(gfx::Color::fromHex("FBBD00"));
    root->addSubview(login);
    loginButton = login;
}

void GuideViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto carousel = carouselView.lock();
    const auto& root = viewIfLoaded();
    if (!carousel || !root) return;
    // Neither wrapping round nor bouncing: the offset stays within the four pages.
    carousel->setWrapEnabled(false);
    carousel->setItemWidth(screenWidth());
    carousel->onCurrentItemIndexChanged = weakAction(this, &GuideViewController::currentItemIndexDidChange);
    // The carousel holds its data source weakly: the screen itself, under the screen's own ownership.
    carousel->setDataSource(weakFrom(this));
    auto pager = std::make_shared<ui::PanGestureRecognizer>();
    pager->addTarget(this, &GuideViewController::pan);
    // Swipes page through the pan, which turns at most one page each.
    ui::addGestureRecognizer(*carousel, pager);
    root->sendSubviewToBack(carousel);

    if (auto login = loginButton.lock()) {
        login->addTarget(this, &GuideViewController::loginDidTap, ui::ControlEvent::TouchUpInside);
    }
    adjustBottomConstraints(ui::Device::current().model());
    layoutControls();
}

void GuideViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

void GuideViewController::adjustBottomConstraints(ui::DeviceModel model) {
    switch (model) {
        case ui::DeviceModel::iPhone5:
        case ui::DeviceModel::iPhone5C:
        case ui::DeviceModel::iPhone5S:
            loginButtonBottomConstraint = 15;
            pageControlBottomConstraint = 55;
            break;
        case ui::DeviceModel::iPhone6:
        case ui::DeviceModel::iPhone6Plus:
        case ui::DeviceModel::iPhone6S:
        case ui::DeviceModel::iPhone6SPlus:
        case ui::DeviceModel::iPhoneSE:
        case ui::DeviceModel::iPhone7:
            pageControlBottomConstraint = 10;
            break;
        default:
            break;
    }
}

void GuideViewController::layoutControls() {
    const auto& root = viewIfLoaded();
    if (!root) return;
    const ui::Rect bounds = root->bounds();
    const double width = bounds.size.width;
    const double height = bounds.size.height;
    if (auto dots = pageControl.lock()) {
        dots->setFrame(
            {0, height - pageControlBottomConstraint - kPageControlHeight, width, kPageControlHeight});
    }
    if (auto login = loginButton.lock()) {
        login->setFrame({(width - kLoginButtonWidth) / 2,
                         height - loginButtonBottomConstraint - kLoginButtonHeight, kLoginButtonWidth,
                         kLoginButtonHeight});
    }
}

std::int64_t GuideViewController::numberOfItems(ui::CarouselView&) {
    return kPageCount;
}

std::shared_ptr<ui::View> GuideViewController::viewForItem(ui::CarouselView&, std::int64_t index,
                                                           std::shared_ptr<ui::View> /*reusing*/) {
    const auto& root = viewIfLoaded();
    auto page = ui::make<ui::ImageView>(root ? root->bounds() : ui::Rect{});
    page->setContentMode(ui::ContentMode::ScaleAspectFill);
    page->setClipsToBounds(true);
    // A picture missing from the bundle leaves its page empty; the guide goes on.
    page->setImage(gfx::Image::named(imageNameForPage(index)));
    return page;
}

void GuideViewController::currentItemIndexDidChange(std::int64_t index) {
    if (auto dots = pageControl.lock()) dots->setCurrentPage(static_cast<int>(index));
}

void GuideViewController::pan(ui::GestureRecognizer& recognizer) {
    auto carousel = carouselView.lock();
    auto* panning = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!carousel || !panning) return;
    const double width = carousel->itemWidth();
    if (width <= 0) return;
    const double last = static_cast<double>(kPageCount - 1);
    auto within = [&](double offset) {
        // One page per swipe: never further than the neighbours of the page the swipe began on.
        double start = static_cast<double>(dragStartItem_);
        return std::clamp(offset, std::max(0.0, start - 1), std::min(last, start + 1));
    };
    switch (recognizer.state()) {
        case ui::GestureState::Began:
            dragStartItem_ = carousel->currentItemIndex();
            dragTravelled_ = 0;
            if (!carousel->beginDrag()) return;
            [[fallthrough]];
        case ui::GestureState::Changed: {
            if (!carousel->isDragging()) return;
            const double travelled = panning->translationInView(carousel.get()).x;
            const double target = within(static_cast<double>(dragStartItem_) - travelled / width);
            carousel->dragBy((carousel->scrollOffset() - target) * width);
            dragTravelled_ = travelled;
            return;
        }
        case ui::GestureState::Ended:
        case ui::GestureState::Cancelled: {
            if (!carousel->isDragging()) return;
            const double velocity =
                recognizer.state() == ui::GestureState::Ended ? panning->velocityInView(carousel.get()).x : 0;
            std::int64_t page = dragStartItem_;
            if (dragTravelled_ < -width / 2 || (dragTravelled_ < 0 && velocity < -kFlickVelocity)) ++page;
            if (dragTravelled_ > width / 2 || (dragTravelled_ > 0 && velocity > kFlickVelocity)) --page;
            page = std::clamp<std::int64_t>(page, 0, kPageCount - 1);
            // The release speed that carries the carousel exactly onto that page.
            const double offset = carousel->scrollOffset();
            carousel->endDrag((offset - static_cast<double>(page)) * width /
                              ui::CarouselView::kDecelerationFactor);
            return;
        }
        default:
            return;
    }
}

void GuideViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Shown again under a sign-in that went through (the member went back from the step after
    // it): the first-run guide has nothing for a signed-in member. The launch screen beneath
    // leads the member on.
    if (!AppSession::sharedInstance().isSignedIn()) return;
    auto keep = shared_from_this();
    if (auto nav = navigationController(); nav && nav->viewControllers().size() > 1)
        (void)nav->popToRootViewController(false);
}

void GuideViewController::loginDidTap() {
    ui::Router::shared().open("login/1");
}

ui::ViewControllerPtr makeGuideScene() {
    return std::make_shared<GuideViewController>();
}
