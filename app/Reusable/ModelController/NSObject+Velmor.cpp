/*
 * Finds, for the class name in a JSON row, the code that builds its cell or node. Two process-wide
 * maps, one for cells and one for nodes, are keyed by full name, while lookups take the short name
 * and add the module prefix. A class must be registered before a row using it is looked up.
 */
#include <map>

#include "Reusable/ModelController/NSObject+Velmor.h"
#include "foundation/Testing.h"
#include "log/Log.h"

namespace {

struct Registry {
    std::map<std::string, CellClass> cells;
    std::map<std::string, std::function<std::shared_ptr<BaseTableViewCellNode>()>> nodes;
};

Registry& registry() {
    // Made on first use, so static initialisers in other files can register in any order, and
    // never freed, so it outlasts static destructors.
    static Registry* r = [] {
        auto* made = new Registry;
        // The callback must run later, not here: registry() would re-enter its own initialiser.
        fnd::registerTestingReset("app.rowClassRegistry", [] {
            registry().cells.clear();
            registry().nodes.clear();
        });
        return made;
    }();
    return *r;
}

}  // namespace

std::string fullClassName(const std::string& shortName) {
    return std::string(kModuleName) + "." + shortName;
}

// The name must already be the full one. Registering it again replaces the earlier entry.
void registerCellClass(CellClass cellClass) {
    auto name = cellClass.name;
    registry().cells[name] = std::move(cellClass);
}

void registerCellNodeClass(const std::string& fullName,
                           std::function<std::shared_ptr<BaseTableViewCellNode>()> make) {
    registry().nodes[fullName] = std::move(make);
}

// The pointer leads into the map: adding other classes leaves it valid, the testing reset does
// not.
const CellClass* registeredCellClass(const std::string& shortName) {
    // The lookup key keeps its storage between calls, so a lookup per row allocates nothing
    // once the longest name has been seen.
    thread_local std::string full;
    full.assign(kModuleName).append(".").append(shortName);
    auto it = registry().cells.find(full);
    if (it == registry().cells.end()) {
        VLOG_ERROR("no cell class registered as \"{}\"", full);
        return nullptr;
    }
    return &it->second;
}

fnd::Result<CellClass> cellFromName(const std::string& shortName) {
    const CellClass* found = registeredCellClass(shortName);
    if (!found) {
        return fnd::makeError("app.cellClass", 1,
                              "no cell class registered as \"" + fullClassName(shortName) + "\"");
    }
    return *found;
}

fnd::Result<std::shared_ptr<BaseTableViewCellNode>> fromClassName(const std::string& shortName) {
    const auto full = fullClassName(shortName);
    auto it = registry().nodes.find(full);
    // A maker that returns null is treated like a missing class.
    std::shared_ptr<BaseTableViewCellNode> node = it == registry().nodes.end() ? nullptr : it->second();
    if (!node) {
        VLOG_ERROR("no cell node class registered as \"{}\"", full);
        return fnd::makeError("app.cellClass", 2, "no cell node class registered as \"" + full + "\"");
    }
    return node;
}

bool registerCellClassWithTable(ui::TableView& tableView, const std::string& shortName) {
    auto cls = cellFromName(shortName);
    if (!cls.ok()) return false;
    auto make = cls.value().make;
    // The table knows the class by its short name, the one rows carry. The maker is copied, so the
    // table does not depend on the registry afterwards.
    tableView.registerClass(shortName, [make]() -> std::shared_ptr<ui::TableViewCell> { return make(); });
    return true;
}

std::string cellClassOfRow(const json::Value& row) {
    return row.is_object() ? json::getString(row, kCellClassKey) : std::string();
}

// A string value is returned in place without a copy, otherwise through `converted`; both
// arguments must outlive the result.
const std::string& cellClassOfRow(const json::Value& row, std::string& converted) {
    const json::Value* held = row.is_object() ? json::member(row, kCellClassKey) : nullptr;
    if (held && held->is_string()) return held->get_ref<const std::string&>();
    converted = cellClassOfRow(row);
    return converted;
}

json::Value rowAsDictionary(const json::Value& row) {
    return rowDictionaryOf(row);
}

// Returns the argument itself or a shared empty object, so a temporary must not be passed if the
// result is kept.
const json::Value& rowDictionaryOf(const json::Value& row) {
    static const json::Value empty = json::Value::object();
    return row.is_object() ? row : empty;
}
