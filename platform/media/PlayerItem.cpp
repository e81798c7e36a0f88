/*
 * Passes status changes from the player to observers through the item's private centre, and
 * answers position queries by asking the player back.
 */
#include "media/PlayerItem.h"

#include "media/AudioPlayer.h"

namespace media {
namespace {
constexpr const char* kStatusName = "status";
}

PlayerItem::PlayerItem(std::string url) : url_(std::move(url)) {}

std::shared_ptr<PlayerItem> PlayerItem::create(std::string url) {
    return std::make_shared<PlayerItem>(std::move(url));
}

MediaTime PlayerItem::currentTime() const {
    auto player = player_.lock();
    // A player that has moved on to another item no longer speaks for this one.
    if (!player || player->currentItem().get() != this) return MediaTime::zero();
    return player->currentTime();
}

fnd::ObserverToken PlayerItem::observeStatus(std::function<void(PlayerItemStatus)> handler) {
    return observers_->addObserver(kStatusName, [handler = std::move(handler)](const fnd::Notification& n) {
        handler(static_cast<PlayerItemStatus>(n.userInfo.get<int>()));
    });
}

void PlayerItem::setStatus(PlayerItemStatus status, std::optional<fnd::Error> error) {
    // Stored before the status check and the post, so observers can already read it and a repeated
    // status can still replace it; passing no error leaves the old one.
    if (error) error_ = std::move(error);
    if (status == status_) return;
    status_ = status;
    // Observers may drop their last reference to this item.
    auto self = shared_from_this();
    observers_->post(kStatusName, nullptr, static_cast<int>(status));
}

}  // namespace media
