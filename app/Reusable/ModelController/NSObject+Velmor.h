// Row classes by name. A row names the class that draws it under "cellClass" (a short
// name without module prefix); the lookups form the full name "Velmor." + short name
// and ask an explicit registry, filled by one registration call per area at start-up.
// An unknown name is an error value and is logged; callers draw an empty row.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/BaseTableViewCellNode.h"
#include "foundation/Result.h"

inline constexpr const char* kCellClassKey = "cellClass";
inline constexpr const char* kModuleName = "Velmor";

// What the registry knows of a table cell class.
struct CellClass {
    std::string name;  // full name
    std::function<std::shared_ptr<BaseTableViewCell>()> make;
    std::function<double(ui::TableView&, const json::Value&)> rowHeightForObject;
};

// "Velmor." + short name.
[[nodiscard]] std::string fullClassName(const std::string& shortName);

void registerCellClass(CellClass cellClass);
void registerCellNodeClass(const std::string& fullName,
                           std::function<std::shared_ptr<BaseTableViewCellNode>()> make);

template <typename T>
void registerCellClass(const std::string& shortName) {
    registerCellClass(
        CellClass{fullClassName(shortName), [] { return ui::make<T>(); },
                  [](ui::TableView& t, const json::Value& o) { return T::rowHeightForObject(t, o); }});
}

template <typename T>
void registerCellNodeClass(const std::string& shortName) {
    registerCellNodeClass(fullClassName(shortName), [] { return ui::make<T>(); });
}

// cellFromName: the table cell class of a short name.
[[nodiscard]] fnd::Result<CellClass> cellFromName(const std::string& shortName);
// The registry's own entry for a short name, valid until the registry changes (the row-height
// path asks for it per row and per reload); none, logged as cellFromName does, when unknown.
[[nodiscard]] const CellClass* registeredCellClass(const std::string& shortName);
// fromClassName: a new node of the cell-node class of a short name.
[[nodiscard]] fnd::Result<std::shared_ptr<BaseTableViewCellNode>> fromClassName(const std::string& shortName);

// Registers a table cell class of the registry with a table under its short name (the
// reuse identifier the rows' "cellClass" names). False, logged, for an unknown name.
bool registerCellClassWithTable(ui::TableView& tableView, const std::string& shortName);

// The "cellClass" text of a row ("" when the row has none).
[[nodiscard]] std::string cellClassOfRow(const json::Value& row);
// The same for the paths that run on every row: the text where the row holds it as text, else
// cellClassOfRow's answer kept in `converted`.
[[nodiscard]] const std::string& cellClassOfRow(const json::Value& row, std::string& converted);
// A row as the cells receive it: a dictionary (anything else reads as an empty one).
[[nodiscard]] json::Value rowAsDictionary(const json::Value& row);
// The same without a copy: the row itself, or one shared empty dictionary.
[[nodiscard]] const json::Value& rowDictionaryOf(const json::Value& row);
