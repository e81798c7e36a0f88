// Secret texts (tokens, passwords) by name, kept apart from the user defaults
// in one owner-only file per installation: home()/Library/Keychain/secrets.json
// (folder 0700, file 0600, written atomically). No value is ever logged, not
// even in errors. A file that cannot be read is moved aside and reported.
// A change whose write fails (a full disk) still holds for the run: reads give
// it, and the next write or synchronize() writes it; the file keeps the last
// whole write until then. Safe to use from any thread.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Result.h"

namespace fnd {

class SecureStore {
public:
    static constexpr const char* kFolder = "Library/Keychain";
    static constexpr const char* kFileName = "secrets.json";

    // The installation's store, read from its file on first use.
    static SecureStore& standard();

    // Stores or replaces the secret under `name`. An error says the file could not be written;
    // the secret is kept for the run all the same.
    [[nodiscard]] Status store(std::string_view name, std::string_view secret);
    // The secret under `name`, or none.
    [[nodiscard]] std::optional<std::string> read(std::string_view name);
    // Removes the secret under `name`; removing an absent one succeeds. An error says the file
    // could not be written; the secret is gone for the run all the same.
    [[nodiscard]] Status remove(std::string_view name);
    // Writes the changes whose write failed. True when the file holds every secret.
    bool synchronize();

    std::filesystem::path fileForTesting();
    // Forgets what was read; the next use reads the file under the current home again.
    void resetForTesting();

private:
    SecureStore() = default;
    void loadLocked();
    [[nodiscard]] Status persistLocked();

    std::mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;  // the file lacks a change
    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace fnd
