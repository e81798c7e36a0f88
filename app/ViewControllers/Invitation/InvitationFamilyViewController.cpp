#include "ViewControllers/Invitation/InvitationFamilyViewController.h"

#include <algorithm>
#include <cstdio>

#include "AppDelegate.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/Model.h"
#include "ViewControllers/Invitation/AddressBookInviteViewController.h"
#include "ViewControllers/Invitation/FriendlyRecommendViewViewController.h"
#include "ViewControllers/Invitation/PhoneInviteViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "services/SharingClient.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "webimage/ImageCache.h"
#include "webimage/WebImageManager.h"

namespace {

constexpr double kFailureFlashSeconds = 0.25;
constexpr double kShareFlashSeconds = 0.45;
constexpr const char* kFooterText = "增加一位亲友，你添加的每位小孩成长值都会增加哦！";

bool isWebAddress(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

void flashInvitationText(const std::string& text, double seconds) {
    if (auto window = ui::Application::shared().keyWindow()) ui::Hud::flash(window, text, seconds);
}

InvitationFamilyViewController::InvitationFamilyViewController(ui::TableViewStyle style)
    : BaseStaticTableViewController(style) {}

InvitationFamilyViewController::~InvitationFamilyViewController() = default;

void InvitationFamilyViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("邀请亲友");
    auto table = tableView();
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    auto self = std::static_pointer_cast<InvitationFamilyViewController>(shared_from_this());
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    registerCell();
    insetBelowBars(*this, *table);
    requestData();
    std::weak_ptr<InvitationFamilyViewController> weak = self;
    refreshObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        kRefreshInvitationFamilyViewNotification, [weak](const fnd::Notification&) {
            if (auto hub = weak.lock()) hub->refresh();
        });
}

void InvitationFamilyViewController::viewDidDisappear(bool animated) {
    BaseStaticTableViewController::viewDidDisappear(animated);
    auto nav = navigationController();
    const auto self = shared_from_this();
    const bool stillShown = nav && std::find(nav->viewControllers().begin(), nav->viewControllers().end(),
                                             self) != nav->viewControllers().end();
    if (stillShown) return;
    // The relation a reminder handed over is for this visit only.
    userDefaults().remove("retationId");
    userDefaults().remove("retationName");
}

void InvitationFamilyViewController::registerCell() {
    if (auto table = tableView()) registerInvitationFamilyCells(*table);
}

void InvitationFamilyViewController::refresh() {
    requestData();
}

void InvitationFamilyViewController::requestData() {
    if (auto cover = bgView()) cover->setHidden(false);
    if (auto loading = loadingView())
        if (auto spinner = loadingView()->activityView()) spinner->startAnimating();
    // The answer is applied even when the hub has been closed meanwhile: it keeps the
    // application's count in step.
    auto self = std::static_pointer_cast<InvitationFamilyViewController>(shared_from_this());
    API::Center::Invite::inviteFriend()->perform(
        [self](const ApiResult& answer) {
            if (auto cover = self->bgView()) cover->setHidden(true);
            const json::Value& r = answer.result;
            const json::Value* count = json::member(r, "NewFriendNum");
            self->badgeNum_ = count && count->is_number() ? json::getInt64(*count) : 0;
            self->familyInfo_ = json::getArray(r, "DirectRelative");
            self->refrshTableViewData();
            if (auto app = AppDelegate::shared()) {
                app->intiveRelationBadgeNum = std::to_string(self->badgeNum_);
                app->refreshUserTabbarItemNotice();
            }
        },
        [self](const APIError&) {
            if (auto cover = self->bgView()) cover->setHidden(false);
            if (auto loading = self->loadingView()) loading->setHidden(true);
            if (auto error = self->errorView()) error->setHidden(false);
        });
}

void InvitationFamilyViewController::refrshTableViewData() {
    if (auto table = tableView()) table->reloadData();
    initTableViewFotterView();
    addressBookAuthorization();
}

void InvitationFamilyViewController::initTableViewFotterView() {
    const double width = screenWidth();
    const bool narrow = width <= 640;
    auto footer = ui::make<ui::View>(ui::Rect{0, 0, width, narrow ? 40.0 : 30.0});
    footer->setBackgroundColor(ui::Color::clear());
    auto label = ui::make<ui::Label>(ui::Rect{20, 3, width - 40, narrow ? 34.0 : 20.0});
    label->setNumberOfLines(0);
    label->setTextColor(ui::Color::fromHex("7f7f7f"));
    label->setFont(gfx::Font::systemFont(13));
    label->setText(kFooterText);
    footer->addSubview(label);
    if (auto table = tableView()) table->setTableFooterView(footer);
}

// --- address book ------------------------------------------------------------------

void InvitationFamilyViewController::addressBookAuthorization() {
    auto book = services::AddressBook::shared();
    if (!book) return;
    if (book->authorizationStatus() != services::AuthorizationStatus::Restricted &&
        book->authorizationStatus() != services::AuthorizationStatus::Denied)
        addressBook_ = book;
    // Only the hub reads its list: a prompt answered after it was closed has nothing to fill.
    std::weak_ptr<InvitationFamilyViewController> weak =
        std::static_pointer_cast<InvitationFamilyViewController>(shared_from_this());
    invitation::authorizeAddressBook(book, [weak] {
        if (auto self = weak.lock()) self->getAddressBookInfos();
    });
}

bool InvitationFamilyViewController::cleanPhone(std::string& phone) {
    invitation::stripPhonePunctuation(phone);
    return fnd::text::utf16Length(phone) >= 1;
}

void InvitationFamilyViewController::getAddressBookInfos() {
    if (!addressBook_) return;
    // Read off the main thread: the hub answers while a large book or a large picture is read.
    std::weak_ptr<InvitationFamilyViewController> weak =
        std::static_pointer_cast<InvitationFamilyViewController>(shared_from_this());
    addressRead_.begin();
    invitation::readAddressPeopleLater(addressBook_, [weak](std::vector<ABPerson> people) {
        auto self = weak.lock();
        if (!self) return;
        self->addressPeople_ =
            invitation::keepPhones(std::move(people), [&](std::string& p) { return self->cleanPhone(p); });
        self->addressRead_.finish();
    });
}

// --- table ------------------------------------------------------------------------------

bool InvitationFamilyViewController::messengerInstalled() const {
    auto sharing = services::SharingClient::shared();
    return sharing && sharing->isAppInstalled({services::SharePlatform::Messenger, "", "", "", ""});
}

std::int64_t InvitationFamilyViewController::numberOfSections(ui::TableView&) {
    return 3;
}

std::int64_t InvitationFamilyViewController::numberOfRows(ui::TableView&, std::int64_t section) {
    if (section == 1) return messengerInstalled() ? 2 : 1;
    if (section == 2) return messengerInstalled() && !familyInfo_.empty() ? 3 : 1;
    return 1;
}

std::optional<double> InvitationFamilyViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.section != 2 || ip.row == 0) return 44.0;
    return ip.row == 1 ? 30.0 : 84.0;
}

std::shared_ptr<ui::View> InvitationFamilyViewController::viewForHeader(ui::TableView&,
                                                                        std::int64_t section) {
    auto v = ui::make<ui::View>(ui::Rect{0, 0, screenWidth(), section == 0 ? 15.0 : 20.0});
    v->setBackgroundColor(ui::Color::clear());
    return v;
}

std::optional<double> InvitationFamilyViewController::heightForHeader(ui::TableView&, std::int64_t section) {
    return section == 0 ? 15.0 : 20.0;
}

std::shared_ptr<ui::TableViewCell> InvitationFamilyViewController::cellForRow(ui::TableView& table,
                                                                              const ui::IndexPath& ip) {
    if (ip.section == 0) {
        auto cell = table.dequeueReusableCell("InvitationFamilyPhoneInviteCell", ip);
        cell->setAccessibilityIdentifier("invite.phone");
        return cell;
    }
    if (ip.section == 2 && ip.row == 1)
        return table.dequeueReusableCell("InvitationFamilyStaticTitleCell", ip);
    if (ip.section == 2 && ip.row >= 2) {
        auto cell = table.dequeueReusableCell("InvitationFamilyCell", ip);
        if (auto relations = std::dynamic_pointer_cast<InvitationFamilyCell>(cell)) {
            relations->setInvitationDelegate(
                std::static_pointer_cast<InvitationFamilyViewController>(shared_from_this()));
            relations->setRelations(familyInfo_);
        }
        return cell;
    }
    auto cell = table.dequeueReusableCell("InvitationFamilyAddressBookInviteCell", ip);
    auto entry = std::dynamic_pointer_cast<InvitationFamilyAddressBookInviteCell>(cell);
    if (!entry) return cell;
    if (ip.section == 1 && ip.row == 0) {
        entry->setAccessibilityIdentifier("invite.addressBook");
        entry->configure("从通讯录中邀请亲友", gfx::Image::named("invite"), 0, true);
        if (auto line = entry->bottomLineView()) line->setHidden(messengerInstalled());
    } else if (ip.section == 1) {
        entry->setAccessibilityIdentifier("invite.messenger");
        entry->configure("微信一键邀请", gfx::Image::named("wechat"), 0, true);
    } else {
        entry->setAccessibilityIdentifier("invite.people");
        entry->configure("可能认识的亲友", gfx::Image::named("connection"), badgeNum_, false);
    }
    return cell;
}

void InvitationFamilyViewController::push(const ui::ViewControllerPtr& screen) {
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

template <typename Screen>
void InvitationFamilyViewController::pushWithAddressPeople() {
    std::weak_ptr<InvitationFamilyViewController> weak =
        std::static_pointer_cast<InvitationFamilyViewController>(shared_from_this());
    addressRead_.whenRead([weak] {
        auto hub = weak.lock();
        if (!hub) return;
        auto screen = std::make_shared<Screen>();
        screen->setAddressPeople(hub->addressPeople_);
        hub->push(screen);
    });
}

void InvitationFamilyViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, false);
    auto self = shared_from_this();
    if (ip.section == 0) {
        pushWithAddressPeople<PhoneInviteViewController>();
    } else if (ip.section == 1 && ip.row == 0) {
        pushWithAddressPeople<AddressBookInviteViewController>();
    } else if (ip.section == 1) {
        inviteActionWithIndex(-1);
    } else if (ip.section == 2 && ip.row == 0) {
        if (badgeNum_ >= 1) {
            badgeNum_ = 0;
            auto app = AppDelegate::shared();
            if (app) app->intiveRelationBadgeNum = "0";
            (void)table.reloadRows({ui::IndexPath{2, 0}}, ui::TableViewRowAnimation::None);
            if (app) app->refreshUserTabbarItemNotice();
        }
        push(std::make_shared<FriendlyRecommendViewViewController>());
    }
}

// --- messenger invitations ----------------------------------------------------------

void InvitationFamilyViewController::inviteActionWithIndex(std::int64_t index) {
    json::Value parameters = json::Value::object();
    if (index >= 0) {
        // The row only offers slots for existing entries; anything else invites nobody.
        if (!familyInfo_.is_array() || static_cast<std::size_t>(index) >= familyInfo_.size()) return;
        const json::Value* id = json::member(familyInfo_[static_cast<std::size_t>(index)], "Id");
        if (!id || id->is_null()) return;
        parameters["type"] = json::getString(*id);
    }
    std::weak_ptr<InvitationFamilyViewController> weak =
        std::static_pointer_cast<InvitationFamilyViewController>(shared_from_this());
    API::Center::Invite::getInviteUrl(parameters)
        ->perform(
            [weak](const ApiResult& answer) {
                auto hub = weak.lock();
                if (!hub) return;
                hub->wxShareUrl_ = json::getString(answer.result, "Url");
                hub->wxShareTitle_ = json::getString(answer.result, "Title");
                hub->wxShareContent_ = json::getString(answer.result, "Content");
                hub->wxShareAction();
            },
            [](const APIError& failure) {
                flashInvitationText(memberMessage(failure, kListFailureMessage), kFailureFlashSeconds);
            });
}

void InvitationFamilyViewController::wxShareAction() {
    gfx::ImagePtr picture = gfx::Image::named("icon");
    const auto& info = AppSession::sharedInstance().userInfo;
    if (info && json::getInt64(*info, "IsAvatar") != 0) {
        const std::string address = json::getString(*info, "AvatarUrl");
        auto loader = ui::WebImageManager::shared();
        const std::string key = loader->cacheKeyForURL(address);
        if (auto cached = ui::ImageCache::shared()->imageFromCache(key)) {
            picture = cached;
        } else {
            // Cached for the next share; this one does not wait.
            (void)loader->loadImage(address, ui::WebImageOptions::None, nullptr, nullptr);
        }
    }
    shareWXWithTitle(wxShareTitle_.value_or(""), picture);
}

void InvitationFamilyViewController::shareWXWithTitle(const std::string& title, const gfx::ImagePtr& image) {
    const std::string url = wxShareUrl_.value_or("");
    if (!isWebAddress(url)) {
        // An address that is no web page is not handed to the messenger.
        flashInvitationText("分享失败", kShareFlashSeconds);
        return;
    }
    services::WebPageMessage message;
    message.scene = services::ShareScene::MessengerChat;
    message.title = title;
    message.description = wxShareContent_.value_or("");
    if (image)
        if (auto png = image->pngData(); png.ok())
            message.thumbnail.assign(png.value().begin(), png.value().end());
    message.url = url;
    auto sharing = services::SharingClient::shared();
    if (!sharing) return;
    sharing->share(message, [](bool success) {
        flashInvitationText(success ? "分享成功" : "分享失败", kShareFlashSeconds);
        std::printf("shareURLToWeChatSession success: %s\n", success ? "true" : "false");
        std::fflush(stdout);
    });
}
