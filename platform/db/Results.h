// A live query result: the objects of one type that match a predicate, in sort order. Reading
// it re-runs the query after writes on its own handle; on the main thread's handle it also
// follows commits of other handles once the main loop has processed them. Observers get the
// initial state, then change sets against the state they were last given. Copies share one
// live state. Used on the thread of its handle only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/Object.h"
#include "db/Predicate.h"
#include "foundation/Result.h"

namespace db {

class Database;
class NotificationToken;

namespace detail {
struct ResultsState;
}

// Index lists of one change: deletions index the previous state, insertions and modifications
// the new state. An object that moved is one deletion and one insertion.
struct CollectionChange {
    std::vector<std::size_t> deletions;
    std::vector<std::size_t> insertions;
    std::vector<std::size_t> modifications;
    bool empty() const { return deletions.empty() && insertions.empty() && modifications.empty(); }
};

struct ResultsChange {
    enum class Kind { Initial, Update, Error };
    Kind kind = Kind::Initial;
    CollectionChange change;  // Update only
    fnd::Error error;         // Error only
};

struct SortDescriptor {
    std::string keyPath;  // a property, or a path through to-one links
    bool ascending = true;
};

class Results {
public:
    using Observer = std::function<void(const Results&, const ResultsChange&)>;

    Results() = default;

    std::size_t count() const;
    bool empty() const { return count() == 0; }
    std::shared_ptr<Object> at(std::size_t index) const;  // empty pointer when out of range
    template <typename T>
    std::shared_ptr<T> atAs(std::size_t index) const {
        return std::dynamic_pointer_cast<T>(at(index));
    }
    std::shared_ptr<Object> first() const { return at(0); }
    std::vector<std::shared_ptr<Object>> snapshot() const;
    std::optional<std::size_t> indexOf(const std::shared_ptr<Object>& object) const;
    // The query failed (a bad sort key path, an SQLite failure); the results are then empty.
    std::optional<fnd::Error> error() const;

    // A narrower or re-sorted live result over the same handle.
    [[nodiscard]] fnd::Result<Results> filter(std::string_view predicate,
                                              std::vector<Value> arguments = {}) const;
    Results sorted(std::string keyPath, bool ascending = true) const;
    Results sorted(std::vector<SortDescriptor> descriptors) const;

    // Main thread's handle only (an error otherwise). The observer runs on the main queue: first
    // with the initial state, then after each commit that changed the result. Stopping or
    // dropping the token ends the observation.
    [[nodiscard]] fnd::Result<NotificationToken> observe(Observer observer) const;

private:
    friend class Database;
    explicit Results(std::shared_ptr<detail::ResultsState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::ResultsState> state_;
};

}  // namespace db
