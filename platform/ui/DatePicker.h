// A date wheel: mode (date, time, both, count-down), the date, an optional
// minimum and maximum that the date is kept within, and ValueChanged when the
// member spins the wheels (setting the date in code sends nothing). The wheels
// stand side by side; a finger dragging one up or down turns it a row per
// kRowHeight points, and the date it settles on goes out as ValueChanged when
// the finger lifts. Each wheel is a subview (a DatePickerWheel, which takes no
// touches of its own) with the identifier "datePicker.<year|month|day|hour|minute>"
// and its chosen row as its text. A tap on a row above or below the chosen one turns that
// wheel to it, and a turn of the mouse wheel turns the wheel under the pointer (RowWheel).
// Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "foundation/Clock.h"
#include "ui/Control.h"
#include "ui/RowWheel.h"

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// What a wheel turns. MonthDay is the both-mode's day wheel ("3月5日"), a day a row.
enum class DateWheelKind { Year, Month, Day, MonthDay, Hour, Minute };

class DatePickerWheel : public View {
public:
    explicit DatePickerWheel(DateWheelKind kind);
    std::string className() const override { return "DatePickerWheel"; }
    DateWheelKind kind() const { return kind_; }
    std::string displayedText() const override;

private:
    DateWheelKind kind_;
};

class DatePicker : public Control, public RowWheel {
public:
    static constexpr double kRowHeight = 36;
    // A finger that moves less than this before it lifts taps a row rather than turning the wheel.
    static constexpr double kTapSlop = 10;
    static constexpr double kSideInset = 20;

    explicit DatePicker(Rect frame = {});
    std::string className() const override { return "DatePicker"; }

    DatePickerMode datePickerMode = DatePickerMode::DateAndTime;
    int minuteInterval = 1;

    fnd::Date date() const { return date_; }
    // Clamped to the minimum and maximum.
    void setDate(fnd::Date date, bool animated = false);
    bool lastSetAnimated() const { return lastAnimated_; }
    const std::optional<fnd::Date>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<fnd::Date> date);
    const std::optional<fnd::Date>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<fnd::Date> date);

    // The member spins the wheels to `date`: the wheel settles within the limits
    // and ValueChanged goes out when the date moved.
    void pickDate(fnd::Date date);

    // --- the wheels ------------------------------------------------------------
    struct Wheel {
        DateWheelKind kind;
        double share;  // of the width inside the side insets
    };
    // The mode's wheels, left to right.
    std::vector<Wheel> wheels() const;
    // Where wheel `index` stands, in the bounds.
    Rect wheelRect(std::size_t index) const;
    // The date `date` with wheel `kind` turned by `rows` (later values for positive rows):
    // years and month-days move on, months, days, hours and minutes go round.
    fnd::Date spun(fnd::Date date, DateWheelKind kind, int rows) const;
    // The title the wheel shows for `date` ("2024年", "3月", "5日", "3月5日", "08").
    static std::string wheelTitle(DateWheelKind kind, fnd::Date date);

    // The wheel under `point` turned by `rows`, as a spin (pickDate).
    bool turnRows(Point point, int rows) override;

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    fnd::Date clamp(fnd::Date date) const;
    // The wheel whose column holds `x` (bounds), if any.
    std::optional<DateWheelKind> wheelAt(double x) const;
    // The date the drag has turned the wheel to, from where it began.
    fnd::Date draggedDate(const Touch& touch) const;
    fnd::Date date_;
    std::optional<fnd::Date> minimum_;
    std::optional<fnd::Date> maximum_;
    bool lastAnimated_ = false;
    // The finger's drag: the wheel it turns, where it began and the date then.
    struct Drag {
        DateWheelKind kind;
        double startY;
        fnd::Date startDate;
        double travel = 0;  // the farthest the finger went from where it began
    };
    std::optional<Drag> drag_;
};

}  // namespace ui
