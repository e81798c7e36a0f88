// One picture of a record: the server addresses of its three sizes, its display height at a
// width of 300 and the server's photo id; for a picture composed on the device also the photo
// library identifier and the upload state (status 0 waiting, 1 uploading, 2 uploaded or from the
// server, 3 refused or photo missing). Sits in its record's `pics` list and names it as `owner`.
// Used on the thread of the handle that read it; unstored pictures on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/Object.h"
#include "json/Json.h"

class Share;

class Pics : public db::Object {
public:
    static constexpr const char* kPicsSize150Key = "Size150";
    static constexpr const char* kPicsSize300Key = "Size300";
    static constexpr const char* kPicsSize800Key = "Size800";
    static constexpr const char* kPhotoIdKey = "PhotoId";
    static constexpr const char* kPhotoTimeKey = "PhotoTime";
    static constexpr const char* kSize300HeightKey = "Size300Height";

    enum Status : std::int64_t { Waiting = 0, Uploading = 1, Uploaded = 2, Refused = 3 };

    static const db::ObjectSchema& schema();
    static std::optional<std::string> primaryKey() { return "iden"; }
    static const std::vector<std::string>& ignoredProperties() { return schema().ignoredProperties(); }

    Pics();

    std::string size150() const { return string("size150"); }
    void setSize150(std::string v) { set("size150", std::move(v)); }
    std::string size300() const { return string("size300"); }
    void setSize300(std::string v) { set("size300", std::move(v)); }
    std::string size800() const { return string("size800"); }
    void setSize800(std::string v) { set("size800", std::move(v)); }
    std::int64_t status() const { return int64("status"); }
    void setStatus(std::int64_t v) { set("status", v); }
    std::shared_ptr<Share> owner() const;
    void setOwner(const std::shared_ptr<Share>& share);
    std::string assetsId() const { return string("assetsId"); }
    void setAssetsId(std::string v) { set("assetsId", std::move(v)); }
    std::int64_t photoId() const { return int64("photoId"); }
    void setPhotoId(std::int64_t v) { set("photoId", v); }
    std::string iden() const { return string("iden"); }
    void setIden(std::string v) { set("iden", std::move(v)); }
    std::string photoTime() const { return string("photoTime"); }
    void setPhotoTime(std::string v) { set("photoTime", std::move(v)); }
    float size300Height() const { return float32("size300Height"); }
    void setSize300Height(float v) { set("size300Height", static_cast<double>(v)); }
    fnd::Date createdAt() const { return date("createdAt"); }
    void setCreatedAt(fnd::Date v) { set("createdAt", v); }
    std::optional<std::string> errorMsg() const { return optionalString("errorMsg"); }
    void setErrorMsg(std::optional<std::string> v);
    std::optional<std::string> sessionId() const { return optionalString("sessionId"); }
    void setSessionId(std::optional<std::string> v);
    std::int64_t taskId() const { return int64("taskId"); }
    void setTaskId(std::int64_t v) { set("taskId", v); }

    // Never fails; touches only the six keyed fields.
    void fill(const json::Value& json);
    // Exactly the six keyed fields.
    [[nodiscard]] json::Value dictionaryRepresentation() const;
};
