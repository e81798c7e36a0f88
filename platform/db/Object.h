// The base of every stored object type. An object lives in memory (unmanaged) until it is added
// to a database; from then on it belongs to that handle, is used on that handle's thread only,
// and is changed only inside a write transaction of that handle. Held by std::shared_ptr.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Schema.h"
#include "db/Value.h"
#include "foundation/Result.h"

namespace db {

class Database;
class Object;

// An ordered list property. Items of a stored list are loaded on first use; changing a stored
// list needs a write transaction of the owner's handle.
class List {
public:
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    std::shared_ptr<Object> at(std::size_t index) const;
    template <typename T>
    std::shared_ptr<T> atAs(std::size_t index) const {
        return std::dynamic_pointer_cast<T>(at(index));
    }
    const std::vector<std::shared_ptr<Object>>& items() const;

    // Each returns a failure for a stored list outside a write transaction, for an item of
    // another type, or for an index out of range; the list is then unchanged.
    [[nodiscard]] fnd::Status append(std::shared_ptr<Object> item);
    [[nodiscard]] fnd::Status insert(std::size_t index, std::shared_ptr<Object> item);
    [[nodiscard]] fnd::Status removeAt(std::size_t index);
    [[nodiscard]] fnd::Status removeAll();

    std::optional<std::size_t> indexOf(const std::shared_ptr<Object>& item) const;
    // The index of the first item for which `predicate` (the query language) holds, evaluated
    // in memory, so it works on stored and unstored lists alike. A malformed predicate is an error.
    [[nodiscard]] fnd::Result<std::optional<std::size_t>> indexOfFirstMatching(
        std::string_view predicate, const std::vector<Value>& arguments = {}) const;

private:
    friend class Object;
    friend class Database;
    List(Object* owner, std::size_t propertyIndex) : owner_(owner), property_(propertyIndex) {}
    void ensureLoaded() const;
    [[nodiscard]] fnd::Status checkWritable(const std::shared_ptr<Object>* item) const;

    Object* owner_;
    std::size_t property_;
    mutable std::vector<std::shared_ptr<Object>> items_;
    mutable bool loaded_ = true;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    explicit Object(const ObjectSchema& schema);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const ObjectSchema& objectSchema() const { return *schema_; }

    // Stored in a database and not deleted since.
    bool isStored() const { return state_ == State::Managed; }
    // It was stored, and has been deleted (on this handle or, after a refresh, on another).
    bool isInvalidated() const { return state_ == State::Invalidated; }
    // The handle it belongs to; empty while unmanaged or once the handle is gone.
    std::shared_ptr<Database> database() const;

    // Generic access by property name. Reading an unknown name gives an absent value;
    // writing one, or writing a stored object outside a write transaction, fails.
    const Value& value(std::string_view property) const;
    [[nodiscard]] fnd::Status setValue(std::string_view property, Value value);
    std::shared_ptr<Object> link(std::string_view property) const;
    [[nodiscard]] fnd::Status setLink(std::string_view property, std::shared_ptr<Object> target);
    // The list property of that name; aborts for a name that is not a list (a programming error).
    List& list(std::string_view property);
    const List& list(std::string_view property) const;

    // Typed readers: a missing or differently typed value gives the zero value.
    std::int64_t int64(std::string_view p) const { return toInt64(value(p)); }
    double doubleValue(std::string_view p) const { return toDouble(value(p)); }
    float float32(std::string_view p) const { return static_cast<float>(toDouble(value(p))); }
    bool boolean(std::string_view p) const { return toBool(value(p)); }
    std::string string(std::string_view p) const { return toText(value(p)); }
    std::optional<std::string> optionalString(std::string_view p) const { return toOptionalText(value(p)); }
    fnd::Date date(std::string_view p) const { return toDate(value(p)); }
    template <typename T>
    std::shared_ptr<T> linkAs(std::string_view p) const {
        return std::dynamic_pointer_cast<T>(link(p));
    }

protected:
    // Setters for subclass accessors: a rejected write (a stored object outside a write
    // transaction) is logged and ignored, the same rule as setValue's failure.
    void set(std::string_view property, Value value);
    void setLinkTo(std::string_view property, std::shared_ptr<Object> target);

private:
    friend class Database;
    friend class List;
    friend class Results;
    enum class State { Unmanaged, Managed, Invalidated };
    struct LinkSlot {
        std::shared_ptr<Object> strong;  // an unmanaged object's target (not for owner links)
        std::weak_ptr<Object> weak;      // owner links, and the cached target of a stored object
        std::int64_t rowId = 0;          // a stored object's target row, 0 for none
        std::shared_ptr<Object> target() const { return strong ? strong : weak.lock(); }
    };

    std::size_t requireIndex(std::string_view property, PropertyType type) const;
    [[nodiscard]] fnd::Status checkWritable() const;
    void markDirty(std::size_t propertyIndex);

    const ObjectSchema* schema_;
    std::vector<Value> values_;
    State state_ = State::Unmanaged;
    std::weak_ptr<Database> database_;
    std::int64_t rowId_ = 0;
    LinkSlot& linkSlot(std::size_t property) const { return links_[schema_->slot(property)]; }
    // Lists are made on first use: objects read by a query rarely touch theirs.
    List& listAt(std::size_t property) const {
        if (lists_.empty()) makeLists();
        return lists_[schema_->slot(property)];
    }
    bool hasLists() const { return !lists_.empty(); }
    void makeLists() const;
    void forgetListItems() {
        for (auto& l : lists_) {
            l.items_.clear();
            l.loaded_ = false;
        }
    }
    bool isDirty(std::size_t property) const { return (dirty_ >> property) & 1U; }
    void clearDirty() { dirty_ = 0; }

    mutable std::vector<LinkSlot> links_;
    mutable std::vector<List> lists_;
    std::uint64_t dirty_ = 0;  // one bit per property (schemas have at most 64)
    bool inDirtySet_ = false;
};

}  // namespace db
