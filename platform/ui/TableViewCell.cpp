/*
 * Arranges one table row: a content view holding labels and an image made on first request, with
 * optional background, accessory and row-action views around it. Changes to the arrangement only
 * request layout, so frames are up to date after the next layoutSubviews, not when a setter
 * returns. A touch runs from touchesBegan through touchesMoved to touchesEnded, and two flags set
 * on the way tell the end whether it still counts as a tap. Selection and row actions belong to
 * the table, which is looked up for each touch and may be absent.
 */
#include "ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "ui/TableView.h"

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, kDefaultHeight)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    contentView_ = ui::make<View>(bounds());
}

void TableViewCell::setUp() {
    View::setUp();
    insertSubview(contentView_, 0);
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = ui::make<Label>();
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

// Callers must allow for null, which the Default style gives. Merely asking in another style
// creates the label, and layout then makes room for it.
std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = ui::make<Label>();
        detailTextLabel_->setFont(gfx::Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = ui::make<ImageView>();
        contentView_->insertSubview(imageView_, 0);
        setNeedsLayout();
    }
    return imageView_;
}

// Index 0 puts the view behind the content view. Null just removes the old background.
void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    accessoryType_ = t;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool /*animated*/) {
    selected_ = selected;
}

void TableViewCell::setHighlighted(bool highlighted, bool /*animated*/) {
    highlighted_ = highlighted;
}

// Writes the flags directly, so setSelected and setHighlighted do not run. Text, image and
// accessory keep the previous row's values; whoever configures the cell must set them again.
void TableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
}

void TableViewCell::setSectionIndexInset(double inset) {
    if (inset == sectionIndexInset_) return;
    sectionIndexInset_ = inset;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    // The section index stands over the rows' right end; what the row shows stops short of it.
    const double usable = std::max(0.0, b.size.width - sectionIndexInset_);
    // An accessory view takes precedence over the accessory type. Width 320, inset 16 and a view
    // 20 wide: usable is 304, accessory 35, so the view starts at 269 and leaves 15 on its right.
    double accessory = 0;
    if (accessoryView_) {
        Size s = accessoryView_->bounds().size;
        accessory = s.width + 15;
        accessoryView_->setFrame(Rect(usable - accessory, (b.size.height - s.height) / 2, s.width, s.height));
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        accessory = kAccessoryWidth;
    }
    // Open actions shift the content without narrowing it, so its text does not reflow. The
    // buttons sit at the cell's true right edge, ignoring the index inset.
    contentView_->setFrame(Rect(-rowActionsWidth_, 0, std::max(0.0, usable - accessory), b.size.height));
    if (rowActionsView_) {
        rowActionsView_->setFrame(Rect(b.size.width - rowActionsWidth_, 0, rowActionsWidth_, b.size.height));
        for (const auto& button : rowActionsView_->subviews()) {
            Rect f = button->frame();
            f.size.height = b.size.height;
            button->setFrame(f);
        }
    }
    // The built-in subviews, placed without measuring text (rows scroll often).
    double x = 15;
    double h = b.size.height;
    // An image view without an image takes no room. In a 44-high row the image is 36 square and
    // the text starts at 15 + 36 + 15 = 66.
    if (imageView_ && imageView_->image()) {
        double side = std::min(h - 8, 40.0);
        imageView_->setFrame(Rect(x, (h - side) / 2, side, side));
        x += side + 15;
    }
    double width = std::max(0.0, contentView_->bounds().size.width - x - 15);
    if (style_ == TableViewCellStyle::Subtitle && detailTextLabel_) {
        if (textLabel_) textLabel_->setFrame(Rect(x, h / 2 - 20, width, 21));
        detailTextLabel_->setFrame(Rect(x, h / 2 + 1, width, 15));
    } else if (detailTextLabel_) {
        if (textLabel_) textLabel_->setFrame(Rect(x, 0, width / 2, h));
        detailTextLabel_->setFrame(Rect(x + width / 2, 0, width / 2, h));
    } else if (textLabel_) {
        textLabel_->setFrame(Rect(x, 0, width, h));
    }
}

// Reads current frames, so the cell must be laid out beforehand. Custom subviews ending at 30 and
// 72 give 72, with no margin added; hidden and built-in ones do not count.
Size TableViewCell::sizeThatFits(Size size) const {
    double bottom = 0;
    bool any = false;
    for (const auto& v : contentView_->subviews()) {
        if (v->isHidden() || v == textLabel_ || v == detailTextLabel_ || v == imageView_) continue;
        bottom = std::max(bottom, v->frame().maxY());
        any = true;
    }
    return {size.width, any ? bottom : kDefaultHeight};
}

void TableViewCell::touchesBegan(const Touch& touch) {
    touchStart_ = touch.windowLocation;
    // Both flags are reset here because touchesCancelled leaves them set.
    swipeOpened_ = false;
    closedActions_ = false;
    auto table = tableView();
    if (table && table->swipedRow()) {
        // The touch closes the shown actions and selects nothing; it may still swipe this row open.
        closedActions_ = true;
        table->hideRowActions();
        return;
    }
    if (table && table->shouldHighlight(*this)) setHighlighted(true, false);
}

void TableViewCell::touchesMoved(const Touch& touch) {
    if (swipeOpened_) return;
    const double dx = touch.windowLocation.x - touchStart_.x;
    const double dy = touch.windowLocation.y - touchStart_.y;
    // Opens only when the move is more sideways than vertical: 30 left and 30 down does nothing.
    if (dx > -kSwipeOpenDistance || std::abs(dx) <= std::abs(dy)) return;
    // Set before the table is asked, so a swipe on a row without actions is neither retried nor
    // taken as a tap.
    swipeOpened_ = true;
    setHighlighted(false, false);
    auto table = tableView();
    auto ip = table ? table->indexPathForCell(*this) : std::nullopt;
    if (!ip) return;
    // A row without actions stays as it is.
    (void)table->swipeRow(*ip);
}

void TableViewCell::touchesEnded(const Touch& /*touch*/) {
    setHighlighted(false, false);
    if (swipeOpened_ || closedActions_) {
        swipeOpened_ = false;
        closedActions_ = false;
        return;
    }
    if (auto table = tableView()) table->cellTapped(*this);
}

void TableViewCell::touchesCancelled(const Touch& /*touch*/) {
    setHighlighted(false, false);
}

}  // namespace ui
