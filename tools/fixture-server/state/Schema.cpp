/*
 * Creates, rebuilds and refills the SQLite tables behind State. open() connects to the file, has
 * createSchema() bring the tables to the current version, and fills them with the sample family
 * and the fixture members only when that version had changed. The version is kept in the database
 * file itself, as SQLite's user_version, and decides between keeping the data and starting over.
 * reset() goes back to the starting data on a live connection by emptying rows rather than
 * dropping tables. It reuses the fixture members that open() stored, so both paths fill the tables
 * through the same two calls in the same order.
 */
#include "state/State.h"

namespace fixture {
namespace {

// Raised whenever a table or the sample family changes: an older state file is emptied and filled again.
constexpr int kSchemaVersion = 6;

// Read by createSchema() to drop tables and by reset() to empty them. A new table has to be added
// both here and in kSchema, together with a higher kSchemaVersion: left out here, it would survive
// the drop, and its plain CREATE TABLE would then fail on the next rebuild. A name may stay here
// after its table has left kSchema, as "state" does, so that older files still lose it.
constexpr const char* kTables[] = {"feed_seen",
                                   "advice",
                                   "notice_preferences",
                                   "notice_kinds",
                                   "reminders",
                                   "notices",
                                   "discover_dots",
                                   "discover_modules",
                                   "stories",
                                   "story_categories",
                                   "recommendations",
                                   "contacts",
                                   "invitations",
                                   "custom_relations",
                                   "relations",
                                   "friends",
                                   "comments",
                                   "likes",
                                   "record_tags",
                                   "record_pictures",
                                   "record_children",
                                   "records",
                                   "tags",
                                   "happiness",
                                   "growth",
                                   "child_members",
                                   "children",
                                   "photos",
                                   "sent_codes",
                                   "tokens",
                                   "members",
                                   "areas",
                                   "places",
                                   "state"};

// Only columns with REFERENCES cascade. Member, photo and tag ids are plain integers, and likes,
// comments and notices have no tie to records, so deleting a record leaves those rows behind.
// growth.record_id may be NULL, and such measurements outlive any record. likes.item_id and
// comments.item_id are TEXT while records.id is INTEGER: SQLite compares such a pair as numbers,
// which keeps it from using an index on the text column, so a lookup by record id should turn the
// id into text first.
constexpr const char* kSchema = R"sql(
CREATE TABLE members(
  id INTEGER PRIMARY KEY,
  mobile TEXT NOT NULL UNIQUE,
  password TEXT,              -- NULL: never set one (signs in by code only)
  code TEXT,                  -- a standing sign-in code of the sample accounts
  nick TEXT,                  -- NULL until the profile form sets it
  gender TEXT,                -- NULL: no profile yet
  avatar TEXT, cover TEXT, city_id INTEGER, city TEXT,
  hx_user TEXT, hx_password TEXT,
  skip_add_baby INTEGER NOT NULL DEFAULT 0,
  pending_child_avatar TEXT,  -- uploaded for a child not created yet
  info TEXT                   -- a fixtures folder's "Info", answered as written
);
CREATE TABLE tokens(token TEXT PRIMARY KEY, member_id INTEGER NOT NULL);
CREATE TABLE sent_codes(mobile TEXT PRIMARY KEY, code TEXT NOT NULL);
CREATE TABLE photos(id INTEGER PRIMARY KEY AUTOINCREMENT, member_id INTEGER, data BLOB NOT NULL);
CREATE TABLE children(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL, gender TEXT NOT NULL, birthday TEXT NOT NULL,
  avatar TEXT NOT NULL DEFAULT '', cover TEXT NOT NULL DEFAULT '',
  creator_id INTEGER NOT NULL
);
-- Who sees a child, and as what: parents (user_type 1 mother, 2 father) and relatives.
CREATE TABLE child_members(
  child_id INTEGER NOT NULL REFERENCES children(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL,
  relation TEXT NOT NULL,
  user_type INTEGER NOT NULL DEFAULT 0,
  is_parent INTEGER NOT NULL DEFAULT 0,
  care INTEGER NOT NULL DEFAULT 0, top INTEGER NOT NULL DEFAULT 0, no_push INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(child_id, member_id)
);
-- Measurements; one a height-and-weight record brought goes with the record.
CREATE TABLE growth(child_id INTEGER NOT NULL REFERENCES children(id) ON DELETE CASCADE,
  measured_at INTEGER NOT NULL, height REAL, weight REAL,
  record_id INTEGER REFERENCES records(id) ON DELETE CASCADE);
CREATE TABLE happiness(child_id INTEGER NOT NULL, day TEXT NOT NULL, value INTEGER NOT NULL,
  PRIMARY KEY(child_id, day));
CREATE TABLE tags(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,
  hot INTEGER NOT NULL DEFAULT 0);  -- the rank among the hot tags; 0: not a hot tag
CREATE TABLE records(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  author_id INTEGER NOT NULL,
  type INTEGER NOT NULL DEFAULT 1,
  content TEXT NOT NULL,
  place TEXT NOT NULL DEFAULT '', lat REAL NOT NULL DEFAULT 0, lng REAL NOT NULL DEFAULT 0,
  record_time INTEGER NOT NULL, created_at INTEGER NOT NULL,
  family_circle INTEGER NOT NULL DEFAULT 1,
  height TEXT NOT NULL DEFAULT '', weight TEXT NOT NULL DEFAULT '',
  posted_form TEXT            -- the fields a posted record came with, as sent (for tests)
);
CREATE TABLE record_children(record_id INTEGER NOT NULL REFERENCES records(id) ON DELETE CASCADE,
  child_id INTEGER NOT NULL, PRIMARY KEY(record_id, child_id));
CREATE TABLE record_pictures(record_id INTEGER NOT NULL REFERENCES records(id) ON DELETE CASCADE,
  position INTEGER NOT NULL, photo_id INTEGER NOT NULL, width INTEGER NOT NULL DEFAULT 320,
  height INTEGER NOT NULL DEFAULT 240, PRIMARY KEY(record_id, position));
CREATE TABLE record_tags(record_id INTEGER NOT NULL REFERENCES records(id) ON DELETE CASCADE,
  tag_id INTEGER NOT NULL, PRIMARY KEY(record_id, tag_id));
-- Likes of records (type "1") and of anything else the app names by type and id.
CREATE TABLE likes(member_id INTEGER NOT NULL, type TEXT NOT NULL, item_id TEXT NOT NULL,
  created_at INTEGER NOT NULL, PRIMARY KEY(member_id, type, item_id));
CREATE TABLE comments(id INTEGER PRIMARY KEY AUTOINCREMENT, member_id INTEGER NOT NULL,
  type TEXT NOT NULL, item_id TEXT NOT NULL, reply_to INTEGER NOT NULL DEFAULT 0,
  content TEXT NOT NULL, created_at INTEGER NOT NULL);
-- How one member names another: a remark name and the other's relation to the member's children.
CREATE TABLE friends(member_id INTEGER NOT NULL, friend_id INTEGER NOT NULL,
  remark TEXT NOT NULL DEFAULT '', relation TEXT NOT NULL DEFAULT '', relation_id INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(member_id, friend_id));
CREATE TABLE relations(id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL);
CREATE TABLE custom_relations(id INTEGER PRIMARY KEY AUTOINCREMENT, member_id INTEGER NOT NULL,
  name TEXT NOT NULL);
CREATE TABLE invitations(id INTEGER PRIMARY KEY AUTOINCREMENT, from_id INTEGER NOT NULL,
  mobile TEXT NOT NULL, relation TEXT NOT NULL, name TEXT NOT NULL DEFAULT '', nick TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL, accepted INTEGER NOT NULL DEFAULT 0);
CREATE TABLE contacts(owner_id INTEGER NOT NULL, mobile TEXT NOT NULL, name TEXT NOT NULL,
  PRIMARY KEY(owner_id, mobile));
CREATE TABLE recommendations(member_id INTEGER NOT NULL, person_id INTEGER NOT NULL,
  reason TEXT NOT NULL, PRIMARY KEY(member_id, person_id));
CREATE TABLE story_categories(id INTEGER PRIMARY KEY, position INTEGER NOT NULL, name TEXT NOT NULL,
  color TEXT NOT NULL);
CREATE TABLE stories(id INTEGER PRIMARY KEY, category_id INTEGER NOT NULL, title TEXT NOT NULL,
  cover TEXT NOT NULL, seconds INTEGER NOT NULL, play_count INTEGER NOT NULL DEFAULT 0,
  like_count INTEGER NOT NULL DEFAULT 0, content TEXT NOT NULL, recommended INTEGER NOT NULL DEFAULT 0);
CREATE TABLE discover_modules(id INTEGER PRIMARY KEY, position INTEGER NOT NULL, grp INTEGER NOT NULL,
  name TEXT NOT NULL, icon TEXT NOT NULL, link TEXT NOT NULL DEFAULT '', app_mod TEXT NOT NULL DEFAULT '',
  native INTEGER NOT NULL DEFAULT 0, message TEXT NOT NULL DEFAULT '');
CREATE TABLE discover_dots(member_id INTEGER NOT NULL, module_id INTEGER NOT NULL,
  PRIMARY KEY(member_id, module_id));
-- Likes and comments on a member's records, as the member is told of them.
CREATE TABLE notices(id INTEGER PRIMARY KEY AUTOINCREMENT, member_id INTEGER NOT NULL,
  actor_id INTEGER NOT NULL, kind INTEGER NOT NULL, record_id INTEGER NOT NULL,
  comment_id INTEGER NOT NULL DEFAULT 0, child_id INTEGER NOT NULL DEFAULT 0,
  family_circle INTEGER NOT NULL DEFAULT 1, created_at INTEGER NOT NULL, unread INTEGER NOT NULL DEFAULT 1);
-- How far each member has seen the family feed: its newest record then (posting time, id).
CREATE TABLE feed_seen(member_id INTEGER PRIMARY KEY, seen_at INTEGER NOT NULL, record_id INTEGER NOT NULL);
CREATE TABLE reminders(id INTEGER PRIMARY KEY AUTOINCREMENT, member_id INTEGER NOT NULL,
  task_id INTEGER NOT NULL, title TEXT NOT NULL, task_name TEXT NOT NULL, icon TEXT NOT NULL,
  child_id INTEGER NOT NULL DEFAULT 0, user_id INTEGER NOT NULL DEFAULT 0, url TEXT NOT NULL DEFAULT '',
  date TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL, unread INTEGER NOT NULL DEFAULT 1);
CREATE TABLE notice_kinds(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE notice_preferences(member_id INTEGER NOT NULL, kind_id INTEGER NOT NULL,
  enabled INTEGER NOT NULL, PRIMARY KEY(member_id, kind_id));
CREATE TABLE advice(id INTEGER PRIMARY KEY AUTOINCREMENT, member_id INTEGER NOT NULL,
  contents TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE areas(id INTEGER PRIMARY KEY, parent_id INTEGER NOT NULL, name TEXT NOT NULL);
CREATE TABLE places(id INTEGER PRIMARY KEY, name TEXT NOT NULL, address TEXT NOT NULL,
  lat REAL NOT NULL, lng REAL NOT NULL);
)sql";

// What the feed pages look records up by: a family with thousands of records otherwise has every
// page scan and sort all of them, and each record of a page scan every like and comment. Made on
// every open, so a kept state file of this schema gets them too.
constexpr const char* kIndexes = R"sql(
CREATE INDEX IF NOT EXISTS records_by_time ON records(record_time DESC, id DESC);
CREATE INDEX IF NOT EXISTS record_children_by_child ON record_children(child_id);
CREATE INDEX IF NOT EXISTS likes_by_item ON likes(type, item_id);
CREATE INDEX IF NOT EXISTS comments_by_item ON comments(type, item_id);
)sql";

}  // namespace

// Must run outside a transaction, because SQLite ignores a change of foreign_keys inside one. It
// leaves rebuilt tables empty; filling them is up to the caller.
bool State::createSchema() {
    const auto version = db_->number("PRAGMA user_version");
    // The test is for equality, so a file with a higher version is rebuilt just like an older one.
    // A new database file reads 0 and takes the same path. When the versions match, no row is
    // touched.
    if (version == kSchemaVersion) return db_->script(kIndexes);
    // With enforcement on, DROP TABLE first deletes the table's rows and runs their cascades.
    // Switched off, the tables can go in any order, whatever refers to them.
    db_->script("PRAGMA foreign_keys = OFF");
    // IF EXISTS covers a new file, which has none of these tables, and an older one that lacks
    // some. A table name cannot be a bound parameter, hence the joined string.
    for (const char* table : kTables) db_->script(("DROP TABLE IF EXISTS " + std::string(table)).c_str());
    // Back on before any rows are written, since the ON DELETE CASCADE clauses in kSchema do
    // nothing without it.
    db_->script("PRAGMA foreign_keys = ON");
    if (!db_->script(kSchema) || !db_->script(kIndexes)) return false;
    db_->script(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    return true;
}

// Returns null on failure. For a file already at the current version, neither now nor
// fixtureMembers changes the stored data: a changed fixture list shows up only after reset() or a
// rebuild.
std::unique_ptr<State> State::open(const std::filesystem::path& file, std::int64_t now,
                                   const nlohmann::json& fixtureMembers, std::string* error) {
    auto db = Db::open(file, error);
    if (!db) return nullptr;
    std::unique_ptr<State> state(new State(std::move(db)));
    // Kept for later calls of reset(). Anything but an array, JSON null included, becomes an empty
    // array, so addFixtureMembers() is always handed an array.
    state->fixtureMembers_ = fixtureMembers.is_array() ? fixtureMembers : nlohmann::json::array();
    // Has to be read before createSchema(), which writes the new version. For a file at version 5,
    // fresh is true here, yet the same query after the call would give 6 and the rebuilt tables
    // would stay empty.
    const bool fresh = state->db_->number("PRAGMA user_version") != kSchemaVersion;
    if (!state->createSchema()) {
        if (error) *error = "cannot create the state tables in " + file.string();
        return nullptr;
    }
    if (fresh) {
        // One transaction around the whole fill, so the rows are committed together instead of one
        // insert at a time.
        Db::Transaction t(*state->db_);
        state->seedSampleFamily(now);
        state->addFixtureMembers(state->fixtureMembers_);
        t.commit();
    }
    return state;
}

// Keeps the tables, indexes and schema version, and works on the open connection.
void State::reset(std::int64_t now) {
    // The deletes and the refill share one transaction, so the emptied tables are not committed on
    // their own.
    Db::Transaction t(*db_);
    for (const char* table : kTables) {
        // As a std::string the name is compared by its text below; two const char pointers would
        // be compared by address.
        const std::string name = table;
        // Tokens have no foreign key to members, so they outlast the emptied members table and
        // count again for whichever member has the same id after the refill. "state" is skipped
        // because kSchema creates no such table, and a DELETE on it would be an error.
        if (name == "tokens" || name == "state") continue;
        db_->script(("DELETE FROM " + name).c_str());
    }
    // SQLite keeps the highest id given out by each AUTOINCREMENT table here, and deleting rows
    // does not lower it. If photos had reached id 40, the next one would get 41; with this cleared
    // it gets 1, so ids assigned during the refill start over as in a new file.
    db_->script("DELETE FROM sqlite_sequence");
    seedSampleFamily(now);
    addFixtureMembers(fixtureMembers_);
    t.commit();
}

}  // namespace fixture
