/*
 * Shows a placeholder with two buttons, one leading to the add-a-child form and the other to the
 * invitation screen. The view is built in code by a registered nib builder, which connects the
 * outlets and ties the buttons to the owning controller. `viewDidLoad` then stores a top offset on
 * the content view, and that view applies it in its own layout pass.
 */
#include "ViewControllers/Baby/NoChildViewController.h"

#include "Reusable/Constants.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/Invitation/InvitationRegistration.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Router.h"

namespace {

// The key under which `viewDidLoad` writes the offset and the content view reads it; if the two
// differed, the content would stay at 0.
constexpr const char* kTopConstraint = "top";

// Keeps its content at the top constraint's constant.
class NoChildContentView : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "NoChildContentView"; }
    // Only the vertical origin is replaced; horizontal position and size stay as the nib builder
    // set them. Without a stored constant the content sits at 0.
    void layoutSubviews() override {
        ui::View::layoutSubviews();
        auto frame = this->frame();
        frame.origin.y = constraintConstant(kTopConstraint).value_or(0);
        setFrame(frame);
    }
};

}  // namespace

bool NoChildViewController::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "viewTopConstraint") {
        // Despite its name, the outlet is the content view itself. It is kept weakly because the
        // root view owns it as a subview.
        viewTopConstraint_ = view;
        return true;
    }
    return BaseViewController::connectOutlet(name, view);
}

void NoChildViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto nav = navigationController();
    // A controller outside a navigation stack counts as having no translucent bar and gets offset
    // 0.
    const bool translucent = nav && nav->navigationBar()->translucent;
    if (auto content = viewTopConstraint()) {
        content->setConstraintConstant(kTopConstraint, translucent ? 64 : 0);
        // The constant takes effect only inside `layoutSubviews`, so a layout pass must be asked
        // for after changing it.
        content->setNeedsLayout();
    }
    setTitle("Dalmeno");
}

void NoChildViewController::addBaby(ui::Control& /*sender*/) {
    auto form = std::make_shared<NAddBabyViewController>();
    // Any value but 0 keeps the form off the sign-up path, so a successful save leads to the new
    // child's page. It is set before the push because the form expects it before its view loads.
    form->type = 1;
    ui::Router::shared().pushViewController(form, true);
}

void NoChildViewController::inviteFimaly(ui::Control& /*sender*/) {
    ui::Router::shared().pushViewController(makeInvitationFamilyViewController(), true);
}

// Registers the builder under the name the controller's constructor passes to its base. Widths are
// read when the builder runs: on a screen 320 wide the picture starts at (320 - 120) / 2 = 100 and
// the buttons are 260 wide.
void registerNoChildViewControllerNib() {
    ui::Nib::registerNib(
        kNoChildViewControllerNib, [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
            const double width = screenWidth();
            auto root = ui::make<ui::View>(ui::Rect(0, 0, width, screenHeight()));
            root->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
            // The height has to cover the lowest button, which ends at 338 + 44 = 382, since
            // touches outside a parent's bounds do not reach its subviews.
            auto content = ui::make<NoChildContentView>(ui::Rect(0, 0, width, 420));
            auto picture = ui::make<ui::ImageView>(ui::Rect((width - 120) / 2, 60, 120, 120));
            picture->setImage(gfx::Image::named("noChild"));
            auto title = ui::make<ui::Label>(ui::Rect(20, 200, width - 40, 24));
            title->setText("还没有可以记录的小孩");
            title->setFont(gfx::Font::systemFont(17));
            title->setTextColor(ui::Color::fromHex(color333333));
            title->setTextAlignment(gfx::TextAlignment::Center);
            auto hint = ui::make<ui::Label>(ui::Rect(20, 228, width - 40, 20));
            hint->setText("添加自己的小孩，或邀请亲友一起记录");
            hint->setFont(gfx::Font::systemFont(14));
            hint->setTextColor(ui::Color::fromHex(color808080));
            hint->setTextAlignment(gfx::TextAlignment::Center);
            auto add = ui::make<ui::Button>(ui::Rect(30, 280, width - 60, 44));
            add->setTitle("添加小孩");
            add->setTitleColor(ui::Color::white());
            add->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
            add->layer().cornerRadius = 4;
            add->setAccessibilityIdentifier("noChild.addBaby");
            auto invite = ui::make<ui::Button>(ui::Rect(30, 338, width - 60, 44));
            invite->setTitle("邀请亲友");
            invite->setTitleColor(ui::Color::fromHex(colorFCBD00));
            invite->setBackgroundColor(ui::Color::white());
            invite->layer().cornerRadius = 4;
            invite->layer().borderWidth = 1;
            invite->layer().borderColor = ui::Color::fromHex(colorFCBD00);
            invite->setAccessibilityIdentifier("noChild.invite");
            for (const auto& v :
                 std::initializer_list<std::shared_ptr<ui::View>>{picture, title, hint, add, invite})
                content->addSubview(v);
            root->addSubview(content);
            nib.connect("view", root);
            // The string must match the one tested in `connectOutlet`, or the content view is
            // never remembered and gets no offset.
            nib.connect("viewTopConstraint", content);
            // With no owner, or one of another class, the view is still built but its buttons have
            // no targets.
            if (auto* owner = dynamic_cast<NoChildViewController*>(nib.ownerController)) {
                add->addTarget(owner, &NoChildViewController::addBaby, ui::ControlEvent::TouchUpInside);
                invite->addTarget(owner, &NoChildViewController::inviteFimaly,
                                  ui::ControlEvent::TouchUpInside);
            }
            return {root};
        });
}
