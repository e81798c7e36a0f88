/*
 * Runs a two-row form whose table is the screen's own view. The name lives in row 0's text field
 * until doneDidTap reads it, while the gender is stored at each tap on row 1's buttons. The
 * picture takes a separate path: it is shown and uploaded right after the pick, and the done
 * button sends only the name and gender. Closures and the picker hold the screen weakly, so late
 * answers do not keep it alive.
 */
#include "ViewControllers/User/NProfileViewController.h"

#include "Reusable/Base/mytextFieldCell.h"
#include "Reusable/Constants.h"
#include "Reusable/UIViewController+Velmor.h"
#include "ViewControllers/Invitation/NFriendRecommendViewController.h"
#include "ViewControllers/User/AvatarUpload.h"
#include "ViewControllers/User/ProfileRules.h"
#include "log/Log.h"
#include "services/Analytics.h"
#include "ui/GestureRecognizer.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Screen.h"

namespace {

const ui::Color kBackground = ui::Color::rgba(240 / 255.0, 240 / 255.0, 240 / 255.0);

}  // namespace

std::shared_ptr<ui::TableView> NProfileViewController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void NProfileViewController::loadView() {
    setView(ui::make<ui::TableView>(ui::Screen::main().bounds, ui::TableViewStyle::Plain));
}

void NProfileViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("我的信息");
    // Read once at load, so type has to be set before the view loads.
    navigationItem().hidesBackButton = type == 0;
    // The avatar header rests below the navigation bar, not under it.
    setAutomaticallyAdjustsScrollViewInsets(true);
    auto table = tableView();
    table->setBackgroundColor(kBackground);
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table->registerNib(checkCellIdentifier, "checkCell");
    table->registerNib(mytextFieldCellIdentifier, "mytextFieldCell");
    setHeader();
    setFooter();
    // Must follow setFooter: bottomView hangs a tap on the table's footer view and would find none
    // if it ran earlier.
    bottomView();
    table->setDataSource(std::static_pointer_cast<NProfileViewController>(shared_from_this()));
    table->setDelegate(std::static_pointer_cast<NProfileViewController>(shared_from_this()));
    table->reloadData();
}

void NProfileViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The flag belongs to the navigation controller, which other screens share, so it is switched
    // only while this form shows and viewDidDisappear sets it back. It is off for both types, even
    // where the back button stays.
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = false;
}

void NProfileViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = true;
}

void NProfileViewController::setHeader() {
    const double width = screenWidth();
    auto holder = ui::make<ui::View>(ui::Rect{0, 0, width, 100});
    head = avatar::makeHeader(this, &NProfileViewController::avaterDidTap);
    if (head) {
        head->setFrame({0, 0, width, 100});
        holder->addSubview(head);
    }
    // The holder is installed even when the header nib did not load; the form then has an empty
    // strip 100 points high and head stays null, which the picker callback checks for.
    tableView()->setTableHeaderView(holder);
}

void NProfileViewController::setFooter() {
    const double width = screenWidth();
    auto holder = ui::make<ui::View>(ui::Rect{0, 0, width, 74});
    auto loaded = ui::Nib::loadView<AddBabySectionFooter>("AddBabySectionFooter");
    if (loaded.ok()) {
        auto footer = loaded.value();
        footer->setFrame({0, 0, width, 74});
        doneFoot = footer;
        doneBtn = footer->doneBtn();
        if (doneBtn) {
            doneBtn->addTarget(this, &NProfileViewController::doneDidTap, ui::ControlEvent::TouchUpInside);
            // The button stays enabled from here on; setDoneActive later switches its user
            // interaction and colour instead.
            doneBtn->setEnabled(true);
        }
        holder->addSubview(footer);
    } else {
        VLOG_ERROR("the done footer does not load: {}", loaded.error().message);
    }
    tableView()->setTableFooterView(holder);
}

std::shared_ptr<ui::View> NProfileViewController::separatorView() {
    // Starts 14 points in and runs to the right edge: on a screen 320 wide the line is 306 wide.
    auto line = ui::make<ui::View>(ui::Rect{14, 44, screenWidth() - 14, 1});
    line->setBackgroundColor(ui::Color::fromHex(colorE4E4E4B));
    return line;
}

void NProfileViewController::bottomView() {
    // The table's background, behind every row: a tap on the empty area under the form ends
    // the editing. The footer's holder lies over it, so the strip around 完成 takes the same tap.
    auto table = tableView();
    auto background = ui::make<ui::View>(table->bounds());
    background->setBackgroundColor(kBackground);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(this, &NProfileViewController::viewTap);
    ui::addGestureRecognizer(*background, tap);
    // Index 0 puts the view behind the table's other subviews, so touches on rows reach the rows
    // first.
    table->insertSubview(background, 0);
    // A second recognizer is needed because a gesture recognizer belongs to one view at a time.
    auto footerTap = std::make_shared<ui::TapGestureRecognizer>();
    footerTap->addTarget(this, &NProfileViewController::viewTap);
    if (auto footer = table->tableFooterView()) ui::addGestureRecognizer(*footer, footerTap);
}

std::shared_ptr<ui::TextField> NProfileViewController::nameField() {
    // Looks the field up by tag instead of keeping a pointer, since the table creates and reuses
    // the cells. The result is null while no cell with the tagged field is in the view tree, so
    // callers check it.
    return std::dynamic_pointer_cast<ui::TextField>(view()->viewWithTag(kNameFieldTag));
}

void NProfileViewController::viewTap() {
    if (auto field = nameField()) field->resignFirstResponder();
}

void NProfileViewController::setDoneActive(bool active) {
    if (!doneBtn) return;
    doneBtn->setUserInteractionEnabled(active);
    doneBtn->setBackgroundColor(active ? ui::Color::fromHex(colorFCBD00) : ui::Color::lightGray());
}

std::shared_ptr<ui::TableViewCell> NProfileViewController::cellForRow(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    if (indexPath.row == 0) {
        auto cell = std::dynamic_pointer_cast<mytextFieldCell>(
            table.dequeueReusableCell(mytextFieldCellIdentifier, indexPath));
        if (!cell) return ui::make<ui::TableViewCell>();
        if (auto title = cell->titleOfTextFieldCell()) title->setText("用户名");
        if (auto field = cell->myTextField()) {
            field->setPlaceholder("真实姓名方便亲友查找");
            // Prefills only with a name that is not blank and a gender of exactly "0" or "1". As
            // gender starts as "1", an untouched form is held back by its empty babyName alone.
            if (!profile::isBlank(babyName) && (gender == "0" || gender == "1")) {
                field->setText(profile::prefilledName(babyName, gender));
                setDoneActive(true);
            }
            field->setTag(kNameFieldTag);
            field->setAccessibilityIdentifier("form.name");
        }
        cell->contentView()->addSubview(separatorView());
        cell->setTypeBlock([weak = fnd::weakFrom(this)] {
            auto self = weak.lock();
            if (!self) return;
            auto field = self->nameField();
            // Only an empty field switches the button off; a single space counts as text, the same
            // test doneDidTap applies.
            self->setDoneActive(field && !field->text().empty());
        });
        return cell;
    }
    auto cell =
        std::dynamic_pointer_cast<checkCell>(table.dequeueReusableCell(checkCellIdentifier, indexPath));
    if (!cell) return ui::make<ui::TableViewCell>();
    if (auto title = cell->titleOfCheck()) title->setText("性别");
    if (auto female = cell->femaleButton()) female->setTitle("女", ui::ControlState::Normal);
    if (auto male = cell->maleButton()) male->setTitle("男", ui::ControlState::Normal);
    // The pictures and the titles' colours as a tap on the chosen side draws them: dad
    // unless the gender is exactly "0".
    cell->paint(gender != "0");
    // The cell owns typeBlock, so a strong pointer to the cell inside it would form a cycle and
    // keep the cell alive for good.
    std::weak_ptr<checkCell> weakCell = cell;
    // The choice passed in is the reverse of the stored gender: "0" stores "1", and any other
    // value stores "0". Changing one side of this mapping without the other would send the wrong
    // role.
    cell->typeBlock = [weak = fnd::weakFrom(this), weakCell](const std::string& choice) {
        auto self = weak.lock();
        if (!self) return;
        // Moved in from a string of its own: assigning the literal trips a false GCC 12 warning.
        self->gender = std::string(choice == "0" ? "1" : "0");
        if (auto field = self->nameField()) field->resignFirstResponder();
        if (auto row = weakCell.lock()) {
            // Drawn on the row's last point across the full width: in a row 45 high it sits at y =
            // 44.
            auto line = ui::make<ui::View>(ui::Rect{0, row->bounds().size.height - 1, screenWidth(), 1});
            line->setBackgroundColor(ui::Color::fromHex(colorD9D9D9));
            row->contentView()->addSubview(line);
        }
    };
    cell->contentView()->addSubview(separatorView());
    return cell;
}

void NProfileViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, false);
    if (indexPath.row == 1) {
        // Choosing the gender row closes the keyboard, while a tap on the name row leaves the
        // editing alone.
        if (auto field = nameField()) field->resignFirstResponder();
    }
}

void NProfileViewController::avaterDidTap() {
    // The aliasing constructor shares ownership with the screen but points at its delegate base.
    // presentPicker takes it as a weak pointer, which stays valid as long as the screen itself
    // lives.
    avatar::presentPicker(std::shared_ptr<ImagePickerControllerDelegate>(
        sharedFrom(this), static_cast<ImagePickerControllerDelegate*>(this)));
}

bool NProfileViewController::imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                                         const std::vector<gfx::ImagePtr>&,
                                                                         const std::vector<PickerAsset>&,
                                                                         bool) {
    auto image = avatar::croppedPhoto();
    // The photos passed in are ignored in favour of the saved crop. A picture too small has
    // already had its picker dismissed by the check, so returning here avoids a second dismissal
    // by uploadOnceClosed.
    if (!image || avatar::refusedAsTooSmall(picker, *image)) return true;
    // The header shows the picture before the server has answered, and a failed upload does not
    // take it back.
    if (head) {
        if (auto view = head->avaterImageView()) {
            view->setImage(image);
            view->setClipsToBounds(true);
        }
    }
    avatar::uploadOnceClosed(picker, *this, &NProfileViewController::uploads_, image);
    return true;
}

void NProfileViewController::doneDidTap() {
    services::Analytics::shared()->event("My_infoFinish_Btn", {});
    auto field = nameField();
    name = field ? field->text() : std::string();
    // An empty name ends the tap without a request or an alert, though the analytics event has
    // already been sent.
    if (name.empty()) return;
    // Runs only after the server accepted the values. On a failure sendNameAndGender shows the
    // alert and the form stays open with its text.
    avatar::sendNameAndGender(name, gender, std::string("加载中"), [weak = fnd::weakFrom(this)] {
        auto self = weak.lock();
        if (!self) return;
        self->view()->endEditing(true);
        auto nav = self->navigationController();
        if (!nav) return;
        if (self->type == 0) {
            // The form stays on the stack beneath the recommendations, since it is pushed over and
            // not replaced.
            nav->pushViewController(std::make_shared<NFriendRecommendViewController>(), true);
        } else {
            nav->popViewController(true);
        }
    });
}

void pushProfileCompletionForm() {
    auto profile = std::make_shared<NProfileViewController>();
    // Set before the push because viewDidLoad reads it to decide on the back button; the default 0
    // would hide it.
    profile->type = 1;
    if (auto navigation = curNavController()) navigation->pushViewController(profile, true);
}
