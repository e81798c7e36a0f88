/*
 * Holds an object's values, links and lists in memory and controls how they are read and changed.
 * Reads of a stored object's links and lists go to its database handle when the content is first
 * needed, and the result is kept for later calls. Changes pass through checkWritable() first, then
 * alter memory and call markDirty(), which reports a stored object to its handle; nothing here
 * writes to the file. An unmanaged object skips the thread and transaction checks and can be
 * filled in freely before it is added. The handle is reached through a weak reference, so an
 * object can outlive it.
 */
#include "db/Object.h"

#include <cstdio>
#include <cstdlib>

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Predicate.h"
#include "log/Log.h"

namespace db {

Object::Object(const ObjectSchema& schema) : schema_(&schema), values_(schema.defaults()) {
    links_.resize(schema.linkCount());
}

// Lists are appended in schema order, so the n-th list property has the n-th entry. An unmanaged
// object has no rows to read, so its lists count as loaded while empty.
void Object::makeLists() const {
    lists_.reserve(schema_->listCount());
    for (std::size_t i = 0; i < schema_->properties().size(); ++i) {
        if (schema_->property(i).type != PropertyType::List) continue;
        lists_.push_back(List(const_cast<Object*>(this), i));
        // A stored object's list is read from the file when first used.
        lists_.back().loaded_ = state_ == State::Unmanaged;
    }
}

Object::~Object() = default;

std::shared_ptr<Database> Object::database() const {
    if (state_ == State::Unmanaged) return nullptr;
    return database_.lock();
}

// Asking for a link or list under a wrong name or type ends the process, unlike value(), which
// answers with an empty value.
std::size_t Object::requireIndex(std::string_view property, PropertyType type) const {
    auto idx = schema_->indexOf(property);
    if (!idx || schema_->property(*idx).type != type) {
        std::fprintf(stderr, "db: %s has no %s property %.*s\n", schema_->name().c_str(),
                     type == PropertyType::List ? "list" : "link", static_cast<int>(property.size()),
                     property.data());
        std::abort();
    }
    return *idx;
}

// The state is tested before the handle is used: an unmanaged object has none to ask. The thread
// check comes before the transaction check, so a call from the wrong thread is reported as that
// and does not read the handle's transaction flag.
fnd::Status Object::checkWritable() const {
    if (state_ == State::Unmanaged) return {};
    if (state_ == State::Invalidated) return makeError(ErrorCode::InvalidObject, "the object was deleted");
    auto db = database_.lock();
    if (!db) return makeError(ErrorCode::InvalidObject, "the object's database handle is closed");
    VELMOR_TRY(db->checkThread());
    if (!db->inWriteTransaction()) {
        return makeError(ErrorCode::NotInWriteTransaction,
                         "a stored object is changed only inside a write transaction");
    }
    return {};
}

void Object::markDirty(std::size_t propertyIndex) {
    if (state_ != State::Managed) return;
    // One bit per property: index 3 sets the value 8. The index must stay below 64, the width of
    // the mask.
    dirty_ |= std::uint64_t{1} << propertyIndex;
    if (auto db = database_.lock()) db->noteDirty(*this);
}

const Value& Object::value(std::string_view property) const {
    // Shared by all failed lookups, so the returned reference stays valid. Links and lists get it
    // too, since their content is not kept in values_.
    static const Value absent;
    auto idx = schema_->indexOf(property);
    if (!idx) return absent;
    const auto t = schema_->property(*idx).type;
    if (t == PropertyType::Link || t == PropertyType::List) return absent;
    return values_[*idx];
}

fnd::Status Object::setValue(std::string_view property, Value value) {
    auto idx = schema_->indexOf(property);
    if (!idx) {
        return makeError(ErrorCode::InvalidObject,
                         schema_->name() + " has no property " + std::string(property));
    }
    const auto& p = schema_->property(*idx);
    if (p.type == PropertyType::Link || p.type == PropertyType::List) {
        return makeError(ErrorCode::InvalidObject, p.name + " is not a value property");
    }
    VELMOR_TRY(checkWritable());
    // Coerced before the key comparison, so the new key is compared in the form in which it would
    // be stored. Setting a stored object's key to the value it already has is therefore accepted.
    Value v = coerce(value, p.type);
    if (state_ == State::Managed && schema_->primaryKeyIndex() == idx && !(v == values_[*idx])) {
        return makeError(ErrorCode::InvalidObject, "the primary key of a stored object cannot change");
    }
    values_[*idx] = std::move(v);
    markDirty(*idx);
    return {};
}

void Object::set(std::string_view property, Value value) {
    auto s = setValue(property, std::move(value));
    if (!s.ok())
        VLOG_ERROR("db: {}.{} not set: {}", schema_->name(), std::string(property), s.error().message);
}

std::shared_ptr<Object> Object::link(std::string_view property) const {
    const auto idx = requireIndex(property, PropertyType::Link);
    const auto& slot = linkSlot(idx);
    if (state_ == State::Unmanaged) return slot.target();
    // A remembered target counts only while it is managed; otherwise the row id decides, and 0
    // means no link.
    if (auto o = slot.target(); o && o->state_ == State::Managed) return o;
    if (slot.rowId == 0) return nullptr;
    auto db = database_.lock();
    if (!db) return nullptr;
    auto o = db->resolveStoredLink(*this, idx);
    // Remembered weakly, so reading a link does not by itself keep the target alive.
    linkSlot(idx).weak = o;
    return o;
}

fnd::Status Object::setLink(std::string_view property, std::shared_ptr<Object> target) {
    const auto idx = requireIndex(property, PropertyType::Link);
    const auto& p = schema_->property(idx);
    VELMOR_TRY(checkWritable());
    if (target && target->objectSchema().name() != p.targetType) {
        return makeError(ErrorCode::WrongDatabase, p.name + " links to a " + p.targetType);
    }
    if (target && target->isInvalidated())
        return makeError(ErrorCode::InvalidObject, "a link to a deleted object");
    // All checks are done by now, so a refused call leaves the old link intact. The three fields
    // are cleared together: a row id left behind would let link() bring back the previous target.
    // A null target stops here and clears the link.
    auto& slot = linkSlot(idx);
    slot.strong.reset();
    slot.weak.reset();
    slot.rowId = 0;
    if (target) {
        // Until stored, the slot keeps its target alive (except for an owner link, whose target
        // holds this object through a list); the flush of a stored object stores it too.
        if (p.ownerLink && target->state_ != State::Unmanaged) {
            slot.weak = target;
        } else if (p.ownerLink && state_ == State::Unmanaged) {
            slot.weak = target;
        } else {
            // An owner link also comes here when this object is stored and the target is not yet.
            slot.strong = target;
        }
    }
    markDirty(idx);
    return {};
}

void Object::setLinkTo(std::string_view property, std::shared_ptr<Object> target) {
    auto s = setLink(property, std::move(target));
    if (!s.ok())
        VLOG_ERROR("db: {}.{} not set: {}", schema_->name(), std::string(property), s.error().message);
}

List& Object::list(std::string_view property) {
    return listAt(requireIndex(property, PropertyType::List));
}

const List& Object::list(std::string_view property) const {
    return listAt(requireIndex(property, PropertyType::List));
}

// ---------------------------------------------------------------- List

void List::ensureLoaded() const {
    if (loaded_) return;
    // Set before the read, so it is tried once: if the object is deleted or its handle gone, the
    // list stays as it is and later calls do not try again.
    loaded_ = true;
    if (owner_->state_ != Object::State::Managed) return;
    if (auto db = owner_->database_.lock()) db->loadList(*owner_, property_, items_);
}

std::size_t List::size() const {
    ensureLoaded();
    return items_.size();
}

std::shared_ptr<Object> List::at(std::size_t index) const {
    ensureLoaded();
    return index < items_.size() ? items_[index] : nullptr;
}

// The reference is to the live vector, so a later change to the list can invalidate iterators
// taken from it.
const std::vector<std::shared_ptr<Object>>& List::items() const {
    ensureLoaded();
    return items_;
}

// `item` is null for removals, which have no new element to check.
fnd::Status List::checkWritable(const std::shared_ptr<Object>* item) const {
    VELMOR_TRY(owner_->checkWritable());
    if (item) {
        const auto& target = owner_->schema_->property(property_).targetType;
        if (!*item) return makeError(ErrorCode::InvalidObject, "no item");
        if ((*item)->objectSchema().name() != target) {
            return makeError(ErrorCode::WrongDatabase, "the list holds only " + target);
        }
        if ((*item)->isInvalidated()) return makeError(ErrorCode::InvalidObject, "the item was deleted");
    }
    // Changes must start from the stored items; on an unread list the callers' index checks would
    // run against an empty vector.
    ensureLoaded();
    return {};
}

fnd::Status List::append(std::shared_ptr<Object> item) {
    VELMOR_TRY(checkWritable(&item));
    // Duplicates are not refused, so one object can be in the list several times.
    items_.push_back(std::move(item));
    owner_->markDirty(property_);
    return {};
}

fnd::Status List::insert(std::size_t index, std::shared_ptr<Object> item) {
    VELMOR_TRY(checkWritable(&item));
    // An index equal to the size appends: with 3 items, 0 to 3 are accepted and 4 is refused.
    // removeAt() accepts only 0 to 2.
    if (index > items_.size()) return makeError(ErrorCode::InvalidObject, "list index out of range");
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    owner_->markDirty(property_);
    return {};
}

fnd::Status List::removeAt(std::size_t index) {
    VELMOR_TRY(checkWritable(nullptr));
    if (index >= items_.size()) return makeError(ErrorCode::InvalidObject, "list index out of range");
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    owner_->markDirty(property_);
    return {};
}

fnd::Status List::removeAll() {
    VELMOR_TRY(checkWritable(nullptr));
    items_.clear();
    owner_->markDirty(property_);
    return {};
}

std::optional<std::size_t> List::indexOf(const std::shared_ptr<Object>& item) const {
    ensureLoaded();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Compares identity, not content or key, and gives the first position of an item listed
        // twice.
        if (items_[i] == item) return i;
    }
    return std::nullopt;
}

fnd::Result<std::optional<std::size_t>> List::indexOfFirstMatching(
    std::string_view predicate, const std::vector<Value>& arguments) const {
    VELMOR_TRY_ASSIGN(auto p, Predicate::parse(predicate));
    ensureLoaded();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        VELMOR_TRY_ASSIGN(bool hit, p.evaluate(*items_[i], arguments));
        if (hit) return std::optional<std::size_t>(i);
    }
    // On an empty list evaluate() is never called, so this check is what reports, say, one
    // argument given for two placeholders. A match returns before reaching it.
    if (p.argumentCount() != arguments.size()) {
        return makeError(ErrorCode::WrongArgumentCount, "wrong number of query arguments");
    }
    return std::optional<std::size_t>();
}

}  // namespace db
