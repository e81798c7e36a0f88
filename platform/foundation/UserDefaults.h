// Small typed settings that survive a restart, kept in one JSON file per
// installation (Paths::preferences()/UserDefaults.json). Every change is
// written at once and atomically, so a crash leaves the old or the new file.
// A file that cannot be read or parsed is moved aside (".corrupt-<time>") and
// reported, and the defaults start empty. Lookups fall back to the
// registration domain (registerDefaults), which is never written.
// Safe to use from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fnd {

class UserDefaults {
public:
    using Value = nlohmann::json;  // the same type as json::Value
    using Bytes = std::vector<std::uint8_t>;

    static constexpr const char* kFileName = "UserDefaults.json";

    // The installation's defaults, loaded from its file on first use.
    static UserDefaults& standard();

    // Defaults kept in `file` (for tools and tests; the app uses standard()).
    explicit UserDefaults(std::filesystem::path file);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Setters replace whatever the key held, of any kind.
    void setString(std::string_view key, std::string value);
    void setInt64(std::string_view key, std::int64_t value);
    void setDouble(std::string_view key, double value);
    void setBool(std::string_view key, bool value);
    void setData(std::string_view key, Bytes value);
    void setArray(std::string_view key, Value array);            // must be a JSON array
    void setDictionary(std::string_view key, Value dictionary);  // must be a JSON object
    // Any JSON value; null removes the key.
    void setObject(std::string_view key, Value value);
    void remove(std::string_view key);

    // Texts as stored; numbers give their decimal digits. None when absent or of another kind.
    [[nodiscard]] std::optional<std::string> stringForKey(std::string_view key) const;
    // Numbers, booleans (1 / 0) and decimal texts; 0 otherwise.
    [[nodiscard]] std::int64_t int64ForKey(std::string_view key) const;
    [[nodiscard]] double doubleForKey(std::string_view key) const;
    // Booleans, non-zero numbers, and texts starting with Y, y, T, t or 1-9; false otherwise.
    [[nodiscard]] bool boolForKey(std::string_view key) const;
    [[nodiscard]] std::optional<Bytes> dataForKey(std::string_view key) const;
    [[nodiscard]] std::optional<Value> arrayForKey(std::string_view key) const;
    [[nodiscard]] std::optional<Value> dictionaryForKey(std::string_view key) const;
    // The JSON value under the key (data excluded), or none.
    [[nodiscard]] std::optional<Value> objectForKey(std::string_view key) const;
    [[nodiscard]] bool contains(std::string_view key) const;

    // A small record kept as bytes (its JSON text) under `key`; archived()
    // gives none when the key holds no data or the data is not a record.
    void setArchived(std::string_view key, const Value& record);
    [[nodiscard]] std::optional<Value> archived(std::string_view key) const;

    // Values consulted when a key is absent (e.g. "UserAgent"); merged with
    // earlier registrations, never written to the file. `defaults` is an object.
    void registerDefaults(const Value& defaults);

    // Writes any change whose earlier write failed. True when the file holds
    // every value.
    bool synchronize();

    const std::filesystem::path& fileForTesting() const { return file_; }
    // Drops memory and the registration domain; the next use reads the file
    // at the current Paths::preferences() again, as after a restart.
    void resetForTesting();

private:
    // A key holds either bytes (data) or a JSON value.
    struct Entry {
        Value value;
        std::optional<Bytes> data;
    };

    void loadLocked() const;
    void storeLocked(std::string_view key, Entry entry);
    void persistLocked();
    const Entry* findLocked(std::string_view key) const;

    mutable std::mutex mutex_;
    mutable std::filesystem::path file_;
    bool followsPaths_ = false;  // standard(): the file moves with Paths::preferences()
    mutable bool loaded_ = false;
    bool dirty_ = false;
    mutable std::map<std::string, Entry, std::less<>> values_;
    std::map<std::string, Entry, std::less<>> registered_;

    struct StandardTag {};
    explicit UserDefaults(StandardTag);
};

}  // namespace fnd
