#include "media/NowPlayingInfoCenter.h"

#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "log/Log.h"

namespace media {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter() {
    static NowPlayingInfoCenter* center = [] {
        auto* created = new NowPlayingInfoCenter();
        fnd::registerTestingReset("media.NowPlayingInfoCenter", [created] { created->resetForTesting(); });
        return created;
    }();
    return *center;
}

void NowPlayingInfoCenter::setNowPlayingInfo(std::optional<NowPlayingInfo> info) {
    VELMOR_ASSERT_MAIN_THREAD();
    // Written on every progress tick: log only when the title changes.
    // Compared in place: a copy of both titles on every tick cost more than the write itself.
    auto titleOf = [](const std::optional<NowPlayingInfo>& i) -> const std::optional<std::string>& {
        static const std::optional<std::string> none;
        return i ? i->title : none;
    };
    if (titleOf(info) != titleOf(info_)) VLOG_DEBUG("now playing: {}", titleOf(info).value_or("(nothing)"));
    info_ = std::move(info);
    ++writes_;
}

void NowPlayingInfoCenter::resetForTesting() {
    info_.reset();
    writes_ = 0;
}

}  // namespace media
