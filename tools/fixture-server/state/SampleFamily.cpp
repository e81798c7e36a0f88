// The sample family every fresh state starts with. Dates count back from `now`,
// so ages, "yesterday" and the rankings stay true whenever the server starts.
// Pictures named "{{base}}/photos/<n>.jpg" are the fixtures folder's own.
#include "state/SampleAcquaintances.h"
#include "state/State.h"

namespace fixture {
namespace {

// Seconds, like now and the stored times. Going back by whole multiples keeps the time of day of
// now.
constexpr std::int64_t kDay = 86400;

}  // namespace

// Order matters throughout: several steps read what earlier ones wrote. Friends look up relations,
// likes and comments look up their record's time, a growth row is tied to its record, and members
// look up their city among the areas. Ids are fixed because later rows, texts and comments name
// them.
void State::seedSampleFamily(std::int64_t now) {
    Db& db = *db_;
    // Stored with the placeholder as it stands; nothing in this method replaces it.
    const std::string photo = "{{base}}/photos/";

    // The password is what login compares and the code is the fixed one loginByCode accepts. The
    // avatar is a photo number: 3 becomes photos/3.jpg.
    struct Member {
        std::int64_t id;
        const char* mobile;
        const char* password;
        const char* code;
        const char* nick;
        const char* gender;  // the mother's "2" is what her profile has always said
        int avatar;
        const char* city;
        const char* hxPassword;
    };
    // Phone numbers end in the id less 1000, and the invitations and contacts below repeat them as
    // text, so change both together. Id 1009 is missing because that member is inserted later
    // without a gender, which this loop would always bind.
    const Member members[] = {
        {1001, "13800000001", "test-pass-1", "246810", "小雨妈妈", "2", 1, "杭州", "hx-test-1"},
        {1002, "13800000002", "test-pass-2", "135790", "小雨爸爸", "1", 3, "杭州", "hx-test-2"},
        {1003, "13800000003", "test-pass-3", "333333", "林外婆", "0", 2, "杭州", "hx-test-3"},
        {1004, "13800000004", "test-pass-4", "444444", "林外公", "1", 3, "杭州", "hx-test-4"},
        {1005, "13800000005", "test-pass-5", "555555", "林小姨", "0", 1, "宁波", "hx-test-5"},
        {1006, "13800000006", "test-pass-6", "666666", "王奶奶", "0", 2, "温州", "hx-test-6"},
        {1007, "13800000007", "test-pass-7", "777777", "周阿姨", "0", 1, "杭州", "hx-test-7"},
        {1008, "13800000008", "test-pass-8", "888888", "陈叔叔", "1", 3, "杭州", "hx-test-8"},
        {1010, "13800000010", "test-pass-10", "101010", "朵朵妈妈", "0", 1, "南京", "hx-test-10"},
        {1011, "13800000011", "test-pass-11", "111111", "乐乐爸爸", "1", 3, "苏州", "hx-test-11"},
        {1012, "13800000012", "test-pass-12", "121212", "豆豆妈妈", "0", 2, "上海", "hx-test-12"},
    };
    for (const auto& m : members) {
        // All of these members share photo 2 as their cover, and hx_user is the id with a prefix,
        // such as "hx1001".
        db.run(
            "INSERT INTO members(id, mobile, password, code, nick, gender, avatar, cover, city, hx_user, "
            "hx_password) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {m.id, m.mobile, m.password, m.code, m.nick, m.gender, photo + std::to_string(m.avatar) + ".jpg",
             photo + "2.jpg", m.city, "hx" + std::to_string(m.id), m.hxPassword});
    }

    struct Child {
        std::int64_t id;
        const char* name;
        const char* gender;  // "1" boy, "0" girl
        // Age at the time of seeding, from which the birthday is worked out. 989 days make a child
        // of about two years and eight months, 326 one still under a year.
        std::int64_t daysOld;
        int avatar, cover;
        std::int64_t creator;
    };
    // 501 to 503 belong to the related families; 601 to 603 each have a single link below, to a
    // parent outside them.
    const Child children[] = {
        {501, "小雨", "0", 989, 1, 2, 1001},  {502, "小树", "1", 326, 3, 2, 1002},
        {503, "小禾", "0", 1500, 2, 1, 1005}, {601, "朵朵", "0", 700, 1, 2, 1010},
        {602, "乐乐", "1", 540, 3, 2, 1011},  {603, "豆豆", "1", 400, 2, 1, 1012},
    };
    for (const auto& c : children) {
        db.run(
            "INSERT INTO children(id, name, gender, birthday, avatar, cover, creator_id) VALUES(?, ?, ?, ?, "
            "?, ?, ?)",
            {c.id, c.name, c.gender, dayOf(now - c.daysOld * kDay), photo + std::to_string(c.avatar) + ".jpg",
             photo + std::to_string(c.cover) + ".jpg", c.creator});
    }

    // userType is 1 on the mother's link, 2 on the father's and 0 on the others; parent is 1
    // exactly where userType is not 0.
    struct Link {
        std::int64_t child, member;
        const char* relation;
        std::int64_t userType;
        std::int64_t parent;
    };
    // The relation belongs to the pair, not to the member: 1001 is the mother of 501 and 502 but
    // the aunt of 503. getFamilyList shows the word stored here.
    const Link links[] = {
        {501, 1001, "妈妈", 1, 1}, {501, 1002, "爸爸", 2, 1}, {501, 1003, "外婆", 0, 0},
        {501, 1004, "外公", 0, 0}, {501, 1005, "小姨", 0, 0}, {502, 1001, "妈妈", 1, 1},
        {502, 1002, "爸爸", 2, 1}, {502, 1003, "外婆", 0, 0}, {502, 1004, "外公", 0, 0},
        {502, 1005, "小姨", 0, 0}, {503, 1005, "妈妈", 1, 1}, {503, 1001, "姨妈", 0, 0},
        {503, 1002, "姨父", 0, 0}, {503, 1003, "外婆", 0, 0}, {503, 1004, "外公", 0, 0},
        {601, 1010, "妈妈", 1, 1}, {602, 1011, "爸爸", 2, 1}, {603, 1012, "妈妈", 1, 1},
    };
    for (const auto& l : links)
        db.run(
            "INSERT INTO child_members(child_id, member_id, relation, user_type, is_parent) VALUES(?, ?, ?, "
            "?, ?)",
            {l.child, l.member, l.relation, l.userType, l.parent});
    // Set afterwards because the insert above does not name the column. It gives the special-care
    // branch of getBabys a relative's child to show.
    db.run("UPDATE child_members SET care = 1 WHERE child_id = 503 AND member_id = 1001");
    // The father keeps his son at the top of his home list.
    db.run("UPDATE child_members SET top = 1 WHERE child_id = 502 AND member_id = 1002");

    // Heights are in centimetres and weights in kilograms. The row of 502 five days back must
    // agree with record 3006 in day, height and weight, because the update after the records finds
    // it by that exact time.
    const struct {
        std::int64_t child, daysAgo;
        double height, weight;
    } growth[] = {{501, 90, 92.0, 13.1},
                  {501, 10, 94.5, 13.6},
                  {502, 60, 70.0, 8.4},
                  {502, 5, 73.5, 9.1},
                  {503, 30, 105.0, 17.2}};
    for (const auto& g : growth)
        db.run("INSERT INTO growth(child_id, measured_at, height, weight) VALUES(?, ?, ?, ?)",
               {g.child, now - g.daysAgo * kDay, g.height, g.weight});

    // Forty days of happiness, different for each child, so that every period ranks them.
    // 豆豆 has gained nothing yet today (the day's ranking shows a zero); the value moves to
    // its oldest day, so that its all-time total, and every all-time rank, stay as they are.
    for (const auto& c : children)
        for (std::int64_t d = 0; d < 40; ++d) {
            // Gives 1 to 9 without randomness, so each start seeds the same values. For child 501
            // today it is 3507 % 9 + 1 = 7, and for the day before 3520 % 9 + 1 = 2.
            std::int64_t value = (c.id * 7 + d * 13) % 9 + 1;
            if (c.id == 603 && d == 0) value = 0;
            // Adds exactly what the line above took away. For 603 today's formula gives 4221 % 9 +
            // 1 = 1, so day 39 goes from 4 to 5 and the sum is unchanged.
            if (c.id == 603 && d == 39) value += (c.id * 7) % 9 + 1;
            db.run("INSERT INTO happiness(child_id, day, value) VALUES(?, ?, ?)",
                   {c.id, dayOf(now - d * kDay), value});
        }

    // What each member calls the others, and their relation to the member's own children.
    const struct {
        std::int64_t member, other;
        const char* remark;
        const char* relation;
    } friends[] = {
        {1001, 1002, "老公", "爸爸"}, {1001, 1003, "妈", "外婆"},   {1001, 1004, "爸", "外公"},
        {1001, 1005, "妹妹", "小姨"}, {1002, 1001, "老婆", "妈妈"}, {1002, 1003, "", "外婆"},
        {1002, 1004, "", "外公"},     {1002, 1005, "", "小姨"},     {1003, 1001, "女儿", "妈妈"},
        {1004, 1001, "女儿", "妈妈"}, {1005, 1001, "姐姐", "姨妈"}, {1005, 1002, "姐夫", "姨父"},
        {1005, 1003, "妈", "外婆"},   {1005, 1004, "爸", "外公"},
    };
    // Each row holds for one direction. 1002 lists 1003, but 1003 has no row for 1002, so
    // getInviteInfo would answer IsFriend 1 to the former and 0 to the latter.
    for (const auto& f : friends)
        db.run("INSERT INTO friends(member_id, friend_id, remark, relation) VALUES(?, ?, ?, ?)",
               {f.member, f.other, f.remark, f.relation});

    // The position in this array becomes the id, from 1 for 爸爸 to 12 for 姐姐, so inserting an entry
    // in the middle renumbers those after it.
    const char* relations[][2] = {{"爸爸", "宝宝的爸爸"}, {"妈妈", "宝宝的妈妈"}, {"爷爷", "爸爸的爸爸"},
                                  {"奶奶", "爸爸的妈妈"}, {"外公", "妈妈的爸爸"}, {"外婆", "妈妈的妈妈"},
                                  {"叔叔", "爸爸的弟弟"}, {"姑姑", "爸爸的姐妹"}, {"舅舅", "妈妈的兄弟"},
                                  {"小姨", "妈妈的妹妹"}, {"哥哥", "宝宝的哥哥"}, {"姐姐", "宝宝的姐姐"}};
    std::int64_t relationId = 1;
    for (const auto& r : relations)
        db.run("INSERT INTO relations(id, name, description) VALUES(?, ?, ?)", {relationId++, r[0], r[1]});
    // Turns the relation words into ids, which works only once both tables are filled. 外婆 becomes
    // 6, while 姨妈 and 姨父 are not in the list and become 0. The friend rows of 1009 are added later
    // and are not touched by this.
    db.run(
        "UPDATE friends SET relation_id = IFNULL((SELECT id FROM relations WHERE name = friends.relation), "
        "0)");
    // The id lies well clear of the 1 to 12 given out above. 1009's friend row further down uses
    // the same word.
    db.run("INSERT INTO custom_relations(id, member_id, name) VALUES(101, 1001, '干妈')");

    // The hot tags, ranked in the order the tag chooser lists them. 第一次 is 58, the id the app's
    // first-time entries preset (record 3003 carries it).
    const struct {
        std::int64_t id;
        const char* name;
    } tags[] = {{58, "第一次"}, {2, "成长"}, {3, "旅行"}, {4, "生日"}, {5, "美食"}};
    // The rank follows the array, not the id: 第一次 gets 1 in spite of its id 58.
    std::int64_t rank = 1;
    for (const auto& t : tags)
        db.run("INSERT INTO tags(id, name, hot) VALUES(?, ?, ?)", {t.id, t.name, rank++});

    const struct {
        // Type 2 is the height-and-weight record, the one row here with those two texts filled;
        // the others are type 1. familyCircle decides whether a record is marked for the family
        // circle.
        std::int64_t id, author, child, daysAgo, familyCircle, type;
        const char* content;
        // Photo numbers in display order; the index becomes the stored position.
        std::vector<std::int64_t> pictures;
        std::vector<std::int64_t> tags;
        const char* place;
        double lat, lng;
        const char* height;
        const char* weight;
    } records[] = {
        {3001, 1001, 501, 3, 1, 1, "小雨会背第一首古诗了：床前明月光。", {}, {2}, "", 0, 0, "", ""},
        {3002,
         1002,
         501,
         2,
         1,
         1,
         "周末带小雨去西湖边放风筝。",
         {1, 2},
         {3},
         "西湖",
         30.2590,
         120.1388,
         "",
         ""},
        {3003, 1001, 502, 1, 1, 1, "小树今天第一次自己坐起来了，全家都好开心！", {3}, {58}, "", 0, 0, "", ""},
        {3004, 1003, 501, 5, 0, 1, "外婆给小雨织了一条红围巾。", {2}, {}, "", 0, 0, "", ""},
        {3005,
         1005,
         503,
         4,
         0,
         1,
         "小禾今天在幼儿园得了一朵小红花。",
         {1},
         {2},
         "少年宫广场",
         30.2741,
         120.1551,
         "",
         ""},
        {3006, 1001, 502, 5, 0, 2, "身高73.5CM 体重9.1KG", {}, {}, "", 0, 0, "73.5", "9.1"},
    };
    for (const auto& r : records) {
        // One time serves as both record_time and created_at. Record 3001, exactly three days old,
        // is therefore one second newer than the feed_seen mark set below, which keeps it new for
        // the father in feedNotice.
        const std::int64_t at = now - r.daysAgo * kDay;
        db.run(
            "INSERT INTO records(id, author_id, type, content, place, lat, lng, record_time, created_at, "
            "family_circle, height, weight) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {r.id, r.author, r.type, r.content, r.place, r.lat, r.lng, at, at, r.familyCircle, r.height,
             r.weight});
        // Each of these records is about a single child; records of two children come with the
        // history further down.
        db.run("INSERT INTO record_children(record_id, child_id) VALUES(?, ?)", {r.id, r.child});
        std::int64_t position = 0;
        for (auto p : r.pictures)
            db.run("INSERT INTO record_pictures(record_id, position, photo_id) VALUES(?, ?, ?)",
                   {r.id, position++, p});
        for (auto t : r.tags) db.run("INSERT INTO record_tags(record_id, tag_id) VALUES(?, ?)", {r.id, t});
    }
    // 小树's latest measurement is the one his height-and-weight record brought.
    db.run("UPDATE growth SET record_id = 3006 WHERE child_id = 502 AND measured_at = ?", {now - 5 * kDay});

    // The hours count from the record's own time. The first, second-to-third-day pairs matter
    // elsewhere: 1002 on 3003 after one hour and 1003 on 3001 after two are the moments the
    // notices below repeat.
    const struct {
        std::int64_t member;
        std::int64_t record;
        std::int64_t hoursAfter;
    } likes[] = {{1002, 3003, 1}, {1003, 3003, 2}, {1001, 3002, 1}, {1002, 3001, 1},
                 {1003, 3001, 2}, {1004, 3001, 3}, {1001, 3004, 1}, {1001, 3005, 2}};
    for (const auto& l : likes) {
        // Reads the time back from the row just inserted, so a like moves along when its record's
        // day is changed. The record has to exist: number() would fall back to 0, and the like
        // would date from 1970.
        const auto at =
            db.number("SELECT record_time FROM records WHERE id = ?", {l.record}) + l.hoursAfter * 3600;
        // Likes and comments name their target by a type and an id stored as text, here '1' and
        // for example "3003".
        db.run("INSERT INTO likes(member_id, type, item_id, created_at) VALUES(?, '1', ?, ?)",
               {l.member, std::to_string(l.record), at});
    }

    // replyTo is the id of another comment, or 0 for none. 802 answers 800, which stands before it
    // in the list.
    const struct {
        std::int64_t id, member, record, replyTo, hoursAfter;
        const char* content;
    } comments[] = {{800, 1002, 3001, 0, 2, "背得真好"},
                    {801, 1002, 3003, 0, 3, "太棒了，小树加油！"},
                    {802, 1001, 3001, 800, 4, "是外婆教的～"},
                    {803, 1001, 3005, 0, 5, "小禾真棒！"}};
    for (const auto& c : comments) {
        const auto at =
            db.number("SELECT record_time FROM records WHERE id = ?", {c.record}) + c.hoursAfter * 3600;
        db.run(
            "INSERT INTO comments(id, member_id, type, item_id, reply_to, content, created_at) "
            "VALUES(?, ?, '1', ?, ?, ?, ?)",
            {c.id, c.member, std::to_string(c.record), c.replyTo, c.content, at});
    }

    // --- The family feed's history: twenty more family-circle records of both parents, each under
    // the children it is about (小雨 501, 小树 502 or both), so that the feed and both children's
    // pages page. Photo
    // counts of every grid arrangement (0, 1, 2, 4, 5, 9), tags, places, a face and a text longer
    // than six lines; ids 3101-3120, six days back and older.
    {
        // The counts repeat every six records and the texts every three, so a given text meets
        // just two of the counts: the first text, for instance, has 0 or 4 photos.
        const std::int64_t photoCounts[] = {0, 1, 2, 4, 5, 9};
        const char* texts[] = {
            "小雨今天自己穿好了鞋子。",
            "小树长出了第一颗牙[嘻嘻]",
            "一家人去公园野餐，小雨追着鸽子跑了一下午，小树在草地上爬来爬去，外婆准备了饭团和水果，"
            "爸爸负责拍照，妈妈负责看着两个小家伙。回家的路上两个人都在车里睡着了。晚上小雨说明天还要去，"
            "我们答应她下个周末再去。小树今天还学会了拍手，每次听到音乐就拍个不停，全家人都被逗笑了。"
            "这样的日子真想一直记下来，等他们长大了再一起翻看。",
        };
        // The different remainders of i mix authors, places, children, photos and likes without a
        // table. i = 0 is record 3101 by the mother, six days old; i = 19 is 3120 by the father,
        // 25 days old.
        for (std::int64_t i = 0; i < 20; ++i) {
            const std::int64_t id = 3101 + i;
            const std::int64_t author = i % 2 == 0 ? 1001 : 1002;
            const std::int64_t at = now - (6 + i) * kDay;
            // Matches i = 1, 5, 9, 13 and 17, all odd, so the place appears on the father's
            // records.
            const char* place = i % 4 == 1 ? "西湖" : "";
            db.run(
                "INSERT INTO records(id, author_id, type, content, place, lat, lng, record_time, created_at, "
                "family_circle, height, weight) VALUES(?, ?, 1, ?, ?, 0, 0, ?, ?, 1, '', '')",
                {id, author, texts[i % 3], place, at, at});
            // Each under the children its text is about: 小雨's shoes, 小树's tooth, the picnic of both.
            if (i % 3 != 1) db.run("INSERT INTO record_children(record_id, child_id) VALUES(?, 501)", {id});
            // With the line above, a remainder of 0 gives 501 alone, 1 gives 502 alone and 2 gives
            // both. That makes 13 records on each child's page, six of them shared.
            if (i % 3 != 0) db.run("INSERT INTO record_children(record_id, child_id) VALUES(?, 502)", {id});
            // There are three photos to draw on, so a grid of nine shows the numbers 1, 2, 3 three
            // times over.
            for (std::int64_t p = 0; p < photoCounts[i % 6]; ++p)
                db.run("INSERT INTO record_pictures(record_id, position, photo_id) VALUES(?, ?, ?)",
                       {id, p, 1 + p % 3});
            // Inside this branch 1 + i % 3 is always 2, the tag 成长.
            if (i % 3 == 1)
                db.run("INSERT INTO record_tags(record_id, tag_id) VALUES(?, ?)", {id, 1 + i % 3});
            // Records 3101, 3106, 3111 and 3116 get a like from 1003, ten minutes after posting.
            if (i % 5 == 0)
                db.run("INSERT INTO likes(member_id, type, item_id, created_at) VALUES(1003, '1', ?, ?)",
                       {std::to_string(id), at + 600});
        }
    }
    // --- end of the family feed's history.

    // Every member of the sample has seen the family feed as it stood three days back: for the
    // mother the father's kite (3002) is new, for the father her poem (3001) and 小树 sitting up
    // (3003).
    db.run("INSERT INTO feed_seen(member_id, seen_at, record_id) SELECT id, ?, 0 FROM members",
           {now - 3 * kDay - 1});

    // The mother has one unread notice on the family circle: the father liked her record.
    db.run(
        "INSERT INTO notices(member_id, actor_id, kind, record_id, family_circle, created_at, unread) "
        "VALUES(1001, 1002, 1, 3003, 1, ?, 1)",
        {now - kDay + 3600});
    // The notice of comment 801, at the same moment three hours after the record. It is already
    // read, as are those that follow, so feedNotice counts one unread notice for the mother, and
    // babyNotice one new record for child 502.
    db.run(
        "INSERT INTO notices(member_id, actor_id, kind, record_id, comment_id, family_circle, created_at, "
        "unread) "
        "VALUES(1001, 1002, 2, 3003, 801, 1, ?, 0)",
        {now - kDay + 3 * 3600});
    // The grandmother's like of 3001, two hours after the record as in the list of likes. This one
    // names the child as well.
    db.run(
        "INSERT INTO notices(member_id, actor_id, kind, record_id, child_id, family_circle, created_at, "
        "unread) "
        "VALUES(1001, 1003, 1, 3001, 501, 1, ?, 0)",
        {now - 3 * kDay + 7200});

    // More of the family's likes and comments, with faces, so that the mother's family-circle
    // notices run past one page.
    const struct {
        // Kind 1 is a like and has no text; kind 2 is a comment and brings its own.
        std::int64_t actor, kind, record, hoursAgo;
        const char* text;
    } more[] = {{1003, 2, 3003, 30, "小树真棒[哈哈]"},
                {1004, 1, 3003, 31, ""},
                {1005, 2, 3001, 40, "[嘻嘻]背得好熟练"},
                {1004, 1, 3001, 41, ""},
                {1005, 1, 3003, 50, ""},
                {1003, 2, 3001, 52, "外婆听了好开心[哈哈][嘻嘻]"},
                {1002, 1, 3002, 60, ""},
                {1004, 2, 3002, 61, "风筝飞得真高"},
                {1005, 1, 3002, 70, ""},
                {1003, 1, 3002, 71, ""}};
    // Starts above the comment ids written by hand, 800 to 803 here and 820 and 821 further down.
    // The four comments in the list take 900 to 903.
    std::int64_t commentId = 900;
    for (const auto& n : more) {
        const std::int64_t at = now - n.hoursAgo * 3600;
        // Stays 0 for a like, whose notice has no comment to point to.
        std::int64_t comment = 0;
        // Just the comments get a row of their own first, because the notice needs their id; a
        // like in this list is written as a notice alone.
        if (n.kind == 2) {
            comment = commentId++;
            db.run(
                "INSERT INTO comments(id, member_id, type, item_id, reply_to, content, created_at) "
                "VALUES(?, ?, '1', ?, 0, ?, ?)",
                {comment, n.actor, std::to_string(n.record), n.text, at});
        }
        // Stored as read, so these rows lengthen the list without raising the unread count.
        db.run(
            "INSERT INTO notices(member_id, actor_id, kind, record_id, comment_id, family_circle, "
            "created_at, "
            "unread) VALUES(1001, ?, ?, ?, ?, 1, ?, 0)",
            {n.actor, n.kind, n.record, comment, at});
    }
    // A reminder of every task the reminders list knows.
    const struct {
        // Tasks 3 and 9 are inserted separately below: 9 needs a date, and 3 names both a child
        // and a member. Here a 0 in child or user means the reminder is not about one.
        std::int64_t task;
        const char* title;
        const char* name;
        std::int64_t child, user, hoursAgo;
        const char* url;
    } tasks[] = {{1, "邀请小雨的爸爸加入", "邀请爸爸", 501, 0, 5, ""},
                 {2, "邀请小树的妈妈加入", "邀请妈妈", 502, 0, 6, ""},
                 {4, "小雨有新的记录", "看看小雨", 501, 0, 8, ""},
                 {5, "外婆邀请你成为亲友", "接受邀请", 0, 1006, 9, ""},
                 {6, "小姨更新了资料", "看看小姨", 0, 1005, 10, ""},
                 {7, "小树今天长高了", "看看小树", 502, 0, 11, ""},
                 {8, "小雨的生日快到了", "看看小雨", 501, 0, 12, ""},
                 {10, "小树的幸福值涨了", "看看小树", 502, 0, 13, ""}};
    // The extra 1800 seconds put each of these on a half hour, from 5.5 to 13.5 hours ago.
    for (const auto& t : tasks)
        db.run(
            "INSERT INTO reminders(member_id, task_id, title, task_name, icon, child_id, user_id, url, "
            "created_at) "
            "VALUES(1001, ?, ?, ?, ?, ?, ?, ?, ?)",
            {t.task, t.title, t.name, photo + "2.jpg", t.child, t.user, t.url,
             now - t.hoursAgo * 3600 - 1800});

    // Two hours old, which makes it the newest reminder. Its date lies a week back, in keeping
    // with the title's last week.
    db.run(
        "INSERT INTO reminders(member_id, task_id, title, task_name, icon, child_id, url, date, created_at) "
        "VALUES(1001, 9, '小雨上周的幸福排名出来了', '幸福排名', ?, 501, '2', ?, ?)",
        {photo + "1.jpg", dayOf(now - 7 * kDay), now - 2 * 3600});
    // At 26 hours the oldest of the reminders, and always more than a day old.
    db.run(
        "INSERT INTO reminders(member_id, task_id, title, task_name, icon, child_id, user_id, created_at) "
        "VALUES(1001, 3, '林外公好久没有看小树的记录了', '提醒亲友', ?, 502, 1004, ?)",
        {photo + "3.jpg", now - 26 * 3600});

    // Numbered from 1 in this order, so the preference below, for kind 4, concerns 成长排名提醒.
    // Reordering the list would move that switch to another kind.
    const char* kinds[] = {"有人赞了我的记录", "有人评论了我的记录", "亲友发了新记录", "成长排名提醒"};
    std::int64_t kindId = 1;
    for (const char* k : kinds) db.run("INSERT INTO notice_kinds(id, name) VALUES(?, ?)", {kindId++, k});
    // Gives the mother one kind that is switched off; the others have no row for her.
    db.run("INSERT INTO notice_preferences(member_id, kind_id, enabled) VALUES(1001, 4, 0)");

    // The father asked his mother to join; the mother asked her brother, who has no account yet.
    db.run(
        "INSERT INTO invitations(from_id, mobile, relation, name, nick, created_at) "
        "VALUES(1002, '13800000006', '奶奶', '王奶奶', '妈', ?)",
        {now - 2 * kDay});
    // No sample member has this number. pendingFrom matches by number, so the invitation is found
    // as soon as someone signs up with it.
    db.run(
        "INSERT INTO invitations(from_id, mobile, relation, name, nick, created_at) "
        "VALUES(1001, '13900000019', '舅舅', '林小舅', '弟弟', ?)",
        {now - kDay});
    // The father's mother asked the mother too: the invitation the reminder of task 5 leads to.
    db.run(
        "INSERT INTO invitations(from_id, mobile, relation, name, nick, created_at) "
        "VALUES(1006, '13800000001', '妈妈', '小雨妈妈', '儿媳', ?)",
        {now - 3 * kDay});
    // The mother's friend who calls herself the children's godmother: a relative who never
    // gave a gender and has no child of her own.
    db.run(
        "INSERT INTO members(id, mobile, password, code, nick, avatar, cover, city, hx_user, hx_password) "
        "VALUES(1009, '13800000009', 'test-pass-9', '999999', '陈干妈', ?, ?, '杭州', 'hx1009', 'hx-test-9')",
        {photo + "1.jpg", photo + "2.jpg"});
    // Two rows for the two directions: the mother has a relation word for 1009, while 1009 has a
    // remark for her but an empty relation.
    db.run("INSERT INTO friends(member_id, friend_id, remark, relation) VALUES(1001, 1009, '干妈', '干妈')");
    db.run("INSERT INTO friends(member_id, friend_id, remark, relation) VALUES(1009, 1001, '小雨妈妈', '')");

    // The three contacts are different cases: a member who is not among her friends, a friend
    // saved under another name, and a number no sample member has.
    db.run("INSERT INTO contacts(owner_id, mobile, name) VALUES(1001, '13800000008', '陈叔叔')");
    db.run("INSERT INTO contacts(owner_id, mobile, name) VALUES(1001, '13800000003', '妈妈')");
    db.run("INSERT INTO contacts(owner_id, mobile, name) VALUES(1001, '13900001234', '张老师')");
    // This person and the next, with reasons of their own, go in before the twelve acquaintances,
    // which makes fourteen recommendations for the mother.
    db.run(
        "INSERT INTO recommendations(member_id, person_id, reason) VALUES(1001, 1007, "
        "'你们有共同的亲友林小姨')");
    db.run("INSERT INTO recommendations(member_id, person_id, reason) VALUES(1001, 1006, '小雨爸爸的亲友')");
    // Must stay ahead of the city update below, or these members would get no city_id. They come
    // after the feed_seen insert and so have no row there, a case feedNotice covers by reading a
    // missing mark as 0.
    seedSampleAcquaintances(db, photo);

    // Positions start at 0 and are separate from the ids. The color is six hex digits without a
    // leading sign.
    const struct {
        std::int64_t id, position;
        const char* name;
        const char* color;
    } categories[] = {{1, 0, "睡前故事", "F5A623"},
                      {2, 1, "童话", "7ED321"},
                      {3, 2, "儿歌", "4A90E2"},
                      {4, 3, "动物", "D0021B"},
                      {5, 4, "科普", "9013FE"}};  // 科普 has no story yet
    for (const auto& c : categories)
        db.run("INSERT INTO story_categories(id, position, name, color) VALUES(?, ?, ?, ?)",
               {c.id, c.position, c.name, c.color});
    // The category must be one of the ids above and the cover is a photo number. One story in each
    // of the categories 1 to 4 is recommended.
    const struct {
        std::int64_t id, category, seconds, plays, likes, recommended;
        const char* title;
        int cover;
    } stories[] = {{1, 1, 6, 1280, 96, 1, "小熊的晚安", 1},
                   {2, 1, 5, 860, 40, 0, "月亮船", 2},
                   {3, 1, 4, 455, 21, 0, "会飞的纸船", 3},
                   {4, 2, 6, 2210, 150, 1, "森林里的音乐会", 2},
                   {5, 2, 5, 978, 66, 0, "小兔子找月亮", 1},
                   {6, 2, 3, 312, 12, 0, "彩虹桥", 3},
                   {7, 3, 3, 1730, 88, 1, "拍拍手", 1},
                   {8, 3, 4, 640, 30, 0, "小雨点跳舞", 2},
                   // Counts past ten thousand show in units of ten thousand.
                   {9, 4, 5, 12500, 210, 0, "大象的长鼻子", 3},
                   {10, 4, 4, 123456, 980, 1, "小狮子学吼叫", 1}};
    // The stories share one short page that differs only in its heading, the story's title.
    for (const auto& s : stories)
        db.run(
            "INSERT INTO stories(id, category_id, title, cover, seconds, play_count, like_count, content, "
            "recommended) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {s.id, s.category, s.title, photo + std::to_string(s.cover) + ".jpg", s.seconds, s.plays, s.likes,
             std::string("<html><body><h3>") + s.title +
                 "</h3><p>从前，有一个爱听故事的小朋友……</p></body></html>",
             s.recommended});

    // A native module has an app_mod and an empty link; the web pages below have it the other way
    // round, with native 0. The message names story 10, so the two titles should change together.
    db.run(
        "INSERT INTO discover_modules(id, position, grp, name, icon, link, app_mod, native, message) "
        "VALUES(1, 0, 1, '听故事', ?, '', 'story', 1, '新故事《小狮子学吼叫》')",
        {photo + "1.jpg"});
    // Shares group 2 with the module after it. Its link carries the same placeholder as the
    // pictures.
    db.run(
        "INSERT INTO discover_modules(id, position, grp, name, icon, link, app_mod, native, message) "
        "VALUES(2, 1, 2, '育儿百科', ?, '{{base}}/pages/wiki.html', '', 0, '宝宝出牙期怎么护理')",
        {photo + "2.jpg"});
    db.run(
        "INSERT INTO discover_modules(id, position, grp, name, icon, link, app_mod, native, message) "
        "VALUES(3, 2, 2, '成长测评', ?, '{{base}}/pages/growth.html', '', 0, '两岁宝宝语言发育测一测')",
        {photo + "3.jpg"});
    // A page at the product's older address, and a native module this version cannot open.
    db.run(
        "INSERT INTO discover_modules(id, position, grp, name, icon, link, app_mod, native, message) "
        "VALUES(4, 3, 3, '亲子活动', ?, 'http://old.example.invalid/activity.html', '', 0, "
        "'周末亲子农场报名中')",
        {photo + "2.jpg"});
    // The empty message lets getModList and discoverItems answer with an empty "NewMsg".
    db.run(
        "INSERT INTO discover_modules(id, position, grp, name, icon, link, app_mod, native, message) "
        "VALUES(5, 4, 3, '宝宝视频', ?, '', 'video', 1, '')",
        {photo + "1.jpg"});

    // Parent 0 marks a province, which is what getProvinceList asks for; a city carries its
    // province's id. 北京 and 上海 appear twice, once on each level.
    const struct {
        std::int64_t id, parent;
        const char* name;
    } areas[] = {{33, 0, "浙江"},    {3301, 33, "杭州"}, {3302, 33, "宁波"}, {3303, 33, "温州"},
                 {32, 0, "江苏"},    {3201, 32, "南京"}, {3205, 32, "苏州"}, {11, 0, "北京"},
                 {1101, 11, "北京"}, {31, 0, "上海"},    {3101, 31, "上海"}, {44, 0, "广东"},
                 {4401, 44, "广州"}, {4403, 44, "深圳"}};
    for (const auto& a : areas)
        db.run("INSERT INTO areas(id, parent_id, name) VALUES(?, ?, ?)", {a.id, a.parent, a.name});
    // Without the parent_id condition 上海 would match province 31 as well as city 3101. It runs
    // after the last member insert so that it reaches them all; a city missing from the areas
    // would give NULL.
    db.run(
        "UPDATE members SET city_id = (SELECT id FROM areas WHERE parent_id != 0 AND name = members.city)");

    // The last two rows exercise the keys geocoding leaves out: an empty address drops "Addr" and
    // a latitude of 999 drops "Lat". That latitude also puts its place last in the distance order
    // for a point on the globe.
    const struct {
        const char* name;
        const char* address;
        double lat, lng;
    } places[] = {{"西湖", "杭州市西湖区龙井路1号", 30.2590, 120.1388},
                  {"杭州动物园", "杭州市西湖区虎跑路40号", 30.2203, 120.1466},
                  {"少年宫广场", "杭州市西湖区北山街", 30.2741, 120.1551},
                  {"湖滨步行街", "杭州市上城区东坡路", 30.2585, 120.1650},
                  {"西湖边的长椅", "", 30.2594, 120.1391},
                  {"宝石山", "杭州市西湖区保俶路", 999, 120.1460}};
    // Ids follow the array, and geocoding falls back on them to order places at equal distance.
    std::int64_t placeId = 1;
    for (const auto& p : places)
        db.run("INSERT INTO places(id, name, address, lat, lng) VALUES(?, ?, ?, ?, ?)",
               {placeId++, p.name, p.address, p.lat, p.lng});

    // ---- Record rows of 小雨's page: a day with two records, one with twelve pictures, tags and a
    // place, liked by both parents and with a comment and its reply; none in the family circle.
    {
        const std::int64_t day = now - 4 * kDay;
        db.run(
            "INSERT INTO records(id, author_id, type, content, place, lat, lng, record_time, created_at, "
            "family_circle, height, weight) VALUES(2901, 1001, 1, '小雨在动物园看了一整天的长颈鹿。', "
            "'杭州动物园', 30.2203, 120.1466, ?, ?, 0, '', '')",
            {day, day});
        // One minute older than 2901, which gives the two records of the day a definite order.
        db.run(
            "INSERT INTO records(id, author_id, type, content, place, lat, lng, record_time, created_at, "
            "family_circle, height, weight) VALUES(2902, 1002, 1, '回家路上睡着了[嘻嘻]', '', 0, 0, ?, ?, 0, "
            "'', '')",
            {day - 60, day - 60});
        for (std::int64_t id : {2901, 2902})
            db.run("INSERT INTO record_children(record_id, child_id) VALUES(?, 501)", {id});
        // Twelve positions, 0 to 11, over the three photos: position 11 shows photo 1 + 11 % 3 =
        // 3.
        for (std::int64_t p = 0; p < 12; ++p)
            db.run("INSERT INTO record_pictures(record_id, position, photo_id) VALUES(2901, ?, ?)",
                   {p, 1 + p % 3});
        db.run("INSERT INTO record_pictures(record_id, position, photo_id) VALUES(2902, 0, 2)");
        // Tag 3 goes in before tag 2, so the order of insertion differs from the order of ids.
        for (std::int64_t t : {3, 2})
            db.run("INSERT INTO record_tags(record_id, tag_id) VALUES(2901, ?)", {t});
        // Adding the member id sets the likes one second apart, at day + 1601 and day + 1602, so
        // sorting by time has no tie.
        for (std::int64_t m : {1001, 1002})
            db.run("INSERT INTO likes(member_id, type, item_id, created_at) VALUES(?, '1', '2901', ?)",
                   {m, day + 600 + m});
        // Inserted before its reply, which names 820 in reply_to and follows ten minutes later.
        db.run(
            "INSERT INTO comments(id, member_id, type, item_id, reply_to, content, created_at) "
            "VALUES(820, 1002, '1', '2901', 0, '长颈鹿好高呀', ?)",
            {day + 1200});
        db.run(
            "INSERT INTO comments(id, member_id, type, item_id, reply_to, content, created_at) "
            "VALUES(821, 1001, '1', '2901', 820, '小雨说要再去一次', ?)",
            {day + 1800});
    }
    // ---- end of the record rows of 小雨's page.

    // Records the app posts are numbered after the range the sample family keeps for itself.
    db.run("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = 'records'", {kLastSampleRecord});
}

}  // namespace fixture
