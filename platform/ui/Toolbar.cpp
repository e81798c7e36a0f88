/*
 * Turns a list of bar items into a row of subviews over a background image view. A change of items
 * rebuilds the views, then colours them and marks layout; a change of tint or image only repaints.
 * The painting, layout and lookup steps pair items_ with itemViews_ by index, so the two lists
 * must keep the same order and length. Until set-up has made background_, setters just store their
 * values.
 */
#include "ui/Toolbar.h"

#include <algorithm>

namespace ui {

void Toolbar::setUp() {
    View::setUp();
    background_ = make<ImageView>(bounds());
    // The background covers the whole bar, so it must not answer hit tests; a touch between items
    // then lands on the bar itself.
    background_->setUserInteractionEnabled(false);
    addSubview(background_);
    rebuild();
}

void Toolbar::setItems(BarButtonItems items, bool animated) {
    items_ = std::move(items);
    itemsAnimated_ = animated;
    rebuild();
}

void Toolbar::setTintColor(std::optional<Color> color) {
    tint_ = color;
    paint();
}

void Toolbar::setBackgroundImage(gfx::ImagePtr image, BarPosition position, BarMetrics metrics) {
    backgrounds_[{position, metrics}] = std::move(image);
    paint();
}

gfx::ImagePtr Toolbar::backgroundImage(BarPosition position, BarMetrics metrics) const {
    auto it = backgrounds_.find({position, metrics});
    return it == backgrounds_.end() ? nullptr : it->second;
}

// Items are matched by address, not by content, so a copy of an item finds nothing.
std::shared_ptr<Button> Toolbar::buttonForItem(const BarButtonItem& item) const {
    for (std::size_t i = 0; i < items_.size() && i < itemViews_.size(); ++i)
        if (items_[i].get() == &item) return std::dynamic_pointer_cast<Button>(itemViews_[i]);
    return nullptr;
}

void Toolbar::rebuild() {
    // Before set-up the bar is not owned yet; set-up builds the items then.
    if (!background_) return;
    // items_ already holds the new list here, so the old views can only be reached through
    // itemViews_.
    for (auto& view : itemViews_)
        if (view) view->removeFromSuperview();
    itemViews_.clear();
    for (const auto& item : items_) {
        if (item->isSpace()) {
            // The empty slot keeps later views at the same index as their items.
            itemViews_.push_back(nullptr);
            continue;
        }
        if (item->customView) {
            addSubview(item->customView);
            itemViews_.push_back(item->customView);
            continue;
        }
        auto button = make<Button>();
        if (item->title) {
            button->setTitle(*item->title);
        } else if (item->systemItem == BarButtonSystemItem::Done) {
            // The platform's own words for its system items, in the language the app speaks.
            button->setTitle("完成");
        } else if (item->systemItem == BarButtonSystemItem::Cancel) {
            button->setTitle("取消");
        }
        if (item->image) button->setImage(item->image);
        button->setEnabled(item->enabled);
        const bool bold =
            item->style == BarButtonItemStyle::Done || item->systemItem == BarButtonSystemItem::Done;
        button->titleLabel()->setFont(bold ? gfx::Font::boldSystemFont(17) : gfx::Font::systemFont(17));
        // Held weakly so that the button's action does not keep the item alive; a tap after the
        // item is gone does nothing.
        std::weak_ptr<BarButtonItem> weakItem = item;
        button->addAction(
            [weakItem](Control&) {
                if (auto i = weakItem.lock()) i->trigger();
            },
            ControlEvent::TouchUpInside);
        addSubview(button);
        itemViews_.push_back(button);
    }
    paint();
    // A list of nothing but spaces adds no subview, so layout is marked here as well.
    setNeedsLayout();
}

void Toolbar::paint() {
    if (!background_) return;
    // A null image stored for the attached position counts as none and falls back to the one for
    // any position.
    auto image = backgroundImage(BarPosition::TopAttached);
    if (!image) image = backgroundImage(BarPosition::Any);
    background_->setImage(image);
    for (std::size_t i = 0; i < items_.size() && i < itemViews_.size(); ++i) {
        auto button = std::dynamic_pointer_cast<Button>(itemViews_[i]);
        if (!button) continue;
        auto color = items_[i]->tintColor ? items_[i]->tintColor : tint_;
        button->setTitleColor(color.value_or(Color::rgba(0, 122 / 255.0, 1, 1)));
    }
}

// Two passes: the first adds up the known widths, the second places the views from left to right.
// With a bar 320 wide and a flexible space between buttons of 40 and 60, used is 100 and gaps 16,
// so free is 320 - 32 - 100 - 16 = 172. The buttons start at 16 and 244, and the second ends at
// 304, one margin from the edge.
void Toolbar::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    if (background_) background_->setFrame(b);
    // Widths: buttons their fitting size, custom views their own, fixed spaces theirs;
    // flexible spaces share what is left.
    std::vector<double> widths(items_.size(), 0);
    double used = 0;
    int flexible = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        if (item->systemItem == BarButtonSystemItem::FlexibleSpace) {
            ++flexible;
            continue;
        }
        if (item->systemItem == BarButtonSystemItem::FixedSpace) {
            widths[i] = item->width;
        } else if (i < itemViews_.size() && itemViews_[i]) {
            widths[i] = item->customView ? itemViews_[i]->frame().size.width
                                         : itemViews_[i]->sizeThatFits(b.size).width;
        }
        used += widths[i];
    }
    // The empty case is split off because size() - 1 is unsigned and would wrap.
    const double gaps = items_.empty() ? 0 : kSpacing * static_cast<double>(items_.size() - 1);
    // Never negative: items too wide for the bar leave flexible spaces at zero and run on past the
    // right margin.
    const double free = std::max(0.0, b.size.width - 2 * kMargin - used - gaps);
    double x = kMargin;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The division is reached only for a flexible item, so the count is at least one.
        if (items_[i]->systemItem == BarButtonSystemItem::FlexibleSpace) widths[i] = free / flexible;
        if (i < itemViews_.size() && itemViews_[i]) {
            // Custom views keep their own height and are centred; buttons fill the bar's height.
            const double h = items_[i]->customView ? itemViews_[i]->frame().size.height : b.size.height;
            itemViews_[i]->setFrame(Rect(x, (b.size.height - h) / 2, widths[i], h));
        }
        x += widths[i] + kSpacing;
    }
}

}  // namespace ui
