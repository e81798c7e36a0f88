/*
 * Keeps typed settings in an in-memory map that is read from a JSON file on first use and written
 * back whole after each change. Setters for JSON values go through setObject and bytes through
 * setData; both end in storeLocked, which loads, changes the map and persists. Getters look a key
 * up with findLocked, stored entries before registered ones, and then convert what they find. The
 * Locked helpers expect the caller to hold mutex_, which is not recursive, so a public method that
 * builds on another one leaves the locking to it.
 */
#include "foundation/UserDefaults.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/Paths.h"
#include "foundation/Testing.h"
#include "foundation/detail/StoreFiles.h"
#include "log/Log.h"

namespace fnd {
namespace fs = std::filesystem;

namespace {

// File layout: {"values": {key: JSON value}, "data": {key: Base64 text}}.
constexpr const char* kValuesKey = "values";
// Bytes have a section of their own because JSON has no byte type: in one shared object, their
// Base64 text could not be told from an ordinary string on reading.
constexpr const char* kDataKey = "data";

// ASCII white space only, whatever the locale: the space and codes 9 to 13 (tab, line feed,
// vertical tab, form feed, carriage return).
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The result is a view into the same characters, so it is usable only as long as the caller's text
// lives.
std::string_view trimLeading(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    return text.substr(i);
}

// The leading decimal number of a text ("12abc" is 12, "abc" is 0); hex,
// "inf" and "nan" are not numbers here.
double leadingDouble(std::string_view text) {
    // Traced on " 1.5e3kg": the space goes, the scan takes "1.5", then "e", then "3", and stops at
    // "k", so strtod sees "1.5e3" and gives 1500. "0x10" stops at "x" and gives 0.
    text = trimLeading(text);
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t digitsStart = pos;
    // The cast matters: isdigit is undefined for a negative char, which a byte of non-ASCII text
    // can be.
    while (pos < text.size() && (std::isdigit(static_cast<unsigned char>(text[pos])) || text[pos] == '.'))
        ++pos;
    // Without a digit there is no number: "-", "." and "inf" all end here. "-.5" passes, since the
    // scan took two characters after the sign.
    if (pos == digitsStart || (pos == digitsStart + 1 && text[digitsStart] == '.')) return 0.0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
    // strtod needs a terminated string, which a view does not promise, and cutting the text here
    // keeps it from reading hex. An exponent mark without digits does no harm: "12e" still gives
    // 12.
    const std::string prefix(text.substr(0, pos));
    return std::strtod(prefix.c_str(), nullptr);
}

// Takes a sign and digits only, so a text can differ from its reading as a double: "12.9" gives 12
// and "1e3" gives 1, where leadingDouble gives 12.9 and 1000. With no digits the prefix converts
// to 0.
std::int64_t leadingInt64(std::string_view text) {
    text = trimLeading(text);
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
    const std::string prefix(text.substr(0, pos));
    errno = 0;
    return std::strtoll(prefix.c_str(), nullptr, 10);  // saturates when out of range
}

// Converting a double outside the target range is undefined, so NaN and both ends are settled
// before the cast. The upper bound is 2^63, because the largest int64, 2^63 - 1, has no exact
// double. In range, the fraction is dropped toward zero: -2.7 becomes -2.
std::int64_t saturate(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// to_chars without a precision gives the shortest digits that read back as the same double,
// independent of locale: 0.1 gives "0.1" and 3.0 gives "3".
std::string shortestDouble(double d) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

// The function-local static makes the first call create the instance exactly once, even when
// several threads arrive together, so the reset hook is also registered once.
UserDefaults& UserDefaults::standard() {
    // Never released: other singletons may still read defaults at exit.
    static UserDefaults* const instance = [] {
        auto* defaults = new UserDefaults(StandardTag{});
        registerTestingReset("fnd::UserDefaults", [defaults] { defaults->resetForTesting(); });
        return defaults;
    }();
    return *instance;
}

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {}

// file_ stays empty here; loadLocked fills it in, so the path is not asked for until the first
// use.
UserDefaults::UserDefaults(StandardTag) : followsPaths_(true) {}

// Clearing loaded_ is what makes the next access read the file again. A change whose write failed
// is dropped with the map, so dirty_ must be cleared too.
void UserDefaults::resetForTesting() {
    std::lock_guard lock(mutex_);
    values_.clear();
    registered_.clear();
    loaded_ = false;
    dirty_ = false;
}

// Runs its body once per reset. It is const, with mutable members behind it, because a getter may
// be the first use.
void UserDefaults::loadLocked() const {
    if (loaded_) return;
    // Set before reading, so a missing or unreadable file is dealt with once and not again on each
    // lookup.
    loaded_ = true;
    values_.clear();
    if (followsPaths_) file_ = Paths::preferences() / kFileName;
    const fs::path& file = file_;

    std::error_code ec;
    if (!fs::exists(file, ec)) return;

    std::string problem;
    // Entries are gathered here and moved to values_ only when the whole file proved good, so a
    // bad entry found halfway leaves no partial settings behind.
    std::map<std::string, Entry, std::less<>> loaded;
    auto text = readKeptFile(file, kKeptFileLimit);
    if (!text.ok()) {
        problem = text.error().message;
    } else {
        // With exceptions off, a syntax error yields a discarded value, which the next test
        // catches together with valid JSON of another kind, such as an array.
        const Value doc = Value::parse(*text, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded() || !doc.is_object()) {
            problem = "not a JSON object";
        } else if (doc.contains(kValuesKey) && !doc[kValuesKey].is_object()) {
            problem = "\"values\" is not an object";
        } else if (doc.contains(kDataKey) && !doc[kDataKey].is_object()) {
            problem = "\"data\" is not an object";
        } else {
            // Either section may be missing. The check has to come first because operator[] on a
            // const JSON object must not be given an absent key.
            if (doc.contains(kValuesKey)) {
                for (const auto& [key, value] : doc[kValuesKey].items())
                    loaded[key] = Entry{value, std::nullopt};
            }
            if (doc.contains(kDataKey)) {
                for (const auto& [key, encoded] : doc[kDataKey].items()) {
                    auto bytes =
                        encoded.is_string() ? detail::base64Decode(encoded.get<std::string>()) : std::nullopt;
                    if (!bytes) {
                        problem = "data under \"" + key + "\" is not Base64";
                        break;
                    }
                    // Data is read after the values, so a key present in both sections ends up
                    // holding the bytes.
                    loaded[key] = Entry{nullptr, std::move(bytes)};
                }
            }
        }
    }
    if (problem.empty()) {
        values_ = std::move(loaded);
        return;
    }
    // Keep the unreadable file for inspection rather than overwrite it with
    // the next change.
    if (auto aside = detail::moveAside(file)) {
        VLOG_WARN("user defaults {} unreadable ({}); moved aside to {}, starting empty", file.string(),
                  problem, aside->string());
    } else {
        VLOG_ERROR("user defaults {} unreadable ({}) and could not be moved aside; starting empty",
                   file.string(), problem);
    }
}

// Writes the complete map, not just the changed key, so loadLocked must have run: it supplies both
// the other entries and the path.
void UserDefaults::persistLocked() {
    Value values = Value::object();
    Value data = Value::object();
    for (const auto& [key, entry] : values_) {
        if (entry.data) {
            data[key] = detail::base64Encode(*entry.data);
        } else {
            values[key] = entry.value;
        }
    }
    // Two pairs that each start with a string make the JSON library build an object here, not an
    // array of arrays.
    Value doc = {{kValuesKey, std::move(values)}, {kDataKey, std::move(data)}};
    // The replace handler substitutes invalid UTF-8 in stored strings; the default handler would
    // throw in the middle of a setter.
    const std::string text = doc.dump(1, '\t', false, Value::error_handler_t::replace);
    if (auto written = writeFileAtomically(file_, text); !written.ok()) {
        // The change stays in memory and readable. The next setter's write carries it along, or
        // synchronize() tries again.
        dirty_ = true;
        VLOG_ERROR("user defaults not written to {}: {}", file_.string(), written.error().message);
        return;
    }
    dirty_ = false;
}

// Loading comes first: otherwise the first setter after a start would persist a map with only its
// own key and lose the rest of the file.
void UserDefaults::storeLocked(std::string_view key, Entry entry) {
    loadLocked();
    values_.insert_or_assign(std::string(key), std::move(entry));
    persistLocked();
}

// A stored entry hides a registered one even when the caller's getter cannot convert it, so the
// fallback depends on the key's absence and not on its kind. The pointer leads into a map and is
// valid only while mutex_ stays held.
const UserDefaults::Entry* UserDefaults::findLocked(std::string_view key) const {
    loadLocked();
    if (auto it = values_.find(key); it != values_.end()) return &it->second;
    if (auto it = registered_.find(key); it != registered_.end()) return &it->second;
    return nullptr;
}

void UserDefaults::setString(std::string_view key, std::string value) {
    setObject(key, Value(std::move(value)));
}
void UserDefaults::setInt64(std::string_view key, std::int64_t value) {
    setObject(key, Value(value));
}
void UserDefaults::setDouble(std::string_view key, double value) {
    setObject(key, Value(value));
}
void UserDefaults::setBool(std::string_view key, bool value) {
    setObject(key, Value(value));
}

void UserDefaults::setData(std::string_view key, Bytes value) {
    std::lock_guard lock(mutex_);
    storeLocked(key, Entry{nullptr, std::move(value)});
}

void UserDefaults::setArray(std::string_view key, Value array) {
    // Null fails this test as well, so it leaves the old value in place, whereas setObject(key,
    // null) removes the key.
    if (!array.is_array()) {
        VLOG_WARN("user defaults: value for {} is not an array; not stored", key);
        return;
    }
    setObject(key, std::move(array));
}

void UserDefaults::setDictionary(std::string_view key, Value dictionary) {
    if (!dictionary.is_object()) {
        VLOG_WARN("user defaults: value for {} is not a dictionary; not stored", key);
        return;
    }
    setObject(key, std::move(dictionary));
}

void UserDefaults::setObject(std::string_view key, Value value) {
    if (value.is_null() || value.is_discarded()) {
        // Called before the lock is taken, since remove() locks the same mutex itself.
        remove(key);
        return;
    }
    std::lock_guard lock(mutex_);
    storeLocked(key, Entry{std::move(value), std::nullopt});
}

void UserDefaults::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    auto it = values_.find(key);
    // Nothing stored means nothing to write. After a real removal, a registered default for the
    // key shows through again.
    if (it == values_.end()) return;
    values_.erase(it);
    persistLocked();
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Entry* e = findLocked(key);
    if (!e || e->data) return std::nullopt;
    const Value& v = e->value;
    if (v.is_string()) return v.get<std::string>();
    // is_number_integer() is also true for unsigned numbers, so they are excluded here and printed
    // as uint64 below; values above the int64 maximum keep their digits.
    if (v.is_number_integer() && !v.is_number_unsigned()) return std::to_string(v.get<std::int64_t>());
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    if (v.is_number_float()) return shortestDouble(v.get<double>());
    if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
    return std::nullopt;
}

std::int64_t UserDefaults::int64ForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Entry* e = findLocked(key);
    if (!e || e->data) return 0;
    const Value& v = e->value;
    // Tested before the general integer case, which matches unsigned numbers too and would wrap
    // large ones: 2^63 gives the int64 maximum here, not a negative number.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) return saturate(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) return leadingInt64(v.get_ref<const std::string&>());
    return 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Entry* e = findLocked(key);
    if (!e || e->data) return 0.0;
    const Value& v = e->value;
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) return leadingDouble(v.get_ref<const std::string&>());
    return 0.0;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Entry* e = findLocked(key);
    if (!e || e->data) return false;
    const Value& v = e->value;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) {
        // After blanks, one sign and leading zeros are removed, the first character decides. "-05"
        // leaves "5" and is true; "000" leaves nothing and is false; "0.5" leaves ".5" and is
        // false, though the number 0.5 counts as true.
        std::string_view t = trimLeading(v.get_ref<const std::string&>());
        if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
        while (!t.empty() && t.front() == '0') t.remove_prefix(1);
        if (t.empty()) return false;
        const char c = t.front();
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

std::optional<UserDefaults::Bytes> UserDefaults::dataForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Entry* e = findLocked(key);
    if (!e || !e->data) return std::nullopt;
    return e->data;
}

std::optional<UserDefaults::Value> UserDefaults::arrayForKey(std::string_view key) const {
    // No lock here: objectForKey takes it and returns a copy, which can be examined freely
    // afterwards.
    auto v = objectForKey(key);
    if (!v || !v->is_array()) return std::nullopt;
    return v;
}

std::optional<UserDefaults::Value> UserDefaults::dictionaryForKey(std::string_view key) const {
    auto v = objectForKey(key);
    if (!v || !v->is_object()) return std::nullopt;
    return v;
}

std::optional<UserDefaults::Value> UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Entry* e = findLocked(key);
    if (!e || e->data) return std::nullopt;
    return e->value;
}

bool UserDefaults::contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return findLocked(key) != nullptr;
}

// Goes through setData, so the record is Base64 in the file, and objectForKey and stringForKey do
// not see it.
void UserDefaults::setArchived(std::string_view key, const Value& record) {
    const std::string text = record.dump(-1, ' ', false, Value::error_handler_t::replace);
    setData(key, Bytes(text.begin(), text.end()));
}

std::optional<UserDefaults::Value> UserDefaults::archived(std::string_view key) const {
    auto bytes = dataForKey(key);
    if (!bytes) return std::nullopt;
    Value record = Value::parse(bytes->begin(), bytes->end(), nullptr, /*allow_exceptions=*/false);
    // Bytes stored by setData that are not JSON text end here, as does an empty byte array.
    if (record.is_discarded()) return std::nullopt;
    return record;
}

// A later registration of the same key replaces the earlier one. Stored values are untouched, so
// the order relative to loading does not matter.
void UserDefaults::registerDefaults(const Value& defaults) {
    if (!defaults.is_object()) {
        VLOG_WARN("user defaults: registered defaults are not a dictionary; ignored");
        return;
    }
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults.items())
        registered_.insert_or_assign(key, Entry{value, std::nullopt});
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    // On an instance not used yet this reads the file, leaves dirty_ false and so returns true
    // without writing.
    loadLocked();
    if (dirty_) persistLocked();
    return !dirty_;
}

}  // namespace fnd
