/*
 * Draws the tag chooser's parts: the round tag button, the layout that packs tags to the left, and
 * the header where a new name is typed. tagCellSize fixes each cell's width from its name,
 * CustomLayout then closes up the gaps within each row, and the cell stretches its button over the
 * result. The header limits the typed name by itself and leaves the Return key to the field's
 * delegate.
 */
#include "ViewControllers/TimeLine/TimeLineSend/TagCell.h"

#include <algorithm>

#include "Reusable/Constants.h"
#include "foundation/Text.h"
#include "graphics/TextMeasurer.h"
#include "ui/Make.h"
#include "ui/Screen.h"

bool TagCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    // A view that is not a button leaves tagBtn empty, and the outlet is then reported as not
    // connected.
    if (name == "tagBtn") return !(tagBtn = std::dynamic_pointer_cast<ui::Button>(view)).expired();
    return ui::CollectionViewCell::connectOutlet(name, view);
}

void TagCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    if (auto button = tagBtn.lock()) {
        button->setFrame(contentView()->bounds());
        button->layer().cornerRadius = bounds().size.height / 2;
    }
}

void TagCell::showTag(const std::string& name, bool chosen) {
    auto button = tagBtn.lock();
    if (!button) return;
    button->setTitle(name);
    setChosenLook(chosen);
}

void TagCell::setChosenLook(bool chosen) {
    auto button = tagBtn.lock();
    if (!button) return;
    const auto colour = chosen ? ui::Color::fromHex(color56C4ED) : ui::Color::fromHex(color333333);
    // An unchosen tag keeps its border, but in white on the white button it cannot be seen;
    // choosing a tag therefore changes colour and not size.
    button->layer().borderColor = chosen ? ui::Color::fromHex(color56C4ED) : ui::Color::white();
    button->setTitleColor(colour);
    button->setNeedsDisplay();
}

ui::Size tagCellSize(const std::string& name) {
    // One unwrapped line, bounded by the screen's width.
    const double measured = std::min(gfx::TextMeasurer::shared().width(name, gfx::Font::systemFont(15)),
                                     ui::Screen::main().bounds.size.width);
    // 30 is room around the text and 50 the least width: a name measuring 12 gives 42, raised to
    // 50, and one measuring 45 gives 75.
    return {std::max(measured + 30, 50.0), 38};
}

void CustomLayout::prepare() {
    // Set before the base class prepares, which needs the inset to place the items. The left value
    // is also where each row starts below.
    sectionInset = {0, 15, 0, 15};
    ui::FlowLayout::prepare();
}

// Repacks each row from the left with gaps of 8. A new y marks a new row, which works because
// tagCellSize gives all tags one height. Widths 50 and 80 in a row land at x 15 and 73; the next
// would start at 161.
std::vector<ui::CollectionViewLayoutAttributes> CustomLayout::layoutAttributesForElementsInRect(
    const ui::Rect& rect) const {
    auto attributes = ui::FlowLayout::layoutAttributesForElementsInRect(rect);
    const double left = sectionInset.left;
    const double screen = ui::Screen::main().bounds.size.width;
    double x = left;
    double rowY = 0;
    for (auto& copy : attributes) {
        if (copy.frame.origin.y != rowY) {
            rowY = copy.frame.origin.y;
            x = left;
        }
        // Skips the header, which is as wide as the screen, so it neither moves nor pushes the
        // tags along.
        if (copy.frame.size.width == screen) continue;
        copy.frame.origin.x = x;
        x += copy.frame.size.width + 8;
    }
    return attributes;
}

void TagHeaderView::setUp() {
    ui::CollectionReusableView::setUp();
    const double width = ui::Screen::main().bounds.size.width;
    setBackgroundColor(ui::Color::white());
    auto caption = ui::make<ui::Label>(ui::Rect{15, 8, width - 30, 20});
    caption->setText("新建标签");
    caption->setFont(gfx::Font::systemFont(13));
    caption->setTextColor(ui::Color::fromHex(color808080));
    // On a screen 375 wide the field spans 15 to 310 and the counter 310 to 360, leaving 15 at the
    // right. Both end at y 70, where the line is drawn.
    auto field = ui::make<ui::TextField>(ui::Rect{15, 34, width - 30 - 50, 36});
    field->setPlaceholder("输入标签名，按换行添加");
    field->setFont(gfx::Font::systemFont(15));
    field->returnKeyType = ui::ReturnKeyType::Done;
    field->setAccessibilityIdentifier("recordTag.nameField");
    field->addTarget(this, &TagHeaderView::textFieldDidChanged, ui::ControlEvent::EditingChanged);
    auto counter = ui::make<ui::Label>(ui::Rect{width - 65, 34, 50, 36});
    counter->setFont(gfx::Font::systemFont(13));
    counter->setTextColor(ui::Color::fromHex(colorC6C6C6));
    counter->setTextAlignment(gfx::TextAlignment::Right);
    counter->setAccessibilityIdentifier("recordTag.counter");
    auto line = ui::make<ui::View>(ui::Rect{15, 70, width - 30, 0.5});
    line->setBackgroundColor(ui::Color::fromHex(colorE4E4E4));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{caption, field, counter, line})
        addSubview(v);
    nameField = field;
    numeLabel = counter;
}

void TagHeaderView::textFieldDidChanged(ui::Control& sender) {
    auto* field = dynamic_cast<ui::TextField*>(&sender);
    // While an input method is still composing, as with pinyin, the text is provisional; cutting
    // it then would break the composition.
    if (!field || field->markedTextRange()) return;
    std::string text = field->text();
    // Counts graphemes, not bytes, so a Chinese character or a joined emoji counts as one and is
    // never cut in half.
    if (fnd::text::graphemeCount(text) > maxlenght) {
        text = fnd::text::graphemePrefix(text, maxlenght);
        field->setText(text);
    }
    if (auto label = numeLabel.lock())
        label->setText(std::to_string(maxlenght - fnd::text::graphemeCount(text)) + "／12");
}
