// Stories: the index, a category, one story to play, likes and search. The audio
// is the server's own ("/audio/<id>.wav").
#include "Answers.h"

namespace fixture {
namespace {

// Serves the stories as paged lists, one at a time for playing, and by title search, and counts
// likes. The index, a category and a search all go through stories(), which takes a condition with
// its arguments, adds the paging and shapes each row with storyRow; playStory starts from the same
// shape and adds the text and sharing details. Each Total comes from a separate count without
// paging, so a changed condition must be changed for both queries.
json storyRow(Call& c, const json& s) {
    return {{"StoryId", intOf(s, "id")},
            {"Title", textOf(s, "title")},
            {"Cover", textOf(s, "cover")},
            {"PlayCount", intOf(s, "play_count")},
            {"LikeCount", intOf(s, "like_count")},
            {"StoryLen", intOf(s, "seconds")},
            {"Url", c.server.base + "/audio/" + std::to_string(intOf(s, "id")) + ".wav"}};
}

// The condition becomes part of the SQL text, so it must be a string fixed in the code; values
// from the call go into args, in the order of its placeholders.
json stories(Call& c, const char* where, const Args& args) {
    Args paged = args;
    paged.emplace_back(c.limit());
    paged.emplace_back(c.offset());
    json list = json::array();
    for (const auto& s : c.state.db().rows(
             (std::string("SELECT * FROM stories WHERE ") + where + " ORDER BY id LIMIT ? OFFSET ?").c_str(),
             paged))
        list.push_back(storyRow(c, s));
    return list;
}

json storyIndex(Call& c) {
    json cates = json::array();
    for (const auto& k : c.state.db().rows("SELECT * FROM story_categories ORDER BY position"))
        cates.push_back({{"Id", intOf(k, "id")}, {"Name", textOf(k, "name")}, {"Color", textOf(k, "color")}});
    auto recommended =
        c.state.db().row("SELECT title FROM stories WHERE recommended = 1 ORDER BY play_count DESC");
    // stories() always writes a WHERE, so the index passes a condition that is true for every row.
    return ok({{"Story", stories(c, "1 = 1", {})},
               {"Cate", cates},
               {"Recommend", recommended ? textOf(*recommended, "title") : ""},
               {"Total", c.state.db().number("SELECT COUNT(*) FROM stories")}});
}

// "cate" is the category's position in the index's bar, from 0.
json storyPage(Call& c) {
    const char* where = "category_id = (SELECT id FROM story_categories WHERE position = ?)";
    // Without "cate" the position is -1, which matches no category; the subquery then yields NULL
    // and the list is empty.
    const Args args{c.number("cate", -1)};
    return ok({{"List", stories(c, where, args)},
               {"Total", c.state.db().number(
                             (std::string("SELECT COUNT(*) FROM stories WHERE ") + where).c_str(), args)}});
}

json playStory(Call& c) {
    const auto id = c.number("id");
    auto s = c.state.db().row("SELECT * FROM stories WHERE id = ?", {id});
    // 201: the story no longer exists.
    if (!s) return refuse("该故事不存在", 201);
    c.state.countStoryPlay(id);
    // Read again after counting, so that PlayCount includes this play.
    s = c.state.db().row("SELECT * FROM stories WHERE id = ?", {id});
    json story = storyRow(c, *s);
    story["Bg"] = textOf(*s, "cover");
    story["Content"] = textOf(*s, "content");
    return ok({{"Story", story},
               {"Share",
                {{"Title", textOf(*s, "title")},
                 {"Description", "和宝宝一起听《" + textOf(*s, "title") + "》"},
                 {"Url", c.server.base + "/pages/story-" + std::to_string(id) + ".html"}}}});
}

json likeStory(Call& c) {
    const auto id = c.number("id");
    // One call can carry several taps, 1 to 1000, and counts as one when "num" is not sent.
    const auto taps = c.number("num", 1);
    if (taps < 1 || taps > 1000) return refuse("参数错误");
    const auto count = c.state.addStoryLikes(id, static_cast<int>(taps));
    if (count < 0) return refuse("该故事不存在", 201);
    return ok({{"Data", {{"StoryId", std::to_string(id)}, {"LikeCount", count}}}});
}

json searchStory(Call& c) {
    std::string pattern;
    // The text is matched literally: "%" and "_" in it are not wildcards.
    for (char ch : c.param("str")) {
        // The backslash is escaped too, because it is the escape character of the condition below:
        // "50%" becomes "50\%". An empty text leaves just the two outer wildcards, which match
        // every title.
        if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
        pattern += ch;
    }
    const char* where = "title LIKE '%' || ? || '%' ESCAPE '\\'";
    return ok(
        {{"List", stories(c, where, {pattern})},
         {"Total", c.state.db().number((std::string("SELECT COUNT(*) FROM stories WHERE ") + where).c_str(),
                                       {pattern})}});
}

}  // namespace

void addCenterStoryRoutes(RouteTable& t) {
    t["Center/Story/storyIndex"] = {storyIndex};
    t["Center/Story/storyPage"] = {storyPage};
    t["Center/Story/playStory"] = {playStory};
    t["Center/Story/likeStory"] = {likeStory};
    t["Center/Story/searchStory"] = {searchStory};
}

}  // namespace fixture
