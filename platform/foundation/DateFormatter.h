// Dates as people read them: ICU pattern formatting and parsing, calendar
// components, "today"/"yesterday" and the Chinese lunar date, all in the
// device time zone and calendar held by DateSettings (tests pin them).
// DateFormatter and the Calendar functions may be used from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Clock.h"
#include "foundation/Result.h"

namespace fnd {

// The process-wide time zone, calendar and locale. Formatters and Calendar
// read them at each use, so a change applies to formatters made before it.
struct DateSettings {
    std::string timeZoneId;              // IANA id, "Asia/Shanghai"
    std::string calendar = "gregorian";  // ICU calendar type
    std::string locale = "en_US_POSIX";  // ICU locale id: month and weekday names

    // The host's time zone, the Gregorian calendar and the POSIX locale
    // (fixed digits and English names, as machine-read dates need).
    static DateSettings system();
    // What the test environment installs before every test:
    // Asia/Shanghai, gregorian, en_US_POSIX.
    static DateSettings pinnedForTesting();

    static DateSettings current();
    // Refuses (and keeps the current settings) for a time zone id or
    // calendar type that ICU does not know.
    [[nodiscard]] static Status set(DateSettings settings);
    // Bumped by every set(); formatters rebuild when it moves.
    static std::uint64_t generation();

    bool operator==(const DateSettings&) const = default;
};

// Formats and parses dates with an ICU pattern ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss").
// Parsing is strict and must consume the whole text.
class DateFormatter {
public:
    explicit DateFormatter(std::string pattern = "yyyy-MM-dd HH:mm:ss");
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    std::string pattern() const;
    void setPattern(std::string pattern);
    // Per-formatter overrides; std::nullopt follows DateSettings again.
    void setTimeZoneId(std::optional<std::string> id);
    void setLocale(std::optional<std::string> locale);
    void setCalendar(std::optional<std::string> calendar);

    // "" when the pattern is invalid (logged).
    std::string format(Date date) const;
    std::optional<Date> parse(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct DateComponents {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 = Sunday .. 7 = Saturday
};

// A day of the Chinese lunisolar calendar.
struct LunarDate {
    int relatedYear = 0;  // the Gregorian year in which this lunar year starts
    int cycleYear = 0;    // 1..60 in the sexagenary cycle
    int month = 0;        // 1..12
    bool isLeapMonth = false;
    int day = 0;            // 1..30
    std::string yearName;   // "甲辰"
    std::string monthName;  // "正月", "闰二月", "腊月"
    std::string dayName;    // "初一", "十五", "三十"
};

// Calendar arithmetic in the settings' zone and calendar; "now" is the
// installed fnd::Clock, so tests decide what today is.
namespace Calendar {
DateComponents components(Date date);
int year(Date date);
int month(Date date);
int day(Date date);
int hour(Date date);
int minute(Date date);
int second(Date date);

// The first moment of the date's day.
Date startOfDay(Date date);
// The date of the given local components (month and day out of range roll
// over as a calendar would); weekday is ignored.
Date dateFrom(const DateComponents& components);

bool isSameDay(Date a, Date b);
bool isToday(Date date);
bool isYesterday(Date date);

// The lunar date of the date's local day.
LunarDate lunarDate(Date date);
}  // namespace Calendar

}  // namespace fnd
