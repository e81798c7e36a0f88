// One record of a child's life: text, pictures, tags, place, record time, poster, the member's
// like and rights on it, and its upload state (status -1 waiting for its new pictures, 0 ready to
// post, 2 posted or from the server, 3 refused; 1 is never left stored). Stored while it waits
// for the upload queue; records from the server live in memory only. Used on the thread of the
// handle that read it; unstored records on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/Object.h"
#include "json/Json.h"

class Pics;
class Tags;

class Share : public db::Object {
public:
    static constexpr const char* kShareLatKey = "Lat";
    static constexpr const char* kShareLngKey = "Lng";
    static constexpr const char* kShareShareIdKey = "ShareId";
    static constexpr const char* kShareUserIdKey = "UserId";
    static constexpr const char* kShareTypeKey = "Type";
    static constexpr const char* kShareIsLikeKey = "isLike";
    static constexpr const char* kShareTagsKey = "Tags";
    static constexpr const char* kShareAllowDelKey = "AllowDel";
    static constexpr const char* kShareAllowEditKey = "AllowEdit";
    static constexpr const char* kShareTimeKey = "Time";
    static constexpr const char* kShareTitleKey = "Title";
    static constexpr const char* kShareUserNickKey = "UserNick";
    static constexpr const char* kShareAddrKey = "Addr";
    static constexpr const char* kShareRelationKey = "Relation";
    static constexpr const char* kShareUserAvatarKey = "UserAvatar";
    static constexpr const char* kSharePicsKey = "Pics";
    static constexpr const char* kShareLunarKey = "Lunar";
    static constexpr const char* kShareBabyAgeKey = "BabyAge";
    static constexpr const char* kShareTimestampKey = "Timestamp";
    static constexpr const char* kShareDateKey = "Date";
    // Read by the fill only, into `sync`.
    static constexpr const char* kShareFamilyGroupKey = "FamilyGroup";

    enum Status : std::int64_t { WaitingForPictures = -1, Ready = 0, Sending = 1, Posted = 2, Refused = 3 };

    static const db::ObjectSchema& schema();
    static std::optional<std::string> primaryKey() { return "iden"; }
    static const std::vector<std::string>& ignoredProperties() { return schema().ignoredProperties(); }

    Share();

    double lat() const { return doubleValue("lat"); }
    void setLat(double v) { set("lat", v); }
    double lng() const { return doubleValue("lng"); }
    void setLng(double v) { set("lng", v); }
    double height() const { return doubleValue("height"); }
    void setHeight(double v) { set("height", v); }
    double weight() const { return doubleValue("weight"); }
    void setWeight(double v) { set("weight", v); }
    std::string date() const { return string("date"); }
    void setDate(std::string v) { set("date", std::move(v)); }
    std::int64_t shareId() const { return int64("shareId"); }
    void setShareId(std::int64_t v) { set("shareId", v); }
    std::int64_t userId() const { return int64("userId"); }
    void setUserId(std::int64_t v) { set("userId", v); }
    std::int64_t type() const { return int64("type"); }
    void setType(std::int64_t v) { set("type", v); }
    std::int64_t isLike() const { return int64("isLike"); }
    void setIsLike(std::int64_t v) { set("isLike", v); }
    std::int64_t allowDel() const { return int64("allowDel"); }
    void setAllowDel(std::int64_t v) { set("allowDel", v); }
    std::int64_t allowEdit() const { return int64("allowEdit"); }
    void setAllowEdit(std::int64_t v) { set("allowEdit", v); }
    std::string time() const { return string("time"); }
    void setTime(std::string v) { set("time", std::move(v)); }
    double timestamp() const { return doubleValue("timestamp"); }
    void setTimestamp(double v) { set("timestamp", v); }
    std::string title() const { return string("title"); }
    void setTitle(std::string v) { set("title", std::move(v)); }
    std::string userNick() const { return string("userNick"); }
    void setUserNick(std::string v) { set("userNick", std::move(v)); }
    std::string addr() const { return string("addr"); }
    void setAddr(std::string v) { set("addr", std::move(v)); }
    std::string relation() const { return string("relation"); }
    void setRelation(std::string v) { set("relation", std::move(v)); }
    std::string userAvatar() const { return string("userAvatar"); }
    void setUserAvatar(std::string v) { set("userAvatar", std::move(v)); }
    std::string lunar() const { return string("lunar"); }
    void setLunar(std::string v) { set("lunar", std::move(v)); }
    std::string babyAge() const { return string("babyAge"); }
    void setBabyAge(std::string v) { set("babyAge", std::move(v)); }
    std::string babyIds() const { return string("babyIds"); }
    void setBabyIds(std::string v) { set("babyIds", std::move(v)); }
    std::string tagIds() const { return string("tagIds"); }
    void setTagIds(std::string v) { set("tagIds", std::move(v)); }
    std::int64_t sync() const { return int64("sync"); }
    void setSync(std::int64_t v) { set("sync", v); }
    std::int64_t change() const { return int64("change"); }
    void setChange(std::int64_t v) { set("change", v); }
    db::List& tags() { return list("tags"); }
    const db::List& tags() const { return list("tags"); }
    db::List& pics() { return list("pics"); }
    const db::List& pics() const { return list("pics"); }
    std::int64_t status() const { return int64("status"); }
    void setStatus(std::int64_t v) { set("status", v); }
    std::optional<std::string> errorMsg() const { return optionalString("errorMsg"); }
    void setErrorMsg(std::optional<std::string> v);
    fnd::Date createdAt() const { return db::Object::date("createdAt"); }
    void setCreatedAt(fnd::Date v) { set("createdAt", v); }
    std::string iden() const { return string("iden"); }
    void setIden(std::string v) { set("iden", std::move(v)); }
    // 1 while the post of a new record has gone out without an answer: the server may hold it
    // already, so the upload queue looks for its copy before it sends the record again.
    std::int64_t postUnanswered() const { return int64("postUnanswered"); }
    void setPostUnanswered(std::int64_t v) { set("postUnanswered", v); }

    std::shared_ptr<Pics> picAt(std::size_t index) const;
    std::shared_ptr<Tags> tagAt(std::size_t index) const;

    // Fills in place from the server's record object; never fails. Tags and pictures are
    // appended (owner set to this record); status, iden, createdAt, height, weight, babyIds,
    // tagIds and change are left alone. Call on a record held by a shared_ptr.
    void fill(const json::Value& json);
    // The fields the server answers a post or an edit with ("ShareId", "AllowEdit", "AllowDel",
    // "Lunar", "BabyAge", "Time", "Title", "Relation"). A key the answer lacks (absent or null)
    // leaves the record's own value: an answer of a few keys must not blank what the member wrote.
    void takePostedAnswer(const json::Value& entry);
    [[nodiscard]] json::Value dictionaryRepresentation() const;
};
