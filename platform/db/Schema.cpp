/*
 * Collects the declarations of one object type and turns them into a checked ObjectSchema. The
 * Builder methods append properties in declaration order, and build() then drops ignored ones,
 * validates the rest, and works out slots, defaults and the primary key. That order matters,
 * because property indexes are final only after the ignored ones are gone. An invalid schema ends
 * the process instead of returning an error.
 */
#include "db/Schema.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace db {

namespace {
// Does not return, so code after a failed check may rely on the condition, as build() does when it
// dereferences the primary-key index.
[[noreturn]] void schemaFault(const std::string& type, const std::string& what) {
    std::fprintf(stderr, "db: invalid schema for type %s: %s\n", type.c_str(), what.c_str());
    std::abort();
}
}  // namespace

// Accepts 1 to 64 ASCII characters. Refusing a leading underscore also keeps property names apart
// from the _id column that queries use. A digit may not come first: "a1" passes, "1a" does not.
bool isValidName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name[0] == '_') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(alpha || (i > 0 && digit))) return false;
    }
    return true;
}

std::optional<std::size_t> ObjectSchema::indexOf(std::string_view propertyName) const {
    for (std::size_t i = 0; i < properties_.size(); ++i) {
        if (properties_[i].name == propertyName) return i;
    }
    return std::nullopt;
}

ObjectSchema::Builder::Builder(std::string typeName, Factory factory) {
    schema_.name_ = std::move(typeName);
    schema_.factory_ = std::move(factory);
}

ObjectSchema::Builder& ObjectSchema::Builder::add(Property p) {
    schema_.properties_.push_back(std::move(p));
    return *this;
}

ObjectSchema::Builder& ObjectSchema::Builder::int64(std::string name, std::int64_t def) {
    return add({std::move(name), PropertyType::Int64, def, {}, DeleteRule::Keep, false});
}
ObjectSchema::Builder& ObjectSchema::Builder::doubleValue(std::string name, double def) {
    return add({std::move(name), PropertyType::Double, def, {}, DeleteRule::Keep, false});
}
ObjectSchema::Builder& ObjectSchema::Builder::float32(std::string name, float def) {
    // The default is widened to double here; build() passes it through coerce() with the Float32
    // type.
    return add(
        {std::move(name), PropertyType::Float32, static_cast<double>(def), {}, DeleteRule::Keep, false});
}
ObjectSchema::Builder& ObjectSchema::Builder::boolean(std::string name, bool def) {
    return add({std::move(name), PropertyType::Bool, def, {}, DeleteRule::Keep, false});
}
ObjectSchema::Builder& ObjectSchema::Builder::string(std::string name, std::string def) {
    return add({std::move(name), PropertyType::String, std::move(def), {}, DeleteRule::Keep, false});
}
ObjectSchema::Builder& ObjectSchema::Builder::optionalString(std::string name) {
    // The monostate default means absent, which is distinct from an empty string.
    return add(
        {std::move(name), PropertyType::OptionalString, std::monostate{}, {}, DeleteRule::Keep, false});
}
ObjectSchema::Builder& ObjectSchema::Builder::date(std::string name, fnd::Date def) {
    return add({std::move(name), PropertyType::Date, def, {}, DeleteRule::Keep, false});
}
ObjectSchema::Builder& ObjectSchema::Builder::data(std::string name) {
    return add({std::move(name), PropertyType::Data, Bytes{}, {}, DeleteRule::Keep, false});
}
ObjectSchema::Builder& ObjectSchema::Builder::link(std::string name, std::string targetType,
                                                   DeleteRule rule) {
    return add({std::move(name), PropertyType::Link, std::monostate{}, std::move(targetType), rule, false});
}
ObjectSchema::Builder& ObjectSchema::Builder::list(std::string name, std::string targetType,
                                                   DeleteRule rule) {
    return add({std::move(name), PropertyType::List, std::monostate{}, std::move(targetType), rule, false});
}
ObjectSchema::Builder& ObjectSchema::Builder::owner(std::string name, std::string targetType) {
    // Stored as an ordinary link with the Keep rule, so deleting the child does not cascade to its
    // parent; only the ownerLink flag sets it apart.
    Property p{std::move(name),       PropertyType::Link, std::monostate{},
               std::move(targetType), DeleteRule::Keep,   false};
    p.ownerLink = true;
    return add(std::move(p));
}
ObjectSchema::Builder& ObjectSchema::Builder::primaryKey(std::string name) {
    // Only the name is noted; build() looks it up among the properties that remain.
    primaryKeyName_ = std::move(name);
    return *this;
}
ObjectSchema::Builder& ObjectSchema::Builder::indexed(std::string name) {
    // Marks properties already added, so the call must come after the declaration; a name with no
    // match changes nothing.
    for (auto& p : schema_.properties_) {
        if (p.name == name) p.indexed = true;
    }
    return *this;
}
ObjectSchema::Builder& ObjectSchema::Builder::ignore(std::vector<std::string> names) {
    for (auto& n : names) schema_.ignored_.push_back(std::move(n));
    return *this;
}

ObjectSchema ObjectSchema::Builder::build() {
    // Works on a copy, leaving the builder's own schema as declared.
    ObjectSchema s = schema_;
    if (!isValidName(s.name_)) schemaFault(s.name_, "type name");
    auto& props = s.properties_;
    // Removed before the checks, so ignored properties count neither as duplicates nor towards the
    // limit of 64, and cannot serve as primary key.
    props.erase(std::remove_if(props.begin(), props.end(),
                               [&](const Property& p) {
                                   return std::find(s.ignored_.begin(), s.ignored_.end(), p.name) !=
                                          s.ignored_.end();
                               }),
                props.end());
    for (std::size_t i = 0; i < props.size(); ++i) {
        if (!isValidName(props[i].name)) schemaFault(s.name_, "property name " + props[i].name);
        for (std::size_t j = 0; j < i; ++j) {
            if (props[j].name == props[i].name) schemaFault(s.name_, "duplicate property " + props[i].name);
        }
        const bool linkish = props[i].type == PropertyType::Link || props[i].type == PropertyType::List;
        if (linkish && !isValidName(props[i].targetType))
            schemaFault(s.name_, "link target of " + props[i].name);
    }
    if (props.size() > 64) schemaFault(s.name_, "more than 64 stored properties");
    // Links and lists are numbered separately. For a link, an integer, a list and another link the
    // slots are 0, 0, 0, 1, with linkCount_ 2 and listCount_ 1. The 0 of a scalar is a filler that
    // keeps slots_ parallel to the properties.
    for (const auto& p : props) {
        if (p.type == PropertyType::Link)
            s.slots_.push_back(s.linkCount_++);
        else if (p.type == PropertyType::List)
            s.slots_.push_back(s.listCount_++);
        else
            s.slots_.push_back(0);
        const bool linkish = p.type == PropertyType::Link || p.type == PropertyType::List;
        // Converted once here so that defaults_ holds values in the form of the property's type.
        s.defaults_.push_back(linkish ? Value(std::monostate{}) : coerce(p.defaultValue, p.type));
    }
    if (primaryKeyName_) {
        auto idx = s.indexOf(*primaryKeyName_);
        if (!idx) schemaFault(s.name_, "primary key " + *primaryKeyName_ + " is not a property");
        const auto t = props[*idx].type;
        if (t != PropertyType::Int64 && t != PropertyType::String) schemaFault(s.name_, "primary key type");
        s.primaryKey_ = idx;
    }
    return s;
}

}  // namespace db
