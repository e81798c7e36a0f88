/*
 * Builds the picture and text-only choice rows and draws their cells. Both kinds go through one
 * helper and differ only in type name and cell factory. A cell keeps no choice of its own: each
 * `update` reads the row's value again and redraws from it.
 */
#include "ViewControllers/Baby/SexCheckRow.h"

#include "json/Json.h"
#include "ui/Make.h"

namespace {

// The checked look both cells share: a tick and a black title, else grey.
void drawChoice(ui::FormCell& cell, const ui::FormRow& row) {
    cell.setAccessoryType(row.hasValue() ? ui::TableViewCellAccessoryType::Checkmark
                                         : ui::TableViewCellAccessoryType::None);
    cell.textLabel()->setTextColor(row.hasValue() ? ui::Color::black() : ui::Color::gray());
}

// The row's tap: the choice logic of the single-choice section, then the row
// lit and put out at once, as the platform's selection of a check row looks.
ui::FormRowPtr makeChoiceRow(const char* typeName, std::string tag, ui::FormRow::CellFactory factory,
                             const ui::FormRow::Handler& initializer) {
    auto row =
        std::make_shared<ui::FormRow>(ui::FormRowKind::Check, typeName, std::move(tag), std::move(factory));
    row->selectableValue = nullptr;
    row->displayValueFor = [](const ui::FormRow&) { return std::string(); };
    // Runs after the defaults, so the caller can replace them, above all the null
    // `selectableValue` that the row needs to stand for an option.
    if (initializer) initializer(*row);
    return row;
}

}  // namespace

gfx::ImagePtr SexCheckCell::picture() const {
    auto r = row();
    const std::string value = r ? json::getString(r->selectableValue) : std::string();
    return gfx::Image::named(value == "1" ? "boy02" : "girl02");
}

gfx::ImagePtr SexCheckCell::trueImage() {
    // An image given through the setter wins, as the picture is worked out only while none is
    // held.
    if (!trueImage_) trueImage_ = picture();
    return trueImage_;
}

gfx::ImagePtr SexCheckCell::falseImage() {
    if (!falseImage_) falseImage_ = picture();
    return falseImage_;
}

void SexCheckCell::update() {
    // The base update goes first, so that the accessory, title colour and picture set below are
    // the ones that remain.
    ui::FormCell::update();
    auto r = row();
    if (!r) return;
    drawChoice(*this, *r);
    imageView()->setImage(r->hasValue() ? trueImage() : falseImage());
}

void ParentsCheckCell::update() {
    ui::FormCell::update();
    if (auto r = row()) drawChoice(*this, *r);
}

ui::FormRowPtr SexCheckRow::make(std::string tag, const ui::FormRow::Handler& initializer) {
    return makeChoiceRow(
        kTypeName, std::move(tag), [] { return ui::make<SexCheckCell>(); }, initializer);
}

ui::FormRowPtr ParentsCheckRow::make(std::string tag, const ui::FormRow::Handler& initializer) {
    return makeChoiceRow(
        kTypeName, std::move(tag), [] { return ui::make<ParentsCheckCell>(); }, initializer);
}

ui::FormRow::Handler tagFollowsValue(std::string key) {
    // The key is captured by copy, so the handler can outlive this call. Clearing the tag matters
    // as much as setting it: otherwise a deselected row would keep the key beside the newly chosen
    // one.
    return [key](ui::FormRow& row) { row.setTag(row.hasValue() ? key : std::string()); };
}
