/*
 * Stores the session's category and active flag under a mutex and carries interruptions from a
 * poster to observers as JSON user info. Setting either value only records it; no device is
 * touched here. postInterruption packs the enum values as integers and posts from the main queue,
 * and observeInterruptions wraps a handler so that interruptionFrom unpacks them again before it
 * is called.
 */
#include "media/AudioSession.h"

#include "foundation/Dispatch.h"
#include "foundation/Testing.h"
#include "log/Log.h"

namespace media {

AudioSession& AudioSession::sharedInstance() {
    // Never deleted, so the pointer captured by the reset hook stays valid and the session can
    // still be used while static objects are destroyed. The initialiser runs once, so the hook is
    // registered once.
    static AudioSession* session = [] {
        auto* created = new AudioSession();
        fnd::registerTestingReset("media.AudioSession", [created] { created->resetForTesting(); });
        return created;
    }();
    return *session;
}

fnd::Status AudioSession::setCategory(AudioSessionCategory category) {
    std::lock_guard lock(mutex_);
    category_ = category;
    VLOG_DEBUG("audio session category {}", static_cast<int>(category));
    return {};
}

AudioSessionCategory AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

fnd::Status AudioSession::setActive(bool active) {
    std::lock_guard lock(mutex_);
    active_ = active;
    return {};
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

Interruption AudioSession::interruptionFrom(const fnd::Notification& notification) {
    // A missing or non-integer field keeps its default, so empty user info reads as Began with no
    // options.
    Interruption interruption;
    const auto& info = notification.userInfo;
    if (!info.is_object()) return interruption;
    if (auto it = info.find(kInterruptionTypeKey); it != info.end() && it->is_number_integer()) {
        // 0 is the end and other integers read as a beginning. Options are stricter: 1 alone means
        // ShouldResume, so 3 reads as None.
        interruption.type = it->get<int>() == 0 ? InterruptionType::Ended : InterruptionType::Began;
    }
    if (auto it = info.find(kInterruptionOptionKey); it != info.end() && it->is_number_integer()) {
        interruption.options =
            it->get<int>() == 1 ? InterruptionOptions::ShouldResume : InterruptionOptions::None;
    }
    return interruption;
}

fnd::ObserverToken AudioSession::observeInterruptions(std::function<void(const Interruption&)> handler) {
    return fnd::NotificationCenter::defaultCenter().addObserver(
        kAudioSessionInterruptionNotification,
        [handler = std::move(handler)](const fnd::Notification& n) { handler(interruptionFrom(n)); });
}

void AudioSession::postInterruption(Interruption interruption) {
    nlohmann::json info = {{kInterruptionTypeKey, static_cast<int>(interruption.type)}};
    if (interruption.type == InterruptionType::Ended) {
        info[kInterruptionOptionKey] = static_cast<unsigned>(interruption.options);
    }
    // Queued even when called on the main thread, so the poster returns before the observers hear
    // of it.
    dispatch::main().async([info = std::move(info)] {
        fnd::NotificationCenter::defaultCenter().post(kAudioSessionInterruptionNotification, nullptr, info);
    });
}

void AudioSession::resetForTesting() {
    std::lock_guard lock(mutex_);
    // The same values the members start with; the two places must agree.
    category_ = AudioSessionCategory::SoloAmbient;
    active_ = false;
}

}  // namespace media
