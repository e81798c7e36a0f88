/*
 * Shows the member's own child as an editable form and sends each change to the server by itself.
 * The loaded record, babyInfo, is the one source for the rows: upInfo copies it into the form, and
 * row handlers compare the form with it before they send. An accepted field edit is written back
 * to the record and announced by notification; a refused one is undone by filling the form from
 * the record again. Edits address the child by the id in the record, so none can go out before one
 * is there. Deletion and a new avatar follow paths of their own.
 */
#include "ViewControllers/Baby/MyBabyDetailViewController.h"

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/BabyProfileRules.h"
#include "ViewControllers/Baby/MyBabyAvaterRow.h"
#include "ViewControllers/Home/HomeViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/User/NameSetViewController.h"
#include "ViewControllers/User/UserStoryboard.h"
#include "ViewControllers/User/UserViewController.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "ui/AlertController.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Router.h"

namespace {

constexpr const char* kMother = "妈妈";
constexpr const char* kFather = "爸爸";

// Goes by the class name as text, so this file needs no header of that screen; renaming the class
// would silently change how the screen is left after a deletion. Null gives false.
bool isBabyHome(const ui::ViewControllerPtr& screen) {
    return screen && screen->className() == "BabyHomeViewController";
}

// The toolbar over the birthday wheel: cancel and done, a title, a dark bar that nothing of the
// form shows through.
void styleBirthdayBar(ui::FormNavigationToolbar& bar, const std::function<void()>& cancel) {
    const auto dark = ui::Color::fromHex(colorWheelBar);
    bar.setBackgroundColor(dark);
    bar.setBackgroundImage(gfx::Image::filled(dark, {1, 1}));
    // Taken before the items are replaced: both new buttons finish by triggering this original
    // item, so cancel and done close the wheel along the same path.
    auto done = bar.doneItem();
    auto cancelItem = ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain,
                                                   [cancel, done](ui::BarButtonItem&) {
                                                       // The cancel callback has to run before the trigger.
                                                       // Closing the wheel leads to birthdayEnded, which
                                                       // reads the flag this callback sets; in the other
                                                       // order the cancelled date would be sent.
                                                       if (cancel) cancel();
                                                       if (done) done->trigger();
                                                   });
    cancelItem->tintColor = ui::Color::red();
    auto doneItem =
        ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Plain, [done](ui::BarButtonItem&) {
            if (done) done->trigger();
        });
    bar.setItems({cancelItem, ui::BarButtonItem::fixedSpace(0), ui::BarButtonItem::flexibleSpace(), doneItem},
                 false);
    // The bar is styled again at each cell update, so the tag keeps a second title from being laid
    // over the first.
    if (!bar.viewWithTag(7401)) {
        auto label = ui::make<ui::Label>(
            ui::Rect((bar.frame().size.width - 180) / 2, 0, 180, bar.frame().size.height));
        label->setText("选择生日日期");
        label->setTextColor(ui::Color::white());
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setTag(7401);
        bar.addSubview(label);
    }
}

}  // namespace

MyBabyDetailViewController::MyBabyDetailViewController()
    : dateFormatter_(std::make_shared<fnd::DateFormatter>()) {}

// The child's id as a number for requests, taken from the loaded record and not from babyid. It is
// empty until a record with a usable id is there, and the senders stop in that case. The
// conversion cannot overflow, because wholeNumberId lets through at most 18 digits of text or a
// 64-bit integer.
std::optional<std::int64_t> MyBabyDetailViewController::recordId() const {
    if (!babyInfo) return std::nullopt;
    auto id = baby::wholeNumberId(*babyInfo, "BabyId");
    if (!id) return std::nullopt;
    return std::stoll(*id);
}

void MyBabyDetailViewController::viewDidLoad() {
    ui::FormViewController::viewDidLoad();
    std::weak_ptr<MyBabyDetailViewController> weak =
        std::static_pointer_cast<MyBabyDetailViewController>(shared_from_this());
    // The observer holds the screen weakly, so being registered does not keep a closed screen
    // alive.
    observers_.add(fnd::NotificationCenter::defaultCenter().addObserver(baby::kBabyChangeNotification,
                                                                        [weak](const fnd::Notification& n) {
                                                                            if (auto self = weak.lock())
                                                                                self->babyChange(n);
                                                                        }));
    // The cover comes first because both placeholders are added to it, and requestData shows it.
    // All three calls have to stay ahead of the request.
    createBgView();
    createErrorPlace();
    createLoadingPlace();
    requestData();
    // The same formatter reads the server's birthday, shows the row and writes the edit, so the
    // pattern has to be set before the form is first filled.
    dateFormatter_->setPattern("yyyy-MM-dd");
    setTitle("小孩详细信息");
    auto formatter = dateFormatter_;
    // This default is set on the row type, not on one form, so it captures the shared formatter
    // and not the screen. It has to precede buildForm for the birthday row to pick it up.
    ui::FormRow::setDefaultInitializer(ui::FormRow::typeNameFor(ui::FormRowKind::Date),
                                       [formatter](ui::FormRow& row) { row.dateFormatter = formatter; });
    buildForm();
    // The rows begin under the bars, as for every table screen.
    insetBelowBars(*this, *tableView());
    // Fills the rows at once if a record is already there; otherwise it returns without effect and
    // the answer to the request does the filling.
    upInfo();
}

void MyBabyDetailViewController::viewWillAppear(bool animated) {
    ui::FormViewController::viewWillAppear(animated);
}

std::optional<double> MyBabyDetailViewController::heightForHeader(ui::TableView&, std::int64_t section) {
    return section == 0 ? 15.0 : 5.0;
}

void MyBabyDetailViewController::createBgView() {
    bgView = addPlaceholderCover(*view());
}

ui::Rect MyBabyDetailViewController::reactForPlace() {
    return view()->frame();
}

void MyBabyDetailViewController::createLoadingPlace() {
    loadingView = loadPlaceholderView(this);
    // The screen works without a placeholder view, and later uses of loadingView and errorView
    // check for null for that reason.
    if (!loadingView) return;
    setUpLoadingPlaceholder(*loadingView, reactForPlace(), imageForLoading(), titleForLoading());
    bgView->addSubview(loadingView);
}

void MyBabyDetailViewController::createErrorPlace() {
    auto place = loadPlaceholderView(this);
    errorView = place;
    if (!place) return;
    setUpErrorPlaceholder(*place, reactForPlace(), imageForErro(), titleForErro());
    // A tap on the placeholder is the way to try again after a failed load.
    place->tapGestureRecognizer()->addTarget(this, &MyBabyDetailViewController::refresh);
    bgView->addSubview(place);
}

void MyBabyDetailViewController::requestData() {
    bgView->setHidden(false);
    if (loadingView)
        if (auto a = loadingView->activityView()) a->startAnimating();
    // The screen's own answer: it fills what it shows, so it goes with the screen.
    std::weak_ptr<MyBabyDetailViewController> weak =
        std::static_pointer_cast<MyBabyDetailViewController>(shared_from_this());
    API::Center::Baby::getBabyinfo(json::Value{{"babyid", babyid}})
        ->perform(
            [weak](const ApiResult& answer) {
                auto self = weak.lock();
                if (!self) return;
                self->bgView->setHidden(true);
                // An answer that is not an object becomes an empty record. The form then shows its
                // fallback texts, and edits stop at recordId because there is no id.
                self->babyInfo = answer.result.is_object() ? answer.result : json::Value::object();
                self->upInfo();
                self->tableView()->reloadData();
            },
            [weak](const APIError&) {
                auto self = weak.lock();
                if (!self) return;
                self->bgView->setHidden(false);
                if (self->loadingView) self->loadingView->setHidden(true);
                if (self->errorView) self->errorView->setHidden(false);
            });
}

// Builds the two sections and wires the row handlers. The row tags ("Name", "Gender", "Birthday"
// and so on) are the keys upInfo fills by, so a tag changed here has to change there as well. The
// handlers capture the screen weakly because the screen holds the form that holds them.
void MyBabyDetailViewController::buildForm() {
    std::weak_ptr<MyBabyDetailViewController> weak =
        std::static_pointer_cast<MyBabyDetailViewController>(shared_from_this());
    auto form = ui::Form::make();

    auto header = ui::FormSection::make("header");
    header->header = ui::FormHeaderFooter{[] { return ui::make<ui::View>(); }, nullptr, 15};
    header->append(MyBabyAvaterRow::make("AvatarUrl", [weak](ui::FormRow& row) {
        row.onCellSelection([weak](ui::FormCell&, ui::FormRow& r) {
            r.deselect();
            if (auto self = weak.lock()) baby::presentAvatarPicker(self);
        });
    }));
    form->append(header);

    auto parents = ui::FormSection::makeSingleSelection("parentsSection");
    // The first function makes the footer and the second wires its button. If the nib cannot be
    // loaded, a plain view takes its place; the cast in the second function then gives null and
    // the wiring is skipped.
    parents->footer = ui::FormHeaderFooter{
        []() -> std::shared_ptr<ui::View> {
            auto loaded = ui::Nib::loadView<MyBabySectionFooter>(kMyBabySectionFooterNib);
            return loaded.ok() ? std::static_pointer_cast<ui::View>(loaded.value()) : ui::make<ui::View>();
        },
        [weak](ui::View& view, ui::FormSection&) {
            auto* footer = dynamic_cast<MyBabySectionFooter*>(&view);
            auto self = weak.lock();
            if (!footer || !self) return;
            if (auto button = footer->babyHomeBtn())
                button->addTarget(self.get(), &MyBabyDetailViewController::babyHomeDidTap,
                                  ui::ControlEvent::TouchUpInside);
        },
        74};
    auto disclosure = [](ui::FormCell& cell, ui::FormRow&) {
        cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    };
    parents->append(ui::FormRow::make(ui::FormRowKind::Label, "Name", [weak, disclosure](ui::FormRow& row) {
        row.setTitle("名字");
        row.onCellSetup([](ui::FormCell& cell, ui::FormRow&) {
            cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
        });
        row.onCellSelection([weak](ui::FormCell&, ui::FormRow& r) {
            r.deselect();
            auto self = weak.lock();
            if (!self) return;
            auto nav = self->navigationController();
            if (!nav) return;
            auto board = ui::Storyboard::named("User");
            // A storyboard that cannot be opened passes its error on as the result, so the single
            // check of made covers both failures, and a scene of another class ends up as null
            // too.
            auto made = board.ok() ? board.value()->instantiateViewController(kNameSetScene)
                                   : fnd::Result<ui::ViewControllerPtr>(board.error());
            auto editor =
                made.ok() ? std::dynamic_pointer_cast<NameSetViewController>(made.value()) : nullptr;
            if (!editor) return;
            editor->type = 1;
            // The editor needs the record to know which child it edits. The new name comes back
            // through the change notification, which babyChange merges.
            editor->babyInfo = self->babyInfo;
            nav->pushViewController(editor, true);
        });
        (void)disclosure;
    }));
    parents->append(
        ui::FormRow::make(ui::FormRowKind::ActionSheet, "Gender", [weak, disclosure](ui::FormRow& row) {
            row.setTitle("性别");
            // These texts are also the values: genderChanged reads them back and upInfo writes
            // them, so the three places have to agree letter for letter.
            row.options = {"女生", "男生"};
            row.cancelTitle = "取消";
            row.onCellUpdate(disclosure);
            row.onChange([weak](ui::FormRow& r) {
                if (auto self = weak.lock()) self->genderChanged(r);
            });
        }));
    parents->append(ui::FormRow::make(ui::FormRowKind::Date, "Birthday", [weak](ui::FormRow& row) {
        row.setTitle("生日");
        row.onCellUpdate([weak](ui::FormCell& cell, ui::FormRow&) {
            cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            styleBirthdayBar(*cell.navigationToolbar(), [weak] {
                // Only notes the cancellation; birthdayEnded acts on it and clears it when the
                // wheel closes.
                if (auto self = weak.lock()) self->birthdayCancelled_ = true;
            });
        });
        // Each change arms the edit for the next time the wheel closes.
        row.onChange([weak](ui::FormRow& r) {
            // The handlers nest so that turning the wheel sends nothing by itself: a change
            // registers for the next highlight, the highlight registers for its end, and the end
            // calls birthdayEnded. Filling the form can also count as a change, which is why
            // birthdayEnded compares with the stored date before it sends.
            r.onCellHighlight([weak](ui::FormCell&, ui::FormRow& highlighted) {
                highlighted.onCellUnhighlight([weak](ui::FormCell&, ui::FormRow& ended) {
                    if (auto self = weak.lock()) self->birthdayEnded(ended);
                });
            });
        });
    }));
    parents->append(ui::FormRow::make(ui::FormRowKind::Label, "HW", [weak](ui::FormRow& row) {
        row.setTitle("身高体重");
        row.setValue("CM/KG");
        row.onCellSetup([](ui::FormCell& cell, ui::FormRow&) {
            cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
        });
        row.onCellSelection([weak](ui::FormCell&, ui::FormRow& r) {
            r.deselect();
            auto self = weak.lock();
            if (!self) return;
            auto growth = composer::makeGrowthComposer();
            if (!growth.page) return;
            // With a record loaded, the composer opens with this child already chosen; without one
            // it still opens, but with no choice made.
            if (self->babyInfo) {
                auto chosen = objectRow(*self->babyInfo);
                // The record calls the child's name "Name", while the chosen child is also given
                // it under "BabyName". The original key stays.
                if (auto name = chosen.find("Name"); name != chosen.end()) chosen["BabyName"] = name->second;
                growth.page->selectBabys.push_back(std::move(chosen));
                growth.page->babyInfo = objectRow(*self->babyInfo);
                growth.page->isBabyDetailVC = true;
            }
            self->present(growth.navigation, true);
        });
    }));
    parents->append(ui::FormRow::make(ui::FormRowKind::ActionSheet, "UserType", [weak](ui::FormRow& row) {
        row.setTitle("我是小孩的");
        // Built from the same two constants that upInfo and relationChanged compare with, so the
        // spelling cannot drift apart.
        row.options = {kFather, kMother};
        row.cancelTitle = "取消";
        row.onCellUpdate([weak](ui::FormCell& cell, ui::FormRow&) {
            cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            auto self = weak.lock();
            if (!self || !self->babyInfo) return;
            const auto& info = *self->babyInfo;
            // The relation is locked when Creator is present and 0 and IsMyBaby is present and 1.
            // Presence is tested separately because a missing number reads as 0, so a record
            // without Creator would otherwise pass for one that says 0.
            if (!info.contains("Creator") || json::getInt64(info, "Creator") != 0) return;
            if (!info.contains("IsMyBaby") || json::getInt64(info, "IsMyBaby") != 1) return;
            cell.setUserInteractionEnabled(false);
            cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
        });
        row.onChange([weak](ui::FormRow& r) {
            if (auto self = weak.lock()) self->relationChanged(r);
        });
    }));
    form->append(parents);
    setForm(form);
}

// Copies the record into the form, and serves the first load, merged changes and the undoing of a
// refused edit alike. It leaves the table's redraw to the caller, which is why most callers reload
// the data right after it.
void MyBabyDetailViewController::upInfo() {
    if (!babyInfo) return;
    const auto& info = *babyInfo;
    json::Value values = json::Value::object();
    values["Name"] = json::getString(info, "Name");
    values["AvatarUrl"] = json::getString(info, "AvatarUrl");
    const auto gender = json::getInt64(info, "Gender");
    // Presence is tested first because a missing Gender would read as 0 and show "女生". A value of
    // 1 gives "男生", 0 gives "女生", and another number such as 2 gives "未设置".
    values["Gender"] = !info.contains("Gender") ? "未设置"
                       : gender == 1            ? "男生"
                       : gender == 0            ? "女生"
                                                : "未设置";
    // The date row takes seconds since 1970. A birthday that does not match the pattern becomes
    // null, which leaves the row without a date.
    if (auto date = dateFormatter_->parse(json::getString(info, "Birthday")))
        values["Birthday"] = date->timeIntervalSince1970();
    else
        values["Birthday"] = nullptr;
    values["HW"] = json::getString(info, "Height") + "/" + json::getString(info, "Weight");
    // A parent name other than "妈妈" shows as "爸爸", so the row has one of its two options even when
    // the record holds neither.
    values["UserType"] = json::getString(info, "ParentName") == kMother ? kMother : kFather;
    // Setting the values runs the rows' change handlers. While this flag is up, genderChanged and
    // relationChanged return at once; without it, showing a record could send its own values back
    // to the server as edits.
    filling_ = true;
    setFormValues(values);
    filling_ = false;
    // The menu with the delete action is offered when the record names the member as creator, with
    // a Creator of 1.
    if (json::getInt64(info, "Creator") == 1 && info.contains("Creator")) {
        ToolUntil::setBarButtonItem(false, gfx::Image::named("moreBtn"), weak_from_this(),
                                    fnd::weakAction(this, &MyBabyDetailViewController::moreDidTap),
                                    ImageRenderingMode::AlwaysTemplate, 0, navigationItem());
        navigationItem().rightBarButtonItems.back()->setAccessibilityIdentifier("babyDetail.more");
    }
}

void MyBabyDetailViewController::babyChange(const fnd::Notification& notification) {
    // Only a record of a child: the name editor and the composer post one, the edits none.
    auto posted = notification.object ? notification.objectAs<json::Value>() : nullptr;
    if (!posted || !posted->is_object()) return;
    // Another child's record must not become this screen's, or later edits would go there.
    if (!babyInfo) return;
    auto mine = baby::wholeNumberId(*babyInfo, "BabyId");
    auto theirs = baby::wholeNumberId(*posted, "BabyId");
    // Both ids are compared as digit texts, so an id that came as the number 42 matches one that
    // came as "42". If either has no usable id, nothing is merged.
    if (!mine || !theirs || *mine != *theirs) return;
    // A merge, not a replacement: keys the posted record lacks keep their values. Merged values
    // are stored as text, whatever type they arrived in.
    for (const auto& [key, value] : posted->items()) (*babyInfo)[key] = json::getString(value);
    upInfo();
    tableView()->reloadData();
}

void MyBabyDetailViewController::babyHomeDidTap() {
    if (!babyInfo || !babyInfo->contains("BabyId")) return;
    if (auto id = baby::wholeNumberId(*babyInfo, "BabyId")) ui::Router::shared().push("babyHome/" + *id);
}

// The row already shows the member's choice while the record still holds the old value, so filling
// the form from the record takes the choice back before the message appears.
void MyBabyDetailViewController::editFailed(const std::string& message) {
    upInfo();
    tableView()->reloadData();
    ToolUntil::showAlert("", message);
}

// The common path of the field edits. On success, apply changes the record, provided the screen
// and its record still exist, and the rows need no refill because they already show the new value.
// The notification carries no object, so this screen's own babyChange ignores it.
void MyBabyDetailViewController::sendEdit(const std::shared_ptr<APIRequest>& request,
                                          std::function<void(json::Value& info)> apply) {
    std::weak_ptr<MyBabyDetailViewController> weak =
        std::static_pointer_cast<MyBabyDetailViewController>(shared_from_this());
    // The stored record changes only once the server has taken the edit; the other screens
    // hear of it even when this one has closed meanwhile.
    request->withHUD(std::nullopt)
        ->perform(
            [weak, apply = std::move(apply)](const ApiResult&) {
                if (auto self = weak.lock(); self && self->babyInfo) apply(*self->babyInfo);
                fnd::NotificationCenter::defaultCenter().post(baby::kBabyChangeNotification);
            },
            [weak](const APIError& error) {
                if (auto self = weak.lock()) self->editFailed(baby::failureMessage(error));
            });
}

void MyBabyDetailViewController::genderChanged(ui::FormRow& row) {
    // Ignores changes made by upInfo itself and a row whose choice was cleared.
    if (filling_ || !row.hasValue()) return;
    const std::string value = json::getString(row.value());
    std::int64_t gender;
    if (value == "男生")
        gender = 1;
    else if (value == "女生")
        gender = 0;
    else
        return;
    if (!babyInfo) return;
    // Choosing the stored gender again sends nothing. The presence test matters for "女生": without
    // a stored Gender the record would read as 0 and the choice would be dropped as unchanged.
    if (babyInfo->contains("Gender") && json::getInt64(*babyInfo, "Gender") == gender) return;
    sendFieldEdit(&API::Center::Baby::modifyBabyGender, "gender", "Gender", gender);
}

// Runs when the wheel closes after a change and decides between undoing, ignoring and sending.
void MyBabyDetailViewController::birthdayEnded(ui::FormRow& row) {
    if (birthdayCancelled_) {
        // "取消" keeps the stored date: the wheel's turn is taken back, nothing is sent.
        birthdayCancelled_ = false;
        upInfo();
        tableView()->reloadData();
        return;
    }
    auto date = row.dateValue();
    if (!date || !babyInfo) return;
    const std::string text = dateFormatter_->format(*date);
    // Compares days as text, so the time of day in the wheel's date plays no part: with
    // "2020-05-01" stored, a date at 15:00 on that day formats the same and nothing is sent.
    if (babyInfo->contains("Birthday") && json::getString(*babyInfo, "Birthday") == text) return;
    sendFieldEdit(&API::Center::Baby::modifyBabyBirthday, "birthday", "Birthday", text);
}

void MyBabyDetailViewController::relationChanged(ui::FormRow& row) {
    if (filling_ || !row.hasValue()) return;
    const std::int64_t usertype = json::getString(row.value()) == kMother ? 1 : 2;
    if (!babyInfo) return;
    const std::string stored = json::getString(*babyInfo, "ParentName");
    // Only a stored name that matches the choice stops the edit. When the record holds neither of
    // the two names, both choices are sent.
    if ((stored == kFather && usertype == 2) || (stored == kMother && usertype == 1)) return;
    auto id = recordId();
    if (!id) return;
    sendEdit(API::Center::Baby::modifyBabyUserType(json::Value{{"babyid", *id}, {"usertype", usertype}}),
             [usertype](json::Value& info) {
                 // The name the member chose, also for a record whose stored name was neither.
                 info["ParentName"] = usertype == 1 ? kMother : kFather;
             });
}

// Sends one field under its request name and, once accepted, stores it under its record name; for
// the birthday these are "birthday" and "Birthday". The key is kept as a bare pointer until the
// answer comes, so callers have to pass a string literal or other text that lives as long.
void MyBabyDetailViewController::sendFieldEdit(RequestMaker makeRequest, const char* parameter,
                                               const char* key, json::Value value) {
    auto id = recordId();
    if (!id) return;
    auto request = makeRequest(json::Value{{"babyid", *id}, {parameter, value}});
    sendEdit(request, [key, value = std::move(value)](json::Value& info) {
        if (info.contains(key)) info[key] = value;
    });
}

// Deleting cannot be undone, so the button opens a sheet with the warning, and deleteBaby runs
// from its destructive choice.
void MyBabyDetailViewController::moreDidTap() {
    auto sheet = ui::AlertController::make(std::nullopt, "删除小孩所有资料不可恢复,亲友将看不到小孩动态",
                                           ui::AlertStyle::ActionSheet);
    std::weak_ptr<MyBabyDetailViewController> weak =
        std::static_pointer_cast<MyBabyDetailViewController>(shared_from_this());
    sheet->addAction(
        ui::AlertAction{"删除小孩", ui::AlertActionStyle::Destructive, [weak](const ui::AlertAction&) {
                            if (auto self = weak.lock()) self->deleteBaby();
                        }});
    sheet->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
    present(sheet, true);
}

void MyBabyDetailViewController::deleteBaby() {
    auto id = recordId();
    if (!id) return;
    // Captured as a copy, because the answer may arrive after the screen and its record have gone
    // and the id is still needed to compare with the stored selection.
    const std::string idText = std::to_string(*id);
    std::weak_ptr<MyBabyDetailViewController> weak =
        std::static_pointer_cast<MyBabyDetailViewController>(shared_from_this());
    API::Center::Baby::deleteBaby(json::Value{{"babyid", *id}})
        ->withHUD(std::nullopt)
        ->perform(
            [weak, idText](const ApiResult&) {
                // What the deletion means for the rest of the app holds also when the
                // screen has closed meanwhile; only leaving the screen needs the screen.
                auto& defaults = userDefaults();
                // The app's selected child is forgotten only if it is the one just deleted;
                // another child stays selected.
                if (defaults.stringForKey(baby::kCurrentSelectedBabyKey) == idText) {
                    defaults.remove(baby::kCurrentSelectedBabyKey);
                    defaults.synchronize();
                }
                fnd::NotificationCenter::defaultCenter().post(baby::kBabyChangeNotification);
                if (auto self = weak.lock()) self->leaveAfterDeletion();
            },
            [weak](const APIError& error) {
                if (weak.lock()) ToolUntil::showAlert("", baby::failureMessage(error));
            });
}

// Picks where to go so that the member does not land on the deleted child's page. The choice
// depends on the bottom screen of the navigation stack and on whether a child's page lies in
// between.
void MyBabyDetailViewController::leaveAfterDeletion() {
    auto nav = navigationController();
    if (!nav) return;
    // Keeps the screen alive until the method ends, since popping can release the stack's
    // reference to it. It is also the pointer looked up in the stack below.
    auto keep = shared_from_this();
    auto stack = nav->viewControllers();
    if (stack.empty()) return;
    const auto& bottom = stack.front();
    if (std::dynamic_pointer_cast<HomeViewController>(bottom)) {
        nav->popToRootViewController(true);
        return;
    }
    if (std::dynamic_pointer_cast<UserViewController>(bottom)) {
        // With the member's page at the bottom, a child's page directly above it is skipped by
        // going back to the root. Another screen in that place is where the member returns to:
        // from User, X, this screen the way leads to X.
        if (stack.size() > 1 && isBabyHome(stack[1]))
            nav->popToRootViewController(true);
        else if (stack.size() > 1)
            nav->popToViewController(stack[1], true);
        return;
    }
    auto it = std::find(stack.begin(), stack.end(), keep);
    // Under other bottom screens, a child's page directly below this one is taken out before the
    // pop. A stack of A, child's page, this screen becomes A, this screen, and the pop ends on A.
    // The stack is replaced without animation, so the pop is the one movement the member sees.
    if (it != stack.end() && it != stack.begin() && isBabyHome(*(it - 1))) {
        stack.erase(it - 1);
        nav->setViewControllers(stack, false);
    }
    nav->popViewController(true);
}

void MyBabyDetailViewController::avatarPickerDidFinish(const ui::ViewControllerPtr& picker) {
    auto picture = baby::croppedAvatar();
    // Without a cropped picture nothing is sent, and the picker is left as it is.
    if (!picture) return;
    std::weak_ptr<MyBabyDetailViewController> weak =
        std::static_pointer_cast<MyBabyDetailViewController>(shared_from_this());
    // The upload starts after the picker has been dismissed, so its progress display or the
    // too-small alert does not compete with a screen that is still closing. Without a picker it
    // starts at once.
    auto after = [weak, picture] {
        if (auto self = weak.lock()) self->uploadAvatar(picture);
    };
    if (picker)
        picker->dismiss(true, after);
    else
        after();
}

void MyBabyDetailViewController::uploadAvatar(const gfx::ImagePtr& picture) {
    if (!picture) return;
    // Checked before the picture is kept or encoded, so a refused one leaves avaterImage
    // unchanged. A picture of 180 by 179 is refused because both sides have to reach the limit.
    if (!baby::avatarIsLargeEnough(picture->size())) {
        ToolUntil::showAlert(baby::kPromptTitle, baby::kAvatarTooSmallMessage);
        return;
    }
    avaterImage = picture;
    auto id = recordId();
    if (!id) return;
    auto jpeg = avaterImage->jpegData(0.9);
    if (!jpeg.ok()) return;
    // The string serves as a byte buffer for the upload; built from a range, it keeps zero bytes
    // inside the JPEG data.
    std::string data(jpeg.value().begin(), jpeg.value().end());
    std::weak_ptr<MyBabyDetailViewController> weak =
        std::static_pointer_cast<MyBabyDetailViewController>(shared_from_this());
    auto request = API::Center::Baby::uploadAvatar(json::Value{{"babyid", *id}}, std::move(data), "avatar");
    request->withHUD("上传中");
    request->performMultipart(
        [weak](const ApiResult& answer) {
            auto self = weak.lock();
            if (!self) return;
            if (auto& info = AppSession::sharedInstance().userInfo; info && info->is_object())
                (*info)["IsAvatar"] = "1";
            // The server's new address goes into the record first, because upInfo takes the avatar
            // row's value from there; the reload then lets the cell fetch the picture.
            if (self->babyInfo) (*self->babyInfo)["AvatarUrl"] = json::getString(answer.result, "AvatarUrl");
            self->upInfo();
            self->tableView()->reloadData();
            // Posted without an object, so other screens learn that something changed while this
            // screen's babyChange returns early.
            fnd::NotificationCenter::defaultCenter().post(baby::kBabyChangeNotification);
        },
        [weak](const APIError& error) {
            if (weak.lock()) ToolUntil::showAlert("", baby::failureMessage(error));
        },
        [](std::int64_t, std::int64_t, std::int64_t) {}, [](std::shared_ptr<RequestHandle>) {});
}
