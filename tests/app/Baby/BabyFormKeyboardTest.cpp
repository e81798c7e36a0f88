// The child forms with the drawn keyboard up, by real SDL events in the desktop window: what
// the keyboard (or the birthday wheel) covers is reached once it has gone, whichever way the
// screen puts it away: a tap on a row that takes no typing, on the empty background, or the 完成
// of the bar above it.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "BabyTestSupport.h"
#include "ViewControllers/Baby/AddBabySectionHeader.h"
#include "ViewControllers/Baby/AddBabyViewController.h"
#include "ViewControllers/Baby/MyBabyAvaterRow.h"
#include "ViewControllers/Baby/MyBabyDetailViewController.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "ui/DatePicker.h"
#include "ui/Form.h"
#include "ui/Keyboard.h"
#include "ui/Router.h"
#include "ui/Toolbar.h"

namespace {

using checks::pushText;

// One screen's walk: the field it types into, what puts the keyboard away there, the control
// the keyboard covered, and what a click on that control does.
struct Walk {
    const char* screen;
    std::function<std::shared_ptr<ui::View>()> open;  // the field
    std::function<std::shared_ptr<ui::View>()> putAway;
    std::function<std::shared_ptr<ui::View>()> covered;
    std::function<void()> reached;  // checks what the click on the covered control did
};

class BabyFormKeyboardTest : public BabyTest {
protected:
    void SetUp() override {
        BabyTest::SetUp();
        if (!desktop.open(window, [this] { settle(); })) GTEST_SKIP() << desktop.whyNot();
    }

    // Whether a click at the centre of `view` lands on it, nothing (the keyboard) lying over it.
    bool reachable(const ui::View& view) const {
        window->layoutIfNeeded();
        const auto hit = window->hitTest(view.convertPointToView(view.bounds().center(), nullptr));
        return hit && (hit.get() == &view || hit->isDescendantOf(&view));
    }
    void click(const ui::View& view) {
        desktop.click(view);
        desktop.pump();
    }
    // The button the hosted bar over the keyboard shows for its item `index`.
    std::shared_ptr<ui::View> barButton(std::size_t index) const {
        auto bar = std::dynamic_pointer_cast<ui::Toolbar>(ui::Keyboard::shared().inputAccessoryView());
        if (!bar || bar->items().size() <= index) return nullptr;
        return bar->buttonForItem(*bar->items()[index]);
    }

    // The form the route "addBaby/1" opens, as the app's routes open it.
    std::shared_ptr<AddBabyViewController> routeForm() {
        show(std::make_shared<ui::ViewController>());
        EXPECT_TRUE(ui::Router::shared().push("addBaby/1", false));
        auto form = std::dynamic_pointer_cast<AddBabyViewController>(nav->topViewController());
        if (form) form->tableView()->layoutIfNeeded();
        return form;
    }
    std::shared_ptr<ui::View> routeNameField(AddBabyViewController& form) {
        auto cell = std::dynamic_pointer_cast<ui::FormTextCell>(form.formRowWithTag("name")->cell());
        return cell ? cell->textField() : nullptr;
    }

    // Types into the screen's field, checks that the keyboard covers the control, puts the
    // keyboard away the screen's way and clicks the control.
    void walk(const Walk& w) {
        SCOPED_TRACE(w.screen);
        auto field = w.open();
        ASSERT_TRUE(field);
        click(*field);
        pushText("小明");
        desktop.pump();
        ASSERT_TRUE(field->isFirstResponder());
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        auto covered = w.covered();
        ASSERT_TRUE(covered);
        ASSERT_FALSE(reachable(*covered)) << "the keyboard no longer covers what this walk is about";

        auto away = w.putAway();
        ASSERT_TRUE(away);
        click(*away);
        EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the keyboard stayed up";
        EXPECT_TRUE(reachable(*covered)) << "the keyboard still covers it";
        click(*covered);
        w.reached();
    }

    checks::DesktopWindowFixture desktop;
};

// A form row that takes no typing ends the editing once it is selected, as on the phone: on the
// form the route opens (its 男/女 rows), and on the app's own form its choices close the
// keyboard themselves.
TEST_F(BabyFormKeyboardTest, ARowThatTakesNoTypingPutsTheKeyboardAway) {
    std::shared_ptr<AddBabyViewController> routed;
    std::shared_ptr<NAddBabyViewController> own;
    const Walk walks[] = {
        {"the route's form: 女, then 完成 under its rows",
         [&] {
             routed = routeForm();
             return routed ? routeNameField(*routed) : nullptr;
         },
         [&] { return routed->formSectionWithTag("sexSection")->rows()[1]->cell(); },
         [&]() -> std::shared_ptr<ui::View> {
             auto footer = std::dynamic_pointer_cast<AddBabySectionFooter>(
                 routed->formSectionWithTag("parentsSection")->footerView());
             return footer ? footer->doneBtn() : nullptr;
         },
         [&] {
             ASSERT_TRUE(waitForRoute("Center/Baby/addBaby"));
             const auto sent = requestsTo("Center/Baby/addBaby").front();
             EXPECT_EQ(sent.formValue("name"), "小明");
             EXPECT_EQ(sent.formValue("gender"), "0");
         }},
        {"the sign-up's own form: 女孩, then 跳过 at its foot",
         [&] {
             own = std::make_shared<NAddBabyViewController>();
             own->type = 0;
             show(own);
             own->tableView()->layoutIfNeeded();
             return driver->findById("addBaby.name");
         },
         [&]() -> std::shared_ptr<ui::View> {
             auto row =
                 std::dynamic_pointer_cast<checkCell>(own->tableView()->cellForRow(ui::IndexPath{0, 2}));
             return row ? row->femaleButton() : nullptr;
         },
         [&]() -> std::shared_ptr<ui::View> { return own->skipButton(); },
         [&] { EXPECT_TRUE(std::dynamic_pointer_cast<NProfileViewController>(nav->topViewController())); }},
    };
    for (const auto& w : walks) {
        walk(w);
        if (HasFatalFailure()) return;
    }
}

// The bar over the keyboard or the wheel ends the editing with its 完成: the name's keyboard on
// the route's form (我是爸爸 under it), the birthday wheel on the child's profile (进入小孩主页
// under it).
TEST_F(BabyFormKeyboardTest, TheBarsDoneOverTheKeyboardPutsItAway) {
    std::shared_ptr<AddBabyViewController> routed;
    const Walk keyboard{"the route's form: 完成 over the keys, then 我是爸爸",
                        [&] {
                            routed = routeForm();
                            return routed ? routeNameField(*routed) : nullptr;
                        },
                        [&] {
                            auto bar = std::dynamic_pointer_cast<ui::FormNavigationToolbar>(
                                ui::Keyboard::shared().inputAccessoryView());
                            return bar ? bar->buttonForItem(*bar->doneItem()) : nullptr;
                        },
                        [&] { return routed->formSectionWithTag("parentsSection")->rows()[0]->cell(); },
                        [&] { EXPECT_EQ(routed->formValues()["usertype"], "2"); }};
    walk(keyboard);
    if (HasFatalFailure()) return;

    // The child's profile has no field: its birthday row brings the wheel up.
    auto profile = std::make_shared<MyBabyDetailViewController>();
    profile->babyid = 501;
    show(profile);
    ASSERT_TRUE(runUntil([&] { return profile->babyInfo.has_value(); }));
    settle();
    profile->tableView()->layoutIfNeeded();
    click(*profile->formRowWithTag("Birthday")->cell());
    ASSERT_TRUE(std::dynamic_pointer_cast<ui::DatePicker>(ui::Keyboard::shared().inputView()))
        << "the birthday row brings up its wheel";
    auto footer = std::dynamic_pointer_cast<MyBabySectionFooter>(
        profile->formSectionWithTag("parentsSection")->footerView());
    ASSERT_TRUE(footer && footer->babyHomeBtn());
    auto home = footer->babyHomeBtn();
    ASSERT_FALSE(reachable(*home)) << "the wheel no longer covers 进入小孩主页";
    auto done = barButton(3);
    ASSERT_TRUE(done);
    click(*done);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the wheel stayed up";
    ASSERT_TRUE(reachable(*home));
    click(*home);
    EXPECT_TRUE(std::dynamic_pointer_cast<BabyHomeViewController>(nav->topViewController()))
        << "进入小孩主页 opened the child's page";
}

// The profile form that follows the child form in the sign-up: a click on the empty background
// under the form, below the strip of its 完成, ends the name's editing.
TEST_F(BabyFormKeyboardTest, TheProfileFormsEmptyBackgroundPutsTheKeyboardAway) {
    auto profile = std::make_shared<NProfileViewController>();
    show(profile);
    auto table = profile->tableView();
    table->layoutIfNeeded();
    auto field = profile->view()->viewWithTag(NProfileViewController::kNameFieldTag);
    ASSERT_TRUE(field);
    click(*field);
    pushText("小明妈妈");
    desktop.pump();
    ASSERT_TRUE(field->isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());

    auto footer = table->tableFooterView();
    ASSERT_TRUE(footer);
    const auto below = gfx::Point{footer->frame().midX(), footer->frame().maxY() + 40};
    const auto inWindow = table->convertPointToView(below, nullptr);
    ASSERT_LT(inWindow.y, ui::Keyboard::shared().frame().minY())
        << "the place clicked lies under the keyboard";
    desktop.click(*table, below);
    desktop.pump();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the keyboard stayed up";
    EXPECT_FALSE(field->isFirstResponder());
}

}  // namespace
