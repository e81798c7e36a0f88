/*
 * Builds the add-a-child form and carries it from input to saving. Loading the view sets up the
 * sections, whose rows keep the values under tags; the done button reads them back by tag, checks
 * them, waits for the avatar upload to settle and passes everything to the shared save. The avatar
 * takes a path of its own: a tap opens the picker, the finished crop is shown in the header, and
 * its upload starts once the picker is dismissed. The route type decides the navigation bar here
 * and travels on with the save.
 */
#include "ViewControllers/Baby/AddBabyViewController.h"

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/AddBabySectionHeader.h"
#include "ViewControllers/Baby/SexCheckRow.h"
#include "ViewControllers/Login/StaticRows.h"
#include "foundation/DateFormatter.h"
#include "foundation/NumberFormat.h"
#include "foundation/UserDefaults.h"
#include "json/Json.h"
#include "services/Analytics.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

namespace {

// Without an analytics service the event is dropped.
void usageEvent(const char* name) {
    if (auto analytics = services::Analytics::shared()) analytics->event(name);
}

// Makes a header or footer provider that loads the nib when the form asks for the view. If loading
// fails an empty view stands in; the setup callbacks below then fail their cast and add no target,
// so the form still opens. The name is kept as a bare pointer and has to outlive the provider, as
// a literal does.
template <typename T>
std::function<std::shared_ptr<ui::View>()> fromNib(const char* nib) {
    return [nib]() -> std::shared_ptr<ui::View> {
        auto loaded = ui::Nib::loadView<T>(nib);
        if (!loaded.ok()) return ui::make<ui::View>();
        return loaded.value();
    };
}

}  // namespace

std::shared_ptr<AddBabyViewController> AddBabyViewController::initFromRoute(
    const ui::RouteParameters& values) {
    auto form = std::make_shared<AddBabyViewController>();
    // A route without a type keeps the default 0 and so opens as the first set-up.
    if (auto it = values.find("type"); it != values.end()) form->type = fnd::num::parseInt64(it->second);
    return form;
}

void AddBabyViewController::viewDidLoad() {
    ui::FormViewController::viewDidLoad();
    // A value without an integer reading reads as 0, which `loginIndex` holds already.
    if (auto stored = userDefaults().objectForKey("isLoginVC")) loginIndex = json::getInt64(*stored);
    // Both ways back are closed, the swipe and the button, which leaves skipping or finishing.
    if (type == 0) {
        if (auto nav = navigationController()) nav->interactivePopGestureEnabled = false;
        navigationItem().hidesBackButton = true;
        navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
            "跳过", ui::BarButtonItemStyle::Done, fnd::weakAction(this, &AddBabyViewController::skipDidTap)));
    }
    setTitle("添加小孩");
    // The initializer is set for the date row kind, not for one row, and comes before the birthday
    // row is made below.
    ui::FormRow::setDefaultInitializer(ui::FormRow::typeNameFor(ui::FormRowKind::Date), [](ui::FormRow& row) {
        row.dateFormatter = std::make_shared<fnd::DateFormatter>("yyyy-MM-dd");
    });

    // The sections' callbacks are kept by the form, which this controller holds; a strong pointer
    // in them would keep the controller alive for good. Taking it needs the controller to be owned
    // by a shared pointer already.
    std::weak_ptr<AddBabyViewController> weak =
        std::static_pointer_cast<AddBabyViewController>(shared_from_this());
    auto form = ui::Form::make();

    auto avatarSection = ui::FormSection::make("avaterSection");
    avatarSection->header =
        ui::FormHeaderFooter{fromNib<AddBabySectionHeader>("AddBabySectionHeader"),
                             [weak](ui::View& view, ui::FormSection&) {
                                 auto* header = dynamic_cast<AddBabySectionHeader*>(&view);
                                 auto self = weak.lock();
                                 if (header && self)
                                     header->addTarget(self.get(), &AddBabyViewController::avaterDidTap,
                                                       ui::ControlEvent::TouchUpInside);
                             },
                             100};
    avatarSection->append(ui::FormRow::make(ui::FormRowKind::Text, "name", [](ui::FormRow& row) {
        row.placeholder = "真实姓名方便查找";
        // Typing keeps a child's name as every screen of a child's name does.
        row.onChange([](ui::FormRow& edited) {
            if (!edited.value().is_string()) return;
            const auto typed = edited.value().get<std::string>();
            const auto cut = baby::typedChildName(typed);
            // Leaving when nothing was cut also ends the matter if setting the value calls this
            // handler again.
            if (cut == typed) return;
            edited.setValue(cut);
            edited.updateCell();
        });
    }));
    form->append(avatarSection);

    // Two rows share one answer, and doneDidTap looks it up under the tag "gender". The row chosen
    // at the start is therefore the one that starts with the tag and a value. Here "1" stands for
    // the male side, whereas checkCell reports "0" for it.
    auto sexSection = ui::FormSection::makeSingleSelection("sexSection");
    sexSection->append(SexCheckRow::make("gender", [](ui::FormRow& row) {
        row.setTitle("男");
        row.selectableValue = "1";
        row.setValue("1");
        row.onChange(tagFollowsValue("gender"));
    }));
    sexSection->append(SexCheckRow::make({}, [](ui::FormRow& row) {
        row.setTitle("女");
        row.selectableValue = "0";
        row.onChange(tagFollowsValue("gender"));
    }));
    form->append(sexSection);

    auto birthdaySection = ui::FormSection::make();
    birthdaySection->append(ui::FormRow::make(ui::FormRowKind::Date, "birthday", [](ui::FormRow& row) {
        row.setTitle("小孩生日");
        // The date starts as today, so the birthday is filled in even if the member never touches
        // the row.
        row.setDateValue(fnd::Date(fnd::Clock::current().unixNow()));
    }));
    form->append(birthdaySection);

    // Works as the gender section does, with the tag "usertype": "2" for the father, "1" for the
    // mother. The mother's row is chosen at the start and so holds the tag, although it comes
    // second.
    auto parentsSection = ui::FormSection::makeSingleSelection("parentsSection");
    parentsSection->footer =
        ui::FormHeaderFooter{fromNib<AddBabySectionFooter>("AddBabySectionFooter"),
                             [weak](ui::View& view, ui::FormSection&) {
                                 auto* footer = dynamic_cast<AddBabySectionFooter*>(&view);
                                 auto self = weak.lock();
                                 if (!footer || !self) return;
                                 if (auto done = footer->doneBtn())
                                     done->addTarget(self.get(), &AddBabyViewController::doneDidTap,
                                                     ui::ControlEvent::TouchUpInside);
                             },
                             74};
    parentsSection->append(ParentsCheckRow::make({}, [](ui::FormRow& row) {
        row.setTitle("我是爸爸");
        row.selectableValue = "2";
        row.onChange(tagFollowsValue("usertype"));
    }));
    parentsSection->append(ParentsCheckRow::make("usertype", [](ui::FormRow& row) {
        row.setTitle("我是妈妈");
        row.selectableValue = "1";
        row.setValue("1");
        row.onChange(tagFollowsValue("usertype"));
    }));
    form->append(parentsSection);
    setForm(form);
    // The rows begin under the bars, as for every table screen.
    insetBelowBars(*this, *tableView());
}

// The swipe setting belongs to the navigation controller, which other screens share, so it is
// switched on again when this one goes.
void AddBabyViewController::viewDidDisappear(bool animated) {
    ui::FormViewController::viewDidDisappear(animated);
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = true;
}

void AddBabyViewController::doneDidTap() {
    // The event counts the tap, so it is sent even when a field turns out to be missing.
    usageEvent(loginIndex == 0 ? "Baby_AddBaby_Finish" : "Baby_AddFinishBtn_Click");
    const auto values = formValues();
    // A missing tag and a value that is not text both come out as absent, the form in which the
    // check below receives them.
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = values.find(key);
        if (it == values.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    baby::NewBaby child;
    child.name = text("name");
    if (auto row = formRowWithTag("birthday"); row && row->dateValue())
        child.birthday = fnd::DateFormatter("yyyy-MM-dd").format(*row->dateValue());
    child.gender = text("gender");
    child.usertype = text("usertype");
    if (auto message = baby::firstMissingField(child)) {
        ToolUntil::showAlert(baby::kPromptTitle, *message);
        return;
    }
    std::weak_ptr<AddBabyViewController> weak =
        std::static_pointer_cast<AddBabyViewController>(shared_from_this());
    // The picture's address is read only inside this callback, after the upload has settled; read
    // at the tap it could still be the one from before. The fields, in contrast, are copied at the
    // tap, so later edits do not reach this save. If the form is gone by then, nothing is saved.
    avatar_->whenSettled([weak, child] {
        auto self = weak.lock();
        if (!self) return;
        baby::SaveRoute route;
        route.type = self->type;
        // Copied out so that the saved callback does not need the controller to be alive.
        const auto index = self->loginIndex;
        route.onSaved = [index] {
            if (index == 1) usageEvent("Baby_AddSend_Succ");
        };
        // A child named "A/B" with usertype "1" gives "profile/A%2FB/1"; unencoded, the slash
        // would split the name into two segments.
        route.openProfile = [](const baby::NewBaby& saved) {
            // The name travels as one route segment whatever it holds; the router
            // hands it to the profile form decoded, as typed.
            ui::Router::shared().push("profile/" + ui::percentEncodeComponent(saved.name.value_or("")) + "/" +
                                      saved.usertype.value_or(""));
        };
        baby::saveNewBaby(self, child, self->avaterUrl(), std::move(route));
    });
}

// Opens the profile form without a name or relation and saves nothing.
void AddBabyViewController::skipDidTap() {
    usageEvent("Baby_AddBaby_Skip");
    ui::Router::shared().push("profile");
}

void AddBabyViewController::avaterDidTap() {
    baby::presentAvatarPicker(std::static_pointer_cast<AddBabyViewController>(shared_from_this()));
}

void AddBabyViewController::avatarPickerDidFinish(const ui::ViewControllerPtr& picker) {
    auto picture = baby::croppedAvatar();
    if (!picture) return;
    // Checked before anything changes, so a crop that is too small leaves the picture shown and
    // the earlier upload as they were.
    if (!baby::avatarIsLargeEnough(picture->size())) {
        ToolUntil::showAlert(baby::kPromptTitle, baby::kAvatarTooSmallMessage);
        return;
    }
    if (auto section = formSectionWithTag("avaterSection")) {
        if (auto header = std::dynamic_pointer_cast<AddBabySectionHeader>(section->headerView()))
            if (auto avatar = header->avaterImageView()) avatar->setImage(picture);
    }
    // The upload object is held weakly, so none starts if the form goes away during the dismissal.
    // The picture is held strongly, so what is uploaded is the one just shown, even if the file is
    // overwritten meanwhile.
    std::weak_ptr<NewBabyAvatar> upload = avatar_;
    auto after = [upload, picture] {
        if (auto u = upload.lock()) u->upload(picture);
    };
    if (picker)
        picker->dismiss(true, after);
    else
        after();
}
