/*
 * Turns instants into text, calendar fields and lunar dates through ICU, and text back into
 * instants. One mutex-guarded store holds the process settings with a generation number that moves
 * at each install. Formatters and the per-thread calendars remember the generation they were built
 * for, compare it at each use and rebuild when it differs, so a settings change needs no
 * notification. Formatters serialise their callers with a lock, while the Calendar functions work
 * on thread-local ICU objects whose current time they overwrite.
 */
#include "foundation/DateFormatter.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "foundation/Testing.h"
#include "foundation/detail/IcuText.h"
#include "log/Log.h"

namespace fnd {
namespace {

constexpr double kMillisPerSecond = 1000.0;

struct SettingsStore {
    std::mutex mutex;
    DateSettings settings = DateSettings::system();
    // Starts at 1 so that the 0 in a new cache matches no generation and forces a first build.
    std::atomic<std::uint64_t> generation{1};
};

SettingsStore& store() {
    static SettingsStore s;
    return s;
}

// Copies both under one lock so that they belong together. Old settings paired with a new
// generation would leave a cache stale until the next change.
std::pair<DateSettings, std::uint64_t> snapshot() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return {s.settings, s.generation.load()};
}

void install(DateSettings settings) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.settings = std::move(settings);
    s.generation.fetch_add(1);
}

// Registered during static initialisation. The reset goes through install(), so the generation
// moves and cached formats and calendars are rebuilt with the pinned settings.
const bool kResetRegistered = [] {
    registerTestingReset("fnd.DateSettings", [] { install(DateSettings::pinnedForTesting()); });
    return true;
}();

using detail::fromUnicode;
using detail::toUnicode;

// For an id it cannot resolve, ICU returns its "unknown" zone rather than null, so the comparison
// does the real check.
bool isKnownTimeZone(const std::string& id) {
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(toUnicode(id)));
    return tz && *tz != icu::TimeZone::getUnknown();
}

// Looks for an exact match in ICU's list of calendar types; the false argument asks for all of
// them, not just those in common use. An ICU error counts as unknown.
bool isKnownCalendar(const std::string& type) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::StringEnumeration> types(
        icu::Calendar::getKeywordValuesForLocale("calendar", icu::Locale::getRoot(), false, status));
    if (U_FAILURE(status) || !types) return false;
    while (const char* t = types->next(nullptr, status)) {
        if (U_FAILURE(status)) return false;
        if (type == t) return true;
    }
    return false;
}

// ICU picks the calendar system from a locale keyword: "en_US_POSIX" with "buddhist" becomes
// "en_US_POSIX@calendar=buddhist".
icu::Locale localeWithCalendar(const std::string& locale, const std::string& calendar) {
    icu::Locale loc(locale.c_str());
    UErrorCode status = U_ZERO_ERROR;
    loc.setKeywordValue("calendar", calendar.c_str(), status);
    return loc;
}

// createInstance takes ownership of the time zone. The Gregorian fallback means that callers can
// dereference the result without a null check.
std::unique_ptr<icu::Calendar> makeCalendar(const std::string& zone, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone(toUnicode(zone)), locale, status));
    if (U_FAILURE(status) || !cal) {
        VLOG_ERROR("calendar for {} unavailable: {}", locale.getName(), u_errorName(status));
        status = U_ZERO_ERROR;
        cal = std::make_unique<icu::GregorianCalendar>(status);
    }
    return cal;
}

// Calendars are not safe to share between threads, so each thread keeps its
// own, rebuilt when the settings change.
struct ThreadCalendars {
    std::uint64_t generation = 0;
    std::unique_ptr<icu::Calendar> device;
    std::unique_ptr<icu::Calendar> chinese;
    std::unique_ptr<icu::SimpleDateFormat> lunarNames;
};

// The reference is to the calling thread's own objects and must not be passed to another thread.
// The device calendar, the Chinese one and the name format are rebuilt together, so they share one
// time zone.
ThreadCalendars& calendars() {
    thread_local ThreadCalendars c;
    auto [settings, generation] = snapshot();
    if (c.generation != generation || !c.device) {
        c.generation = generation;
        c.device = makeCalendar(settings.timeZoneId, localeWithCalendar(settings.locale, settings.calendar));
        const icu::Locale zh("zh@calendar=chinese");
        c.chinese = makeCalendar(settings.timeZoneId, zh);
        UErrorCode status = U_ZERO_ERROR;
        // Cyclic year, month name and day in Chinese day numbering, split at '|'.
        c.lunarNames = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"U'|'MMMM'|'d"),
                                                               icu::UnicodeString(u"d=hanidays"), zh, status);
        if (U_FAILURE(status)) {
            // A null format tells lunarDate() to leave the names empty; the numeric fields do not
            // depend on it.
            c.lunarNames.reset();
        } else {
            c.lunarNames->adoptTimeZone(icu::TimeZone::createTimeZone(toUnicode(settings.timeZoneId)));
        }
    }
    return c;
}

// Returns the thread's one device calendar, set to the date. The next call on this thread moves
// it, so read what you need before calling again.
icu::Calendar& deviceCalendarAt(Date date) {
    icu::Calendar& cal = *calendars().device;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(date.timeIntervalSince1970() * kMillisPerSecond, status);
    return cal;
}

int field(icu::Calendar& cal, UCalendarDateFields f) {
    UErrorCode status = U_ZERO_ERROR;
    const int v = cal.get(f, status);
    return U_SUCCESS(status) ? v : 0;
}

// Numbers local days consecutively, so days in different months or years compare as plain
// integers.
int julianDay(Date date) {
    return field(deviceCalendarAt(date), UCAL_JULIAN_DAY);
}

}  // namespace

// --- DateSettings -----------------------------------------------------------

DateSettings DateSettings::system() {
    DateSettings s;
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (host && *host != icu::TimeZone::getUnknown()) host->getID(id);
    s.timeZoneId = id.isEmpty() ? "UTC" : fromUnicode(id);
    return s;
}

DateSettings DateSettings::pinnedForTesting() {
    DateSettings s;
    s.timeZoneId = "Asia/Shanghai";
    return s;
}

DateSettings DateSettings::current() {
    return snapshot().first;
}

std::uint64_t DateSettings::generation() {
    return store().generation.load();
}

// Both checks come before install(), so a refused call leaves the settings and the generation as
// they were.
Status DateSettings::set(DateSettings settings) {
    (void)kResetRegistered;
    if (!isKnownTimeZone(settings.timeZoneId)) {
        return makeError("date", 1, "unknown time zone \"" + settings.timeZoneId + "\"");
    }
    if (!isKnownCalendar(settings.calendar)) {
        return makeError("date", 2, "unknown calendar \"" + settings.calendar + "\"");
    }
    install(std::move(settings));
    return {};
}

// --- DateFormatter ----------------------------------------------------------

struct DateFormatter::Impl {
    // ICU formats are not safe for concurrent use; one lock per formatter.
    std::mutex mutex;
    std::string pattern;
    std::optional<std::string> timeZoneId, locale, calendar;
    std::unique_ptr<icu::SimpleDateFormat> format;
    std::uint64_t builtFor = 0;
    // Remembers that the build failed, so a bad pattern is logged once per build and not at each
    // use.
    bool invalid = false;

    // Call with the mutex held. The rebuild waits for the next ensure(), so several setters in a
    // row cost one build.
    void invalidate() {
        format.reset();
        builtFor = 0;
        invalid = false;
    }

    // Call with the mutex held and keep it while using the result, which a setter on another
    // thread could otherwise free. Returns null for an invalid pattern. The formatter's own
    // overrides win over the process settings.
    icu::SimpleDateFormat* ensure() {
        auto [settings, generation] = snapshot();
        if (builtFor == generation && (format || invalid)) return format.get();
        builtFor = generation;
        format.reset();
        invalid = false;
        UErrorCode status = U_ZERO_ERROR;
        auto f = std::make_unique<icu::SimpleDateFormat>(
            toUnicode(pattern),
            localeWithCalendar(locale.value_or(settings.locale), calendar.value_or(settings.calendar)),
            status);
        if (U_FAILURE(status)) {
            VLOG_ERROR("invalid date pattern \"{}\": {}", pattern, u_errorName(status));
            invalid = true;
            return nullptr;
        }
        f->adoptTimeZone(icu::TimeZone::createTimeZone(toUnicode(timeZoneId.value_or(settings.timeZoneId))));
        // Strict fields make "2026-02-30" fail to parse instead of rolling over to 2 March.
        f->setLenient(false);
        // ICU accepts unknown pattern letters when built and reports them
        // only from a format call that takes a status.
        icu::UnicodeString probe;
        f->format(0.0, probe, nullptr, status);
        if (U_FAILURE(status)) {
            VLOG_ERROR("invalid date pattern \"{}\": {}", pattern, u_errorName(status));
            invalid = true;
            return nullptr;
        }
        format = std::move(f);
        return format.get();
    }
};

// Only stores the pattern; an invalid one shows up at the first format() or parse().
DateFormatter::DateFormatter(std::string pattern) : impl_(std::make_unique<Impl>()) {
    impl_->pattern = std::move(pattern);
}
DateFormatter::~DateFormatter() = default;
// Moving leaves the source with a null impl_, so it may then only be assigned to or destroyed.
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::pattern() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->pattern;
}

void DateFormatter::setPattern(std::string pattern) {
    std::lock_guard lock(impl_->mutex);
    impl_->pattern = std::move(pattern);
    impl_->invalidate();
}

void DateFormatter::setTimeZoneId(std::optional<std::string> id) {
    std::lock_guard lock(impl_->mutex);
    impl_->timeZoneId = std::move(id);
    impl_->invalidate();
}

void DateFormatter::setLocale(std::optional<std::string> locale) {
    std::lock_guard lock(impl_->mutex);
    impl_->locale = std::move(locale);
    impl_->invalidate();
}

void DateFormatter::setCalendar(std::optional<std::string> calendar) {
    std::lock_guard lock(impl_->mutex);
    impl_->calendar = std::move(calendar);
    impl_->invalidate();
}

std::string DateFormatter::format(Date date) const {
    std::lock_guard lock(impl_->mutex);
    icu::SimpleDateFormat* f = impl_->ensure();
    if (f == nullptr) return {};
    icu::UnicodeString out;
    f->format(date.timeIntervalSince1970() * kMillisPerSecond, out);
    return fromUnicode(out);
}

std::optional<Date> DateFormatter::parse(std::string_view text) const {
    std::lock_guard lock(impl_->mutex);
    icu::SimpleDateFormat* f = impl_->ensure();
    if (f == nullptr || text.empty()) return std::nullopt;
    const icu::UnicodeString input = toUnicode(text);
    icu::ParsePosition pos(0);
    const UDate ms = f->parse(input, pos);
    // ICU can succeed on a prefix: with "yyyy-MM-dd", "2026-01-01x" stops at index 10 of 11 and is
    // refused here.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    return Date(ms / kMillisPerSecond);
}

// --- Calendar ---------------------------------------------------------------

namespace Calendar {

DateComponents components(Date date) {
    icu::Calendar& cal = deviceCalendarAt(date);
    DateComponents c;
    c.year = field(cal, UCAL_YEAR);
    // ICU counts Gregorian months from 0, so January reads 0 and becomes 1.
    c.month = field(cal, UCAL_MONTH) + 1;
    c.day = field(cal, UCAL_DATE);
    c.hour = field(cal, UCAL_HOUR_OF_DAY);
    c.minute = field(cal, UCAL_MINUTE);
    c.second = field(cal, UCAL_SECOND);
    c.weekday = field(cal, UCAL_DAY_OF_WEEK);
    return c;
}

int year(Date date) {
    return field(deviceCalendarAt(date), UCAL_YEAR);
}
int month(Date date) {
    return field(deviceCalendarAt(date), UCAL_MONTH) + 1;
}
int day(Date date) {
    return field(deviceCalendarAt(date), UCAL_DATE);
}
int hour(Date date) {
    return field(deviceCalendarAt(date), UCAL_HOUR_OF_DAY);
}
int minute(Date date) {
    return field(deviceCalendarAt(date), UCAL_MINUTE);
}
int second(Date date) {
    return field(deviceCalendarAt(date), UCAL_SECOND);
}

// Clears the time fields in local time and lets ICU recompute the instant: any time on 2026-01-01
// in Asia/Shanghai gives 2025-12-31 16:00 UTC. If ICU fails, the date comes back unchanged.
Date startOfDay(Date date) {
    icu::Calendar& cal = deviceCalendarAt(date);
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate ms = cal.getTime(status);
    return U_SUCCESS(status) ? Date(ms / kMillisPerSecond) : date;
}

Date dateFrom(const DateComponents& c) {
    icu::Calendar& cal = *calendars().device;
    // The calendar still holds the instant of an earlier call; without clearing, its milliseconds
    // would leak into the result.
    cal.clear();
    // Out-of-range values roll over: month 13 of 2026 is passed as index 12 and gives January
    // 2027.
    cal.set(c.year, c.month - 1, c.day, c.hour, c.minute, c.second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate ms = cal.getTime(status);
    return Date(U_SUCCESS(status) ? ms / kMillisPerSecond : 0);
}

bool isSameDay(Date a, Date b) {
    return julianDay(a) == julianDay(b);
}

bool isToday(Date date) {
    return isSameDay(date, Date(Clock::current().unixNow()));
}

bool isYesterday(Date date) {
    icu::Calendar& cal = deviceCalendarAt(Date(Clock::current().unixNow()));
    UErrorCode status = U_ZERO_ERROR;
    // Steps back a calendar day rather than 86,400 seconds, which would be wrong around days of 23
    // or 25 hours.
    cal.add(UCAL_DATE, -1, status);
    // Must be read before julianDay(date), which sets this same calendar to another time.
    const int yesterday = field(cal, UCAL_JULIAN_DAY);
    return U_SUCCESS(status) && julianDay(date) == yesterday;
}

LunarDate lunarDate(Date date) {
    ThreadCalendars& c = calendars();
    const UDate ms = date.timeIntervalSince1970() * kMillisPerSecond;
    UErrorCode status = U_ZERO_ERROR;
    c.chinese->setTime(ms, status);
    LunarDate lunar;
    // ICU counts Chinese years from 2637 BCE.
    lunar.relatedYear = field(*c.chinese, UCAL_EXTENDED_YEAR) - 2637;
    lunar.cycleYear = field(*c.chinese, UCAL_YEAR);
    lunar.month = field(*c.chinese, UCAL_MONTH) + 1;
    // A leap month carries the number of the month it follows, so only this flag tells 闰二月 from
    // 二月.
    lunar.isLeapMonth = field(*c.chinese, UCAL_IS_LEAP_MONTH) != 0;
    lunar.day = field(*c.chinese, UCAL_DATE);
    if (c.lunarNames) {
        icu::UnicodeString names;
        c.lunarNames->format(ms, names);
        const std::string text = fromUnicode(names);
        const auto first = text.find('|');
        const auto second = first == std::string::npos ? std::string::npos : text.find('|', first + 1);
        // Names are filled in only when both bars are found. In "甲辰|正月|初一" as UTF-8 they sit at
        // bytes 6 and 13, so the month name is the 6 bytes from 7.
        if (second != std::string::npos) {
            lunar.yearName = text.substr(0, first);
            lunar.monthName = text.substr(first + 1, second - first - 1);
            lunar.dayName = text.substr(second + 1);
        }
    }
    return lunar;
}

}  // namespace Calendar
}  // namespace fnd
