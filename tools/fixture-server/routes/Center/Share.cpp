// Records: posting, editing, deleting, one record, tags and pictures.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "Answers.h"

namespace fixture {
namespace {

std::vector<std::int64_t> ids(const std::string& text) {
    std::vector<std::int64_t> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) out.push_back(toInt(item, 0));
    return out;
}

// A positive decimal figure as sent ("88.5"); nullopt for anything else.
std::optional<double> figure(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

// What a post or an edit is answered with: the record as the feed gives it (text, time, the first
// child's age, relation, rights), and the first child's standing after it.
json postedAnswer(Call& c, std::int64_t recordId, const std::vector<std::int64_t>& children) {
    const std::int64_t child = children.empty() ? 0 : children.front();
    json row = child ? childRow(c.state, child, c.me(), c.now()) : json(nullptr);
    const json entry = feedEntry(c.state, recordId, c.me(), c.now(), child);
    json answer = entry.is_null() ? json::object() : entry["Share"];
    answer["ShareId"] = recordId;
    answer["Rank"] = row.is_null() ? 1 : row["Rank"].get<std::int64_t>();
    answer["HappinessNum"] = row.is_null() ? 1 : row["HappinessNum"].get<std::int64_t>();
    answer["FeedCount"] =
        c.state.db().number("SELECT COUNT(*) FROM record_children WHERE child_id = ?", {child});
    // The child's latest height and weight as numbers (0 before the first measurement), the one
    // this record brought when it is a height-and-weight record.
    const auto growth = child ? latestGrowth(c.state, child) : std::nullopt;
    answer["Height"] = growth ? growth->first : 0.0;
    answer["Weight"] = growth ? growth->second : 0.0;
    return ok(answer);
}

NewRecord recordFrom(Call& c) {
    NewRecord r;
    r.authorId = c.me();
    r.content = c.param("content");
    r.type = static_cast<int>(c.number("type", 1));
    // "sync" 2: only on the children's pages; anything else also in the family circle.
    r.familyCircle = c.param("sync") != "2";
    r.children = ids(c.param("babyid").empty() ? c.param("babyids") : c.param("babyid"));
    std::erase(r.children, 0);
    r.photoIds = ids(c.param("images"));
    r.tagIds = ids(c.param("tags"));
    std::erase(r.tagIds, 0);
    r.place = c.param("geoaddr");
    r.lat = std::atof(c.param("lat").c_str());
    r.lng = std::atof(c.param("lng").c_str());
    r.recordTime = static_cast<std::int64_t>(std::atof(c.param("sharetime").c_str()));
    r.date = c.param("date");
    if (r.type == 2) {
        // A height-and-weight record comes without a text: the server writes the measurement as
        // its text, and keeps it as the children's measurement of its day.
        const auto height = figure(c.param("height")), weight = figure(c.param("weight"));
        if (height && weight) {
            r.height = figureText(*height);
            r.weight = figureText(*weight);
            if (r.content.empty()) r.content = "身高" + r.height + "CM 体重" + r.weight + "KG";
        }
    }
    r.postedForm = json::object();
    for (const auto& [k, v] : c.request.form) r.postedForm[k] = v;
    return r;
}

json addShare(Call& c) {
    NewRecord r = recordFrom(c);
    const auto id = c.state.addRecord(r, c.now());
    return postedAnswer(c, id, r.children);
}

// An edit of a record the server does not hold (or not the member's) is stored anew.
json editShare(Call& c) {
    const auto id = c.number("shareid");
    if (c.state.editRecord(id, c.me(), c.param("content"), ids(c.param("images")))) {
        std::vector<std::int64_t> children;
        for (const auto& row :
             c.state.db().rows("SELECT child_id FROM record_children WHERE record_id = ?", {id}))
            children.push_back(intOf(row, "child_id"));
        return postedAnswer(c, id, children);
    }
    return addShare(c);
}

json delShare(Call& c) {
    return c.state.removeRecord(c.number("shareid"), c.me()) ? ok() : refuse("记录不存在或不能删除");
}

json getShare(Call& c) {
    // Opened from a child's page, the record's age is that child's.
    json entry = feedEntry(c.state, c.number("shareid"), c.me(), c.now(), c.number("babyid"));
    // 201 is how the server tells a record that is gone (deleted, or never there).
    return entry.is_null() ? refuse("该记录已被删除", 201) : ok(entry);
}

json getHotTags(Call& c) {
    json list = json::array();
    for (const auto& t : c.state.db().rows("SELECT id, name FROM tags WHERE hot > 0 ORDER BY hot, id"))
        list.push_back({{"TagId", intOf(t, "id")}, {"TagName", textOf(t, "name")}});
    return ok(list);
}

json addTag(Call& c) {
    const std::string name = c.param("tag");
    if (name.empty()) return refuse("请输入标签");
    return ok({{"TagId", c.state.addTag(name)}, {"TagName", name}});
}

json uploadPhoto(Call& c) {
    return uploadedPhotoAnswer(c, nullptr, nullptr);
}

}  // namespace

void addCenterShareRoutes(RouteTable& t) {
    t["Center/Share/addShare"] = {addShare};
    t["Center/Share/addShares"] = {addShare};
    t["Center/Share/editShare"] = {editShare};
    t["Center/Share/delShare"] = {delShare};
    t["Center/Share/getShare"] = {getShare};
    t["Center/Share/getHotTags"] = {getHotTags};
    t["Center/Share/addTag"] = {addTag};
    t["Center/Share/uploadPhoto"] = {uploadPhoto};
}

}  // namespace fixture
