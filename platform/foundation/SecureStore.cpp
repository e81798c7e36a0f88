/*
 * Keeps named secrets in a map that is loaded from one JSON file on first use and written back
 * whole on a change. Reads and changes take the mutex, call loadLocked(), then touch the map. A
 * change is made in memory first and then goes through persistLocked(), where a failed write sets
 * dirty_ so that a later call can write it.
 */
#include "foundation/SecureStore.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "foundation/Paths.h"
#include "foundation/Testing.h"
#include "foundation/detail/StoreFiles.h"
#include "log/Log.h"

namespace fnd {
namespace fs = std::filesystem;

SecureStore& SecureStore::standard() {
    static SecureStore* const instance = [] {
        auto* store = new SecureStore();
        registerTestingReset("fnd::SecureStore", [store] { store->resetForTesting(); });
        return store;
    }();
    return *instance;
}

void SecureStore::resetForTesting() {
    std::lock_guard lock(mutex_);
    loaded_ = false;
    // Clearing the flag with the map drops unwritten changes, so they cannot reach the file of the
    // next home.
    dirty_ = false;
    secrets_.clear();
    file_.clear();
}

fs::path SecureStore::fileForTesting() {
    std::lock_guard lock(mutex_);
    loadLocked();
    return file_;
}

void SecureStore::loadLocked() {
    if (loaded_) return;
    // Set before the work, so a load that fails is not tried again; the store carries on empty.
    loaded_ = true;
    secrets_.clear();
    const fs::path folder = Paths::home() / kFolder;
    file_ = folder / kFileName;
    if (auto made = Paths::ensureDirectory(folder); !made.ok()) {
        VLOG_ERROR("secure store folder {} not created: {}", folder.string(), made.error().message);
    }
    // A folder made earlier by something else may be wider than owner-only.
    ::chmod(folder.c_str(), 0700);

    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    // Narrowed in place, never through a link (the read below refuses one).
    ::fchmodat(AT_FDCWD, file_.c_str(), 0600, AT_SYMLINK_NOFOLLOW);

    std::string problem;
    auto text = readKeptFile(file_, kKeptFileLimit);
    if (!text.ok()) {
        problem = "cannot read: " + text.error().message;
    } else {
        // With exceptions off, a syntax error gives a discarded value instead of a throw.
        const auto doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded() || !doc.is_object()) {
            problem = "not a JSON object";
        } else {
            for (const auto& [name, secret] : doc.items()) {
                if (!secret.is_string()) {
                    problem = "entry is not a text";
                    // One bad entry rejects the whole file: for {"a":"x","b":5}, a is already in
                    // the map when b fails, and the clear below drops it.
                    break;
                }
                secrets_[name] = secret.get<std::string>();
            }
        }
    }
    if (problem.empty()) return;
    // The message names the problem, never the contents.
    secrets_.clear();
    // The next persistLocked() replaces whatever stands at file_, so the unreadable file is moved
    // away first to keep its contents.
    if (auto aside = detail::moveAside(file_)) {
        VLOG_WARN("secure store {} unreadable ({}); moved aside to {}, starting empty", file_.string(),
                  problem, aside->string());
    } else {
        VLOG_ERROR("secure store {} unreadable ({}) and could not be moved aside", file_.string(), problem);
    }
}

Status SecureStore::persistLocked() {
    // The replace handler below makes dump() write U+FFFD for invalid UTF-8, where its default
    // would throw.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [name, secret] : secrets_) doc[name] = secret;
    // writeFileAtomically creates its temporary file with mode 0600; a failed write leaves the
    // file as the last whole write left it.
    auto written =
        writeFileAtomically(file_, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!written.ok()) {
        dirty_ = true;
        VLOG_ERROR("secure store not written to {}: {}", file_.string(), written.error().message);
        return written;
    }
    dirty_ = false;
    ::chmod(file_.c_str(), 0600);
    return {};
}

Status SecureStore::store(std::string_view name, std::string_view secret) {
    std::lock_guard lock(mutex_);
    loadLocked();
    secrets_.insert_or_assign(std::string(name), std::string(secret));
    return persistLocked();
}

bool SecureStore::synchronize() {
    std::lock_guard lock(mutex_);
    loadLocked();
    // The status can be dropped here because dirty_ already tells whether the write succeeded.
    if (dirty_) (void)persistLocked();
    return !dirty_;
}

std::optional<std::string> SecureStore::read(std::string_view name) {
    std::lock_guard lock(mutex_);
    loadLocked();
    auto it = secrets_.find(name);
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
}

Status SecureStore::remove(std::string_view name) {
    std::lock_guard lock(mutex_);
    loadLocked();
    auto it = secrets_.find(name);
    // An absent name still retries an earlier failed write: if remove("a") erased a but could not
    // write, a second remove("a") finds nothing, sees dirty_ and writes again.
    if (it == secrets_.end()) return dirty_ ? persistLocked() : Status{};
    secrets_.erase(it);
    return persistLocked();
}

}  // namespace fnd
