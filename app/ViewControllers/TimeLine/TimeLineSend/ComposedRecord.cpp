/*
 * Fills the author fields of a new record, builds its pictures from picked photos, and writes it
 * to the local database wrapped in a feed entry. The composers get the handle from recordStore
 * first and pass it to writeNewFeed; both log a failure under the caller's own name for the
 * record.
 */
#include "ViewControllers/TimeLine/TimeLineSend/ComposedRecord.h"

#include "Reusable/AppSession.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Feed.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendRules.h"
#include "log/Log.h"

namespace composing {

void setAuthor(Share& share) {
    const auto user = AppSession::sharedInstance().user();
    // Each author field has a fallback, 0 or an empty text, so a missing user or missing user
    // information never stops a record from being composed.
    share.setUserId(user && user->userId ? *user->userId : 0);
    share.setUserNick(user && user->userNick ? *user->userNick : std::string());
    const auto& info = AppSession::sharedInstance().userInfo;
    share.setUserAvatar(info ? json::getString(*info, "AvatarUrl") : std::string());
}

std::shared_ptr<Pics> pictureFor(const PickerAsset& picked, const std::shared_ptr<Share>& owner) {
    auto pic = std::make_shared<Pics>();
    // A photo that cannot be found in the library still gives a picture, with an empty asset id
    // and the height that size300Height gives for 0 by 0.
    auto asset = libraryAsset(picked);
    pic->setSize300Height(asset ? size300Height(asset->pixelWidth, asset->pixelHeight) : size300Height(0, 0));
    pic->setAssetsId(asset ? asset->localIdentifier : std::string());
    pic->setStatus(Pics::Waiting);
    pic->setOwner(owner);
    return pic;
}

std::shared_ptr<db::Database> recordStore(std::string_view what) {
    auto handle = DataBaseManager::sharedInstance().database();
    if (!handle) VLOG_ERROR("{} was not saved: the local database is not open", what);
    return handle;
}

bool writeNewFeed(db::Database& handle, const std::shared_ptr<Share>& share, FeedWrite how,
                  std::string_view what) {
    auto status = handle.write([&]() -> fnd::Status {
        // The entry is built inside the transaction, and its status is what the write returns.
        auto entry = std::make_shared<Feed>();
        entry->setShare(share);
        return how == FeedWrite::Add ? handle.add(entry) : handle.addOrUpdate(entry);
    });
    if (!status.ok()) {
        VLOG_ERROR("{} was not saved: {}", what, status.error().message);
        return false;
    }
    return true;
}

}  // namespace composing
