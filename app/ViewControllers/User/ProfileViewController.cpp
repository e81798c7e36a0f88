/*
 * Builds a form of two sections, avatar and name above, gender and the done button below, and
 * sends the name and gender once both are given. The rows' tags are the keys under which
 * doneDidTap() reads them back from formValues(). A photo takes its own path: the picker's
 * callback shows it in the header and hands it to the upload without involving the done button.
 * `type` decides how the screen ends: 0 bars the back swipe and opens "main" afterwards, while
 * other values pop the screen.
 */
#include "ViewControllers/User/ProfileViewController.h"

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/AddBabySectionHeader.h"
#include "ViewControllers/User/AvatarUpload.h"
#include "ViewControllers/User/ProfileRules.h"
#include "log/Log.h"
#include "services/Analytics.h"
#include "ui/Form.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kAvatarSection = "avaterSection";
constexpr const char* kSexSection = "sexSection";

// Gives null when the section is missing or its header is of another class, such as the plain view
// that buildForm() falls back to. Callers have to test the result.
std::shared_ptr<AddBabySectionHeader> avatarHeader(const ui::FormSectionPtr& section) {
    return section ? std::dynamic_pointer_cast<AddBabySectionHeader>(section->headerView()) : nullptr;
}

}  // namespace

ProfileViewController::ProfileViewController() = default;

// Takes the prefill from the route; a key that is absent leaves its member at the default. The
// route's "2" is stored as "1" and any other text as "0", the values the gender rows compare with.
// buildForm() reads both members, so they must be set before the view loads.
ProfileViewController::ProfileViewController(const ui::RouteParameters& values) {
    if (auto it = values.find("babyName"); it != values.end()) babyName = it->second;
    if (auto it = values.find("gender"); it != values.end())
        genderValue = profile::genderFromRoute(it->second);
}

void ProfileViewController::viewDidLoad() {
    ui::FormViewController::viewDidLoad();
    navigationItem().hidesBackButton = true;
    setTitle("我的信息");
    buildForm();
}

void ProfileViewController::buildForm() {
    auto form = ui::Form::make();
    auto avatarSection = ui::FormSection::make(kAvatarSection);
    avatarSection->header = ui::FormHeaderFooter{
        [weak = fnd::weakFrom(this)]() -> std::shared_ptr<ui::View> {
            auto self = weak.lock();
            auto header =
                self ? avatar::makeHeader(self.get(), &ProfileViewController::avaterDidTap) : nullptr;
            if (!header) return ui::make<ui::View>();
            return header;
        },
        nullptr, 100};
    auto name = ui::FormRow::make(ui::FormRowKind::Text, "name");
    name->placeholder = "用户名";
    const std::string prefilled = profile::prefilledName(babyName, genderValue);
    // With a blank child's name the row gets no value, which leaves the placeholder to show.
    if (!prefilled.empty()) name->setValue(prefilled);
    name->onCellSetup([](ui::FormCell& cell, ui::FormRow&) { cell.setAccessibilityIdentifier("form.name"); });
    avatarSection->append(name);

    auto sexSection = ui::FormSection::makeSingleSelection(kSexSection);
    sexSection->footer = ui::FormHeaderFooter{
        [] {
            auto loaded = ui::Nib::loadView<AddBabySectionFooter>("AddBabySectionFooter");
            if (!loaded.ok()) {
                VLOG_ERROR("the done footer does not load: {}", loaded.error().message);
                return ui::make<ui::View>();
            }
            return std::static_pointer_cast<ui::View>(loaded.value());
        },
        [weak = fnd::weakFrom(this)](ui::View& view, ui::FormSection&) {
            auto self = weak.lock();
            // If the nib failed to load, the view is a plain one, the cast gives null and no done
            // button is wired.
            auto* footer = dynamic_cast<AddBabySectionFooter*>(&view);
            if (!self || !footer) return;
            if (auto done = footer->doneBtn()) {
                done->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
                done->addTarget(self.get(), &ProfileViewController::doneDidTap,
                                ui::ControlEvent::TouchUpInside);
            }
        },
        74};
    // Adds one gender row. Both rows answer under the key "gender", so doneDidTap() reads a single
    // value whichever is checked.
    auto addGender = [&](const char* title, const char* value, const char* id) {
        auto row = ui::FormRow::make(ui::FormRowKind::Check);
        row->setTitle(std::string(title));
        row->selectableValue = value;
        // Preselects the row that matches the route's gender. The change handler is attached only
        // afterwards, so the tag has to be set by hand here.
        if (genderValue == value) {
            row->setValue(value);
            row->setTag("gender");
        }
        // Only the checked row holds the choice's key.
        row->onChange([](ui::FormRow& changed) { changed.setTag(changed.hasValue() ? "gender" : ""); });
        row->onCellSetup([id](ui::FormCell& cell, ui::FormRow&) { cell.setAccessibilityIdentifier(id); });
        // The callbacks copy the pointers `value` and `id`, not the characters, and outlive this
        // method. That holds because the calls below pass string literals; a temporary string's
        // buffer would dangle.
        row->onCellUpdate([value](ui::FormCell& cell, ui::FormRow&) {
            if (auto image = cell.imageView())
                image->setImage(gfx::Image::named(std::string(value) == "1" ? "boy02" : "girl02"));
        });
        sexSection->append(row);
    };
    addGender("男", "1", "form.male");
    addGender("女", "0", "form.female");
    form->append(avatarSection);
    form->append(sexSection);
    setForm(form);
}

void ProfileViewController::viewDidAppear(bool animated) {
    ui::FormViewController::viewDidAppear(animated);
    if (type != 0) return;
    // The gesture belongs to the navigation controller, not to this screen, so it is switched off
    // at each appearance and has to be switched on again in viewDidDisappear().
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = false;
}

void ProfileViewController::viewDidDisappear(bool animated) {
    ui::FormViewController::viewDidDisappear(animated);
    // Done for every `type`, since the screens that follow share the navigation controller and
    // would otherwise lose their back swipe.
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = true;
}

void ProfileViewController::avaterDidTap() {
    // The pointer shares ownership of the whole controller but points at its delegate base. The
    // cast supplies that base's address, which may differ from `this` under multiple inheritance.
    avatar::presentPicker(std::shared_ptr<ImagePickerControllerDelegate>(
        sharedFrom(this), static_cast<ImagePickerControllerDelegate*>(this)));
}

bool ProfileViewController::imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                                        const std::vector<gfx::ImagePtr>&,
                                                                        const std::vector<PickerAsset>&,
                                                                        bool) {
    // The photo comes from avatar::croppedPhoto(); the lists passed to this callback are ignored.
    // Without a photo, or with one refused as too small, neither the header nor the upload is
    // touched.
    auto image = avatar::croppedPhoto();
    if (!image || avatar::refusedAsTooSmall(picker, *image)) return true;
    // A missing header skips only the preview; the upload below still goes ahead.
    if (auto header = avatarHeader(formSectionWithTag(kAvatarSection))) {
        if (auto view = header->avaterImageView()) view->setImage(image);
    }
    avatar::uploadOnceClosed(picker, *this, &ProfileViewController::uploads_, image);
    return true;
}

void ProfileViewController::doneDidTap() {
    // Recorded at every tap, before the checks, so taps that end in an alert are counted too.
    services::Analytics::shared()->event("My_infoFinish_Btn", {});
    const nlohmann::json values = formValues();
    const auto name = json::optString(values, "name");
    // A missing value and an empty text are treated alike. The name is checked first, so with both
    // fields open only the name's alert appears.
    if (!name || name->empty()) {
        ToolUntil::showAlert(std::string("提示"), std::string("请输入用户名"));
        return;
    }
    const auto gender = json::optString(values, "gender");
    if (!gender) {
        // The choice can be unchecked; without a role nothing can be saved.
        ToolUntil::showAlert(std::string("提示"), std::string("请选择性别"));
        return;
    }
    avatar::sendNameAndGender(*name, *gender, std::string(), [weak = fnd::weakFrom(this)] {
        auto self = weak.lock();
        // The controller may be gone when the callback runs; then no screen is opened or popped.
        if (!self) return;
        self->view()->endEditing(true);
        if (self->type == 0) {
            ui::Router::shared().open("main");
        } else if (auto nav = self->navigationController()) {
            nav->popViewController(true);
        }
    });
}
