// The tag chooser's pieces: a tag cell with its chosen and plain looks, the size rule of
// a tag, the left-aligned layout that packs tags into rows and the header with the
// new-tag field and its counter. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewLayout.h"
#include "ui/Label.h"
#include "ui/TextField.h"

class TagCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    std::string className() const override { return "TagCell"; }
    std::weak_ptr<ui::Button> tagBtn;
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    // Title and look, set anew each time the cell is supplied.
    void showTag(const std::string& name, bool chosen);
    void setChosenLook(bool chosen);
    // The button fills the cell, whatever size its tag gives it.
    void layoutSubviews() override;
};

// The size of a tag's cell: its name on one line in the system font of 15, plus 15 on
// each side, never narrower than 50; 38 high.
[[nodiscard]] ui::Size tagCellSize(const std::string& name);

// Rows of tags that start at the left inset and follow each other 8 points apart; the
// rows themselves are the flow layout's.
class CustomLayout : public ui::FlowLayout {
public:
    void prepare() override;
    std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const ui::Rect& rect) const override;
};

class TagHeaderView : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
    std::string className() const override { return "TagHeaderView"; }
    std::weak_ptr<ui::TextField> nameField;
    std::weak_ptr<ui::Label> numeLabel;
    const std::int64_t maxlenght = 12;
    // Cuts the name to 12 characters once a composition is committed and shows what is left.
    virtual void textFieldDidChanged(ui::Control& field);

protected:
    void setUp() override;
};
