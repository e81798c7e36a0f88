/*
 * Supplies the avatar row and the home-button footer of the own-child form as nib-built views.
 * Registration stores builders under the nib names; a builder lays out its view when the nib is
 * loaded and connects the inner view by outlet name. The row's factory loads the cell that way,
 * and the form then drives it through configure and update. Outlets are weak, so the view tree has
 * to own what they point to.
 */
#include "ViewControllers/Baby/MyBabyAvaterRow.h"

#include "Reusable/Constants.h"
#include "json/Json.h"
#include "log/Log.h"
#include "ui/Nib.h"
#include "webimage/ImageView+WebCache.h"

namespace {

constexpr const char* kAvatarPlaceholder = "addBabyAvatar";

}  // namespace

// Reports success only when the view really is an image view: a failed cast leaves the weak
// pointer expired. Other names go to the base class. The name has to match the one the nib builder
// connects, spelling included.
bool MyBabyAvaterCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "avaterImageVIew")
        return !(avaterImageVIew_ = std::dynamic_pointer_cast<ui::ImageView>(view)).expired();
    return ui::FormCell::connectOutlet(name, view);
}

// Height and title are set on the row before the base class configures the cell, so that it
// already works with the final values.
void MyBabyAvaterCell::configure() {
    if (auto r = row()) {
        r->height = kHeight;
        r->setTitle(std::nullopt);
    }
    ui::FormCell::configure();
}

void MyBabyAvaterCell::update() {
    // A title given to the row after configure is cleared again before the base class draws the
    // cell, since text would sit beside the centred picture.
    auto r = row();
    if (r && r->title()) r->setTitle(std::nullopt);
    ui::FormCell::update();
    // Without a value the picture already in place is left alone.
    if (!r || !r->hasValue()) return;
    // The nib's picture stands in until the avatar has come, and for good for a child without
    // one: it also shows that the row takes a tap.
    if (auto avatar = avaterImageVIew())
        ui::setImageWithURL(avatar, json::getString(r->value()), gfx::Image::named(kAvatarPlaceholder));
}

ui::FormRowPtr MyBabyAvaterRow::make(std::string tag, const ui::FormRow::Handler& initializer) {
    auto row = ui::FormRow::makeCustom(kTypeName, std::move(tag), []() -> std::shared_ptr<ui::FormCell> {
        auto loaded = ui::Nib::loadView<MyBabyAvaterCell>(kMyBabyAvaterCellNib);
        // When the nib cannot be loaded, for instance because it was not registered, the reason is
        // logged and the form gets no cell.
        if (!loaded.ok()) {
            VLOG_ERROR("{}", loaded.error().message);
            return nullptr;
        }
        return loaded.value();
    });
    // The row's value is a picture address, so its display text is kept empty.
    row->displayValueFor = [](const ui::FormRow&) { return std::string(); };
    row->height = MyBabyAvaterCell::kHeight;
    // Runs last, so the caller can replace what is set above; the height is an exception, as the
    // cell's configure sets it to 88 again.
    if (initializer) initializer(*row);
    return row;
}

bool MyBabySectionFooter::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "babyHomeBtn") return !(babyHomeBtn_ = std::dynamic_pointer_cast<ui::Button>(view)).expired();
    return ui::View::connectOutlet(name, view);
}

void registerMyBabyFormNibs() {
    ui::Nib::registerNib(kMyBabyAvaterCellNib,
                         [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
                             auto cell = ui::make<MyBabyAvaterCell>();
                             const double width = screenWidth();
                             cell->setFrame(ui::Rect(0, 0, width, 100));
                             // The avatar of every profile form answers to the same identifier.
                             cell->setAccessibilityIdentifier("form.avatar");
                             // Centred across the width read at load time: on a screen 375 wide, x
                             // is 155.5. With 12 above and below, the 64-point picture fills the
                             // row height of 88.
                             auto avatar = ui::make<ui::ImageView>(ui::Rect((width - 64) / 2, 12, 64, 64));
                             avatar->layer().cornerRadius = 32;
                             avatar->setClipsToBounds(true);
                             avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
                             avatar->setImage(gfx::Image::named(kAvatarPlaceholder));
                             avatar->setAccessibilityIdentifier("form.avatar.image");
                             // The content view becomes the picture's owner. The outlet is weak
                             // and would expire once the builder returned without this.
                             cell->contentView()->addSubview(avatar);
                             nib.connect(*cell, "avaterImageVIew", avatar);
                             return {cell};
                         });
    ui::Nib::registerNib(kMyBabySectionFooterNib,
                         [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
                             const double width = screenWidth();
                             // The button takes 20 + 44 points and leaves 10 below it. The form
                             // states the same 74 as its footer height, so the two have to change
                             // together.
                             auto footer = ui::make<MyBabySectionFooter>(ui::Rect(0, 0, width, 74));
                             auto button = ui::make<ui::Button>(ui::Rect(15, 20, width - 30, 44));
                             button->setTitle("进入小孩主页");
                             button->setTitleColor(ui::Color::white());
                             button->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
                             button->layer().cornerRadius = 4;
                             button->setAccessibilityIdentifier("myBaby.home");
                             footer->addSubview(button);
                             nib.connect(*footer, "babyHomeBtn", button);
                             return {footer};
                         });
}
