/*
 * Builds a form row in code and wires it up like a nib. The registered builder makes the cell, its
 * label and its field, and connects them by name; from then on an edit in the field runs the block
 * the owner has set.
 */
#include "Reusable/Base/mytextFieldCell.h"

#include "ui/Nib.h"

void mytextFieldCell::textFieldEditingChanged(ui::TextField& /*sender*/) {
    // The block may be unset, and calling an empty std::function throws.
    if (typeBlock_) typeBlock_();
}

bool mytextFieldCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "titleOfTextFieldCell") {
        titleOfTextFieldCell_ = std::dynamic_pointer_cast<ui::Label>(view);
        // A view of another type casts to null, which leaves the reference expired and reports
        // failure.
        return !titleOfTextFieldCell_.expired();
    }
    if (name == "myTextField") {
        myTextField_ = std::dynamic_pointer_cast<ui::TextField>(view);
        return !myTextField_.expired();
    }
    return ui::TableViewCell::connectOutlet(name, view);
}

void registerMytextFieldCellNib() {
    ui::Nib::registerNib(
        kMytextFieldCellNib, [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
            auto cell = ui::make<mytextFieldCell>(ui::TableViewCellStyle::Default, kMytextFieldCellNib);
            cell->setFrame(ui::Rect(0, 0, 320, 44));
            auto title = ui::make<ui::Label>(ui::Rect(15, 11, 80, 21));
            title->setFont(gfx::Font::systemFont(15));
            auto field = ui::make<ui::TextField>(ui::Rect(100, 7, 205, 30));
            field->setFont(gfx::Font::systemFont(15));
            // The cell holds both views weakly, so the content view keeps them alive after this
            // function returns.
            cell->contentView()->addSubview(title);
            cell->contentView()->addSubview(field);
            nib.connect(*cell, "titleOfTextFieldCell", title);
            nib.connect(*cell, "myTextField", field);
            field->addTarget(cell.get(), &mytextFieldCell::textFieldEditingChanged,
                             ui::ControlEvent::EditingChanged);
            return {cell};
        });
}
