// What the composer and its choosers hand each other: child rows, tag entries and the
// one-operation protocols by which each chooser answers its opener once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "json/Json.h"

// A child as the server's child list gives it ("BabyId", "BabyName", ...), or as an
// opener builds it; the chooser adds "cellClass", "type", "index" and "isSelected".
using ChildRow = std::map<std::string, json::Value>;
// A tag: "TagId" and "TagName".
using TagEntry = std::map<std::string, json::Value>;

// Opening modes of the composer.
inline constexpr std::int64_t kComposerOrdinary = 1;
inline constexpr std::int64_t kComposerFamilyCircle = 4;
inline constexpr std::int64_t kComposerEdit = 5;

// Record-time kinds.
inline constexpr std::int64_t kTimeShooting = 0;
inline constexpr std::int64_t kTimeCustom = 1;
inline constexpr std::int64_t kTimeCurrent = 2;

// The text form of a row's value: a text as it is, a whole number in decimal, else "".
[[nodiscard]] std::string rowText(const std::map<std::string, json::Value>& row, const std::string& key);
// The row as a JSON object (for logs and requests).
[[nodiscard]] json::Value rowObject(const std::map<std::string, json::Value>& row);
// A JSON object as a row; anything else gives an empty row.
[[nodiscard]] std::map<std::string, json::Value> objectRow(const json::Value& object);

class MyBabyListDelegate {
public:
    virtual ~MyBabyListDelegate() = default;
    virtual void didSelectBabys(const std::vector<ChildRow>& babys) = 0;
};

class RecordTimeDelegate {
public:
    virtual ~RecordTimeDelegate() = default;
    virtual void timeSelect(std::int64_t type, const std::string& value) = 0;
};

class AddressSearchDelegate {
public:
    virtual ~AddressSearchDelegate() = default;
    virtual void addressSelect(const std::string& name, double lng, double lat) = 0;
};

class RecordTagDelegate {
public:
    virtual ~RecordTagDelegate() = default;
    virtual void didSelectTags(const std::vector<TagEntry>& tags) = 0;
};
