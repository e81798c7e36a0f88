#include "ViewControllers/Invitation/NFriendRecommendViewController.h"

#include "AppDelegate.h"
#include "Reusable/API.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/Model.h"
#include "ViewControllers/Invitation/InvitationFamilyViewController.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Screen.h"

namespace {

constexpr double kFlashSeconds = 0.45;

double W() {
    return screenWidth();
}
double H() {
    return ui::Screen::main().bounds.size.height;
}

}  // namespace

// --- model and data source ---------------------------------------------------------------

std::shared_ptr<APIRequest> NFriendRecommendCellModel::makeRequest(const json::Value& parameters) {
    return API::Center::Invite::sendAddressList2(parameters);
}

void NFriendRecommendCellModel::parse(const ApiResult& result) {
    for (const char* key : {"Family", "User"})
        for (const auto& row : json::getArray(result.result, key)) items().push_back(row);
}

bool NFriendRecommendCellModel::isFinished(const ApiResult& result) {
    return offset() > json::getInt64(result.result, "Total");
}

void NFriendRecommendCellDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    auto page = std::dynamic_pointer_cast<PageModel>(model());
    if (!page) return;
    setItems(invitation::rowsOfClass(page->items(), kNFriendRecommendCell));
}

void NFriendRecommendSectionFooter::setUp() {
    ui::View::setUp();
    auto button = ui::make<ui::Button>(ui::Rect{0, 16, W() - 20, 44});
    button->setTitle(std::string("完成"));
    button->setTitleColor(ui::Color::white());
    button->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
    button->layer().cornerRadius = 22;
    button->setAccessibilityIdentifier("recommend.done");
    addSubview(button);
    doneBtn_ = button;
}

// --- screen -----------------------------------------------------------------------------------

ui::Rect NFriendRecommendViewController::reactForPlace() {
    return view()->frame();
}

void NFriendRecommendViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setTitle("亲友推荐");
    view()->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    auto table = tableView();
    table->setFrame(ui::Rect{10, 114, W() - 20, H() - 224});
    table->setBackgroundColor(ui::Color::white());
    table->setShowsVerticalScrollIndicator(false);
    SetHeader();
    setFooter();
    getAddressBook();
    createBgView();
    createLoadingPlace();
    navigationItem().hidesBackButton = true;
}

void NFriendRecommendViewController::registerCell() {
    tableView()->registerClass<NFriendRecommendCell>(kNFriendRecommendCell);
}

void NFriendRecommendViewController::SetHeader() {
    auto strip = ui::make<ui::View>(ui::Rect{0, 64, W(), 50});
    strip->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    auto label = ui::make<ui::Label>(ui::Rect{10, 0, W(), 50});
    label->setText("添加通讯录好友一起互动");
    label->setTextColor(ui::Color::fromHex(color808080));
    label->setFont(gfx::Font::systemFont(15));
    strip->addSubview(label);
    view()->addSubview(strip);
}

void NFriendRecommendViewController::setFooter() {
    auto container = ui::make<ui::View>(ui::Rect{0, H() - 90, W(), 90});
    container->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    auto footer = ui::make<NFriendRecommendSectionFooter>(ui::Rect{10, 0, W() - 20, 74});
    if (auto done = footer->doneBtn())
        done->addTarget(this, &NFriendRecommendViewController::doneBtnTap, ui::ControlEvent::TouchUpInside);
    container->addSubview(footer);
    view()->addSubview(container);
}

void NFriendRecommendViewController::getAddressBook() {
    auto book = services::AddressBook::shared();
    if (!book) return;
    const auto status = book->authorizationStatus();
    if (status == services::AuthorizationStatus::Authorized) isAuthorized_ = true;
    if (status != services::AuthorizationStatus::Restricted &&
        status != services::AuthorizationStatus::Denied)
        addressBook_ = book;
    std::weak_ptr<NFriendRecommendViewController> weak =
        std::static_pointer_cast<NFriendRecommendViewController>(shared_from_this());
    const bool asking = status == services::AuthorizationStatus::NotDetermined;
    invitation::authorizeAddressBook(
        book,
        [weak, asking] {
            auto self = weak.lock();
            if (!self) return;
            if (asking) self->isAuthorized_ = false;
            // The recommendations are asked for once the book is read (getAddressBookInfos).
            self->getAddressBookInfos();
        },
        [weak](invitation::AddressBookAccess) {
            if (auto self = weak.lock()) self->setEmptyPlaceView(kNoAccessMessage);
        });
}

bool NFriendRecommendViewController::cleanPhoneNumber(std::string& phone) {
    invitation::stripPhonePunctuation(phone);
    return true;
}

void NFriendRecommendViewController::getAddressBookInfos() {
    if (!addressBook_) {
        getParam();
        setNoFriendEmptyView();
        refresh();
        return;
    }
    // Read off the main thread: the screen answers while a large book or a large picture is read,
    // and asks for its recommendations once the numbers are in.
    std::weak_ptr<NFriendRecommendViewController> weak =
        std::static_pointer_cast<NFriendRecommendViewController>(shared_from_this());
    invitation::readAddressPeopleLater(addressBook_, [weak](std::vector<ABPerson> people) {
        auto self = weak.lock();
        if (!self) return;
        self->addressPeople_ = invitation::keepPhones(
            std::move(people), [&](std::string& p) { return self->cleanPhoneNumber(p); });
        self->getParam();
        self->setNoFriendEmptyView();
        self->refresh();
    });
}

void NFriendRecommendViewController::getParam() {
    json::Value mobiles = json::Value::array();
    json::Value names = json::Value::array();
    for (const auto& person : addressPeople_) {
        mobiles.push_back(person.phone);
        names.push_back(person.nickNmae);
    }
    setParam(json::Value{{"mobiles", std::move(mobiles)}, {"names", std::move(names)}, {"type", 1}});
}

void NFriendRecommendViewController::setNoFriendEmptyView() {
    if (json::getArray(param(), "names").empty()) {
        noResultLabel_ = ui::make<ui::Label>(ui::Rect{10, 114, W() - 20, H() - 224});
        noResultLabel_->setBackgroundColor(ui::Color::white());
        noResultLabel_->setNumberOfLines(0);
        noResultLabel_->setText(kNoRecommendationsMessage);
        noResultLabel_->setTextAlignment(gfx::TextAlignment::Center);
        noResultLabel_->setTextColor(ui::Color::fromHex(color808080));
        noResultLabel_->setFont(gfx::Font::systemFont(15));
        noResultLabel_->setAlpha(1);
        view()->addSubview(noResultLabel_);
        tableView()->setHidden(true);
        return;
    }
    setDataSource(std::make_shared<NFriendRecommendCellDataSource>(weak_from_this()));
}

void NFriendRecommendViewController::createBgView() {
    bgView_ = ui::make<ui::View>(ui::Rect{10, 114, W() - 20, H() - 224});
    bgView_->setHidden(true);
    view()->addSubview(bgView_);
}

void NFriendRecommendViewController::createLoadingPlace() {
    auto place = PlaceholderView::make(ui::Rect{0, 0, W() - 20, H() - 224});
    if (auto desc = place->tipDescLabel()) desc->setHidden(true);
    if (auto spinner = place->activityView()) spinner->startAnimating();
    if (auto image = place->tipImageView()) image->setImage(imageForLoading());
    if (auto title = place->tipTitleLabel()) title->setText(titleForLoading());
    place->setTag(kLoadingViewTag);
    place->setBackgroundColor(ui::Color::white());
    if (auto inner = place->loadingView()) inner->setBackgroundColor(ui::Color::clear());
    loadingView_ = place;
    if (bgView_) bgView_->addSubview(place);
    tableView()->setScrollEnabled(false);
}

void NFriendRecommendViewController::createErrorPlaceView() {
    auto place = PlaceholderView::make(ui::Rect{0, 0, W() - 20, H() - 224});
    if (auto image = place->tipImageView()) image->setImage(imageForErro());
    if (auto title = place->tipTitleLabel()) title->setText(titleForErro());
    if (auto spinner = place->activityView()) spinner->setHidden(true);
    place->tapGestureRecognizer()->addTarget(this, &NFriendRecommendViewController::refresh);
    place->setTag(kErrorViewTag);
    place->setBackgroundColor(ui::Color::white());
    if (auto inner = place->loadingView()) inner->setBackgroundColor(ui::Color::white());
    place->setAccessibilityIdentifier("recommend.error");
    errorPlaceView_ = place;
    tableView()->setBackgroundColor(ui::Color::white());
    tableView()->setScrollEnabled(false);
    if (auto base = placeholderStates()->errorView()) base->setHidden(true);
    if (bgView_) bgView_->addSubview(place);
}

void NFriendRecommendViewController::setEmptyPlaceView(const std::string& text) {
    auto label = ui::make<ui::Label>(ui::Rect{0, 114, W() - 20, H() - 204});
    auto frame = label->frame();
    frame.origin.y -= 126;
    label->setFrame(frame);
    label->setBackgroundColor(ui::Color::white());
    label->setNumberOfLines(0);
    label->setText(text);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(ui::Color::fromHex(color808080));
    label->setFont(gfx::Font::systemFont(15));
    label->setAlpha(1);
    label->setTag(kMessageLabelTag);
    noResultLabel_ = label;
    tableView()->addSubview(label);
    tableView()->setScrollEnabled(false);
}

void NFriendRecommendViewController::refresh() {
    if (isFresh_) {
        isFresh_ = false;
        return;
    }
    if (placeholderStates()->lastState() == ui::PlaceholderState::Loading) return;
    if (bgView_) {
        bgView_->setHidden(false);
        if (auto old = bgView_->viewWithTag(kErrorViewTag)) old->removeFromSuperview();
    }
    tableView()->setScrollEnabled(false);
    if (loadingView_)
        if (auto spinner = loadingView_->activityView()) spinner->startAnimating();
    if (!dataSource()) return;
    beginLoadingState();
    if (auto m = dataSource()->model()) m->load(0, false, param());
}

void NFriendRecommendViewController::modelDidFinishLoad(Model& model) {
    BaseTableViewController::modelDidFinishLoad(model);
    if (bgView_) bgView_->setHidden(true);
    auto page = pageModel();
    if (!page || page->items().empty()) {
        setEmptyPlaceView(kNoRecommendationsMessage);
        return;
    }
    if (auto empty = placeholderStates()->emptyView()) empty->setHidden(true);
    if (auto label = tableView()->viewWithTag(kMessageLabelTag)) label->removeFromSuperview();
    tableView()->setHidden(false);
    tableView()->setScrollEnabled(true);
}

void NFriendRecommendViewController::modelDidFailLoadWithError(Model&, const fnd::Error& error) {
    createErrorPlaceView();
    placeholderStates()->endLoading(true, error);
    auto page = pageModel();
    endLoadingWithFull(page ? page->finished() : true);
}

void NFriendRecommendViewController::viewDidAppear(bool animated) {
    BaseTableViewController::viewDidAppear(animated);
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = false;
}

void NFriendRecommendViewController::viewDidDisappear(bool animated) {
    BaseTableViewController::viewDidDisappear(animated);
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = true;
}

void NFriendRecommendViewController::doneBtnTap() {
    ui::Router::shared().open("main");
    if (auto app = AppDelegate::shared()) app->getLastSenderBabyInfo();
}

void NFriendRecommendViewController::inviteContact(const json::Value& row, std::int64_t index) {
    (void)index;
    const std::string name = json::getString(row, "Name");
    json::Value parameters{{"mobile", json::getString(row, "Mobile")},
                           {"uid", json::getString(row, "UserId")},
                           {"type", ""},
                           {"name", ""},
                           {"nick", name.empty() ? json::getString(row, "UserNick") : name}};
    const bool addable = json::getString(row, "Type") == "1";
    const std::string mobile = json::getString(row, "Mobile");
    const std::string userId = json::getString(row, "UserId");
    std::weak_ptr<NFriendRecommendViewController> weak =
        std::static_pointer_cast<NFriendRecommendViewController>(shared_from_this());
    API::Center::Invite::sendInviteByMobile(parameters)
        ->perform(
            [weak, addable, mobile, userId](const ApiResult&) {
                flashInvitationText("已发送", kFlashSeconds);
                auto self = weak.lock();
                if (self && addable) self->markInvited(mobile, userId);
            },
            [](const APIError& failure) {
                flashInvitationText(memberMessage(failure, kListFailureMessage), kFlashSeconds);
            });
}

void NFriendRecommendViewController::typeHasChange(const std::string& type, std::int64_t index) {
    if (type != "1") return;
    auto page = pageModel();
    if (!page || index < 0 || static_cast<std::size_t>(index) >= page->items().size()) return;
    auto& item = page->items()[static_cast<std::size_t>(index)];
    if (!item.is_object()) return;
    item["Type"] = "3";
    if (auto source = dataSource()) source->tableViewWithDidLoadModel(*tableView());
    tableView()->reloadData();
}

void NFriendRecommendViewController::markInvited(const std::string& mobile, const std::string& userId) {
    auto page = pageModel();
    if (!page) return;
    const auto& items = page->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (json::getString(items[i], "Mobile") == mobile && json::getString(items[i], "UserId") == userId &&
            json::getString(items[i], "Type") == "1") {
            typeHasChange("1", static_cast<std::int64_t>(i));
            return;
        }
    }
}
