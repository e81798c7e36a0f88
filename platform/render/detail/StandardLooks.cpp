#include "render/detail/StandardLooks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <pango/pangocairo.h>

#include "foundation/DateFormatter.h"
#include "graphics/PangoText.h"
#include "render/Renderer.h"
#include "ui/ActivityIndicator.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/CircleChart.h"
#include "ui/DatePicker.h"
#include "ui/Hud.h"
#include "ui/Keyboard.h"
#include "ui/KeyboardView.h"
#include "ui/PageControl.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "webview/WebView.h"

namespace render::detail {
namespace {

using gfx::Color;
using gfx::Rect;

PangoContext* keyTextContext() {
    static PangoContext* context = gfx::newMeasuringPangoContext();
    return context;
}

// One line of text centred in `area`.
void drawCentredText(cairo_t* cr, const std::string& text, double pointSize, const Color& color,
                     const Rect& area, bool bold = false) {
    PangoLayout* layout = pango_layout_new(keyTextContext());
    gfx::configurePangoLayout(
        layout, text, bold ? gfx::Font::boldSystemFont(pointSize) : gfx::Font::systemFont(pointSize), {});
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    cairo_save(cr);
    setSourceColor(cr, color);
    cairo_move_to(cr, area.origin.x + (area.size.width - w / double(PANGO_SCALE)) / 2,
                  area.origin.y + (area.size.height - h / double(PANGO_SCALE)) / 2);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

void fillRounded(cairo_t* cr, const Rect& r, double radius, const Color& color) {
    setSourceColor(cr, color);
    roundedRectPath(cr, r, radius);
    cairo_fill(cr);
}

// --- the heads-up indicator --------------------------------------------------

constexpr double kHudMargin = 20;
constexpr double kHudIndicator = 37;

void paintHud(cairo_t* cr, const ui::Hud& hud) {
    // The label (a subview) sits centred in the cover; the box grows around it and
    // around the spinner or ring above it.
    const Rect b = hud.bounds();
    Rect text;
    for (const auto& sub : hud.subviews()) {
        if (dynamic_cast<const ui::Label*>(sub.get())) text = sub->frame();
    }
    const bool hasText = !hud.text().empty();
    const bool indicator = hud.kind() != ui::HudKind::Text;
    const double contentW = std::max(indicator ? kHudIndicator : 0.0, hasText ? text.size.width : 0.0);
    double contentH = (indicator ? kHudIndicator : 0.0) + (hasText ? text.size.height : 0.0);
    if (indicator && hasText) contentH += 8;
    if (contentW <= 0 || contentH <= 0) return;
    const double cx = b.origin.x + b.size.width / 2;
    // The text keeps its place; an indicator above it lifts the box's top.
    const double bottom = hasText ? text.maxY() : b.origin.y + (b.size.height + kHudIndicator) / 2;
    const double top = bottom - contentH;
    const Rect box{cx - contentW / 2 - kHudMargin, top - kHudMargin, contentW + 2 * kHudMargin,
                   contentH + 2 * kHudMargin};
    fillRounded(cr, box, 5, Color::rgba(0, 0, 0, 0.8));
    if (!indicator) return;
    const gfx::Point centre{cx, top + kHudIndicator / 2};
    if (hud.kind() == ui::HudKind::Loading) {
        drawSpinner(cr, centre, kHudIndicator / 2, Color::white());
        return;
    }
    // The progress ring: a faint full circle and the done part from twelve o'clock, clockwise.
    const double r = kHudIndicator / 2 - 2;
    cairo_save(cr);
    cairo_set_line_width(cr, 3);
    setSourceColor(cr, Color::white(1, 0.25));
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    if (hud.progress() > 0) {
        setSourceColor(cr, Color::white());
        cairo_new_path(cr);
        cairo_arc(cr, centre.x, centre.y, r, -M_PI / 2, -M_PI / 2 + 2 * M_PI * hud.progress());
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// --- the on/off switch ---------------------------------------------------------

// The platform's switch: a pill track (the on tint when on, white with a grey rim when
// off) and a white knob at the end the value names.
void paintSwitch(cairo_t* cr, const ui::Switch& toggle) {
    const Rect bounds = toggle.bounds();
    const double radius = bounds.size.height / 2;
    const Color on = toggle.onTintColor.value_or(Color::rgba(76 / 255.0, 217 / 255.0, 100 / 255.0));
    const Color rim = Color::white(0.9);
    if (toggle.isOn()) {
        fillRounded(cr, bounds, radius, on);
    } else {
        fillRounded(cr, bounds, radius, rim);
        fillRounded(cr, bounds.insetBy(1.5, 1.5), radius - 1.5, Color::white());
    }
    const double knob = bounds.size.height - 3;
    const double x = toggle.isOn() ? bounds.size.width - knob - 1.5 : 1.5;
    const Rect knobRect{bounds.origin.x + x, bounds.origin.y + 1.5, knob, knob};
    // A soft edge under the knob stands in for its shadow.
    fillRounded(cr, {knobRect.origin.x, knobRect.origin.y + 1, knob, knob}, knob / 2,
                Color::rgba(0, 0, 0, 0.12));
    fillRounded(cr, knobRect, knob / 2, Color::white());
    if (!toggle.isEnabled()) fillRounded(cr, bounds, radius, Color::white(1, 0.5));
}

void paintActivityIndicator(cairo_t* cr, const ui::ActivityIndicator& spinner) {
    const Rect b = spinner.bounds();
    const Color color = spinner.color.value_or(
        spinner.style() == ui::ActivityIndicatorStyle::Gray ? Color::white(0.45) : Color::white());
    drawSpinner(cr, {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2},
                std::min(b.size.width, b.size.height) / 2, color);
}

// --- the date wheels -------------------------------------------------------------

// One wheel column: the chosen row in the middle between two hairlines, its neighbours fading
// above and below it; a row past the picker's limits is greyed as the platform greys it.
struct WheelRow {
    std::string text;
    bool enabled = true;
};

void drawWheelColumn(cairo_t* cr, const Rect& column, const std::vector<WheelRow>& above,
                     const WheelRow& chosen, const std::vector<WheelRow>& below, double rowHeight) {
    const double midY = column.origin.y + column.size.height / 2;
    auto rowAt = [&](const WheelRow& row, int offset) {
        const Rect area{column.origin.x, midY - rowHeight / 2 + offset * rowHeight, column.size.width,
                        rowHeight};
        if (area.origin.y < column.origin.y - 0.5 || area.maxY() > column.maxY() + 0.5) return;
        const double fade = 1.0 - std::min(0.75, 0.22 * std::abs(offset));
        const double size = offset == 0 ? 21 : 21 - 1.5 * std::abs(offset);
        Color ink = offset == 0 ? Color::black() : Color::white(0.55, fade);
        if (!row.enabled) ink = Color::white(0.8, fade);
        drawCentredText(cr, row.text, size, ink, area);
    };
    for (std::size_t i = 0; i < above.size(); ++i) rowAt(above[i], -static_cast<int>(above.size() - i));
    rowAt(chosen, 0);
    for (std::size_t i = 0; i < below.size(); ++i) rowAt(below[i], static_cast<int>(i + 1));
}

void paintDatePicker(cairo_t* cr, const ui::DatePicker& picker) {
    const Rect b = picker.bounds();
    if (!picker.backgroundColor()) {
        setSourceColor(cr, Color::white(0.97));
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
        cairo_fill(cr);
    }
    const double rowHeight = ui::DatePicker::kRowHeight;
    const int reach = std::max(1, static_cast<int>((b.size.height / rowHeight - 1) / 2));
    const auto& maximum = picker.maximumDate();
    const auto& minimum = picker.minimumDate();
    // A row is greyed when the whole year, month or day it stands for lies past a limit.
    auto within = [&](ui::DateWheelKind kind, fnd::Date d) {
        auto start = fnd::Calendar::components(d);
        auto end = start;
        switch (kind) {
            case ui::DateWheelKind::Year:
                start.month = 1;
                start.day = 1;
                end = start;
                end.year += 1;
                break;
            case ui::DateWheelKind::Month:
                start.day = 1;
                end = start;
                end.month += 1;
                break;
            case ui::DateWheelKind::Day:
            case ui::DateWheelKind::MonthDay:
                end.day += 1;
                break;
            case ui::DateWheelKind::Hour:
            case ui::DateWheelKind::Minute:
                return true;
        }
        for (auto* c : {&start, &end}) c->hour = c->minute = c->second = 0;
        const fnd::Date first = fnd::Calendar::dateFrom(start);
        const fnd::Date last = fnd::Calendar::dateFrom(end).addingTimeInterval(-1);
        return !(maximum && first > *maximum) && !(minimum && last < *minimum);
    };
    const auto wheels = picker.wheels();
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const auto kind = wheels[i].kind;
        auto row = [&](int offset) {
            const fnd::Date d = picker.spun(picker.date(), kind, offset);
            return WheelRow{ui::DatePicker::wheelTitle(kind, d), within(kind, d)};
        };
        std::vector<WheelRow> above, below;
        for (int o = -reach; o < 0; ++o) above.push_back(row(o));
        for (int o = 1; o <= reach; ++o) below.push_back(row(o));
        drawWheelColumn(cr, picker.wheelRect(i), above, row(0), below, rowHeight);
    }
    // The hairlines that frame the chosen row across every wheel.
    const double midY = b.origin.y + b.size.height / 2;
    setSourceColor(cr, Color::white(0.8));
    for (double y : {midY - rowHeight / 2, midY + rowHeight / 2}) {
        cairo_rectangle(cr, b.origin.x, y - 0.25, b.size.width, 0.5);
        cairo_fill(cr);
    }
}

// --- the circle chart ----------------------------------------------------------

// The arc starts at the top and runs clockwise (or back) for the chart's share of the circle,
// inside the bounds so the whole line shows; the shadow is a faint copy one point lower.
void paintCircleChart(cairo_t* cr, const ui::CircleChart& chart) {
    if (!chart.isStroked()) return;
    const Rect b = chart.bounds();
    const double width = chart.lineWidth();
    const double radius = std::min(b.size.width, b.size.height) / 2 - width / 2;
    const double share = chart.fraction();
    if (radius > 0 && width > 0 && share > 0) {
        const double cx = b.origin.x + b.size.width / 2;
        const double cy = b.origin.y + b.size.height / 2;
        const double start = -M_PI / 2;
        const double sweep = 2 * M_PI * share;
        auto arc = [&](double dy) {
            cairo_new_path(cr);
            if (chart.direction() == ui::CircleChartDirection::Clockwise)
                cairo_arc(cr, cx, cy + dy, radius, start, start + sweep);
            else
                cairo_arc_negative(cr, cx, cy + dy, radius, start, start - sweep);
        };
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        if (chart.hasShadow()) {
            setSourceColor(cr, Color::rgba(0, 0, 0, 0.2));
            arc(1);
            cairo_stroke(cr);
        }
        setSourceColor(cr, chart.strokeColor().value_or(Color::fromHex("56C4ED")));
        arc(0);
        cairo_stroke(cr);
    }
    if (chart.displayCountingLabel())
        drawCentredText(cr, chart.countingText(), std::max(8.0, b.size.height / 4),
                        chart.strokeColor().value_or(Color::fromHex("333333")), b);
}

// --- the page control ---------------------------------------------------------

// The platform's dots: 7 points across, 16 apart, centred in the control; the
// current one opaque, the others faint in the same colour unless tints are set.
constexpr double kPageDot = 7;
constexpr double kPageDotPitch = 16;

void paintPageControl(cairo_t* cr, const ui::PageControl& control) {
    if (!control.showsDots() || control.numberOfPages() <= 0) return;
    const Rect b = control.bounds();
    const int pages = control.numberOfPages();
    const double row = (pages - 1) * kPageDotPitch + kPageDot;
    const double x0 = b.origin.x + (b.size.width - row) / 2;
    const double cy = b.origin.y + b.size.height / 2;
    const Color current = control.currentPageIndicatorTintColor.value_or(Color::white());
    const Color other = control.pageIndicatorTintColor.value_or(Color::white(1, 0.2));
    for (int i = 0; i < pages; ++i) {
        setSourceColor(cr, i == control.currentPage() ? current : other);
        cairo_new_path(cr);
        cairo_arc(cr, x0 + i * kPageDotPitch + kPageDot / 2, cy, kPageDot / 2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// --- the web view ------------------------------------------------------------

// A page's text as a phone's browser sets it by default: 8 points of body margin,
// 16-point paragraphs, bold headings, a blank line between blocks. The page is
// drawn from its top; scrolling is not pictured.
constexpr double kBodyMargin = 8;

double headingSize(int level) {
    switch (level) {
        case 1:
            return 32;
        case 2:
            return 24;
        case 3:
            return 18.7;
        case 4:
            return 16;
        case 5:
            return 13.3;
        case 6:
            return 10.7;
        default:
            return 16;
    }
}

void paintWebView(cairo_t* cr, const ui::WebView& web) {
    const Rect b = web.bounds();
    const auto& page = web.pageText();
    // A web view is opaque: white unless the page or the view names a colour.
    if (!web.backgroundColor() || page.background) {
        setSourceColor(cr, page.background.value_or(Color::white()));
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
    cairo_clip(cr);
    const double width = b.size.width - 2 * kBodyMargin;
    double y = b.origin.y + kBodyMargin;
    const auto& style = web.bodyStyle();
    // A body font size scales the headings with it, as their em sizes do.
    const double scale = style.fontSize ? *style.fontSize / 16.0 : 1.0;
    for (const auto& block : page.blocks) {
        if (y >= b.maxY() || width <= 0) break;
        const double size = headingSize(block.headingLevel) * scale;
        const gfx::Font font =
            block.headingLevel > 0 ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size);
        gfx::TextLayoutOptions options;
        options.width = width;
        PangoLayout* layout = pango_layout_new(keyTextContext());
        gfx::configurePangoLayout(layout, block.text, font, options);
        if (style.lineHeight) pango_layout_set_line_spacing(layout, static_cast<float>(*style.lineHeight));
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        setSourceColor(cr, style.textColor.value_or(Color::black()));
        cairo_move_to(cr, b.origin.x + kBodyMargin, y);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        y += h / double(PANGO_SCALE) + size * (block.headingLevel > 0 ? 0.67 : 1.0);
    }
    cairo_restore(cr);
}

// --- the keyboard ------------------------------------------------------------

const Color kKeyboardBackground = Color::rgba(0.82, 0.835, 0.86, 1);
const Color kKeyShadow = Color::rgba(0.53, 0.54, 0.56, 1);
const Color kDarkKey = Color::rgba(0.67, 0.70, 0.74, 1);

void drawKey(cairo_t* cr, const Rect& r, const std::string& label, bool dark, double pointSize) {
    fillRounded(cr, r.offsetBy(0, 1), 5, kKeyShadow);
    fillRounded(cr, r, 5, dark ? kDarkKey : Color::white());
    if (!label.empty()) drawCentredText(cr, label, pointSize, Color::black(), r);
}

// The keys as the keyboard lays them out (ui::keyboardKeys), with the key area's top left at `at`.
void drawKeys(cairo_t* cr, const ui::KeyboardView& keyboard, gfx::Point at) {
    for (const auto& key : keyboard.keys())
        drawKey(cr, key.frame.offsetBy(at.x, at.y), key.label, key.dark, key.fontSize);
}

// Draws a view that lives outside the tree (an input view) with its top left at `at`.
void drawDetachedAt(cairo_t* cr, const ui::View& view, gfx::Point at) {
    cairo_save(cr);
    cairo_translate(cr, at.x - view.frame().origin.x, at.y - view.frame().origin.y);
    drawTree(cr, view);
    cairo_restore(cr);
}

}  // namespace

void addStandardLooks(Painters& painters) {
    painters.add<ui::Hud>(paintHud);
    painters.add<ui::Switch>(paintSwitch);
    painters.add<ui::ActivityIndicator>(paintActivityIndicator);
    painters.add<ui::PageControl>(paintPageControl);
    painters.add<ui::CircleChart>(paintCircleChart);
    painters.add<ui::DatePicker>(paintDatePicker);
    // A row is white unless it says otherwise, as the platform's cells are.
    painters.add<ui::TableViewCell>([](cairo_t* cr, const ui::TableViewCell& cell) {
        if (cell.backgroundColor() || cell.backgroundView()) return;
        const Rect b = cell.bounds();
        setSourceColor(cr, Color::white());
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
        cairo_fill(cr);
    });
    painters.add<ui::WebView>(paintWebView);
}

void drawCellDecorations(cairo_t* cr, const ui::TableViewCell& cell) {
    const Rect b = cell.bounds();
    auto table = cell.tableView();
    if (table && table->separatorStyle() != ui::TableViewSeparatorStyle::None) {
        const auto path = table->indexPathForCell(cell);
        const bool grouped = table->style() == ui::TableViewStyle::Grouped;
        const bool lastInSection = path && path->row + 1 >= table->numberOfRows(path->section);
        const ui::EdgeInsets inset = cell.separatorInset().value_or(table->separatorInset());
        // A grouped section is closed by lines across the whole width above its first row
        // and below its last; rows between are parted from the inset on.
        const double left = grouped && lastInSection ? 0 : inset.left;
        const double right = grouped && lastInSection ? 0 : inset.right;
        setSourceColor(cr, table->separatorColor());
        cairo_rectangle(cr, b.origin.x + left, b.maxY() - 0.5, b.size.width - left - right, 0.5);
        cairo_fill(cr);
        if (grouped && path && path->row == 0) {
            cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, 0.5);
            cairo_fill(cr);
        }
    }
    if (cell.accessoryView()) return;
    const double cy = b.origin.y + b.size.height / 2;
    const double end = b.maxX() - cell.sectionIndexInset();  // the accessory stays clear of the index
    switch (cell.accessoryType()) {
        case ui::TableViewCellAccessoryType::DisclosureIndicator:
        case ui::TableViewCellAccessoryType::DetailDisclosureButton: {
            // The platform's chevron: 8 x 13, light grey, 15 points from the edge.
            const double x = end - 15 - 8;
            cairo_save(cr);
            setSourceColor(cr, Color::rgba(199.0 / 255, 199.0 / 255, 204.0 / 255, 1));
            cairo_set_line_width(cr, 2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_move_to(cr, x + 1, cy - 5.5);
            cairo_line_to(cr, x + 7, cy);
            cairo_line_to(cr, x + 1, cy + 5.5);
            cairo_stroke(cr);
            cairo_restore(cr);
            break;
        }
        case ui::TableViewCellAccessoryType::Checkmark: {
            const double x = end - 15 - 14;
            cairo_save(cr);
            setSourceColor(cr, cell.tintColor());
            cairo_set_line_width(cr, 2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, x, cy);
            cairo_line_to(cr, x + 5, cy + 5);
            cairo_line_to(cr, x + 14, cy - 6);
            cairo_stroke(cr);
            cairo_restore(cr);
            break;
        }
        default:
            break;
    }
}

void drawSpinner(cairo_t* cr, gfx::Point centre, double radius, const Color& color) {
    if (radius <= 0) return;
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(1.5, radius * 0.2));
    for (int i = 0; i < 12; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 6;
        Color c = color;
        c.a *= 0.25 + 0.75 * (12 - i) / 12.0;  // the head of the turn is the darkest spoke
        setSourceColor(cr, c);
        cairo_move_to(cr, centre.x + std::cos(angle) * radius * 0.45,
                      centre.y + std::sin(angle) * radius * 0.45);
        cairo_line_to(cr, centre.x + std::cos(angle) * radius * 0.9,
                      centre.y + std::sin(angle) * radius * 0.9);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawKeyboardOver(cairo_t* cr, const ui::Window& window) {
    auto& keyboard = ui::Keyboard::shared();
    // Only the window holding the responder shows the keyboard, and not under an alert.
    if (!keyboard.showsOver(window)) return;
    const Rect frame = keyboard.frame();
    if (frame.size.height <= 0) return;
    Rect keys = frame;
    if (auto accessory = keyboard.inputAccessoryView(); accessory && !accessory->superview()) {
        drawDetachedAt(cr, *accessory, frame.origin);
        keys.origin.y += accessory->frame().size.height;
        keys.size.height -= accessory->frame().size.height;
    }
    if (keys.size.height <= 0) return;
    if (auto input = keyboard.inputView()) {
        if (!input->superview()) drawDetachedAt(cr, *input, keys.origin);
        return;
    }
    setSourceColor(cr, kKeyboardBackground);
    cairo_rectangle(cr, keys.origin.x, keys.origin.y, keys.size.width, keys.size.height);
    cairo_fill(cr);
    if (auto keyView = keyboard.keysView()) drawKeys(cr, *keyView, keys.origin);
}

void drawAlertLines(cairo_t* cr, const ui::View& root) {
    for (const auto& card : root.subviews()) {
        if (card->isHidden()) continue;
        const Rect f = card->frame();
        cairo_save(cr);
        roundedRectPath(cr, f, card->layer().cornerRadius);
        cairo_clip(cr);
        setSourceColor(cr, Color::white(0.8));
        for (const auto& sub : card->subviews()) {
            if (!dynamic_cast<const ui::Button*>(sub.get()) || sub->isHidden()) continue;
            const Rect button = sub->frame();
            cairo_rectangle(cr, f.origin.x, f.origin.y + button.origin.y, f.size.width, 0.5);
            cairo_fill(cr);
            // Buttons side by side are parted by an upright line.
            if (button.origin.x > 0) {
                cairo_rectangle(cr, f.origin.x + button.origin.x, f.origin.y + button.origin.y, 0.5,
                                button.size.height);
                cairo_fill(cr);
            }
        }
        cairo_restore(cr);
    }
}

}  // namespace render::detail
