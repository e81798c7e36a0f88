// The schema of one object type: its name, typed properties with defaults, primary key, links
// and lists. Built once per type (usually a function-local static) and never changed, so it may
// be read from any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/Value.h"

namespace db {

class Object;

// What deleting the owner does to the objects a link or list points at.
enum class DeleteRule { Keep, Cascade };

struct Property {
    std::string name;
    PropertyType type = PropertyType::Int64;
    Value defaultValue;      // for scalar properties
    std::string targetType;  // for Link and List
    DeleteRule deleteRule = DeleteRule::Keep;
    bool indexed = false;
    // A link back to the object whose list holds this one: held weakly in memory, so a parent
    // and its items do not keep each other alive.
    bool ownerLink = false;
};

class ObjectSchema {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;

    class Builder;
    // Starts the schema of type `T`, whose default constructor the database uses to
    // materialise stored objects.
    template <typename T>
    static Builder of(std::string typeName);

    const std::string& name() const { return name_; }
    const std::vector<Property>& properties() const { return properties_; }
    const std::vector<std::string>& ignoredProperties() const { return ignored_; }
    // Index of the primary-key property, if the type has one.
    std::optional<std::size_t> primaryKeyIndex() const { return primaryKey_; }
    std::optional<std::size_t> indexOf(std::string_view propertyName) const;
    const Property& property(std::size_t index) const { return properties_[index]; }
    std::shared_ptr<Object> make() const { return factory_(); }
    // Where an object keeps a link or list property: its index among the links or the lists.
    std::size_t slot(std::size_t index) const { return slots_[index]; }
    std::size_t linkCount() const { return linkCount_; }
    std::size_t listCount() const { return listCount_; }
    // Every property's default as an object holds it (absent for links and lists).
    const std::vector<Value>& defaults() const { return defaults_; }

private:
    std::string name_;
    std::vector<Property> properties_;
    std::vector<std::string> ignored_;
    std::optional<std::size_t> primaryKey_;
    Factory factory_;
    std::vector<std::size_t> slots_;
    std::size_t linkCount_ = 0;
    std::size_t listCount_ = 0;
    std::vector<Value> defaults_;
};

class ObjectSchema::Builder {
public:
    Builder(std::string typeName, Factory factory);

    Builder& int64(std::string name, std::int64_t def = 0);
    Builder& doubleValue(std::string name, double def = 0.0);
    Builder& float32(std::string name, float def = 0.0F);
    Builder& boolean(std::string name, bool def = false);
    Builder& string(std::string name, std::string def = {});
    Builder& optionalString(std::string name);
    Builder& date(std::string name, fnd::Date def = fnd::Date());
    Builder& data(std::string name);
    Builder& link(std::string name, std::string targetType, DeleteRule rule = DeleteRule::Keep);
    Builder& list(std::string name, std::string targetType, DeleteRule rule = DeleteRule::Keep);
    // A to-one link to the parent whose list holds this object (see Property::ownerLink).
    Builder& owner(std::string name, std::string targetType);
    // The primary key must be an Int64 or String property declared before.
    Builder& primaryKey(std::string name);
    Builder& indexed(std::string name);
    // Names left out of storage even if declared above (kept for introspection).
    Builder& ignore(std::vector<std::string> names);

    // Panics (aborts) on a schema that cannot work: a duplicate or invalid name, a bad primary
    // key. Schemas are written by developers, so this is a programming error, not bad input.
    ObjectSchema build();

private:
    Builder& add(Property p);
    ObjectSchema schema_;
    std::optional<std::string> primaryKeyName_;
};

template <typename T>
ObjectSchema::Builder ObjectSchema::of(std::string typeName) {
    return Builder(std::move(typeName),
                   [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
}

// True for names usable as type and property names: [A-Za-z_][A-Za-z0-9_]*, not starting "_".
bool isValidName(std::string_view name);

}  // namespace db
