/*
 * Runs one table page in three modes: showing a relative, inviting a person, and accepting an
 * invitation. viewDidLoad fills the request parameters and installs a data source, which picks the
 * model class for the mode; each model stores the server's answer as one JSON record. That record
 * is the shared state: the rows are built from it, the pickers write their choices into it, and
 * the invite and accept requests read their fields from it. After a change to the record,
 * rebuildRows must run before the table is reloaded, or the table keeps drawing the old rows.
 * Request callbacks hold the page weakly, so an answer may arrive after the page has gone.
 */
#include "ViewControllers/Family/RelationshipSettingViewController.h"

#include <algorithm>

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Family/ModifyRemarkNameViewController.h"
#include "ViewControllers/Family/RelationListViewController.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "log/Log.h"
#include "services/Analytics.h"
#include "services/SharingClient.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"
#include "webimage/WebImageManager.h"

using relationship::jsonText;

namespace {

// Names handed to registerCellClassWithTable as plain strings, so the compiler cannot catch a
// mismatch. The odd spellings "Fotter" and "Babay" are the ones className() returns in the cells'
// header; change both places together.
constexpr const char* kCellClasses[] = {
    "RelationshipSettingInvitationCell",
    "RelationshipSettingCell",
    "RelationshipEditCell",
    "RelationshipStaticCell",
    "RelationshipFotterCell",
    "HisBabayTopStaticCell",
    "SomeoneElsesBabyCell",
    "EmptyBabyCell",
};

// Posted after a deletion and after a changed remark name or relation. It carries no details of
// what changed. The callers post it before they look at the page or its record, so listeners hear
// of the change even when this page has nothing left to update.
void postFriendsChange() {
    fnd::NotificationCenter::defaultCenter().post(relationship::kFriendsChangeNotification);
}

// The limit of 18 digits keeps the number within a signed 64-bit integer: the largest text
// accepted is 999999999999999999, below the maximum of about 9.22e18. Signs, spaces and the empty
// string are refused; leading zeros pass.
bool isWholeNumber(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isWebAddress(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

// Gives an empty string both for a null image and for one that cannot be encoded as PNG, so the
// caller needs no error path.
std::string thumbnailBytes(const gfx::ImagePtr& image) {
    if (!image) return {};
    auto png = image->pngData();
    if (!png) return {};
    return std::string(png->begin(), png->end());
}

// Keeps an absent entry (nullopt) apart from one that is present but empty (""). The pickers'
// optional fields receive this difference unchanged.
std::optional<std::string> textIfPresent(const json::Value& row, const char* key) {
    if (!relationship::hasEntry(row, key)) return std::nullopt;
    return json::getString(row, key);
}

}  // namespace

// Without a key window the text is dropped silently. It needs no page, so it can also be called
// from closures that hold none.
void flashText(const std::string& text, double seconds) {
    if (auto window = ui::Application::shared().keyWindow()) ui::Hud::flash(window, text, seconds);
}

// The failure handlers of this page's requests call this only while the page is alive, so a late
// error does not pop up over another screen.
void flashFailure(const APIError& failure, double seconds) {
    flashText(memberMessage(failure, relationship::kNetworkFailureText), seconds);
}

// --- models --------------------------------------------------------------------------------

std::shared_ptr<APIRequest> FriendInfoModle::makeRequest(const json::Value& parameters) {
    return API::Center::Friend::friendInfo(parameters);
}

// The whole answer becomes a single item; the page and the data source read only the front one.
void FriendInfoModle::parse(const ApiResult& result) {
    items().push_back(result.result);
}

std::shared_ptr<APIRequest> RelationshipSettingModel::makeRequest(const json::Value& parameters) {
    return API::Center::Invite::getMobileInfo(parameters);
}

// Fills an empty or missing "NickName" from "Name", so the later code has just one key to read:
// {"NickName": "", "Name": "Mum"} becomes {"NickName": "Mum", "Name": "Mum"}. Without a "Name" the
// entry is an empty string. An answer that is not an object is stored untouched.
void RelationshipSettingModel::parse(const ApiResult& result) {
    json::Value record = result.result;
    if (record.is_object() && json::getString(record, "NickName").empty()) {
        const json::Value* name = json::member(record, "Name");
        // The right side is evaluated first and yields a copy, so inserting the key into the
        // record cannot disturb the value that name points to.
        record["NickName"] = name ? *name : json::Value("");
    }
    items().push_back(std::move(record));
}

std::shared_ptr<APIRequest> AcceptInviteModel::makeRequest(const json::Value& parameters) {
    return API::Family::Index::getInviteInfo(parameters);
}

void AcceptInviteModel::parse(const ApiResult& result) {
    items().push_back(result.result);
}

// --- data source ---------------------------------------------------------------------------

std::shared_ptr<RelationshipSettingViewController> RelationshipSettingDataSource::page() const {
    // Null when the page has gone or the controller is of another type; both callers check for it.
    return std::dynamic_pointer_cast<RelationshipSettingViewController>(viewController());
}

// Reads the mode from the page, so the mode must be settled before the model is created. If the
// page has gone a plain PageModel is returned, and tableViewWithDidLoadModel then produces no
// rows.
std::shared_ptr<Model> RelationshipSettingDataSource::createModel() {
    auto owner = page();
    if (!owner) return std::make_shared<PageModel>();
    switch (owner->relationType()) {
        case RelataionSetting::FamilyInformation:
            return std::make_shared<FriendInfoModle>();
        case RelataionSetting::Invitation:
            return std::make_shared<RelationshipSettingModel>();
        case RelataionSetting::AcceptInvitation:
            return std::make_shared<AcceptInviteModel>();
    }
    // The switch has no default, which lets the compiler warn when a mode is added without a
    // model. This return covers a value outside the enumeration.
    return std::make_shared<PageModel>();
}

// Runs after a load and again from rebuildRows after each local edit, so everything here can
// happen several times for one answer. With no page, no paged model or no item, the rows are
// cleared instead of keeping the previous ones.
void RelationshipSettingDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    auto owner = page();
    auto paged = std::dynamic_pointer_cast<PageModel>(model());
    if (!owner || !paged || paged->items().empty()) {
        setItems({});
        return;
    }
    // A reference, not a copy: what takeOverReminderRelation changes in the record must be visible
    // to buildRows below and later to the requests that read record().
    json::Value& record = paged->items().front();
    relationship::takeOverReminderRelation(owner->relationType(), owner->isAboveInvitationHub(), record,
                                           userDefaults());
    setItems(relationship::buildRows(owner->relationType(), record));
}

// --- page ----------------------------------------------------------------------------------

RelationshipSettingViewController::RelationshipSettingViewController(RelataionSetting mode)
    : relationType_(mode) {}

// Points into the model's own item list, so the pointer is valid only until that list changes.
// Fetch it anew in each callback instead of keeping it across a request; null means nothing is
// loaded.
json::Value* RelationshipSettingViewController::record() {
    auto paged = pageModel();
    if (!paged || paged->items().empty()) return nullptr;
    return &paged->items().front();
}

std::shared_ptr<RelationshipSettingDataSource> RelationshipSettingViewController::relationshipDataSource()
    const {
    return std::dynamic_pointer_cast<RelationshipSettingDataSource>(dataSource());
}

// True when the invitation hub lies below this page in the navigation stack. The walk goes from
// the bottom up and stops at this page: [hub, page] gives true, [page, hub] gives false. Without a
// navigation controller the answer is false.
bool RelationshipSettingViewController::isAboveInvitationHub() const {
    auto nav = navigationController();
    if (!nav) return false;
    for (const auto& screen : nav->viewControllers()) {
        if (screen.get() == this) return false;
        if (screen->className() == "InvitationFamilyViewController") return true;
    }
    return false;
}

void RelationshipSettingViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    auto table = tableView();
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    // param() is taken by reference, so the assignments below change the page's own request
    // parameters. The same fid travels under a different key in each mode: "uid", "fid" or "fuid".
    // A missing value is sent as an empty string, not left out.
    json::Value& parameters = param();
    switch (relationType_) {
        case RelataionSetting::Invitation:
            setTitle("关系设置");
            parameters["mobile"] = phopneNum.value_or("");
            parameters["name"] = addressBookName.value_or("");
            parameters["uid"] = fid.value_or("");
            break;
        case RelataionSetting::FamilyInformation:
            setTitle("亲友信息");
            parameters["fid"] = fid.value_or("");
            break;
        case RelataionSetting::AcceptInvitation:
            setTitle("亲友验证");
            parameters["fuid"] = fid.value_or("");
            break;
    }
    table->setTableFooterView(ui::make<ui::View>(ui::Rect{}));
    // Comes last, when the title and parameters for the mode are in place. The source gets a weak
    // reference to the page; a shared one would make the two keep each other alive.
    setDataSource(std::make_shared<RelationshipSettingDataSource>(weak_from_this()));
}

void RelationshipSettingViewController::registerCell() {
    auto table = tableView();
    for (const char* name : kCellClasses) (void)registerCellClassWithTable(*table, name);
}

std::string RelationshipSettingViewController::emptyTitleString() {
    if (relationType_ == RelataionSetting::FamilyInformation) return "你们的亲友关系已解除";
    return BaseTableViewController::emptyTitleString();
}

// Only the information mode offers the "more" button, and only once a load has succeeded, so a
// relative whose record failed to load cannot be deleted from here.
void RelationshipSettingViewController::modelDidFinishLoad(Model& model) {
    BaseTableViewController::modelDidFinishLoad(model);
    if (relationType_ != RelataionSetting::FamilyInformation) return;
    ToolUntil::setBarButtonItem(
        false, gfx::Image::named("top_more"), weak_from_this(),
        [weak = fnd::weakFrom(this)] {
            if (auto self = weak.lock()) self->deleBarButtonItemAction();
        },
        ImageRenderingMode::AlwaysTemplate, 0, navigationItem());
    // back() needs a non-empty list, so the identifier can be set only after the call above has
    // added the button.
    navigationItem().rightBarButtonItems.back()->setAccessibilityIdentifier("relationship.more");
}

// Code 202 shows the server's own message in the error placeholder, without its description and
// image. If that message equals kNotRelativesMessage exactly, the page also offers a button to add
// the person. The base class handler runs for every code, 202 included.
void RelationshipSettingViewController::modelDidFailLoadWithError(Model& model, const fnd::Error& error) {
    if (error.code == 202) {
        if (auto place = std::dynamic_pointer_cast<PlaceholderView>(placeholderStates()->errorView())) {
            if (auto title = place->tipTitleLabel()) title->setText(error.message);
            if (error.message == kNotRelativesMessage) {
                initAddButton();
                if (auto centre = place->centerYConstraint()) {
                    centre->setConstraintConstant(kPlaceholderCenterYConstraint, -80);
                    centre->setNeedsLayout();
                }
                // The placeholder must accept touches or the button inside it would get none,
                // while its own tap recognizer is switched off so that a tap beside the button
                // does nothing. The other messages block touches on the whole placeholder.
                place->setUserInteractionEnabled(true);
                if (const auto& tap = place->tapGestureRecognizer()) tap->setEnabled(false);
            } else {
                place->setUserInteractionEnabled(false);
            }
            if (auto desc = place->tipDescLabel()) desc->setHidden(true);
            if (auto image = place->tipImageView()) image->setHidden(true);
        }
    }
    BaseTableViewController::modelDidFailLoadWithError(model, error);
}

// Removes the previous button first, because every failed load comes through here and would
// otherwise stack another one on the placeholder.
void RelationshipSettingViewController::initAddButton() {
    auto place = placeholderStates()->errorView();
    if (!place) return;
    if (addButton_) addButton_->removeFromSuperview();
    // Leaves 80 points on either side and centres the 40-point height on half the page's height:
    // on a screen 375 wide the button runs from x = 80 to 295. The corner radius of 20 is half the
    // height, which gives round ends.
    auto button =
        ui::make<ui::Button>(ui::Rect{80, view()->bounds().height() / 2 - 20, screenWidth() - 160, 40});
    button->setTitle("添加为亲友");
    button->setTitleColor(ui::Color::white());
    button->titleLabel()->setFont(gfx::Font::systemFont(18));
    button->setBackgroundColor(ui::Color::fromHex("fbbd00"));
    button->layer().cornerRadius = 20;
    button->setAccessibilityIdentifier("relationship.addButton");
    button->addTarget(this, &RelationshipSettingViewController::goAddPeoplePage,
                      ui::ControlEvent::TouchUpInside);
    place->addSubview(button);
    addButton_ = button;
}

// Opens the same class in invitation mode with the id alone. The new page therefore sends empty
// "mobile" and "name" parameters beside its "uid".
void RelationshipSettingViewController::goAddPeoplePage() {
    auto page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::Invitation);
    page->fid = fid;
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// Only asks; the request goes out from deleteRelativeConfirmed once the destructive action is
// chosen. The action holds the page weakly, so an open sheet does not keep it alive.
void RelationshipSettingViewController::deleBarButtonItemAction() {
    auto sheet = ui::AlertController::make(std::nullopt, "删除亲友的所有资料不可恢复, 您将看不到亲友的动态",
                                           ui::AlertStyle::ActionSheet);
    sheet->addAction(
        {"删除亲友", ui::AlertActionStyle::Destructive, [weak = fnd::weakFrom(this)](const ui::AlertAction&) {
             if (auto self = weak.lock()) self->deleteRelativeConfirmed();
         }});
    sheet->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
    present(sheet, true);
}

void RelationshipSettingViewController::deleteRelativeConfirmed() {
    // Without the relative's id the server cannot tell whom to remove.
    if (!fid || fid->empty()) return;
    API::Center::Friend::delFriend({{"fid", *fid}})
        ->withHUD(std::nullopt)
        ->perform(
            [weak = fnd::weakFrom(this)](const ApiResult&) {
                // Posted before the page is locked: the relative is removed on the server whether
                // or not this page still exists.
                postFriendsChange();
                auto self = weak.lock();
                if (!self) return;
                if (auto nav = self->navigationController()) {
                    // Popping is right only while this page is on top. If another screen has been
                    // pushed since, the page is cut out of the stack beneath it: [list, page,
                    // picker] becomes [list, picker], and the user stays on the picker.
                    if (nav->topViewController() == self) {
                        nav->popViewController(true);
                    } else {
                        auto stack = nav->viewControllers();
                        std::erase(stack, std::static_pointer_cast<ui::ViewController>(self));
                        nav->setViewControllers(std::move(stack), true);
                    }
                }
            },
            [weak = fnd::weakFrom(this)](const APIError& failure) {
                if (weak.lock()) flashFailure(failure, 0.25);
            });
}

// Only the relation row and the remark-name row of section 0 open an editor; the latter's position
// depends on the mode. In accepting mode both are locked once the row's "IsFriend" is "1", the
// value acceptInviteSucceeded writes into the record.
void RelationshipSettingViewController::didSelectObject(const json::Value& object,
                                                        const ui::IndexPath& indexPath) {
    BaseTableViewController::didSelectObject(object, indexPath);
    if (indexPath.section != 0) return;
    const bool accepted =
        relationType_ == RelataionSetting::AcceptInvitation && json::getString(object, "IsFriend") == "1";
    if (indexPath.row == relationship::kRelationRow) {
        if (!accepted) openRelationPicker(object);
    } else if (indexPath.row == relationship::remarkNameRow(relationType_)) {
        if (!accepted) openRemarkEditor(object);
    }
}

// In information mode the id is the page's own and needRequest is on, as this page sends no
// request for the new relation. In the other modes the id comes from the row, and the choice waits
// in the record until the invitation or acceptance is sent.
void RelationshipSettingViewController::openRelationPicker(const json::Value& row) {
    auto picker = std::make_shared<RelationListViewController>();
    picker->initWithClosure([weak = fnd::weakFrom(this)](const json::Value& choice) {
        if (auto self = weak.lock()) self->relationShipHasChange(choice);
    });
    const bool information = relationType_ == RelataionSetting::FamilyInformation;
    picker->needRequest = information;
    picker->relationName = textIfPresent(row, "RelationName");
    picker->fid = information ? fid : textIfPresent(row, "UserId");
    if (auto nav = navigationController()) nav->pushViewController(picker, true);
}

// Loading the storyboard, creating the scene and casting it can each fail; all three leave editor
// null, so the single check below covers them. The split by mode matches openRelationPicker.
void RelationshipSettingViewController::openRemarkEditor(const json::Value& row) {
    std::shared_ptr<ModifyRemarkNameViewController> editor;
    if (auto board = ui::Storyboard::named("User"); board.ok()) {
        if (auto made = board.value()->instantiateViewController(kModifyRemarkNameScene); made.ok())
            editor = std::dynamic_pointer_cast<ModifyRemarkNameViewController>(made.value());
    }
    if (!editor) {
        VLOG_ERROR("no remark-name editor in the \"User\" storyboard");
        return;
    }
    editor->initWithClosure([weak = fnd::weakFrom(this)](const std::string& name) {
        if (auto self = weak.lock()) self->remarkNameHasChange(name);
    });
    const bool information = relationType_ == RelataionSetting::FamilyInformation;
    editor->needRequest = information;
    editor->fid = information ? fid : textIfPresent(row, "UserId");
    editor->nickName = textIfPresent(row, "NickName");
    if (auto nav = navigationController()) nav->pushViewController(editor, true);
}

// Builds the source's rows from the current record without redrawing anything. Callers follow it
// with reloadRow or reloadData.
void RelationshipSettingViewController::rebuildRows() {
    auto source = dataSource();
    auto table = tableView();
    if (source && table) source->tableViewWithDidLoadModel(*table);
}

// Redraws one row of section 0 and falls back to the whole table when the row is out of range or
// the reload fails. With 0 rows laid out and row 2 asked for, the range test already chooses
// reloadData.
void RelationshipSettingViewController::reloadRow(std::int64_t row) {
    auto table = tableView();
    if (!table) return;
    // A table that has not laid its rows out yet has nothing to reload in place.
    if (row >= table->numberOfRows(0) ||
        !table->reloadRows({ui::IndexPath::forRow(row, 0)}, ui::TableViewRowAnimation::None).ok())
        table->reloadData();
}

// The nickname sits inside "Info" in information mode and at the top level otherwise, so it must
// be written where that mode's answer keeps it. Anything that is not an object is first replaced
// by an empty one, since a key can be set only on an object.
void RelationshipSettingViewController::remarkNameHasChange(const std::string& name) {
    postFriendsChange();
    remarkName_ = name;
    json::Value* rec = record();
    if (!rec) return;
    if (!rec->is_object()) *rec = json::Value::object();
    if (relationType_ == RelataionSetting::FamilyInformation) {
        json::Value& info = (*rec)["Info"];
        if (!info.is_object()) info = json::Value::object();
        info["NickName"] = name;
    } else {
        (*rec)["NickName"] = name;
    }
    rebuildRows();
    reloadRow(relationship::remarkNameRow(relationType_));
}

void RelationshipSettingViewController::relationShipHasChange(const json::Value& relation) {
    postFriendsChange();
    json::Value* rec = record();
    if (!rec) return;
    if (!rec->is_object()) *rec = json::Value::object();
    json::Value* target = rec;
    if (relationType_ == RelataionSetting::FamilyInformation) {
        json::Value& inner = (*rec)["Relation"];
        if (!inner.is_object()) inner = json::Value::object();
        target = &inner;
    }
    // Copies just the keys the choice contains; a key it lacks keeps its earlier value in the
    // record. The target is the nested "Relation" object in information mode and the record itself
    // otherwise.
    for (const char* key : {"RelationName", "RelationId"}) {
        if (const json::Value* value = json::member(relation, key)) (*target)[key] = *value;
    }
    rebuildRows();
    reloadRow(relationship::kRelationRow);
}

// Sends the invitation or accepts one, depending on the mode; in information mode it does nothing.
// The accept request reads relation and nickname from the record, so it includes edits made on
// this page since the load.
void RelationshipSettingViewController::addButtonAction() {
    if (relationType_ == RelataionSetting::Invitation) {
        requestSendInviteByMobile();
        return;
    }
    if (relationType_ != RelataionSetting::AcceptInvitation) return;
    const json::Value* rec = record();
    if (!rec) return;
    API::Family::Index::acceptInvite({{"fuid", jsonText(*rec, {"UserId"})},
                                      {"type", jsonText(*rec, {"RelationId"})},
                                      {"name", jsonText(*rec, {"RelationName"})},
                                      {"nick", jsonText(*rec, {"NickName"})}})
        ->perform(
            [weak = fnd::weakFrom(this)](const ApiResult&) {
                if (auto self = weak.lock()) self->acceptInviteSucceeded();
            },
            [weak = fnd::weakFrom(this)](const APIError& failure) {
                if (weak.lock()) flashFailure(failure, 0.25);
            });
}

// Marks the loaded record as accepted instead of asking the server again. The whole table is
// reloaded because the change is not confined to one row.
void RelationshipSettingViewController::acceptInviteSucceeded() {
    json::Value* rec = record();
    if (!rec) return;
    if (!rec->is_object()) *rec = json::Value::object();
    (*rec)["AcceptType"] = "1";
    (*rec)["IsFriend"] = "1";
    rebuildRows();
    tableView()->reloadData();
    flashText("已接受邀请", 0.25);
}

// Reached from three places: the add button in invitation mode, a text message reported as sent,
// and a successful messenger share. In the last two the message has already gone out, and this
// request reports the invitation to the server.
void RelationshipSettingViewController::requestSendInviteByMobile() {
    const json::Value* rec = record();
    if (!rec) return;
    API::Center::Invite::sendInviteByMobile({{"mobile", jsonText(*rec, {"Mobile"})},
                                             {"uid", jsonText(*rec, {"UserId"})},
                                             {"type", jsonText(*rec, {"RelationId"})},
                                             {"name", jsonText(*rec, {"RelationName"})},
                                             {"nick", jsonText(*rec, {"NickName"})}})
        ->perform(
            [weak = fnd::weakFrom(this)](const ApiResult&) {
                if (auto self = weak.lock()) self->sendInviteSucceeded();
            },
            [weak = fnd::weakFrom(this)](const APIError& failure) {
                if (weak.lock()) flashFailure(failure, 0.45);
            });
}

void RelationshipSettingViewController::sendInviteSucceeded() {
    // Keeps the page alive through the closure, which may drop the last other reference to it.
    // Otherwise myClosure_ could be destroyed while it is still running.
    auto self = sharedFrom(this);
    if (myClosure_) myClosure_("3");
    flashText("已发送", 0.45);
}

// The invitation text needs an answer from the server, so the composer opens only from
// smsInviteTextLoaded, not on the tap itself.
void RelationshipSettingViewController::smsButtonAction() {
    services::Analytics::shared()->event("Invite_Message_Btn_Click", {});
    API::Center::Invite::getSmallestBabyName()->perform(
        [weak = fnd::weakFrom(this)](const ApiResult& answer) {
            services::Analytics::shared()->event("Invite_Send_Succ", {});
            if (auto self = weak.lock()) self->smsInviteTextLoaded(answer.result);
        },
        [weak = fnd::weakFrom(this)](const APIError& failure) {
            if (weak.lock()) flashFailure(failure, 0.25);
        });
}

void RelationshipSettingViewController::smsInviteTextLoaded(const json::Value& answer) {
    smsInviteDescContent_ = relationship::invitationText(answer);
    showSmsViewController();
}

// Checks first whether the device can send texts, and then sets title, body, recipient and
// delegate before the composer is presented. messageVC_ keeps hold of the composer for the "取消"
// button.
void RelationshipSettingViewController::showSmsViewController() {
    if (!services::MessageComposeViewController::canSendText()) {
        flashText("本设备不能发送短信", 0.25);
        return;
    }
    auto composer = services::MessageComposeViewController::create();
    messageVC_ = composer;
    if (auto screen = composer->composeScreen()) {
        screen->setTitle("新信息");
        screen->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
            "取消", ui::BarButtonItemStyle::Done, [weak = fnd::weakFrom(this)](ui::BarButtonItem&) {
                if (auto self = weak.lock()) self->cancelMessageComposeVC();
            }));
    }
    composer->setBody(smsInviteDescContent_);
    const json::Value* rec = record();
    const std::string mobile = rec ? jsonText(*rec, {"Mobile"}) : std::string();
    // An empty number gives an empty recipient list, not a list holding one empty string, so the
    // user can fill in the recipient.
    composer->setRecipients(mobile.empty() ? std::vector<std::string>{} : std::vector<std::string>{mobile});
    composer->messageComposeDelegate =
        std::static_pointer_cast<services::MessageComposeViewControllerDelegate>(sharedFrom(this));
    present(composer, true);
}

void RelationshipSettingViewController::cancelMessageComposeVC() {
    if (!messageVC_) return;
    // The notice waits for the end of the dismissal, so it is not shown while the composer is
    // still closing. The closure captures nothing and works without the page.
    messageVC_->dismiss(true, [] { flashText("短信取消发送", 0.25); });
}

void RelationshipSettingViewController::messageComposeViewController(
    services::MessageComposeViewController& controller, services::MessageComposeResult result) {
    // Holds the page until the result has been handled, in case the dismissal releases it. The
    // composer is closed for every result, before the notice or the request.
    auto self = sharedFrom(this);
    controller.dismiss(true);
    switch (result) {
        case services::MessageComposeResult::Cancelled:
            VLOG_DEBUG("短信取消发送");
            flashText("短信取消发送", 0.45);
            break;
        case services::MessageComposeResult::Failed:
            VLOG_DEBUG("短信发送失败");
            flashText("短信发送失败", 0.45);
            break;
        // No notice here: sendInviteSucceeded or the failure handler shows one when the server has
        // answered.
        case services::MessageComposeResult::Sent:
            requestSendInviteByMobile();
            break;
    }
}

void RelationshipSettingViewController::wxButtonAction() {
    services::Analytics::shared()->event("Invite_Wechat_Btn_Click", {});
    API::Center::Invite::getSmallestBabyName()->perform(
        [weak = fnd::weakFrom(this)](const ApiResult& answer) {
            services::Analytics::shared()->event("Invite_Send_Succ", {});
            if (auto self = weak.lock()) self->wxInviteTextLoaded(answer.result);
        },
        [weak = fnd::weakFrom(this)](const APIError& failure) {
            if (weak.lock()) flashFailure(failure, 0.25);
        });
}

// Shares at once with whatever picture is at hand and never waits for a download. With "IsAvatar"
// at 1 and the avatar not yet cached, this invitation carries the app icon and a later one can
// carry the avatar. An address that is not http or https also leaves the icon in place.
void RelationshipSettingViewController::wxInviteTextLoaded(const json::Value& answer) {
    gfx::ImagePtr image = gfx::Image::named("icon");
    const auto& info = AppSession::sharedInstance().userInfo;
    if (info && json::integerValue(json::getString(*info, "IsAvatar")) != 0) {
        const std::string avatar = json::getString(*info, "AvatarUrl");
        if (isWebAddress(avatar)) {
            auto manager = ui::WebImageManager::shared();
            if (auto cached = manager->imageCache()->imageFromCache(manager->cacheKeyForURL(avatar))) {
                image = cached;
            } else {
                // Only fills the cache, so that a later invitation finds the avatar.
                (void)manager->loadImage(avatar, ui::WebImageOptions::None, nullptr,
                                         [](const ui::WebImageResult&) {});
            }
        }
    }
    shareWXWithTitle(relationship::invitationText(answer), image);
}

// Needs a signed-in user with an id, because the link is built from it; without one, or if the
// link is not a web address, it returns without a notice.
void RelationshipSettingViewController::shareWXWithTitle(const std::string& title,
                                                         const gfx::ImagePtr& image) {
    const auto user = AppSession::sharedInstance().user();
    if (!user || !user->userId) return;
    const std::string link = relationship::invitationLink(webSiteURL(), *user->userId);
    if (!isWebAddress(link)) return;
    services::WebPageMessage message;
    message.scene = services::ShareScene::MessengerChat;
    message.title = title;
    message.description = relationship::kMessengerDescription;
    message.thumbnail = thumbnailBytes(image);
    message.url = link;
    services::SharingClient::shared()->share(message, [weak = fnd::weakFrom(this)](bool success) {
        // Moves the result to the main queue whichever thread the callback arrives on, since the
        // notice and the page belong to the main thread. The page is locked only there, so the
        // queued block does not prolong its life.
        dispatch::main().async([weak, success] {
            if (auto self = weak.lock()) self->wxShareFinished(success);
        });
    });
}

// The server is told of the invitation only after a successful share; a failed one ends with a
// notice.
void RelationshipSettingViewController::wxShareFinished(bool success) {
    VLOG_DEBUG("shareURLToWeChatSession success: {}", success ? "true" : "false");
    if (!success) {
        flashText("分享失败", 0.45);
        return;
    }
    requestSendInviteByMobile();
}

// The id becomes part of a route, "42" giving "babyHome/42", so only digits are let through.
// Something like "4/2" would add a path segment and is logged and ignored, as is an empty id.
void RelationshipSettingViewController::goBabyHomePage(const std::string& babyId) {
    if (!isWholeNumber(babyId)) {
        VLOG_WARN("a child without a whole-number id cannot be opened");
        return;
    }
    ui::Router::shared().push("babyHome/" + babyId, true);
}
