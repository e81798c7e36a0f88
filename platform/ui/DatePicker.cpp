#include "ui/DatePicker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/DateFormatter.h"

namespace ui {
namespace {

const char* wheelName(DateWheelKind kind) {
    switch (kind) {
        case DateWheelKind::Year:
            return "year";
        case DateWheelKind::Month:
            return "month";
        case DateWheelKind::Day:
        case DateWheelKind::MonthDay:
            return "day";
        case DateWheelKind::Hour:
            return "hour";
        case DateWheelKind::Minute:
            return "minute";
    }
    return "day";
}

int daysInMonth(int year, int month) {
    fnd::DateComponents c;
    c.year = year;
    c.month = month + 1;
    c.day = 0;  // the day before the next month's first: this month's last
    return fnd::Calendar::day(fnd::Calendar::dateFrom(c));
}

int wrap(int value, int count) {
    return ((value % count) + count) % count;
}

std::string twoDigits(int value) {
    const std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

DatePickerWheel::DatePickerWheel(DateWheelKind kind) : kind_(kind) {
    setUserInteractionEnabled(false);  // the picker takes the touches
    setAccessibilityIdentifier(std::string("datePicker.") + wheelName(kind));
}

std::string DatePickerWheel::displayedText() const {
    auto parent = superview();
    const auto* picker = dynamic_cast<const DatePicker*>(parent.get());
    return picker ? DatePicker::wheelTitle(kind_, picker->date()) : std::string();
}

DatePicker::DatePicker(Rect frame) : Control(frame), date_(fnd::Date::now()) {}

fnd::Date DatePicker::clamp(fnd::Date d) const {
    if (maximum_ && d > *maximum_) d = *maximum_;
    if (minimum_ && d < *minimum_) d = *minimum_;
    return d;
}

void DatePicker::setDate(fnd::Date date, bool animated) {
    date_ = clamp(date);
    lastAnimated_ = animated;
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<fnd::Date> date) {
    minimum_ = date;
    // Limits that cross each other keep the newer one.
    if (minimum_ && maximum_ && *maximum_ < *minimum_) maximum_ = minimum_;
    date_ = clamp(date_);
}

void DatePicker::setMaximumDate(std::optional<fnd::Date> date) {
    maximum_ = date;
    if (minimum_ && maximum_ && *minimum_ > *maximum_) minimum_ = maximum_;
    date_ = clamp(date_);
}

void DatePicker::pickDate(fnd::Date date) {
    auto self = shared_from_this();
    fnd::Date before = date_;
    date_ = clamp(date);
    lastAnimated_ = true;
    setNeedsDisplay();
    if (date_ != before) sendActions(ControlEvent::ValueChanged);
}

// --- the wheels ----------------------------------------------------------------

std::vector<DatePicker::Wheel> DatePicker::wheels() const {
    switch (datePickerMode) {
        case DatePickerMode::Date:
            return {{DateWheelKind::Year, 0.4}, {DateWheelKind::Month, 0.3}, {DateWheelKind::Day, 0.3}};
        case DatePickerMode::DateAndTime:
            return {
                {DateWheelKind::MonthDay, 0.5}, {DateWheelKind::Hour, 0.25}, {DateWheelKind::Minute, 0.25}};
        case DatePickerMode::Time:
        case DatePickerMode::CountDownTimer:
            return {{DateWheelKind::Hour, 0.25}, {DateWheelKind::Minute, 0.25}};
    }
    return {};
}

Rect DatePicker::wheelRect(std::size_t index) const {
    const auto all = wheels();
    if (index >= all.size()) return {};
    double total = 0;
    for (const auto& w : all) total += w.share;
    const Rect b = bounds();
    const double width = std::max(0.0, b.size.width - 2 * kSideInset);
    double x = b.origin.x + kSideInset;
    for (std::size_t i = 0; i < index; ++i) x += width * all[i].share / total;
    return Rect(x, b.origin.y, width * all[index].share / total, b.size.height);
}

fnd::Date DatePicker::spun(fnd::Date date, DateWheelKind kind, int rows) const {
    auto c = fnd::Calendar::components(date);
    switch (kind) {
        case DateWheelKind::Year:
            c.year += rows;
            break;
        case DateWheelKind::Month:
            c.month = wrap(c.month - 1 + rows, 12) + 1;
            break;
        case DateWheelKind::Day:
            c.day = wrap(c.day - 1 + rows, daysInMonth(c.year, c.month)) + 1;
            break;
        case DateWheelKind::MonthDay:
            c.day += rows;
            return fnd::Calendar::dateFrom(c);
        case DateWheelKind::Hour:
            c.hour = wrap(c.hour + rows, 24);
            break;
        case DateWheelKind::Minute: {
            const int step = std::max(1, minuteInterval);
            c.minute = wrap(c.minute / step * step + rows * step, 60);
            break;
        }
    }
    // A day past the end of the month it lands in settles on that month's last day.
    c.day = std::min(c.day, daysInMonth(c.year, c.month));
    return fnd::Calendar::dateFrom(c);
}

std::string DatePicker::wheelTitle(DateWheelKind kind, fnd::Date date) {
    const auto c = fnd::Calendar::components(date);
    switch (kind) {
        case DateWheelKind::Year:
            return std::to_string(c.year) + "年";
        case DateWheelKind::Month:
            return std::to_string(c.month) + "月";
        case DateWheelKind::Day:
            return std::to_string(c.day) + "日";
        case DateWheelKind::MonthDay:
            return std::to_string(c.month) + "月" + std::to_string(c.day) + "日";
        case DateWheelKind::Hour:
            return twoDigits(c.hour);
        case DateWheelKind::Minute:
            return twoDigits(c.minute);
    }
    return {};
}

void DatePicker::layoutSubviews() {
    Control::layoutSubviews();
    const auto all = wheels();
    std::vector<std::shared_ptr<DatePickerWheel>> shown;
    for (const auto& sub : subviews())
        if (auto w = std::dynamic_pointer_cast<DatePickerWheel>(sub)) shown.push_back(w);
    bool same = shown.size() == all.size();
    for (std::size_t i = 0; same && i < all.size(); ++i) same = shown[i]->kind() == all[i].kind;
    if (!same) {
        for (const auto& w : shown) w->removeFromSuperview();
        shown.clear();
        for (const auto& w : all) {
            shown.push_back(ui::make<DatePickerWheel>(w.kind));
            addSubview(shown.back());
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i]->setFrame(wheelRect(i));
}

fnd::Date DatePicker::draggedDate(const Touch& touch) const {
    // Dragging up brings the later rows below into the middle.
    const double moved = drag_->startY - touch.locationIn(*this).y;
    const int rows = static_cast<int>(std::lround(moved / kRowHeight));
    return clamp(spun(drag_->startDate, drag_->kind, rows));
}

std::optional<DateWheelKind> DatePicker::wheelAt(double x) const {
    const auto all = wheels();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Rect r = wheelRect(i);
        if (x >= r.minX() && x < r.maxX()) return all[i].kind;
    }
    return std::nullopt;
}

bool DatePicker::turnRows(Point point, int rows) {
    const auto kind = wheelAt(point.x);
    if (!kind || !isEnabled()) return false;
    if (rows != 0) pickDate(spun(date_, *kind, rows));
    return true;
}

void DatePicker::touchesBegan(const Touch& touch) {
    Control::touchesBegan(touch);
    drag_.reset();
    if (!isEnabled()) return;
    const Point p = touch.locationIn(*this);
    if (auto kind = wheelAt(p.x)) drag_ = Drag{*kind, p.y, date_};
}

void DatePicker::touchesMoved(const Touch& touch) {
    Control::touchesMoved(touch);
    if (!drag_) return;
    drag_->travel = std::max(drag_->travel, std::abs(touch.locationIn(*this).y - drag_->startY));
    // The wheel follows the finger; the date goes out once it settles.
    date_ = draggedDate(touch);
    setNeedsDisplay();
}

void DatePicker::touchesEnded(const Touch& touch) {
    auto self = shared_from_this();
    std::optional<Drag> drag = drag_;
    if (drag) {
        const Point p = touch.locationIn(*this);
        drag->travel = std::max(drag->travel, std::abs(p.y - drag->startY));
        if (drag->travel < kTapSlop) {
            // A tap: the row under the finger comes to the middle, as far as rows show.
            const double fromMiddle = p.y - (bounds().origin.y + bounds().size.height / 2);
            const int reach = std::max(1, static_cast<int>((bounds().size.height / kRowHeight - 1) / 2));
            const int rows =
                std::clamp(static_cast<int>(std::lround(fromMiddle / kRowHeight)), -reach, reach);
            date_ = clamp(spun(drag->startDate, drag->kind, rows));
        } else {
            date_ = draggedDate(touch);
        }
    }
    drag_.reset();
    Control::touchesEnded(touch);
    if (!drag) return;
    lastAnimated_ = true;
    setNeedsDisplay();
    if (date_ != drag->startDate) sendActions(ControlEvent::ValueChanged);
}

void DatePicker::touchesCancelled(const Touch& touch) {
    // A wheel whose drag is taken away goes back where it was.
    if (drag_) date_ = drag_->startDate;
    drag_.reset();
    setNeedsDisplay();
    Control::touchesCancelled(touch);
}

}  // namespace ui
