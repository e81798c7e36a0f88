/*
 * Maps a record between its stored object, described by schema(), and the server's JSON. fill()
 * loads a whole server record and builds its Tags and Pics children, each linked back to this
 * record; takePostedAnswer() merges only the keys an answer carries; dictionaryRepresentation()
 * writes the record out again, without its upload state or iden. The accessors in the header reach
 * fields by name, so a name in the schema has to match the text used there.
 */
#include "Reusable/Share.h"

#include "Reusable/Pics.h"
#include "Reusable/RecordSupport.h"
#include "Reusable/Tags.h"
#include "foundation/SharedFrom.h"

// Built once, on first use, and shared by every Share. The defaults suit a record from the server:
// status starts as Posted and fill() doesn't touch it, so code that makes a record for upload has
// to set another status itself.
const db::ObjectSchema& Share::schema() {
    static const auto s =
        db::ObjectSchema::of<Share>("Share")
            .doubleValue("lat")
            .doubleValue("lng")
            .doubleValue("height")
            .doubleValue("weight")
            .string("date")
            .int64("shareId")
            .int64("userId")
            .int64("type")
            .int64("isLike")
            .int64("allowDel")
            .int64("allowEdit")
            .string("time")
            .doubleValue("timestamp")
            .string("title")
            .string("userNick")
            .string("addr")
            .string("relation")
            .string("userAvatar")
            .string("lunar")
            .string("babyAge")
            .string("babyIds")
            .string("tagIds")
            .int64("sync", 1)
            .int64("change", -1)
            .list("tags", "Tags")
            .list("pics", "Pics")
            .int64("status", Posted)
            .optionalString("errorMsg")
            .date("createdAt")
            .string("iden")
            .int64("postUnanswered", 0)
            .primaryKey("iden")
            .ignore({"kShareLatKey",       "kShareLngKey",        "kShareShareIdKey",  "kShareUserIdKey",
                     "kShareTypeKey",      "kShareIsLikeKey",     "kShareTagsKey",     "kShareAllowDelKey",
                     "kShareTimeKey",      "kShareTitleKey",      "kShareUserNickKey", "kShareAddrKey",
                     "kShareRelationKey",  "kShareUserAvatarKey", "kShareLunarKey",    "kShareBabyAgeKey",
                     "kShareAllowEditKey", "kShareTimestampKey",  "kShareDateKey",     "kSharePicsKey"})
            .build();
    return s;
}

// iden is the primary key, so it is set at construction, before the record can be stored. fill()
// keeps it: what ties an object to the server's record is shareId, not iden.
Share::Share() : Object(schema()) {
    set("iden", records::newIden());
    set("createdAt", fnd::Date::now());
}

// No message is stored as null, which keeps it apart from an empty message.
void Share::setErrorMsg(std::optional<std::string> v) {
    set("errorMsg", v ? db::Value(std::move(*v)) : db::Value(std::monostate{}));
}

std::shared_ptr<Pics> Share::picAt(std::size_t index) const {
    return pics().atAs<Pics>(index);
}

std::shared_ptr<Tags> Share::tagAt(std::size_t index) const {
    return tags().atAs<Tags>(index);
}

// An answer holding only "Title" with the text "Walk" changes the title and leaves the other seven
// fields as they were.
void Share::takePostedAnswer(const json::Value& entry) {
    // A key holding 0 or an empty text counts as given and is taken over; only an absent or null
    // one is skipped.
    auto given = [&entry](const char* key) {
        const json::Value* value = json::member(entry, key);
        return value && !value->is_null();
    };
    // Only a positive whole number names the server's record; anything else leaves the own id.
    if (auto id = records::serverId(entry, kShareShareIdKey)) setShareId(*id);
    if (given(kShareAllowEditKey)) setAllowEdit(json::getInt64(entry, kShareAllowEditKey));
    if (given(kShareAllowDelKey)) setAllowDel(json::getInt64(entry, kShareAllowDelKey));
    if (given(kShareLunarKey)) setLunar(json::getString(entry, kShareLunarKey));
    if (given(kShareBabyAgeKey)) setBabyAge(json::getString(entry, kShareBabyAgeKey));
    if (given(kShareTimeKey)) setTime(json::getString(entry, kShareTimeKey));
    if (given(kShareTitleKey)) setTitle(json::getString(entry, kShareTitleKey));
    if (given(kShareRelationKey)) setRelation(json::getString(entry, kShareRelationKey));
}

void Share::fill(const json::Value& json) {
    // Each child needs a shared pointer to its owner, which a plain this can't provide; a Share on
    // the stack has none to give.
    auto self = fnd::sharedFrom(this);
    setLat(json::getDouble(json, kShareLatKey));
    setLng(json::getDouble(json, kShareLngKey));
    setShareId(json::getInt64(json, kShareShareIdKey));
    setUserId(json::getInt64(json, kShareUserIdKey));
    setType(json::getInt64(json, kShareTypeKey));
    setIsLike(json::getInt64(json, kShareIsLikeKey));
    setDate(json::getString(json, kShareDateKey));
    // The list isn't cleared first: filling one record twice from an entry with two tags leaves
    // four. The pictures below behave the same way.
    for (const auto& element : json::getArray(json, kShareTagsKey)) {
        auto tag = std::make_shared<Tags>();
        tag->fill(element);
        tag->setOwner(self);
        records::appendItem(tags(), tag);
    }
    setAllowDel(json::getInt64(json, kShareAllowDelKey));
    setAllowEdit(json::getInt64(json, kShareAllowEditKey));
    setBabyAge(json::getString(json, kShareBabyAgeKey));
    setTime(json::getString(json, kShareTimeKey));
    setTimestamp(json::getDouble(json, kShareTimestampKey));
    setTitle(json::getString(json, kShareTitleKey));
    setUserNick(json::getString(json, kShareUserNickKey));
    setAddr(json::getString(json, kShareAddrKey));
    setRelation(json::getString(json, kShareRelationKey));
    setUserAvatar(json::getString(json, kShareUserAvatarKey));
    setLunar(json::getString(json, kShareLunarKey));
    // The number itself isn't kept, only whether it is zero: FamilyGroup 7 gives sync 1, while 0
    // or a missing key gives 2.
    setSync(json::getInt64(json, kShareFamilyGroupKey) != 0 ? 1 : 2);
    for (const auto& element : json::getArray(json, kSharePicsKey)) {
        auto pic = std::make_shared<Pics>();
        pic->fill(element);
        pic->setOwner(self);
        records::appendItem(pics(), pic);
    }
}

// FamilyGroup isn't written, so a record filled from this output gets sync 2 whatever it had
// before. The height, weight, babyIds and tagIds fields are left out too.
json::Value Share::dictionaryRepresentation() const {
    json::Value d = json::Value::object();
    d[kShareLatKey] = lat();
    d[kShareLngKey] = lng();
    d[kShareShareIdKey] = shareId();
    d[kShareUserIdKey] = userId();
    d[kShareTypeKey] = type();
    d[kShareIsLikeKey] = isLike();
    d[kShareLunarKey] = lunar();
    d[kShareDateKey] = date();
    d[kShareBabyAgeKey] = babyAge();
    d[kShareTimestampKey] = timestamp();
    // An empty list leaves its key out of the result instead of writing an empty array.
    if (!tags().empty()) {
        json::Value a = json::Value::array();
        for (std::size_t i = 0; i < tags().size(); ++i) {
            // An entry that yields no Tags object is skipped, so the array can be shorter than the
            // list.
            if (auto t = tagAt(i)) a.push_back(t->dictionaryRepresentation());
        }
        d[kShareTagsKey] = std::move(a);
    }
    d[kShareAllowDelKey] = allowDel();
    d[kShareAllowEditKey] = allowEdit();
    d[kShareTimeKey] = time();
    d[kShareTitleKey] = title();
    d[kShareUserNickKey] = userNick();
    d[kShareAddrKey] = addr();
    d[kShareRelationKey] = relation();
    d[kShareUserAvatarKey] = userAvatar();
    if (!pics().empty()) {
        json::Value a = json::Value::array();
        for (std::size_t i = 0; i < pics().size(); ++i) {
            if (auto p = picAt(i)) a.push_back(p->dictionaryRepresentation());
        }
        d[kSharePicsKey] = std::move(a);
    }
    return d;
}
