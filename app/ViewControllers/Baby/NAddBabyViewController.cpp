/*
 * Builds a four-row form for adding a child in code, with an avatar header above the rows, and
 * hands the result to baby::saveNewBaby. Typing, the birthday wheel and the two choice rows report
 * back through callbacks: the texts stay in their fields, found again by tag, while gender and
 * relation are kept as members. The done button reads both, checks them with
 * baby::firstMissingField, waits for the avatar upload to settle and then saves. The value of type
 * decides whether the form also offers a skip button and hides the back button; enterType only
 * selects which usage events are sent.
 */
#include "ViewControllers/Baby/NAddBabyViewController.h"

#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Base/mytextFieldCell.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "graphics/Image.h"
#include "services/Analytics.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

namespace {

// Shared by heightForRow and the relation row's line, which sits at 44 - 1 = 43 so that it stays
// inside the row.
constexpr double kRowHeight = 44;
// Marks the line a row cell already carries, so a reused cell gets one line only.
constexpr std::int64_t kSeparatorTag = 9101;

// Without a shared analytics instance the event is dropped, so callers need no check of their own.
void usageEvent(const char* name) {
    if (auto analytics = services::Analytics::shared()) analytics->event(name);
}

ui::Color hex(const char* digits) {
    return ui::Color::fromHex(digits);
}

}  // namespace

// The button exists from construction on because setDoneEnabled and paintDone use it without a
// null check. viewDidLoad replaces it with the one placed on the bar, so a reference taken earlier
// points to a button that is not shown.
NAddBabyViewController::NAddBabyViewController() : doneBtn(ui::make<ui::Button>()) {}

// The table is created in loadView, so the view is loaded first; returning the member directly
// could give a caller null.
std::shared_ptr<ui::TableView> NAddBabyViewController::tableView() {
    loadViewIfNeeded();
    return table_;
}

// The table itself is the root view. Whatever is added to it, such as the skip button, lives in
// the table's coordinates, and field() searches downwards from it.
void NAddBabyViewController::loadView() {
    table_ =
        ui::make<ui::TableView>(ui::Rect(0, 0, screenWidth(), screenHeight()), ui::TableViewStyle::Plain);
    setView(table_);
}

// Has to finish before the table builds its rows: configure reads usertype, wheel_ and wheelBar_,
// which are set after the data source. A reload placed in between would draw the relation row
// without its default and give the birthday field no wheel. The controller must be owned by a
// shared_ptr by now, since shared_from_this is used here.
void NAddBabyViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The switch belongs to the navigation controller, not to this form, so it stays off until
    // some code sets it again.
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = false;

    doneBtn = ui::make<ui::Button>(ui::Rect(0, 0, 40, 46));
    doneBtn->setTitle("完成", ui::ControlState::Normal);
    doneBtn->titleLabel()->setFont(gfx::Font::systemFont(16));
    doneBtn->setAccessibilityIdentifier("addBaby.done");
    doneBtn->addTarget(this, &NAddBabyViewController::doneDidTap, ui::ControlEvent::TouchUpInside);
    auto item = ui::BarButtonItem::withCustomView(doneBtn);
    navigationItem().setRightBarButtonItem(item);
    // Comes after the item is on the bar, because setDoneEnabled reaches the item through the
    // navigation item; earlier, only the button itself would be switched off.
    setDoneEnabled(false);
    paintDone(false);

    if (type == 0) {
        // A step of the sign-up, which is not left backwards: behind it is the sign-in the
        // member has just passed (or the launch screen).
        navigationItem().hidesBackButton = true;
        // On a screen 568 high the top edge is 568 - 52 - 64 = 452, so the button covers 452 to
        // 498 and scrolls with the rows.
        skip_ = ui::make<ui::Button>(ui::Rect(0, screenHeight() - 52 - 64, screenWidth(), 46));
        skip_->setTitle("跳过", ui::ControlState::Normal);
        skip_->titleLabel()->setFont(gfx::Font::systemFont(16));
        skip_->setTitleColor(hex(color1C779A), ui::ControlState::Normal);
        skip_->setAccessibilityIdentifier("addBaby.skip");
        skip_->addTarget(this, &NAddBabyViewController::skipDidTap, ui::ControlEvent::TouchUpInside);
        table_->addSubview(skip_);
    }

    // Sent as the form opens, whatever the event names suggest. An enterType other than 0 or 1
    // sends nothing.
    if (enterType == 0)
        usageEvent("Baby_AddBaby_Finish");
    else if (enterType == 1)
        usageEvent("Baby_AddFinishBtn_Click");

    setTitle("添加小孩");
    table_->setBackgroundColor(ui::Color::rgba(240 / 255.0, 240 / 255.0, 240 / 255.0, 1));
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    // These identifiers must match the ones cellForRow dequeues with: the text nib serves rows 0
    // and 1, the check nib rows 2 and 3.
    table_->registerNib(checkCellIdentifier, "checkCell");
    table_->registerNib(mytextFieldCellIdentifier, kMytextFieldCellNib);
    table_->setDataSource(std::static_pointer_cast<NAddBabyViewController>(shared_from_this()));
    table_->setDelegate(std::static_pointer_cast<NAddBabyViewController>(shared_from_this()));

    // The relation's first choice follows the member as the form opens; redrawing the
    // row later shows what the member chose rather than this default again.
    const auto& info = AppSession::sharedInstance().userInfo;
    // Moved in from a string of its own: assigning the literal trips a false overlap warning of
    // GCC 12 in optimised builds.
    usertype = std::string(info && json::getString(*info, "Gender") == "1" ? "2" : "1");

    setHeader();
    bottomView();
    // Scroll-view insets adjusted automatically: the rows begin under the bars, also when the
    // bar shows only as the form comes in (pushed over the launch screen, which hides it).
    setAutomaticallyAdjustsScrollViewInsets(true);

    // The wheel and its bar are the birthday row's for the form's life: its latest
    // date is the moment the form was built.
    wheel_ = ui::make<ui::DatePicker>();
    wheel_->datePickerMode = ui::DatePickerMode::Date;
    // The clock is read once, so the wheel opens exactly on its latest allowed day and the two
    // values cannot differ.
    const auto now = fnd::Date(fnd::Clock::current().unixNow());
    wheel_->setMaximumDate(now);
    wheel_->setDate(now);
    wheel_->addTarget(this, &NAddBabyViewController::ValueChanged, ui::ControlEvent::ValueChanged);

    wheelBar_ = ui::make<ui::Toolbar>(ui::Rect(0, 0, screenWidth(), ui::Toolbar::kHeight));
    // A dark bar that nothing of the form shows through.
    const auto dark = ui::Color::fromHex(colorWheelBar);
    wheelBar_->setBackgroundColor(dark);
    wheelBar_->setBackgroundImage(gfx::Image::filled(dark, {1, 1}), ui::BarPosition::TopAttached,
                                  ui::BarMetrics::Default);
    auto cancel = ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain,
                                               fnd::weakAction(this, &NAddBabyViewController::cancleTap));
    cancel->tintColor = ui::Color::red();
    auto done = ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Done,
                                             fnd::weakAction(this, &NAddBabyViewController::cancleTap));
    wheelBar_->setItems({cancel, ui::BarButtonItem::fixedSpace(0), ui::BarButtonItem::flexibleSpace(), done});
    // Centred by hand: on a bar 320 wide the label starts at (320 - 180) / 2 = 70.
    auto label = ui::make<ui::Label>(
        ui::Rect((wheelBar_->frame().size.width - 180) / 2, 0, 180, wheelBar_->frame().size.height));
    label->setText("选择出生日期");
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(gfx::TextAlignment::Center);
    wheelBar_->addSubview(label);
}

// The container is installed even when the nib fails to load, so the rows start at the same height
// either way. In that case head is not set here, which is why avatarPickerDidFinish checks it
// before showing a picture.
void NAddBabyViewController::setHeader() {
    auto container = ui::make<ui::View>(ui::Rect(0, 0, screenWidth(), 100));
    auto loaded = ui::Nib::loadView<AddBabySectionHeader>("AddBabySectionHeader");
    if (loaded.ok()) {
        head = loaded.value();
        head->setFrame(ui::Rect(0, 0, screenWidth(), 100));
        head->addTarget(this, &NAddBabyViewController::avaterDidTap, ui::ControlEvent::TouchUpInside);
        container->addSubview(head);
    }
    table_->setTableHeaderView(container);
}

// Makes a new line per call, since a view can sit in one parent only. The caller has to tag it
// with kSeparatorTag, or the next configure would add another.
std::shared_ptr<ui::View> NAddBabyViewController::separatorView() {
    auto line = ui::make<ui::View>(ui::Rect(14, 44, screenWidth() - 14, 1));
    line->setBackgroundColor(hex(colorD9D9D9));
    return line;
}

void NAddBabyViewController::bottomView() {
    auto background = ui::make<ui::View>(table_->bounds());
    background->setBackgroundColor(ui::Color::rgba(240 / 255.0, 240 / 255.0, 240 / 255.0, 1));
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(this, &NAddBabyViewController::viewTap);
    ui::addGestureRecognizer(*background, tap);
    // The table's background: behind every row, so only a tap on the empty area reaches it.
    table_->insertSubview(background, 0);
}

// Looks through the current view tree, so the result is null while the row's cell is not in it or
// when the tagged view is no text field. Callers must check. The tags have to stay unique below
// the root view, or another view could be found first.
std::shared_ptr<ui::TextField> NAddBabyViewController::field(std::int64_t tag) {
    auto found = view()->viewWithTag(tag);
    return std::dynamic_pointer_cast<ui::TextField>(found);
}

void NAddBabyViewController::resign(std::int64_t tag) {
    if (auto f = field(tag)) f->resignFirstResponder();
}

void NAddBabyViewController::viewTap() {
    resign(kBirthdayFieldTag);
    resign(kNameFieldTag);
}

// Changes the colour only; whether a tap is accepted is decided by setDoneEnabled.
void NAddBabyViewController::paintDone(bool enabled) {
    doneBtn->setTitleColor(hex(enabled ? colorFCBD00 : colorC6C6C6), ui::ControlState::Normal);
}

void NAddBabyViewController::setDoneEnabled(bool enabled) {
    doneBtn->setEnabled(enabled);
    if (auto item = navigationItem().rightBarButtonItem()) item->enabled = enabled;
}

// Looks at the two text fields alone: a name with an empty birthday gives false, and so does a
// field that cannot be found. It runs after each edit that a text cell reports.
void NAddBabyViewController::completenessCheck() {
    auto birthdayField = field(kBirthdayFieldTag);
    auto nameField = field(kNameFieldTag);
    const bool filled =
        birthdayField && !birthdayField->text().empty() && nameField && !nameField->text().empty();
    setDoneEnabled(filled);
    paintDone(filled);
}

// Writes back only when baby::typedChildName changed something, so a name that needs no cut is
// left untouched in the field.
void NAddBabyViewController::nameEdited() {
    auto f = field(kNameFieldTag);
    if (!f || f->markedTextRange()) return;  // a word still being composed is cut once it is taken
    const std::string text = f->text();
    const std::string cut = baby::typedChildName(text);
    if (cut != text) f->setText(cut);
}

// Copies each turn of the wheel into the field at once, so closing the wheel has nothing left to
// commit. birthdayStr also records that the wheel was turned, which cancleTap relies on. Done is
// enabled without looking at the name; doneDidTap still runs baby::firstMissingField before
// anything is saved.
void NAddBabyViewController::ValueChanged() {
    setDoneEnabled(true);
    paintDone(true);
    const std::string text = fnd::DateFormatter("yyyy-MM-dd").format(wheel_->date());
    if (auto f = field(kBirthdayFieldTag)) f->setText(text);
    birthdayStr = text;
}

// Serves both buttons of the wheel's bar. An empty birthdayStr means the wheel was never turned,
// so the current day is written: the day the wheel opened on can be taken without moving it.
// doneDidTap reads the field, not birthdayStr, so this day counts as well.
void NAddBabyViewController::cancleTap() {
    setDoneEnabled(true);
    paintDone(true);
    if (birthdayStr.empty()) {
        if (auto f = field(kBirthdayFieldTag)) f->setText(baby::dayText(fnd::Clock::current().unixNow()));
    }
    resign(kBirthdayFieldTag);
    resign(kNameFieldTag);
}

void NAddBabyViewController::genderChosen(const std::string& choice) {
    paintDone(true);
    resign(kBirthdayFieldTag);
    resign(kNameFieldTag);
    // The converted code is stored, not the choice as reported, because configure compares gender
    // with "1" when it redraws the row.
    gender = baby::genderForChoice(choice);
}

void NAddBabyViewController::relationChosen(const std::string& choice) {
    paintDone(true);
    resign(kBirthdayFieldTag);
    resign(kNameFieldTag);
    // Replaces the default set in viewDidLoad; configure compares this value with "2" on a redraw.
    usertype = baby::usertypeForChoice(choice);
}

std::int64_t NAddBabyViewController::numberOfSections(ui::TableView&) {
    return 1;
}

// The order is a rule shared with cellForRow, configure and didSelectRow: 0 name, 1 birthday, 2
// gender, 3 relation. Raising the count alone is not enough: row 4 would be clamped to slot 3 and
// share the relation row's cell.
std::int64_t NAddBabyViewController::numberOfRows(ui::TableView&, std::int64_t) {
    return 4;
}

std::optional<double> NAddBabyViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> NAddBabyViewController::cellForRow(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    auto self = std::static_pointer_cast<NAddBabyViewController>(shared_from_this());
    std::weak_ptr<NAddBabyViewController> weak = self;
    // Each of the four rows keeps its own cell: a field must keep what was typed into it
    // whatever the table does with cells that leave and come back.
    auto& kept = rowCells_[static_cast<std::size_t>(std::clamp<std::int64_t>(indexPath.row, 0, 3))];
    if (kept) {
        configure(kept, indexPath.row);
        return kept;
    }
    // kept is a reference into rowCells_, so this assignment also stores the cell, and later calls
    // for the row take the branch above.
    kept = table.dequeueReusableCell(indexPath.row <= 1 ? mytextFieldCellIdentifier : checkCellIdentifier,
                                     indexPath);
    configure(kept, indexPath.row);
    return kept;
}

// Runs again whenever the table asks for a row, so it must be repeatable: callbacks are replaced,
// lines are added only when their tag is absent, and the fields' text is left alone so that typed
// input survives.
void NAddBabyViewController::configure(const std::shared_ptr<ui::TableViewCell>& cell, std::int64_t row) {
    auto self = std::static_pointer_cast<NAddBabyViewController>(shared_from_this());
    std::weak_ptr<NAddBabyViewController> weak = self;
    if (row <= 1) {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto textCell = std::dynamic_pointer_cast<mytextFieldCell>(cell);
        if (!textCell) return;
        const bool isName = row == 0;
        if (auto title = textCell->titleOfTextFieldCell()) title->setText(isName ? "名字" : "生日");
        if (auto f = textCell->myTextField()) {
            f->setPlaceholder(isName ? "小孩名字" : "小孩生日");
            f->setTag(isName ? kNameFieldTag : kBirthdayFieldTag);
            f->setAccessibilityIdentifier(isName ? "addBaby.name" : "addBaby.birthday");
            f->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
            if (!isName) {
                // The wheel takes the keyboard's place, so the birthday text comes from
                // ValueChanged or cancleTap.
                f->setInputView(wheel_);
                f->setInputAccessoryView(wheelBar_);
            }
        }
        if (!cell->viewWithTag(kSeparatorTag)) {
            auto line = separatorView();
            line->setTag(kSeparatorTag);
            cell->contentView()->addSubview(line);
        }
        // The form owns the cell through rowCells_ and the cell owns this callback. A strong
        // capture would close a cycle and keep the form alive for good.
        textCell->setTypeBlock([weak, isName] {
            auto s = weak.lock();
            if (!s) return;
            // The name is cut first, so the completeness check sees the text that remains in the
            // field.
            if (isName) s->nameEdited();
            s->completenessCheck();
        });
        return;
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto check = std::dynamic_pointer_cast<checkCell>(cell);
    if (!check) return;
    const bool isGender = row == 2;
    if (auto title = check->titleOfCheck()) title->setText(isGender ? "性别" : "我是");
    check->type = isGender ? 0 : 1;
    if (auto b = check->maleButton()) b->setTitle(isGender ? "男孩" : "爸爸", ui::ControlState::Normal);
    if (auto b = check->femaleButton()) b->setTitle(isGender ? "女孩" : "妈妈", ui::ControlState::Normal);
    // Both rows show what the form holds, so a redraw never undoes the member's choice.
    check->paint(isGender ? gender == "1" : usertype == "2");
    if (isGender) {
        check->typeBlock = [weak](const std::string& choice) {
            if (auto s = weak.lock()) s->genderChosen(choice);
        };
        if (!cell->viewWithTag(kSeparatorTag)) {
            auto line = separatorView();
            line->setTag(kSeparatorTag);
            cell->contentView()->addSubview(line);
        }
    } else {
        check->typeBlock = [weak](const std::string& choice) {
            if (auto s = weak.lock()) s->relationChosen(choice);
        };
        if (!cell->viewWithTag(kSeparatorTag)) {
            auto line = ui::make<ui::View>(ui::Rect(0, kRowHeight - 1, screenWidth(), 1));
            line->setBackgroundColor(hex(colorD9D9D9));
            line->setTag(kSeparatorTag);
            cell->contentView()->addSubview(line);
        }
    }
}

// Tapping beside a text field ends editing in the other one only, so an open name keyboard
// survives a tap on its own row. The two choice rows close both.
void NAddBabyViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, false);
    if (indexPath.row == 0) {
        resign(kBirthdayFieldTag);
    } else if (indexPath.row == 1) {
        resign(kNameFieldTag);
    } else {
        resign(kBirthdayFieldTag);
        resign(kNameFieldTag);
    }
}

void NAddBabyViewController::doneDidTap() {
    // The name is taken before the birthday is read, so a tap that stops at the
    // birthday has refreshed the name already.
    auto nameField = field(kNameFieldTag);
    name = nameField ? nameField->text() : std::string();
    auto birthdayField = field(kBirthdayFieldTag);
    birthday = birthdayField ? birthdayField->text() : std::string();
    // A copy of the form as it stood at the tap. It is captured by value below, so edits made
    // while the avatar is still uploading do not change what is saved.
    baby::NewBaby child{name, birthday, gender, usertype};
    if (auto message = baby::firstMissingField(child)) {
        ToolUntil::showAlert(baby::kPromptTitle, *message);
        return;
    }
    // An avatar still on its way is waited for, so the flag tells of the picture shown.
    std::weak_ptr<NAddBabyViewController> weak =
        std::static_pointer_cast<NAddBabyViewController>(shared_from_this());
    // The callback holds the form weakly: if the form is gone before the upload settles, nothing
    // is saved.
    avatar_->whenSettled([weak, child] {
        auto self = weak.lock();
        if (!self) return;
        baby::SaveRoute route;
        route.type = self->type;
        // Copied out so that onSaved does not depend on the form still existing when the save is
        // reported.
        const auto entered = self->enterType;
        route.onSaved = [entered] {
            if (entered == 1) usageEvent("Baby_AddSend_Succ");
        };
        route.openProfile = [weak](const baby::NewBaby& saved) {
            if (auto s = weak.lock()) s->openProfile(saved);
        };
        // The avatar's address is read here and not at the tap, because only now has the upload
        // settled.
        baby::saveNewBaby(self, child, self->avaterUrl(), std::move(route));
    });
}

// Uses the saved child rather than the fields, which may have changed since the tap. Missing
// values are passed on as empty strings, and without a navigation controller nothing opens.
void NAddBabyViewController::openProfile(const baby::NewBaby& saved) {
    auto nav = navigationController();
    if (!nav) return;
    auto profile = std::make_shared<NProfileViewController>();
    profile->gender = baby::memberGenderForUsertype(saved.usertype.value_or(""));
    profile->babyName = saved.name.value_or("");
    nav->pushViewController(profile, true);
}

// Saves nothing and opens the profile without the gender and child's name that openProfile would
// fill in.
void NAddBabyViewController::skipDidTap() {
    usageEvent("Baby_AddBaby_Skip");
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<NProfileViewController>(), true);
}

void NAddBabyViewController::avaterDidTap() {
    baby::presentAvatarPicker(std::static_pointer_cast<NAddBabyViewController>(shared_from_this()));
}

// The work waits until the picker is dismissed, so the size alert is not raised while the picker
// is still covering the form; without a picker it runs at once. No cropped picture, or one that is
// too small, leaves the shown avatar and any earlier upload as they were.
void NAddBabyViewController::avatarPickerDidFinish(const ui::ViewControllerPtr& picker) {
    std::weak_ptr<NAddBabyViewController> weak =
        std::static_pointer_cast<NAddBabyViewController>(shared_from_this());
    auto after = [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto picture = baby::croppedAvatar();
        if (!picture) return;
        if (!baby::avatarIsLargeEnough(picture->size())) {
            ToolUntil::showAlert(baby::kPromptTitle, baby::kAvatarTooSmallMessage);
            return;
        }
        if (self->head) {
            if (auto avatar = self->head->avaterImageView()) {
                avatar->setImage(picture);
                avatar->setClipsToBounds(true);
            }
        }
        // Goes through the same avatar_ that doneDidTap waits on, so a tap on done right after
        // picking holds the save back until this upload settles. The picture is already on show by
        // then, whatever the upload's outcome.
        self->avatar_->upload(picture);
    };
    if (picker)
        picker->dismiss(true, after);
    else
        after();
}
