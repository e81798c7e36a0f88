/*
 * Builds and fills the header of the leading child and holds the layouts and taps that both
 * ranking screens use. A subclass calls one of the two layouts after a load: the content layout
 * copies the model's info into topInfo_, installs the header if needed and fills it, while the
 * empty layout drops the header. Header taps and row taps meet in openBabyHome, which hands a
 * route to the router. The nibs have to be registered before a screen asks for its cells or
 * header.
 */
#include "ViewControllers/Ranking/HappinessRankingScreen.h"

#include "Reusable/Constants.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/Invitation/InvitationRegistration.h"
#include "ViewControllers/Ranking/HappinessRankingCell.h"
#include "ViewControllers/Ranking/HappinessRankingDataSource.h"
#include "ViewControllers/Ranking/HappinessRankingTopListCell.h"
#include "log/Log.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Router.h"
#include "webimage/ImageCache.h"
#include "webimage/ImageView+WebCache.h"
#include "webimage/WebImageManager.h"
#include "webview/WebViewController.h"

namespace {

constexpr const char* kCoverImage = "happinessBgImagView";
constexpr const char* kDatedAvatarPlaceholder = "header70x70";
constexpr const char* kHelpButtonImage = "addhappinessvalue";

bool isWebAddress(const std::string& address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

// The cached picture at once, else a load over the placeholder; nothing loads for a
// text that is no web address, which keeps the placeholder.
void setCachedFirst(const std::shared_ptr<ui::ImageView>& view, const std::string& address,
                    const char* placeholder) {
    if (isWebAddress(address)) {
        // The key comes from the web image manager, so the lookup uses the same key under which
        // the manager caches a picture for that address.
        const std::string key = ui::WebImageManager::shared()->cacheKeyForURL(address);
        if (auto cached = ui::ImageCache::shared()->imageFromCache(key)) {
            // A load still running for an earlier address could otherwise finish later and replace
            // the cached picture.
            ui::cancelCurrentImageLoad(*view);
            view->setImage(cached);
            return;
        }
    }
    ui::setImageWithURL(view, address, gfx::Image::named(placeholder));
}

}  // namespace

void registerRankingNibs() {
    registerHappinessRankingCells();
    registerHappinessItemTitleViewNib();
    registerHappinessRankingTopListCellNib();
}

std::shared_ptr<HappinessRankingModel> HappinessRankingScreen::rankingModel() const {
    return std::dynamic_pointer_cast<HappinessRankingModel>(model());
}

bool HappinessRankingScreen::answerIsEmpty() const {
    auto ranking = rankingModel();
    // No model, or a model of another type, counts as an empty answer too. A single own child is
    // enough for the content layout, even with nobody ranked.
    return !ranking || (ranking->items().empty() && ranking->myBabys().empty());
}

void HappinessRankingScreen::registerCell() {
    auto table = tableView();
    // One constant serves as both arguments here and as the "cellClass" text that the data source
    // writes into its rows, so these must change together.
    table->registerNib(kHappinessRankingCellClass, kHappinessRankingCellClass);
    table->registerNib(kHappinessRankingEmptyCellClass, kHappinessRankingEmptyCellClass);
}

void HappinessRankingScreen::setUpRankingLook() {
    // A plain item of the template image, in the bar's tint; a custom view so that it can be found.
    auto image = gfx::Image::named(kHelpButtonImage);
    // Only the width is used, and it is never below 30: a 22 wide image gives a 30 wide button, a
    // 48 wide one gives 48. A missing image counts as 22 by 22, so the button can still be tapped.
    const gfx::Size size = image ? image->size() : gfx::Size{22, 22};
    auto button =
        ui::make<ui::Button>(ui::Rect{0, 0, std::max(size.width, 30.0), 44}, ui::ButtonType::System);
    button->setImage(image);
    button->setAccessibilityIdentifier("ranking.help");
    // The screen holds the button through its navigation item, so a strong capture would form a
    // cycle and keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<HappinessRankingScreen>(weak.lock()))
                self->addHappinessAction();
        },
        ui::ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(button));
    view()->setBackgroundColor(ui::Color::fromHex("f2f2f2"));
    auto table = tableView();
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table->setBackgroundColor(ui::Color::clear());
    table->setShowsHorizontalScrollIndicator(false);
    table->setShowsVerticalScrollIndicator(false);
}

void HappinessRankingScreen::showEmptyLayout() {
    // Resetting the pointer as well as removing the view matters: initTopItmeView builds a header
    // only when the pointer is null, so the next content layout installs a new one.
    if (topItemView_) {
        topItemView_->removeFromSuperview();
        topItemView_.reset();
    }
    auto table = tableView();
    table->setTableHeaderView(nullptr);
    auto frame = table->frame();
    frame.size.height = screenHeight() - 64;
    table->setFrame(frame);
    table->setContentInset({});
    // Stays off until showContentLayout turns it on again.
    table->setScrollEnabled(false);
}

void HappinessRankingScreen::showContentLayout(double tableHeight) {
    auto table = tableView();
    table->setBackgroundColor(ui::Color::clear());
    // Must come before initTopItmeView, which fills the header from topInfo_. It is a copy, so
    // later changes in the model do not show until the next content layout. With no ranking model
    // the earlier info stays.
    if (auto ranking = rankingModel()) topInfo_ = ranking->infoData();
    initTopItmeView();
    auto frame = table->frame();
    frame.size.height = tableHeight;
    table->setFrame(frame);
    table->setScrollEnabled(true);
}

void HappinessRankingScreen::initTopItmeView() {
    if (!topItemView_) {
        auto loaded = ui::Nib::load(kHappinessItemTitleViewNib, this);
        // The header has to be the first top-level object of the nib. A failed load, an empty
        // result and a view of another class all end as null, and the screen goes on without a
        // header.
        auto view = loaded.ok() && !loaded.value().empty()
                        ? std::dynamic_pointer_cast<HappinessItemTitleView>(loaded.value().front())
                        : nullptr;
        if (!view) {
            VLOG_ERROR("the ranking header did not load from its nib");
            return;
        }
        topItemView_ = view;
        // Height keeps a 204 to 320 ratio to the width: a 320 wide screen gives 204, a 375 wide
        // one about 239.
        topItemView_->setFrame({0, 0, screenWidth(), screenWidth() * 204 / 320});
        this->view()->addSubview(topItemView_);
        this->view()->bringSubviewToFront(tableView());
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        // The recognizer belongs to the header, which the screen owns, hence the weak capture.
        // Other gesture states are ignored, so one tap opens one page.
        tap->addTarget(weak, [weak](ui::GestureRecognizer& g) {
            if (g.state() != ui::kGestureRecognized) return;
            if (auto self = std::dynamic_pointer_cast<HappinessRankingScreen>(weak.lock()))
                self->changeUserCover();
        });
        ui::addGestureRecognizer(*topItemView_, tap);
        tableView()->setTableHeaderView(topItemView_);
    }
    // Runs for a header that was already there too, so a new answer refills it without adding a
    // second view or tap recognizer.
    refreshTopItemView();
}

void HappinessRankingScreen::refreshTopItemView() {
    if (!topItemView_) return;
    // Static, so that the reference below stays valid when there is no info; the header is then
    // filled as from a JSON null.
    static const json::Value kNone;
    const json::Value& info = topInfo_ ? *topInfo_ : kNone;
    const std::string avatar = json::getString(info, "AvatarUrl");
    if (auto view = topItemView_->userAvaterImageView()) {
        if (avatarRule() == RankingAvatarRule::LoadDirectly) {
            ui::setImageWithURL(view, avatar, gfx::Image::named(kDatedAvatarPlaceholder));
        } else {
            setCachedFirst(view, avatar, kCoverImage);
        }
    }
    if (!topItemView_) return;
    if (auto name = topItemView_->nameLabel())
        name->setText(json::getString(info, "BabyName") + "占领了封面");
    if (auto percent = topItemView_->percentLabel()) percent->setText(json::getString(info, "Percent"));
    if (auto gender = topItemView_->genderImageView()) {
        const json::Value* value = json::member(info, "Gender");
        // Only a whole number 1 shows the boy picture. A missing value, one that is no whole
        // number and any other number all show the girl picture.
        const bool boy = value && rankingWholeNumber(*value) == 1;
        gender->setImageNamed(boy ? "boy" : "girl");
    }
    if (auto cover = topItemView_->backgroundImageView()) {
        const std::string address = json::getString(info, "CoverUrl");
        // Without a web address the bundled cover is set directly, and a load still running for
        // the previous child is cancelled so that it cannot cover it afterwards.
        if (!isWebAddress(address)) {
            ui::cancelCurrentImageLoad(*cover);
            cover->setImageNamed(kCoverImage);
        } else {
            setCachedFirst(cover, address, kCoverImage);
        }
    }
    topItemView_->setNeedsLayout();
}

bool HappinessRankingScreen::openBabyHome(const json::Value& babyId) {
    // An id of 42 opens "babyHome/42". Past this check the result is the router's own answer, so
    // false can also come from there.
    const auto id = rankingWholeNumber(babyId);
    if (!id) {
        VLOG_WARN("a ranking child without a whole-number id opens nothing");
        return false;
    }
    return ui::Router::shared().open("babyHome/" + std::to_string(*id));
}

void HappinessRankingScreen::changeUserCover() {
    // Until a content layout has copied an answer's info, a tap on the header does nothing.
    if (!topInfo_) return;
    if (const json::Value* id = json::member(*topInfo_, "BabyId")) openBabyHome(*id);
}

void HappinessRankingScreen::didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) {
    BaseTableViewController::didSelectObject(object, indexPath);
    // The empty-state row carries no "BabyId", so selecting it opens no page.
    if (const json::Value* id = json::member(object, "BabyId")) openBabyHome(*id);
}

std::shared_ptr<ui::ViewController> HappinessRankingScreen::makeHelpPage() {
    auto page = std::make_shared<ui::WebViewController>(webSiteURL() + kRankingHelpPath);
    // With the page's own title switched off, the fixed title set next stays in the bar.
    page->setUsesPageTitle(false);
    page->setTitle(kRankingHelpTitle);
    // Has to be set before the caller pushes the page, because it takes effect at the push.
    page->hidesBottomBarWhenPushed = true;
    return page;
}

void HappinessRankingScreen::addBabyAction() {
    // The in-app entry: once the child is added, its page takes the form's place.
    auto form = std::make_shared<NAddBabyViewController>();
    form->type = 1;
    ui::Router::shared().pushViewController(form, true);
}

void HappinessRankingScreen::inviteFriendAction() {
    // Without a navigation controller the invitation page is not even created.
    if (auto nav = navigationController())
        nav->pushViewController(makeInvitationFamilyViewController(), true);
}
