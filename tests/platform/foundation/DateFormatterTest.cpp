/*
 * Checks date formatting, parsing and calendar questions at instants around midnight of 1 January
 * 2026, where a wrong zone or one second's error changes the day and the year. The zone comes from
 * the shared DateSettings, which useZone() swaps in the middle of a test, so formatters and
 * calendar calls have to follow it on their next use. What counts as now comes from the harness's
 * virtual clock, moved by advance().
 */
#include <string>

#include <gtest/gtest.h>

#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "testing/TestEnvironment.h"

namespace {

using fnd::Date;
using fnd::DateFormatter;
using fnd::DateSettings;
using fnd::Calendar::isToday;
using fnd::Calendar::isYesterday;

// 2026-01-01 00:00:00 in Shanghai (UTC+8).
constexpr double kNewYearShanghai = 1767196800.0;

class DateFormatterTest : public harness::TestEnvironment {
protected:
    // Changes the zone alone and keeps the other current settings. ASSERT_TRUE needs a void
    // function and, on failure, leaves only this helper; the calling test runs on.
    static void useZone(const std::string& zone) {
        DateSettings s = DateSettings::current();
        s.timeZoneId = zone;
        ASSERT_TRUE(DateSettings::set(s).ok());
    }
};

TEST_F(DateFormatterTest, TestEnvironmentPinsTheSettings) {
    EXPECT_EQ(DateSettings::current(), DateSettings::pinnedForTesting());
    EXPECT_EQ(DateSettings::current().timeZoneId, "Asia/Shanghai");
    EXPECT_EQ(DateSettings::current().calendar, "gregorian");
}

// One instant falls on different days by zone: 1767196800 is midnight of 1 January in Shanghai,
// but 16:00 of 31 December in UTC. Fractions are cut, not rounded, so 0.999 s past midnight still
// reads 00:00:00.
TEST_F(DateFormatterTest, FormatsInTheSettingsZoneAcrossMidnight) {
    DateFormatter dayTime("yyyy-MM-dd HH:mm:ss");
    DateFormatter day("yyyy-MM-dd");
    struct Case {
        double unix;
        const char* zone;
        const char* dayTime;
        const char* day;
    } cases[] = {
        {kNewYearShanghai - 1, "Asia/Shanghai", "2025-12-31 23:59:59", "2025-12-31"},
        {kNewYearShanghai, "Asia/Shanghai", "2026-01-01 00:00:00", "2026-01-01"},
        {kNewYearShanghai + 0.999, "Asia/Shanghai", "2026-01-01 00:00:00", "2026-01-01"},
        {kNewYearShanghai, "UTC", "2025-12-31 16:00:00", "2025-12-31"},
        {kNewYearShanghai + 8 * 3600, "UTC", "2026-01-01 00:00:00", "2026-01-01"},
        {kNewYearShanghai, "America/New_York", "2025-12-31 11:00:00", "2025-12-31"},
        {0, "Asia/Shanghai", "1970-01-01 08:00:00", "1970-01-01"},
    };
    for (const auto& c : cases) {
        // The same formatters follow each change of the settings.
        useZone(c.zone);
        EXPECT_EQ(dayTime.format(Date(c.unix)), c.dayTime) << c.zone;
        EXPECT_EQ(day.format(Date(c.unix)), c.day) << c.zone;
    }
}

TEST_F(DateFormatterTest, ParsesWholeTextsStrictly) {
    DateFormatter dayTime("yyyy-MM-dd HH:mm:ss");
    DateFormatter day("yyyy-MM-dd");
    EXPECT_EQ(dayTime.parse("2026-01-01 00:00:00"), Date(kNewYearShanghai));
    // Without a time in the pattern the result is the day's midnight in the settings' zone.
    EXPECT_EQ(day.parse("2025-12-31"), Date(kNewYearShanghai - 86400));
    EXPECT_EQ(dayTime.parse(dayTime.format(Date(kNewYearShanghai + 12345))), Date(kNewYearShanghai + 12345));

    // Out-of-range fields are refused, not carried over: 30 February does not become 2 March.
    // Leftover text fails too, so the day pattern refuses a day followed by a time.
    for (const char* bad : {"", "abc", "2026-13-01", "2026-02-30", "2026-01-01x", "2026-01-01 25:00:00"}) {
        EXPECT_FALSE(day.parse(bad).has_value()) << bad;
        EXPECT_FALSE(dayTime.parse(bad).has_value()) << bad;
    }

    dayTime.setTimeZoneId("UTC");  // an override wins over the settings
    // Midnight comes 8 hours later in UTC than in Shanghai, so the same text now means 1767225600.
    EXPECT_EQ(dayTime.parse("2026-01-01 00:00:00"), Date(kNewYearShanghai + 8 * 3600));
    dayTime.setTimeZoneId(std::nullopt);
    EXPECT_EQ(dayTime.parse("2026-01-01 00:00:00"), Date(kNewYearShanghai));
}

TEST_F(DateFormatterTest, InvalidPatternAndSettingsAreRefused) {
    DateFormatter broken("yyyy-MM tt");  // "t" is no pattern letter
    // Constructing with a bad pattern raises nothing; it shows as empty text here and as no value
    // from parse().
    EXPECT_EQ(broken.format(Date(kNewYearShanghai)), "");
    EXPECT_FALSE(broken.parse("2026-01").has_value());

    DateSettings s = DateSettings::current();
    s.timeZoneId = "Mars/Olympus";
    EXPECT_FALSE(DateSettings::set(s).ok());
    // Read afresh so that the calendar is the only bad field; otherwise the bad zone alone could
    // explain the refusal.
    s = DateSettings::current();
    s.calendar = "martian";
    EXPECT_FALSE(DateSettings::set(s).ok());
    EXPECT_EQ(DateSettings::current(), DateSettings::pinnedForTesting());
}

TEST_F(DateFormatterTest, ComponentsInTheDeviceZone) {
    const Date d(kNewYearShanghai - 1);  // Wednesday 2025-12-31 23:59:59 in Shanghai
    const auto c = fnd::Calendar::components(d);
    EXPECT_EQ(c.year, 2025);
    EXPECT_EQ(c.month, 12);
    EXPECT_EQ(c.day, 31);
    EXPECT_EQ(c.hour, 23);
    EXPECT_EQ(c.minute, 59);
    EXPECT_EQ(c.second, 59);
    // Weekdays count from Sunday as 1, which makes Wednesday 4.
    EXPECT_EQ(c.weekday, 4);
    EXPECT_EQ(fnd::Calendar::hour(d), 23);
    EXPECT_EQ(fnd::Calendar::startOfDay(d), Date(kNewYearShanghai - 86400));
    EXPECT_EQ(fnd::Calendar::dateFrom({2026, 1, 1, 0, 0, 0, 0}), Date(kNewYearShanghai));

    useZone("UTC");
    EXPECT_EQ(fnd::Calendar::hour(d), 15);
}

TEST_F(DateFormatterTest, TodayAndYesterdayFollowTheInstalledClock) {
    // The virtual clock starts at 2026-01-01 08:00 in Shanghai.
    const Date morning(fnd::Clock::current().unixNow());
    const Date lastNight(kNewYearShanghai - 1);
    EXPECT_TRUE(isToday(morning));
    EXPECT_TRUE(isToday(Date(kNewYearShanghai)));
    EXPECT_TRUE(isYesterday(lastNight));
    EXPECT_FALSE(isToday(lastNight));
    EXPECT_FALSE(isYesterday(morning));

    advance(16 * 3600 - 1);  // 23:59:59 on the first
    EXPECT_TRUE(isToday(morning));
    advance(2);  // 00:00:01 on the second
    EXPECT_FALSE(isToday(morning));
    EXPECT_TRUE(isYesterday(morning));
    // Yesterday means one calendar day back, and 31 December is two days before the 2nd.
    EXPECT_FALSE(isYesterday(lastNight));

    useZone("UTC");  // in UTC it is still the first, 16:00:01
    // 08:00 in Shanghai is 00:00:00 UTC on the 1st, the very first instant of that day.
    EXPECT_TRUE(isToday(morning));
}

TEST_F(DateFormatterTest, LunarDatesOfKnownDays) {
    fnd::DateFormatter day("yyyy-MM-dd");
    struct Case {
        const char* day;
        // relatedYear is the Gregorian year in which the lunar year began, so 9 February 2024, a
        // New Year's Eve, still belongs to 2023. A leap month repeats the number before it, and
        // the flag and name tell the two apart.
        int relatedYear, month, lunarDay;
        bool leap;
        const char* yearName;
        const char* monthName;
        const char* dayName;
    } cases[] = {
        {"2024-02-10", 2024, 1, 1, false, "甲辰", "正月", "初一"},    // a New Year's Day
        {"2024-02-09", 2023, 12, 30, false, "癸卯", "腊月", "三十"},  // its eve
        {"2023-03-22", 2023, 2, 1, true, "癸卯", "闰二月", "初一"},   // a leap month
        {"2025-10-06", 2025, 8, 15, false, "乙巳", "八月", "十五"},   // mid-autumn
    };
    for (const auto& c : cases) {
        const auto date = day.parse(c.day);
        ASSERT_TRUE(date.has_value()) << c.day;
        // Late in the evening is still the same lunar day.
        const auto lunar = fnd::Calendar::lunarDate(date->addingTimeInterval(23 * 3600));
        EXPECT_EQ(lunar.relatedYear, c.relatedYear) << c.day;
        EXPECT_EQ(lunar.month, c.month) << c.day;
        EXPECT_EQ(lunar.day, c.lunarDay) << c.day;
        EXPECT_EQ(lunar.isLeapMonth, c.leap) << c.day;
        EXPECT_EQ(lunar.yearName, c.yearName) << c.day;
        EXPECT_EQ(lunar.monthName, c.monthName) << c.day;
        EXPECT_EQ(lunar.dayName, c.dayName) << c.day;
    }
}

}  // namespace
