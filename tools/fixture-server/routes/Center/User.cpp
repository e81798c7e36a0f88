// The member's own profile: information, nickname, gender, city and pictures.
#include "Answers.h"

namespace fixture {
namespace {

json getUserInfo(Call& c) {
    auto m = c.state.member(c.me());
    if (!m) return refuse("用户不存在", 404);
    json info = memberInfo(c.state, *m);
    // The child of the member's newest record of any kind, which the composers offer first.
    auto last = c.state.db().row(
        "SELECT ch.id AS child_id, ch.name AS child_name FROM records r "
        "JOIN record_children rc ON rc.record_id = r.id JOIN children ch ON ch.id = rc.child_id "
        "WHERE r.author_id = ? ORDER BY r.created_at DESC, r.id DESC, rc.child_id LIMIT 1",
        {c.me()});
    if (last) {
        info["LastBabyId"] = std::to_string(intOf(*last, "child_id"));
        info["LastBabyName"] = textOf(*last, "child_name");
    }
    // The member's last family-circle choice: that of the newest record posted where the switch
    // decides. A height-and-weight record (type 2) never goes to the family circle, a record of
    // ten or more pictures stays off it whatever the switch says, and one about no child comes
    // from the family timeline's composer, which has no switch: none of them tells the choice.
    auto choice = c.state.db().row(
        "SELECT r.family_circle FROM records r WHERE r.author_id = ? AND r.type = 1 AND "
        "(SELECT COUNT(*) FROM record_pictures p WHERE p.record_id = r.id) <= 9 AND "
        "EXISTS (SELECT 1 FROM record_children rc WHERE rc.record_id = r.id) "
        "ORDER BY r.created_at DESC, r.id DESC LIMIT 1",
        {c.me()});
    if (choice) info["LastFamilyGroup"] = intOf(*choice, "family_circle") == 1 ? "1" : "0";
    return ok(info);
}

std::optional<json> gender(Call& c) {
    const std::string g = c.param("gender");
    if (g != "0" && g != "1") return refuse("参数错误");
    c.state.setMemberField(c.me(), "gender", g);
    return std::nullopt;
}

json modifyUserNick(Call& c) {
    const std::string name = c.param("name");
    if (name.empty()) return refuse("请输入昵称");
    c.state.setMemberField(c.me(), "nick", name);
    return ok();
}

json modifyGender(Call& c) {
    if (auto refused = gender(c)) return *refused;
    return ok();
}

json modifyNickGender(Call& c) {
    const std::string name = c.param("name");
    if (name.empty()) return refuse("请输入昵称");
    if (auto refused = gender(c)) return *refused;
    c.state.setMemberField(c.me(), "nick", name);
    return ok();
}

json modifyCity(Call& c) {
    auto city =
        c.state.db().row("SELECT id, name FROM areas WHERE id = ? AND parent_id != 0", {c.number("cityid")});
    if (!city) return refuse("城市不存在");
    c.state.setMemberField(c.me(), "city_id", intOf(*city, "id"));
    c.state.setMemberField(c.me(), "city", textOf(*city, "name"));
    return ok();
}

json upload(Call& c, const char* column, const char* key) {
    return uploadedPhotoAnswer(c, key,
                               [&](const std::string& url) { c.state.setMemberField(c.me(), column, url); });
}

}  // namespace

void addCenterUserRoutes(RouteTable& t) {
    t["Center/User/getUserInfo"] = {getUserInfo};
    t["Center/User/modifyUserNick"] = {modifyUserNick};
    t["Center/User/modifyGender"] = {modifyGender};
    t["Center/User/modifyNickGender"] = {modifyNickGender};
    t["Center/User/modifyCity"] = {modifyCity};
    t["Center/User/uploadAvatar"] = {[](Call& c) { return upload(c, "avatar", "AvatarUrl"); }};
    t["Center/User/uploadCover"] = {[](Call& c) { return upload(c, "cover", "CoverUrl"); }};
}

}  // namespace fixture
