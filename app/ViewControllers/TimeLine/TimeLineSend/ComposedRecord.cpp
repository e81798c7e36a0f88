#include "ViewControllers/TimeLine/TimeLineSend/ComposedRecord.h"

#include "Reusable/AppSession.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendRules.h"

namespace composing {

void setAuthor(Share& share) {
    const auto user = AppSession::sharedInstance().user();
    share.setUserId(user && user->userId ? *user->userId : 0);
    share.setUserNick(user && user->userNick ? *user->userNick : std::string());
    const auto& info = AppSession::sharedInstance().userInfo;
    share.setUserAvatar(info ? json::getString(*info, "AvatarUrl") : std::string());
}

std::shared_ptr<Pics> pictureFor(const PickerAsset& picked, const std::shared_ptr<Share>& owner) {
    auto pic = std::make_shared<Pics>();
    auto asset = libraryAsset(picked);
    pic->setSize300Height(asset ? size300Height(asset->pixelWidth, asset->pixelHeight) : size300Height(0, 0));
    pic->setAssetsId(asset ? asset->localIdentifier : std::string());
    pic->setStatus(Pics::Waiting);
    pic->setOwner(owner);
    return pic;
}

}  // namespace composing
