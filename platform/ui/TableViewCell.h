// One row of a table: a content view with a text label, a detail label and an
// image view (made on first use), an accessory, a selection style and a reuse
// identifier. A table gives a cell that scrolled out to the next dequeue of
// its identifier, after prepareForReuse. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark,
    DetailButton
};
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

class TableViewCell : public View {
public:
    static constexpr double kDefaultHeight = 44;
    static constexpr double kAccessoryWidth = 33;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});
    std::string className() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel();
    // Null for the Default style, as on the platform.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view) { selectedBackgroundView_ = std::move(view); }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType t);
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
    // The separator's insets for this cell; none: the table's.
    const std::optional<EdgeInsets>& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(std::optional<EdgeInsets> e) { separatorInset_ = e; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated);

    // Before a dequeue hands this cell out again. The base clears selection and
    // highlight; subclasses reset what they show.
    virtual void prepareForReuse();

    // The table this cell shows a row of (none while it waits for reuse).
    std::shared_ptr<TableView> tableView() const { return table_.lock(); }
    // What the table's section index takes from the row's right end, as the table last placed
    // the cell: the content view and the accessory end that far before the cell's edge.
    double sectionIndexInset() const { return sectionIndexInset_; }

    void layoutSubviews() override;
    // The height that fits `size.width`: the lowest bottom edge among the
    // content view's visible subviews (laid out at that width), at least the
    // default height when it has none. Cells that know better override it.
    Size sizeThatFits(Size size) const override;

    // A finger moving left across the row by this far opens its swipe actions.
    static constexpr double kSwipeOpenDistance = 30;
    // The row's swipe actions while they show (buttons at the row's right edge; the
    // content slides left by their width), else none.
    const std::shared_ptr<View>& rowActionsView() const { return rowActionsView_; }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void setUp() override;

private:
    friend class TableView;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    std::optional<EdgeInsets> separatorInset_;
    bool selected_ = false;
    bool highlighted_ = false;
    std::weak_ptr<TableView> table_;
    std::shared_ptr<View> rowActionsView_;
    double rowActionsWidth_ = 0;
    double sectionIndexInset_ = 0;
    void setSectionIndexInset(double inset);
    Point touchStart_;
    bool swipeOpened_ = false;
    bool closedActions_ = false;  // the touch under way closed the table's shown row actions
};

}  // namespace ui
