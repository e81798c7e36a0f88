/*
 * Shows one centred title in a row whose background tells whether it is selected. The registered
 * nib builder creates the label, places it in the content view and connects it by name to the
 * cell, which then sets its text and stretches it over the whole row. The cell keeps only a weak
 * reference to the label, so the view tree decides how long it lives.
 */
#include "ViewControllers/Ranking/HappinessRankingTopListCell.h"

#include "Reusable/Constants.h"
#include "ui/Nib.h"
#include "ui/Screen.h"

void HappinessRankingTopListCell::configCell(const std::string& title, bool isSelected) {
    configCell(title);
    // Selected rows are "ececec", others "ffffff", both at 0.95 opacity. Both cases set a colour,
    // so a reused cell does not keep the earlier one. The cell's own background is cleared so that
    // what lies behind can show through.
    contentView()->setBackgroundColor(ui::Color::fromHex(isSelected ? "ececec" : "ffffff", 0.95));
    setBackgroundColor(ui::Color::clear());
}

void HappinessRankingTopListCell::configCell(const std::string& title) {
    if (auto label = titleLabel()) label->setText(title);
}

bool HappinessRankingTopListCell::connectOutlet(std::string_view name,
                                                const std::shared_ptr<ui::View>& view) {
    if (name == "titleLabel") {
        // A view that is not a label casts to null, which leaves the weak pointer expired and
        // reports the connection as failed.
        titleLabel_ = std::dynamic_pointer_cast<ui::Label>(view);
        return !titleLabel_.expired();
    }
    return ui::TableViewCell::connectOutlet(name, view);
}

void HappinessRankingTopListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Set on every layout pass, since the label gets no frame when it is built and the row's size
    // can change.
    if (auto label = titleLabel()) label->setFrame({0, 0, bounds().size.width, bounds().size.height});
}

void registerHappinessRankingTopListCellNib() {
    ui::Nib::registerNib(kHappinessRankingTopListCellNib,
                         [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
                             auto cell = ui::make<HappinessRankingTopListCell>(
                                 ui::TableViewCellStyle::Default, kHappinessRankingTopListCellNib);
                             cell->setFrame({0, 0, ui::Screen::main().bounds.size.width, 50});
                             cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
                             auto title = ui::make<ui::Label>();
                             title->setFont(gfx::Font::systemFont(15));
                             title->setTextColor(ui::Color::fromHex(color333333));
                             title->setTextAlignment(gfx::TextAlignment::Center);
                             // The content view becomes the label's owner here; with the cell's
                             // weak reference alone, the label would be destroyed when the builder
                             // returns.
                             cell->contentView()->addSubview(title);
                             nib.connect(*cell, "titleLabel", title);
                             return {cell};
                         });
}
