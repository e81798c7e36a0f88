// What the rows of the relative's page, the relatives lists and the relation picker are
// built from: their labels, separator lines and avatars, the width they lay out in before
// the table has sized them, and the one-caption row two of those screens share.
// Main thread only.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace family {

// A label in the system font of `size` and the hex colour `colour`.
[[nodiscard]] std::shared_ptr<ui::Label> makeLabel(double size, const char* colour);
// A separator in the theme's line colour.
[[nodiscard]] std::shared_ptr<ui::View> makeLine();
// The round 60-point avatar of a person's row.
[[nodiscard]] std::shared_ptr<ui::ImageView> makeAvatar();
// An avatar from an address, "header70x70" until it arrives (and for good without one).
void showAvatar(const std::shared_ptr<ui::ImageView>& view, const std::string& address);
void addAll(ui::View& parent, std::initializer_list<std::shared_ptr<ui::View>> views);
// The view's width, the screen's while the table has not sized it yet.
[[nodiscard]] double widthOf(const ui::View& view);
// The cell's row in place (rows are refilled on every scrolled line), an empty dictionary when
// it holds none or no dictionary. Valid until the cell's row is set again.
[[nodiscard]] const json::Value& rowOf(const BaseTableViewCell& cell);

}  // namespace family

// A row that shows one text of its row on white, inset 15 points on either side, and
// highlights nothing when tapped.
class CaptionRowCell : public BaseTableViewCell {
public:
    struct Look {
        double fontSize;
        const char* colour;
        double top;
        double height;
        const char* key;  // the row's key of the text
    };

    explicit CaptionRowCell(Look look) : look_(look) {}
    using BaseTableViewCell::setInfo;
    void setInfo() override;

protected:
    const std::shared_ptr<ui::Label>& caption() const { return caption_; }
    void setUp() override;
    void layoutSubviews() override;

private:
    Look look_;
    std::shared_ptr<ui::Label> caption_;
};
