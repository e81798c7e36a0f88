/*
 * Walks a feed page by page to find the entry that equals a keyed record. PostedCopyKey::of
 * reduces a record to comparable values, find puts that key and the callback into one shared
 * Search, and askPage sends a request whose answer either ends the search or makes it ask for the
 * next page. isPostedCopy judges one entry and keeps no state. Id lists are sorted on both sides
 * before they are compared, so their order in the record or in the answer does not matter.
 */
#include "Reusable/PostedCopyLookup.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Reusable/API.h"
#include "Reusable/Pics.h"
#include "Reusable/RecordSupport.h"
#include "Reusable/Share.h"
#include "log/Log.h"

namespace {

// The server keeps record times in whole seconds.
constexpr double kTimeTolerance = 1.0;

// Sorts as text, not by number: "7, 12,,3" gives "12", "3", "7". That is enough for comparing two
// lists that both came through here.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further comma find gives npos; the clamp makes the last part end at the text's
        // end, and start then passes size() and ends the loop.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string part = text.substr(start, comma - start);
        // A part of blanks only is emptied here; the next erase then starts at npos + 1, which is
        // 0, and does nothing.
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        if (!part.empty()) ids.push_back(std::move(part));
        start = comma + 1;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A picture with neither id above 0 is left out, so the result can be shorter than the entry's
// picture list.
std::vector<std::int64_t> entryPhotoIds(const json::Value& share) {
    std::vector<std::int64_t> ids;
    for (const auto& pic : json::getArray(share, Share::kSharePicsKey)) {
        std::int64_t id = json::getInt64(pic, "PhotoId");
        if (id <= 0) id = json::getInt64(pic, "Id");
        if (id > 0) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Owned jointly by the request's closures, so key, callback and page count last from one answer to
// the next.
struct Search {
    PostedCopyKey key;
    std::function<void(PostedCopyLookup::Outcome)> done;
    int page = 0;
};

void askPage(const std::shared_ptr<Search>& search) {
    json::Value parameters{{"limit", PostedCopyLookup::kPageSize},
                           {"offset", search->page * PostedCopyLookup::kPageSize}};
    std::shared_ptr<APIRequest> request;
    if (search->key.babyIds.empty()) {
        request = API::Center::Feed::getFamilyFeed(parameters);
    } else {
        parameters["babyid"] = search->key.babyIds.front();
        request = API::Center::Feed::getBabyFeed(parameters);
    }
    request->perform(
        [search](const ApiResult& answer) {
            const json::Value& feed = json::getArray(answer.result, "Feed");
            bool olderReached = false;
            for (const auto& entry : feed) {
                if (isPostedCopy(entry, search->key)) {
                    // isPostedCopy is true only when "Share" exists, so member cannot give null
                    // here.
                    search->done({PostedCopyLookup::Outcome::Kind::Found, *json::member(entry, "Share")});
                    return;
                }
                const json::Value* share = json::member(entry, "Share");
                // Only sets a flag: the rest of the page is still compared before the search gives
                // up. With a key time of 1000, an entry at 998.5 sets it and one at 999 does not.
                if (share && json::getDouble(*share, Share::kShareTimestampKey) <
                                 search->key.timestamp - kTimeTolerance)
                    olderReached = true;
            }
            ++search->page;
            // A page with fewer than 20 entries is the feed's last, so no further request is made.
            if (olderReached || feed.size() < static_cast<std::size_t>(PostedCopyLookup::kPageSize)) {
                search->done({PostedCopyLookup::Outcome::Kind::NotFound, {}});
                return;
            }
            if (search->page >= PostedCopyLookup::kMaxPages) {
                VLOG_WARN("upload queue: {} feed pages read without reaching the unanswered post's time",
                          search->page);
                search->done({PostedCopyLookup::Outcome::Kind::NotFound, {}});
                return;
            }
            askPage(search);
        },
        [search](const APIError&) {
            VLOG_DEBUG("upload queue: the feed could not be read for an unanswered post");
            // Kept apart from NotFound: a feed that could not be read says nothing about whether
            // the copy exists.
            search->done({PostedCopyLookup::Outcome::Kind::Failed, {}});
        });
}

}  // namespace

PostedCopyKey PostedCopyKey::of(const Share& share, std::optional<std::int64_t> userId) {
    PostedCopyKey key;
    for (std::size_t i = 0; i < share.pics().size(); ++i) {
        auto pic = share.picAt(i);
        // Pictures without an uploaded id are skipped. If none is left, the empty list makes
        // isPostedCopy compare title, time and children instead.
        if (pic && pic->photoId() > 0) key.photoIds.push_back(pic->photoId());
    }
    std::sort(key.photoIds.begin(), key.photoIds.end());
    key.title = share.title();
    key.babyIds = splitIds(share.babyIds());
    key.timestamp = share.timestamp();
    key.userId = userId;
    return key;
}

bool isPostedCopy(const json::Value& entry, const PostedCopyKey& key) {
    const json::Value* share = json::member(entry, "Share");
    if (!share || !share->is_object()) return false;
    // An entry without a usable server id cannot be the answer: the record could not be edited
    // or deleted with it.
    if (!records::serverId(*share, "ShareId")) return false;
    // An unknown member skips this test rather than failing it.
    if (key.userId && json::getInt64(*share, Share::kShareUserIdKey) != *key.userId) return false;
    // Photo ids are the server's own and name one upload each: they alone tell the copy.
    if (!key.photoIds.empty()) return entryPhotoIds(*share) == key.photoIds;
    if (json::getString(*share, Share::kShareTitleKey) != key.title) return false;
    // The key has no uploaded pictures at this point, so an entry that has some is another record
    // even under the same title.
    if (!entryPhotoIds(*share).empty()) return false;
    // A key time of 1000.4 matches a stored 1000; a difference of exactly one second does not.
    if (std::fabs(json::getDouble(*share, Share::kShareTimestampKey) - key.timestamp) >= kTimeTolerance)
        return false;
    // An entry that does not list its children is in the feed of the record's first child.
    if (const json::Value* children = json::member(*share, "BabyIds"); children && children->is_string())
        return splitIds(children->get<std::string>()) == key.babyIds;
    return true;
}

namespace PostedCopyLookup {

void find(PostedCopyKey key, std::function<void(Outcome)> done) {
    auto search = std::make_shared<Search>();
    search->key = std::move(key);
    search->done = std::move(done);
    askPage(search);
}

}  // namespace PostedCopyLookup
