// The discovery tab's modules and their "new" marks.
#include "Answers.h"

namespace fixture {
namespace {

// The subquery counts this member's discover_dots rows per module, so a module without one still
// appears, with seen 0 and therefore IsNew 1. One such row is enough to turn IsNew to 0.
json getModList(Call& c) {
    json modules = json::array();
    for (const auto& m : c.state.db().rows("SELECT dm.*, (SELECT COUNT(*) FROM discover_dots d WHERE "
                                           "d.module_id = dm.id AND d.member_id = ?) "
                                           "AS seen FROM discover_modules dm ORDER BY position",
                                           {c.me()})) {
        // Read once and sent as a number under both "type" and "Type", whereas "Id" goes out as
        // text.
        const auto native = intOf(m, "native");
        modules.push_back({{"Id", std::to_string(intOf(m, "id"))},
                           {"Name", textOf(m, "name")},
                           {"Icon", textOf(m, "icon")},
                           {"Link", textOf(m, "link")},
                           {"AppMod", textOf(m, "app_mod")},
                           {"type", native},
                           {"Type", native},
                           {"Group", intOf(m, "grp")},
                           {"IsNew", intOf(m, "seen") ? 0 : 1},
                           {"NewMsg", textOf(m, "message")}});
    }
    return ok({{"DisCover", modules}});
}

json clearDiscoverDot(Call& c) {
    const auto id = c.number("mid");
    // Checked before the state is touched, so an id that no module has is refused and leaves no
    // mark behind. The dot is then cleared for the calling member alone.
    if (!c.state.db().row("SELECT id FROM discover_modules WHERE id = ?", {id})) return refuse("模块不存在");
    c.state.clearDiscoverDot(c.me(), id);
    return ok();
}

}  // namespace

void addDiscoverRoutes(RouteTable& t) {
    t["Discover/Index/getModList"] = {getModList};
    t["Discover/Index/clearDiscoverDot"] = {clearDiscoverDot};
}

}  // namespace fixture
