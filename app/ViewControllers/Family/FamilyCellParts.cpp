/*
 * Builds the labels, separator lines and avatars for the relatives' rows, plus a ready row with a
 * single caption. CaptionRowCell creates its label once in setUp, places it in layoutSubviews from
 * the current width and fills it in setInfo from the row's dictionary. The Look handed to the
 * constructor steers all three steps, so a screen varies the row without subclassing it.
 */
#include "ViewControllers/Family/FamilyCellParts.h"

#include "Reusable/CellRow.h"
#include "Reusable/Constants.h"
#include "ui/Make.h"
#include "webimage/ImageView+WebCache.h"

namespace family {

std::shared_ptr<ui::Label> makeLabel(double size, const char* colour) {
    auto label = ui::make<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(ui::Color::fromHex(colour));
    return label;
}

std::shared_ptr<ui::View> makeLine() {
    auto line = ui::make<ui::View>();
    line->setBackgroundColor(ui::Color::fromHex(colorE4E4E4));
    return line;
}

std::shared_ptr<ui::ImageView> makeAvatar() {
    auto avatar = ui::make<ui::ImageView>();
    avatar->setClipsToBounds(true);
    avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Half of the 60-point side, so the square becomes a circle; another avatar size needs another
    // radius. The clipping above makes the picture follow the curve.
    avatar->layer().cornerRadius = 30;
    avatar->layer().borderWidth = 0.5;
    avatar->layer().borderColor = ui::Color::fromHex(colorD9D9D9);
    return avatar;
}

void showAvatar(const std::shared_ptr<ui::ImageView>& view, const std::string& address) {
    const auto placeholder = gfx::Image::named("header70x70");
    if (address.empty()) {
        // A reused row may still be loading the previous person's picture, which would otherwise
        // arrive later and replace the placeholder.
        ui::cancelCurrentImageLoad(*view);
        view->setImage(placeholder);
        return;
    }
    ui::setImageWithURL(view, address, placeholder);
}

void addAll(ui::View& parent, std::initializer_list<std::shared_ptr<ui::View>> views) {
    for (const auto& v : views) parent.addSubview(v);
}

double widthOf(const ui::View& view) {
    return view.bounds().size.width > 0 ? view.bounds().size.width : screenWidth();
}

const json::Value& rowOf(const BaseTableViewCell& cell) {
    return rowObject(cell.info());
}

}  // namespace family

void CaptionRowCell::setUp() {
    BaseTableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::white());
    caption_ = family::makeLabel(look_.fontSize, look_.colour);
    contentView()->addSubview(caption_);
}

void CaptionRowCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    // On a 375-point wide row the caption is 345 points wide, leaving 15 on either side.
    caption_->setFrame({15, look_.top, family::widthOf(*this) - 30, look_.height});
}

void CaptionRowCell::setInfo() {
    // The key is kept as a bare pointer and read on every refill, so the string behind it must
    // outlive the cell.
    caption_->setText(json::getString(family::rowOf(*this), look_.key));
}
