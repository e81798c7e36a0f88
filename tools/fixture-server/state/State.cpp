// Every change of the state, table by table.
#include "state/State.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>

#include <openssl/rand.h>

#include "PictureSize.h"

namespace fixture {
namespace {

// Turns each change the server makes into SQL on the one Db handle in db_, with values bound to
// question marks and column names checked against a fixed list before they join the text. Methods
// that open a Db::Transaction commit as their last step, so an early return leaves without
// committing. Some writes feed others: addInvitation stores a row, remindOfInvitations shows it to
// the number's owner, at once or when addMember signs that number up, and acceptInvitation turns
// it into friends and child links. Records, likes and comments likewise spread into notices, and
// records and likes into happiness, which the removing methods must match.
std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> b(bytes);
    RAND_bytes(b.data(), static_cast<int>(b.size()));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Each byte gives two digits, high half first, so 0xA7 becomes "a7" and the text is twice as
    // long as the byte count.
    for (unsigned char c : b) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

// A record's pictures in order, each with the pixel size its uploaded file's header gives; a
// picture the server cannot measure (a sample picture, a file of no known kind) keeps the
// table's 320 x 240.
void putPictures(Db& db, std::int64_t recordId, const std::vector<std::int64_t>& photoIds) {
    // Counts the rows written, not the ids given: photo ids 12, 0, 15 are stored at positions 0
    // and 1, without a gap for the skipped 0.
    std::int64_t position = 0;
    for (auto photo : photoIds) {
        if (photo <= 0) continue;
        const auto data = db.blob("SELECT data FROM photos WHERE id = ?", {photo});
        // A photo with no stored data and one whose header is not recognised both end as nullopt
        // here, so one fallback below serves both.
        const auto size = data ? pictureSize(*data) : std::nullopt;
        db.run(
            "INSERT INTO record_pictures(record_id, position, photo_id, width, height) VALUES(?, ?, ?, ?, ?)",
            {recordId, position++, photo, std::int64_t{size ? size->width : 320},
             std::int64_t{size ? size->height : 240}});
    }
}

// Column names come from the handlers' own constants, never from a request: only these pass.
bool allowed(const std::string& column, std::initializer_list<const char*> names) {
    // The whole name must match, case included. The callers paste the column into their SQL, so a
    // new column has to be added to the caller's list before it can be set.
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return column == n; });
}

}  // namespace

// Works in UTC whatever the machine's time zone. The buffer holds 32 bytes with the closing zero,
// so a format may produce at most 31 characters; "%Y-%m-%d" needs 10.
std::string utcText(std::int64_t unixSeconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// The day changes at midnight UTC, not at the user's local midnight. 1709596800 gives
// "2024-03-05", and one second less gives "2024-03-04". Happiness is added up under this text.
std::string dayOf(std::int64_t unixSeconds) {
    return utcText(unixSeconds, "%Y-%m-%d");
}

// ---- members -------------------------------------------------------------

std::optional<nlohmann::json> State::member(std::int64_t id) const {
    return db_->row("SELECT * FROM members WHERE id = ?", {id});
}

std::optional<nlohmann::json> State::memberByMobile(const std::string& mobile) const {
    return db_->row("SELECT * FROM members WHERE mobile = ?", {mobile});
}

// Takes the next id above both 9000 and the highest one present, so the first sign-up gets 9001.
// The id is worked out before the insert because the hx_user name is built from it, "hx9001" in
// that case. Reading the maximum and inserting share one transaction.
std::int64_t State::addMember(const std::string& mobile, const std::string& code) {
    Db::Transaction t(*db_);
    // Members who sign up here are numbered well above the sample family's.
    const std::int64_t id = std::max<std::int64_t>(9000, db_->number("SELECT MAX(id) FROM members")) + 1;
    // An empty code is stored as NULL, which keeps "no standing code" distinct from a code that is
    // an empty text.
    db_->run("INSERT INTO members(id, mobile, code, hx_user, hx_password) VALUES(?, ?, ?, ?, ?)",
             {id, mobile, code.empty() ? Arg(nullptr) : Arg(code), "hx" + std::to_string(id),
              "hx-" + randomHex(4)});
    // Invitations sent to the number before it signed up reach the new member now.
    remindOfInvitations(mobile);
    t.commit();
    return id;
}

// A column outside the list is dropped without an error or a return value, so a caller that
// misspells one sees nothing change.
void State::setMemberField(std::int64_t id, const std::string& column, const Arg& value) {
    if (!allowed(column, {"mobile", "password", "nick", "gender", "avatar", "cover", "city_id", "city",
                          "pending_child_avatar", "skip_add_baby"}))
        return;
    db_->run(("UPDATE members SET " + column + " = ? WHERE id = ?").c_str(), {value, id});
}

void State::addFixtureMembers(const nlohmann::json& members) {
    for (const auto& m : members) {
        if (!m.is_object()) continue;
        const std::int64_t id = intOf(m, "UserId");
        // Clears by id and by mobile, since the two can belong to different rows: a fixture with
        // id 5 and a mobile held by member 7 removes both 5 and 7 before it goes in.
        db_->run("DELETE FROM members WHERE id = ? OR mobile = ?", {id, textOf(m, "Mobile")});
        // A key that is missing or null becomes NULL in the table, while an empty text in the
        // fixture stays an empty text.
        auto text = [&](const char* key) -> Arg {
            if (!m.contains(key) || m[key].is_null()) return nullptr;
            return textOf(m, key);
        };
        // Info is kept as JSON text, and only when it is an object; anything else leaves the
        // column NULL.
        Arg info = nullptr;
        if (m.contains("Info") && m["Info"].is_object()) info = m["Info"].dump();
        db_->run(
            "INSERT INTO members(id, mobile, password, code, nick, hx_user, hx_password, skip_add_baby, "
            "info) "
            "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, textOf(m, "Mobile"), text("Pwd"), text("Code"), text("UserNick"), text("HxUser"),
             text("HxPwd"), intOf(m, "SkipAddBaby"), info});
    }
}

// ---- tokens and codes ----------------------------------------------------

std::string State::issueToken(std::int64_t memberId) {
    // 16 random bytes make a token of 32 hex digits. The row written next is what memberForToken
    // looks up and revokeToken deletes, so a member can hold several tokens at once.
    std::string token = randomHex(16);
    db_->run("INSERT INTO tokens(token, member_id) VALUES(?, ?)", {token, memberId});
    return token;
}

// An unknown token and a revoked one look the same to the caller: both give nullopt.
std::optional<std::int64_t> State::memberForToken(const std::string& token) const {
    auto row = db_->row("SELECT member_id FROM tokens WHERE token = ?", {token});
    if (!row) return std::nullopt;
    return intOf(*row, "member_id");
}

void State::revokeToken(const std::string& token) {
    db_->run("DELETE FROM tokens WHERE token = ?", {token});
}

void State::setSentCode(const std::string& mobile, const std::string& code) {
    // REPLACE leans on the table's unique key to drop the number's earlier code, so that sentCode
    // finds the latest one.
    db_->run("INSERT OR REPLACE INTO sent_codes(mobile, code) VALUES(?, ?)", {mobile, code});
}

std::optional<std::string> State::sentCode(const std::string& mobile) const {
    auto row = db_->row("SELECT code FROM sent_codes WHERE mobile = ?", {mobile});
    if (!row) return std::nullopt;
    return textOf(*row, "code");
}

void State::clearSentCode(const std::string& mobile) {
    db_->run("DELETE FROM sent_codes WHERE mobile = ?", {mobile});
}

// ---- photos --------------------------------------------------------------

std::int64_t State::addPhoto(std::int64_t memberId, const std::string& bytes) {
    // Uploaded pictures are numbered apart from the sample pictures the fixtures folder holds.
    return db_->run(
        "INSERT INTO photos(id, member_id, data) "
        "VALUES(MAX(9000, (SELECT IFNULL(MAX(id), 0) FROM photos)) + 1, ?, ?)",
        {memberId, Blob{bytes}});
}

std::optional<std::string> State::photo(std::int64_t id) const {
    return db_->blob("SELECT data FROM photos WHERE id = ?", {id});
}

// ---- children ------------------------------------------------------------

std::int64_t State::addChild(std::int64_t creatorId, const std::string& name, const std::string& gender,
                             const std::string& birthday, const std::string& avatar, int userType) {
    Db::Transaction t(*db_);
    const auto id =
        db_->run("INSERT INTO children(name, gender, birthday, avatar, creator_id) VALUES(?, ?, ?, ?, ?)",
                 {name, gender, birthday, avatar, creatorId});
    // The creator is linked as a parent at once, in the same transaction as the child. That
    // is_parent = 1 is what removeChild, removeFriend and acceptInvitation go by. A userType of 2
    // gives "爸爸" and 2; any other value gives "妈妈" and 1.
    db_->run(
        "INSERT INTO child_members(child_id, member_id, relation, user_type, is_parent) VALUES(?, ?, ?, ?, "
        "1)",
        {id, creatorId, std::string(userType == 2 ? "爸爸" : "妈妈"), std::int64_t{userType == 2 ? 2 : 1}});
    t.commit();
    return id;
}

// Only a member whose own link to the child has is_parent = 1 may remove it. False covers both a
// relative who is no parent and a child the member has no link to, and nothing is deleted then.
bool State::removeChild(std::int64_t childId, std::int64_t memberId) {
    Db::Transaction t(*db_);
    const bool parent =
        db_->number("SELECT is_parent FROM child_members WHERE child_id = ? AND member_id = ?",
                    {childId, memberId}) == 1;
    if (!parent) return false;
    db_->run("DELETE FROM children WHERE id = ?", {childId});
    db_->run("DELETE FROM happiness WHERE child_id = ?", {childId});
    t.commit();
    return true;
}

void State::setChildField(std::int64_t childId, const std::string& column, const Arg& value) {
    if (!allowed(column, {"name", "gender", "birthday", "avatar", "cover"})) return;
    db_->run(("UPDATE children SET " + column + " = ? WHERE id = ?").c_str(), {value, childId});
}

// Changes the link between one member and one child, not the child itself, so other relatives keep
// their own relation to it. Without such a link the update matches no row.
void State::setChildMemberField(std::int64_t childId, std::int64_t memberId, const std::string& column,
                                const Arg& value) {
    if (!allowed(column, {"relation", "user_type"})) return;
    db_->run(("UPDATE child_members SET " + column + " = ? WHERE child_id = ? AND member_id = ?").c_str(),
             {value, childId, memberId});
}

void State::flipChildFlag(std::int64_t childId, std::int64_t memberId, const std::string& flag) {
    if (!allowed(flag, {"care", "top", "no_push"})) return;
    Db::Transaction t(*db_);
    // SQL works out each right-hand side from the row as it was before the update, so both CASEs
    // of a statement see the old flag. With pins 1 and 2 in use, flipping an unpinned child stores
    // top = 3 and care = 0; flipping it again stores top = 0 and leaves care alone. The other pins
    // keep their numbers, so gaps can appear.
    if (flag == "top") {
        // A pin is numbered after the member's other pins, so that the latest comes first; pinning
        // ends special care.
        db_->run(
            "UPDATE child_members SET top = CASE WHEN top = 0 THEN 1 + (SELECT IFNULL(MAX(o.top), 0) FROM "
            "child_members o WHERE o.member_id = child_members.member_id) ELSE 0 END, "
            "care = CASE WHEN top = 0 THEN 0 ELSE care END WHERE child_id = ? AND member_id = ?",
            {childId, memberId});
    } else if (flag == "care") {
        // Special care ends a pin.
        db_->run(
            "UPDATE child_members SET care = 1 - care, top = CASE WHEN care = 0 THEN 0 ELSE top END "
            "WHERE child_id = ? AND member_id = ?",
            {childId, memberId});
    } else {
        // Muting is independent of the other two flags and leaves both as they are.
        db_->run("UPDATE child_members SET no_push = 1 - no_push WHERE child_id = ? AND member_id = ?",
                 {childId, memberId});
    }
    t.commit();
}

// Keeps one row per child and day and adds to it: a new record's 3 and a later like's 1 on the
// same day make 4. The ON CONFLICT clause needs a unique key over exactly child_id and day.
void State::addHappiness(std::int64_t childId, const std::string& day, int amount) {
    db_->run(
        "INSERT INTO happiness(child_id, day, value) VALUES(?, ?, ?) "
        "ON CONFLICT(child_id, day) DO UPDATE SET value = value + excluded.value",
        {childId, day, std::int64_t{amount}});
}

// ---- relatives -----------------------------------------------------------

void State::setFriendField(std::int64_t memberId, std::int64_t friendId, const std::string& column,
                           const std::string& value) {
    if (!allowed(column, {"remark", "relation"})) return;
    Db::Transaction t(*db_);
    // The update below changes nothing when the pair has no row yet, so an empty one is put in
    // first; an existing row is left as it is. Only the member's side of the pair is written.
    db_->run("INSERT OR IGNORE INTO friends(member_id, friend_id) VALUES(?, ?)", {memberId, friendId});
    db_->run(("UPDATE friends SET " + column + " = ? WHERE member_id = ? AND friend_id = ?").c_str(),
             {value, memberId, friendId});
    if (column == "relation") {
        // The relation is the relative's to the member's own children: each child says it too.
        db_->run(
            "UPDATE child_members SET relation = ? WHERE member_id = ? AND child_id IN "
            "(SELECT child_id FROM child_members WHERE member_id = ? AND is_parent = 1)",
            {value, friendId, memberId});
    }
    t.commit();
}

// Friendship is stored as two rows, one for each direction, so both are deleted, as
// acceptInvitation writes both.
void State::removeFriend(std::int64_t memberId, std::int64_t friendId) {
    Db::Transaction t(*db_);
    db_->run(
        "DELETE FROM friends WHERE (member_id = ? AND friend_id = ?) OR (member_id = ? AND friend_id = ?)",
        {memberId, friendId, friendId, memberId});
    // Neither sees the other's children any longer.
    const char* unlink =
        "DELETE FROM child_members WHERE member_id = ? AND is_parent = 0 AND child_id IN "
        "(SELECT child_id FROM child_members WHERE member_id = ? AND is_parent = 1)";
    // The first value is the member who loses the links, the second the parent whose children they
    // are; the next call swaps them. The is_parent = 0 test keeps a child of whom both are parents
    // linked to both.
    db_->run(unlink, {friendId, memberId});
    db_->run(unlink, {memberId, friendId});
    t.commit();
}

// The first id is 101. The inner MAX gives NULL on an empty table, and SQLite's two-value MAX
// gives NULL if either value is NULL, so IFNULL is needed for the first row to get a number.
std::int64_t State::addCustomRelation(std::int64_t memberId, const std::string& name) {
    // Numbered after the built-in relations.
    return db_->run(
        "INSERT INTO custom_relations(id, member_id, name) "
        "VALUES(MAX(100, (SELECT IFNULL(MAX(id), 0) FROM custom_relations)) + 1, ?, ?)",
        {memberId, name});
}

std::int64_t State::addInvitation(std::int64_t fromId, const std::string& mobile, const std::string& relation,
                                  const std::string& name, const std::string& nick, std::int64_t now) {
    Db::Transaction t(*db_);
    const auto id = db_->run(
        "INSERT INTO invitations(from_id, mobile, relation, name, nick, created_at) VALUES(?, ?, ?, ?, ?, ?)",
        {fromId, mobile, relation, name, nick, now});
    // Must come after the insert, because the reminders are built by reading the invitations
    // table. When nobody has the number yet this does nothing, and addMember calls it again at
    // sign-up.
    remindOfInvitations(mobile);
    t.commit();
    return id;
}

// The member of `mobile` (when one has it) gets a reminder of each invitation waiting for the
// number that has none yet: "接受邀请" (task 5), whose row opens the inviter's accepting page;
// once accepted it reads "已接受邀请".
void State::remindOfInvitations(const std::string& mobile) {
    auto invitee = memberByMobile(mobile);
    if (!invitee) return;
    const auto inviteeId = intOf(*invitee, "id");
    // An invitation to one's own number is left out. The NOT EXISTS test lets this run again for
    // the same number without repeating a reminder, and the reminder carries the invitation's time
    // rather than the time of this call.
    for (const auto& i : db_->rows(
             "SELECT i.from_id, i.created_at, m.nick, m.mobile, m.avatar FROM invitations i JOIN members m "
             "ON "
             "m.id = i.from_id WHERE i.mobile = ? AND i.accepted = 0 AND i.from_id != ? AND NOT EXISTS "
             "(SELECT 1 FROM reminders r WHERE r.member_id = ? AND r.task_id = 5 AND r.user_id = i.from_id) "
             "ORDER BY i.id",
             {mobile, inviteeId, inviteeId})) {
        // A member who signed up through addMember has no nickname yet, so the title names the
        // inviter by mobile when this is empty.
        const std::string nick = textOf(i, "nick");
        db_->run(
            "INSERT INTO reminders(member_id, task_id, title, task_name, icon, user_id, created_at) "
            "VALUES(?, 5, ?, '接受邀请', ?, ?, ?)",
            {inviteeId, (nick.empty() ? textOf(i, "mobile") : nick) + "邀请你成为亲友", textOf(i, "avatar"),
             intOf(i, "from_id"), intOf(i, "created_at")});
    }
}

// Finds the invitation through the invitee's current mobile, since invitations hold a number and
// not a member id. If the inviter sent several, the newest one not yet accepted counts. False
// means the invitee does not exist or no invitation is waiting, and nothing is written in either
// case.
bool State::acceptInvitation(std::int64_t inviterId, std::int64_t inviteeId, const std::string& relation,
                             const std::string& nick) {
    Db::Transaction t(*db_);
    auto invitee = member(inviteeId);
    if (!invitee) return false;
    auto invitation = db_->row(
        "SELECT * FROM invitations WHERE from_id = ? AND mobile = ? AND accepted = 0 ORDER BY id DESC LIMIT "
        "1",
        {inviterId, textOf(*invitee, "mobile")});
    if (!invitation) return false;
    // A relation chosen while accepting wins over the one the inviter wrote; an empty one falls
    // back to the invitation's.
    const std::string as = relation.empty() ? textOf(*invitation, "relation") : relation;
    db_->run("UPDATE invitations SET accepted = 1 WHERE id = ?", {intOf(*invitation, "id")});
    // The two rows differ: the inviter's takes its remark from the invitation and carries the
    // relation, while the invitee's takes the remark given now and leaves the relation empty.
    db_->run("INSERT OR REPLACE INTO friends(member_id, friend_id, remark, relation) VALUES(?, ?, ?, ?)",
             {inviterId, inviteeId, textOf(*invitation, "nick"), as});
    db_->run("INSERT OR REPLACE INTO friends(member_id, friend_id, remark, relation) VALUES(?, ?, ?, '')",
             {inviteeId, inviterId, nick});
    // Links the invitee to each child the inviter is a parent of. IGNORE relies on the table's
    // unique key to keep a link that is already there, with its relation and parent flag.
    db_->run(
        "INSERT OR IGNORE INTO child_members(child_id, member_id, relation) "
        "SELECT child_id, ?, ? FROM child_members WHERE member_id = ? AND is_parent = 1",
        {inviteeId, as, inviterId});
    // The invitee's reminder of the invitation now reads as answered.
    db_->run(
        "UPDATE reminders SET task_name = '已接受邀请' WHERE member_id = ? AND task_id = 5 AND user_id = ?",
        {inviteeId, inviterId});
    t.commit();
    return true;
}

// The new list takes the place of the old one as a whole, so an empty list clears the owner's
// contacts.
void State::replaceContacts(std::int64_t ownerId,
                            const std::vector<std::pair<std::string, std::string>>& contacts) {
    Db::Transaction t(*db_);
    db_->run("DELETE FROM contacts WHERE owner_id = ?", {ownerId});
    for (const auto& [mobile, name] : contacts)
        db_->run("INSERT OR REPLACE INTO contacts(owner_id, mobile, name) VALUES(?, ?, ?)",
                 {ownerId, mobile, name});
    t.commit();
}

// ---- records -------------------------------------------------------------

std::int64_t State::addRecord(const NewRecord& r, std::int64_t now) {
    Db::Transaction t(*db_);
    // The id this returns ties the children, pictures, tags and growth rows to the record, so it
    // has to run first. A recordTime of 0 means not given and becomes now; created_at is now in
    // either case.
    const auto id = db_->run(
        "INSERT INTO records(author_id, type, content, place, lat, lng, record_time, created_at, "
        "family_circle, "
        "height, weight, posted_form) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {r.authorId, std::int64_t{r.type}, r.content, r.place, r.lat, r.lng,
         r.recordTime ? r.recordTime : now, now, std::int64_t{r.familyCircle ? 1 : 0}, r.height, r.weight,
         r.postedForm.is_null() ? Arg(nullptr) : Arg(r.postedForm.dump())});
    // The set drops repeated ids, so a child named twice in the request gets one row. The tags
    // below are handled the same way, but pictures keep their order and repeats.
    for (auto child : std::set<std::int64_t>(r.children.begin(), r.children.end()))
        db_->run("INSERT INTO record_children(record_id, child_id) VALUES(?, ?)", {id, child});
    putPictures(*db_, id, r.photoIds);
    for (auto tag : std::set<std::int64_t>(r.tagIds.begin(), r.tagIds.end()))
        db_->run("INSERT INTO record_tags(record_id, tag_id) VALUES(?, ?)", {id, tag});
    // Each record grows the happiness of the children it names.
    for (auto child : r.children) addHappiness(child, dayOf(now), 3);
    // Growth needs both measurements; a type 2 record with only one of them is stored as a record
    // without a growth row.
    if (r.type == 2 && !r.height.empty() && !r.weight.empty()) {
        std::tm day{};
        // strptime accepts text after the part it has read, so the length test is what turns away
        // "2024-03-05 10:00". A shorter "2024-3-5" is turned away too, and the record time is
        // used.
        const bool dated = r.date.size() == 10 && strptime(r.date.c_str(), "%Y-%m-%d", &day);
        // The date becomes midnight UTC, in line with dayOf: "2024-03-05" gives 1709596800.
        // Without a usable date the record time counts, and without that, now.
        const std::int64_t measuredAt = dated          ? static_cast<std::int64_t>(timegm(&day))
                                        : r.recordTime ? r.recordTime
                                                       : now;
        for (auto child : std::set<std::int64_t>(r.children.begin(), r.children.end()))
            db_->run(
                "INSERT INTO growth(child_id, measured_at, height, weight, record_id) VALUES(?, ?, ?, ?, ?)",
                {child, measuredAt, std::atof(r.height.c_str()), std::atof(r.weight.c_str()), id});
    }
    t.commit();
    return id;
}

bool State::editRecord(std::int64_t recordId, std::int64_t memberId, const std::string& content,
                       const std::vector<std::int64_t>& photoIds) {
    Db::Transaction t(*db_);
    // Ownership is tested in the WHERE clause, so a missing record and someone else's both change
    // 0 rows and return false. SQLite counts matched rows even when the text stays the same, so an
    // edit of the pictures alone still passes. The count must be read before another statement
    // runs.
    db_->run("UPDATE records SET content = ? WHERE id = ? AND author_id = ?", {content, recordId, memberId});
    if (db_->changes() == 0) return false;
    // The picture list is replaced as a whole and numbered again from 0; an empty list leaves the
    // record without pictures.
    db_->run("DELETE FROM record_pictures WHERE record_id = ?", {recordId});
    putPictures(*db_, recordId, photoIds);
    t.commit();
    return true;
}

bool State::removeRecord(std::int64_t recordId, std::int64_t memberId) {
    Db::Transaction t(*db_);
    db_->run("DELETE FROM records WHERE id = ? AND author_id = ?", {recordId, memberId});
    if (db_->changes() == 0) return false;
    // Likes and comments hold their item as text beside a type, "1" being a record, so the id is
    // turned into text to match. Items of other types with the same number are left alone.
    const std::string item = std::to_string(recordId);
    db_->run("DELETE FROM likes WHERE type = '1' AND item_id = ?", {item});
    db_->run("DELETE FROM comments WHERE type = '1' AND item_id = ?", {item});
    db_->run("DELETE FROM notices WHERE record_id = ?", {recordId});
    t.commit();
    return true;
}

int State::setLike(std::int64_t memberId, const std::string& type, const std::string& itemId, bool liked,
                   std::int64_t now) {
    Db::Transaction t(*db_);
    if (liked) {
        db_->run("INSERT OR IGNORE INTO likes(member_id, type, item_id, created_at) VALUES(?, ?, ?, ?)",
                 {memberId, type, itemId, now});
        // A repeated like is ignored and changes 0 rows, so it brings neither a second notice nor
        // more happiness. The check has to follow the insert directly.
        if (db_->changes() > 0 && type == "1") {
            const auto record = toInt(itemId);
            const auto author = db_->number("SELECT author_id FROM records WHERE id = ?", {record});
            if (author && author != memberId)
                db_->run(
                    "INSERT INTO notices(member_id, actor_id, kind, record_id, family_circle, created_at) "
                    "SELECT ?, ?, 1, id, family_circle, ? FROM records WHERE id = ?",
                    {author, memberId, now, record});
            // Each child of the record gains 1, also when authors like their own record; only the
            // notice is held back for them.
            for (const auto& row :
                 db_->rows("SELECT child_id FROM record_children WHERE record_id = ?", {record}))
                addHappiness(intOf(row, "child_id"), dayOf(now), 1);
        }
    } else {
        // Taking a like back deletes only the like itself; the notice and the happiness it brought
        // stay.
        db_->run("DELETE FROM likes WHERE member_id = ? AND type = ? AND item_id = ?",
                 {memberId, type, itemId});
    }
    // Counts the likes of all members after the change, inside the same transaction, so the
    // returned number includes this call's effect.
    const auto count =
        db_->number("SELECT COUNT(*) FROM likes WHERE type = ? AND item_id = ?", {type, itemId});
    t.commit();
    return static_cast<int>(count);
}

std::int64_t State::addComment(std::int64_t memberId, const std::string& type, const std::string& itemId,
                               std::int64_t replyTo, const std::string& content, std::int64_t now) {
    Db::Transaction t(*db_);
    const auto id = db_->run(
        "INSERT INTO comments(member_id, type, item_id, reply_to, content, created_at) VALUES(?, ?, ?, ?, ?, "
        "?)",
        {memberId, type, itemId, replyTo, content, now});
    // Only comments on records bring a notice. The notice copies family_circle from the record,
    // which clearNotices sorts by later, and holds the comment's id so that removeComment can find
    // it.
    if (type == "1") {
        const auto record = toInt(itemId);
        const auto author = db_->number("SELECT author_id FROM records WHERE id = ?", {record});
        if (author && author != memberId)
            db_->run(
                "INSERT INTO notices(member_id, actor_id, kind, record_id, comment_id, family_circle, "
                "created_at) "
                "SELECT ?, ?, 2, id, ?, family_circle, ? FROM records WHERE id = ?",
                {author, memberId, id, now, record});
    }
    t.commit();
    return id;
}

// Only the comment's writer can remove it; the record's author gets false like anyone else. The
// notice goes with it, so none is left pointing at a deleted comment.
bool State::removeComment(std::int64_t commentId, std::int64_t memberId) {
    Db::Transaction t(*db_);
    db_->run("DELETE FROM comments WHERE id = ? AND member_id = ?", {commentId, memberId});
    if (db_->changes() == 0) return false;
    db_->run("DELETE FROM notices WHERE comment_id = ?", {commentId});
    t.commit();
    return true;
}

std::int64_t State::addTag(const std::string& name) {
    Db::Transaction t(*db_);
    db_->run("INSERT OR IGNORE INTO tags(name) VALUES(?)", {name});
    // Reads the id back by name because an ignored insert adds no row: asking twice for the same
    // tag gives the same id.
    const auto id = db_->number("SELECT id FROM tags WHERE name = ?", {name});
    t.commit();
    return id;
}

// ---- notices, preferences, stories, feedback ---------------------------

void State::clearNotices(std::int64_t memberId, int kind, std::int64_t childId) {
    // "清空所有消息": the kind's notices are gone from the next answers.
    if (kind == 1) {
        // Reminders belong to the member as a whole, so childId plays no part here.
        db_->run("DELETE FROM reminders WHERE member_id = ?", {memberId});
    } else if (kind == 2) {
        // A notice hangs on a record, not on a child. If the record names children 1 and 2,
        // clearing for child 1 removes its notices for child 2 as well.
        db_->run(
            "DELETE FROM notices WHERE member_id = ? AND record_id IN "
            "(SELECT record_id FROM record_children WHERE child_id = ?)",
            {memberId, childId});
    } else {
        // Any kind other than 1 and 2 ends here, and childId is again unused.
        db_->run("DELETE FROM notices WHERE member_id = ? AND family_circle = 1", {memberId});
    }
}

// The member_id test means ids belonging to someone else are passed over without an error. An
// empty list changes nothing.
void State::markNoticesRead(std::int64_t memberId, const std::vector<std::int64_t>& noticeIds) {
    Db::Transaction t(*db_);
    for (const auto id : noticeIds)
        db_->run("UPDATE notices SET unread = 0 WHERE id = ? AND member_id = ?", {id, memberId});
    t.commit();
}

void State::markRemindersRead(std::int64_t memberId, const std::vector<std::int64_t>& reminderIds) {
    Db::Transaction t(*db_);
    for (const auto id : reminderIds)
        db_->run("UPDATE reminders SET unread = 0 WHERE id = ? AND member_id = ?", {id, memberId});
    t.commit();
}

// Overwrites the member's earlier mark without comparing the two, so the caller must pass the
// newest time and record.
void State::markFamilyFeedSeen(std::int64_t memberId, std::int64_t seenAt, std::int64_t recordId) {
    db_->run("INSERT OR REPLACE INTO feed_seen(member_id, seen_at, record_id) VALUES(?, ?, ?)",
             {memberId, seenAt, recordId});
}

void State::setNoticePreference(std::int64_t memberId, std::int64_t kindId, bool enabled) {
    db_->run("INSERT OR REPLACE INTO notice_preferences(member_id, kind_id, enabled) VALUES(?, ?, ?)",
             {memberId, kindId, std::int64_t{enabled ? 1 : 0}});
}

// The stored row means the dot has been cleared, so clearing it again has no further effect.
void State::clearDiscoverDot(std::int64_t memberId, std::int64_t moduleId) {
    db_->run("INSERT OR IGNORE INTO discover_dots(member_id, module_id) VALUES(?, ?)", {memberId, moduleId});
}

void State::countStoryPlay(std::int64_t storyId) {
    db_->run("UPDATE stories SET play_count = play_count + 1 WHERE id = ?", {storyId});
}

// Adds a batch of taps at once: 10 likes and 3 taps return 13. The -1 is the fallback for a story
// without a row, which a real count of 0 could not be told from otherwise.
std::int64_t State::addStoryLikes(std::int64_t storyId, int taps) {
    Db::Transaction t(*db_);
    db_->run("UPDATE stories SET like_count = like_count + ? WHERE id = ?", {std::int64_t{taps}, storyId});
    const auto count = db_->number("SELECT like_count FROM stories WHERE id = ?", {storyId}, -1);
    t.commit();
    return count;
}

void State::addAdvice(std::int64_t memberId, const std::string& text, std::int64_t now) {
    db_->run("INSERT INTO advice(member_id, contents, created_at) VALUES(?, ?, ?)", {memberId, text, now});
}

}  // namespace fixture
