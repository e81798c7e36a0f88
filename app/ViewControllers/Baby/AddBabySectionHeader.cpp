/*
 * Builds the avatar strip, the done footer and the two-choice row in code and registers each
 * builder under a nib name. A builder creates the views, adds them to their parent and then
 * connects them by outlet name, which ends in the parent's connectOutlet. The parents hold their
 * outlets weakly, so the view tree is what keeps the parts alive, and each use checks that the
 * part is still there. Frames are first set from the screen width; the header and footer set them
 * again from their own bounds at layout.
 */
#include "ViewControllers/Baby/AddBabySectionHeader.h"

#include "Reusable/Constants.h"
#include "ui/Make.h"
#include "ui/Nib.h"

namespace {
constexpr double kAvatarSide = 70;
}  // namespace

// The outlet is kept as a weak pointer to the expected type. A view of another type casts to null,
// the weak pointer is then expired, and the result is false; names not known here go to the base
// class. The footer and the row below work the same way.
bool AddBabySectionHeader::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "avaterImageView")
        return !(avaterImageView_ = std::dynamic_pointer_cast<ui::ImageView>(view)).expired();
    return ui::Control::connectOutlet(name, view);
}

// The avatar stays centred in whatever frame the form gives the strip.
void AddBabySectionHeader::layoutSubviews() {
    ui::Control::layoutSubviews();
    // In a strip 375 wide and 100 high the picture lands at x = (375 - 70) / 2 = 152.5 and y =
    // (100 - 70) / 2 = 15, the same place the nib gives it.
    if (auto avatar = avaterImageView())
        avatar->setFrame(ui::Rect((bounds().size.width - kAvatarSide) / 2,
                                  (bounds().size.height - kAvatarSide) / 2, kAvatarSide, kAvatarSide));
}

bool AddBabySectionFooter::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "doneBtn") return !(doneBtn_ = std::dynamic_pointer_cast<ui::Button>(view)).expired();
    return ui::View::connectOutlet(name, view);
}

void AddBabySectionFooter::layoutSubviews() {
    ui::View::layoutSubviews();
    // The margins repeat those of the nib's builder: 15 on either side, 20 above, 44 high. A
    // change here needs the same change there, or the button jumps at the first layout.
    if (auto done = doneBtn()) done->setFrame(ui::Rect(15, 20, bounds().size.width - 30, 44));
}

bool checkCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "titleOfCheck")
        return !(titleOfCheck_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "maleImageView")
        return !(maleImageView_ = std::dynamic_pointer_cast<ui::ImageView>(view)).expired();
    if (name == "femaleImageView")
        return !(femaleImageView_ = std::dynamic_pointer_cast<ui::ImageView>(view)).expired();
    if (name == "maleButton") return !(maleButton_ = std::dynamic_pointer_cast<ui::Button>(view)).expired();
    if (name == "femaleButton")
        return !(femaleButton_ = std::dynamic_pointer_cast<ui::Button>(view)).expired();
    return ui::TableViewCell::connectOutlet(name, view);
}

// The pictures are picked from `type` at the time of the call, so `type` has to be set before the
// first paint; setting it later redraws nothing. With type 0 and the male side chosen the pair is
// "boy02" and "unselected_girl"; with type 1 it is "_choose" and "unchoose". Any type other than 0
// gives the ticks.
void checkCell::paint(bool maleChosen) {
    const char* male =
        type == 0 ? (maleChosen ? "boy02" : "unselected_boy") : (maleChosen ? "_choose" : "unchoose");
    const char* female =
        type == 0 ? (maleChosen ? "unselected_girl" : "girl02") : (maleChosen ? "unchoose" : "_choose");
    if (auto v = maleImageView()) v->setImage(gfx::Image::named(male));
    if (auto v = femaleImageView()) v->setImage(gfx::Image::named(female));
    const auto chosen = ui::Color::fromHex(color333333);
    const auto other = ui::Color::fromHex(colorC6C6C6);
    if (auto b = maleButton()) b->setTitleColor(maleChosen ? chosen : other, ui::ControlState::Normal);
    if (auto b = femaleButton()) b->setTitleColor(maleChosen ? other : chosen, ui::ControlState::Normal);
}

// The row is repainted before the report, so whatever the callback draws on it stays. Without a
// callback the tap still repaints.
void checkCell::maleOnClick() {
    paint(true);
    if (typeBlock) typeBlock("0");
}

void checkCell::femaleOnClick() {
    paint(false);
    if (typeBlock) typeBlock("1");
}

// Has to run before a form loads one of these nibs by name. The screen width is read inside each
// builder, when a nib is loaded, not at registration.
void registerAddBabyFormNibs() {
    ui::Nib::registerNib(
        "AddBabySectionHeader", [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
            const double width = screenWidth();
            auto header = ui::make<AddBabySectionHeader>(ui::Rect{0, 0, width, 100});
            header->setAccessibilityIdentifier("form.avatar");
            auto avatar =
                ui::make<ui::ImageView>(ui::Rect{(width - kAvatarSide) / 2, 15, kAvatarSide, kAvatarSide});
            avatar->setImage(gfx::Image::named("addBabyAvatar"));
            // Half the side, 35 of 70, makes the square a circle; the clipping is needed for the
            // picture itself to be cut to it.
            avatar->layer().cornerRadius = kAvatarSide / 2;
            avatar->setClipsToBounds(true);
            avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
            // The picture takes no touches, so a tap on it counts as a tap on the header control
            // around it.
            avatar->setUserInteractionEnabled(false);
            header->addSubview(avatar);
            nib.connect(*header, "avaterImageView", avatar);
            return {header};
        });
    ui::Nib::registerNib("AddBabySectionFooter",
                         [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
                             const double width = screenWidth();
                             // The height is the button's 20 above and 44 high, plus 10 below.
                             auto footer = ui::make<AddBabySectionFooter>(ui::Rect{0, 0, width, 74});
                             auto done = ui::make<ui::Button>(ui::Rect{15, 20, width - 30, 44});
                             done->setAccessibilityIdentifier("form.done");
                             done->setTitle("完成", ui::ControlState::Normal);
                             done->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
                             done->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
                             done->layer().cornerRadius = 4;
                             footer->addSubview(done);
                             nib.connect(*footer, "doneBtn", done);
                             return {footer};
                         });
    ui::Nib::registerNib("checkCell", [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
        const double width = screenWidth();
        auto cell = ui::make<checkCell>(ui::TableViewCellStyle::Default, "checkCell");
        cell->setFrame({0, 0, width, 44});
        auto title = ui::make<ui::Label>(ui::Rect{15, 11, 80, 21});
        title->setFont(gfx::Font::systemFont(15));
        auto maleImage = ui::make<ui::ImageView>(ui::Rect{100, 10, 24, 24});
        auto male = ui::make<ui::Button>(ui::Rect{128, 7, 50, 30});
        male->setAccessibilityIdentifier("form.male");
        male->titleLabel()->setFont(gfx::Font::systemFont(15));
        auto femaleImage = ui::make<ui::ImageView>(ui::Rect{190, 10, 24, 24});
        auto female = ui::make<ui::Button>(ui::Rect{218, 7, 50, 30});
        female->setAccessibilityIdentifier("form.female");
        female->titleLabel()->setFont(gfx::Font::systemFont(15));
        // The parts go into the content view before they are connected, because the cell's outlets
        // are weak and do not keep them alive.
        for (const auto& view :
             std::initializer_list<std::shared_ptr<ui::View>>{title, maleImage, male, femaleImage, female})
            cell->contentView()->addSubview(view);
        nib.connect(*cell, "titleOfCheck", title);
        nib.connect(*cell, "maleImageView", maleImage);
        nib.connect(*cell, "femaleImageView", femaleImage);
        nib.connect(*cell, "maleButton", male);
        nib.connect(*cell, "femaleButton", female);
        // The cell is the target of its own buttons, so repainting and reporting work without any
        // wiring by the form, which only sets `type` and `typeBlock`.
        male->addTarget(cell.get(), &checkCell::maleOnClick, ui::ControlEvent::TouchUpInside);
        female->addTarget(cell.get(), &checkCell::femaleOnClick, ui::ControlEvent::TouchUpInside);
        return {cell};
    });
}
