#include "ViewControllers/Baby/AddBabySectionHeader.h"

#include "Reusable/Constants.h"
#include "ui/Make.h"
#include "ui/Nib.h"

bool AddBabySectionHeader::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "avaterImageView")
        return !(avaterImageView_ = std::dynamic_pointer_cast<ui::ImageView>(view)).expired();
    return ui::Control::connectOutlet(name, view);
}

bool AddBabySectionFooter::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "doneBtn") return !(doneBtn_ = std::dynamic_pointer_cast<ui::Button>(view)).expired();
    return ui::View::connectOutlet(name, view);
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

void checkCell::maleOnClick() {
    if (type == 0) {
        if (auto male = maleImageView()) male->setImage(gfx::Image::named("boy02"));
        if (auto female = femaleImageView()) female->setImage(gfx::Image::named("unselected_girl"));
        if (auto male = maleButton())
            male->setTitleColor(ui::Color::fromHex(color333333), ui::ControlState::Normal);
        if (auto female = femaleButton())
            female->setTitleColor(ui::Color::fromHex(colorC6C6C6), ui::ControlState::Normal);
    }
    if (typeBlock) typeBlock("0");
}

void checkCell::femaleOnClick() {
    if (type == 0) {
        if (auto male = maleImageView()) male->setImage(gfx::Image::named("unselected_boy"));
        if (auto female = femaleImageView()) female->setImage(gfx::Image::named("girl02"));
        if (auto male = maleButton())
            male->setTitleColor(ui::Color::fromHex(colorC6C6C6), ui::ControlState::Normal);
        if (auto female = femaleButton())
            female->setTitleColor(ui::Color::fromHex(color333333), ui::ControlState::Normal);
    }
    if (typeBlock) typeBlock("1");
}

void registerAddBabyFormNibs() {
    ui::Nib::registerNib("AddBabySectionHeader",
                         [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
                             const double width = screenWidth();
                             auto header = ui::make<AddBabySectionHeader>(ui::Rect{0, 0, width, 100});
                             header->setAccessibilityIdentifier("form.avatar");
                             auto avatar = ui::make<ui::ImageView>(ui::Rect{(width - 70) / 2, 15, 70, 70});
                             avatar->setImage(gfx::Image::named("defaultAvatar"));
                             avatar->layer().cornerRadius = 35;
                             avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
                             avatar->setUserInteractionEnabled(false);
                             header->addSubview(avatar);
                             nib.connect(*header, "avaterImageView", avatar);
                             return {header};
                         });
    ui::Nib::registerNib("AddBabySectionFooter",
                         [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
                             const double width = screenWidth();
                             auto footer = ui::make<AddBabySectionFooter>(ui::Rect{0, 0, width, 74});
                             auto done = ui::make<ui::Button>(ui::Rect{15, 20, width - 30, 44});
                             done->setAccessibilityIdentifier("form.done");
                             done->setTitle("完成", ui::ControlState::Normal);
                             done->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
                             done->setBackgroundColor(ui::Color::lightGray());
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
        auto femaleImage = ui::make<ui::ImageView>(ui::Rect{190, 10, 24, 24});
        auto female = ui::make<ui::Button>(ui::Rect{218, 7, 50, 30});
        female->setAccessibilityIdentifier("form.female");
        for (const auto& view :
             std::initializer_list<std::shared_ptr<ui::View>>{title, maleImage, male, femaleImage, female})
            cell->contentView()->addSubview(view);
        nib.connect(*cell, "titleOfCheck", title);
        nib.connect(*cell, "maleImageView", maleImage);
        nib.connect(*cell, "femaleImageView", femaleImage);
        nib.connect(*cell, "maleButton", male);
        nib.connect(*cell, "femaleButton", female);
        male->addTarget(cell.get(), &checkCell::maleOnClick, ui::ControlEvent::TouchUpInside);
        female->addTarget(cell.get(), &checkCell::femaleOnClick, ui::ControlEvent::TouchUpInside);
        return {cell};
    });
}
