// The process's audio session: its category, whether it is active, and the
// interruptions (another app or a call takes the sound) that observers hear
// of on the main thread, each interruption's end with or without the
// should-resume option. Real runs have nothing that interrupts; tests
// script interruptions.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "foundation/Result.h"

namespace media {

enum class AudioSessionCategory { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };

// The raw values are the platform's: an interruption began (1) or ended (0).
enum class InterruptionType { Ended = 0, Began = 1 };
enum class InterruptionOptions : unsigned { None = 0, ShouldResume = 1 };

struct Interruption {
    InterruptionType type = InterruptionType::Began;
    InterruptionOptions options = InterruptionOptions::None;
    bool shouldResume() const { return options == InterruptionOptions::ShouldResume; }
};

// Posted on fnd::NotificationCenter::defaultCenter() on the main thread; the
// user info holds kInterruptionTypeKey and, for an end, kInterruptionOptionKey
// (raw values).
inline constexpr const char* kAudioSessionInterruptionNotification = "AudioSessionInterruption";
inline constexpr const char* kInterruptionTypeKey = "type";
inline constexpr const char* kInterruptionOptionKey = "options";

class AudioSession {
public:
    static AudioSession& sharedInstance();

    [[nodiscard]] fnd::Status setCategory(AudioSessionCategory category);
    AudioSessionCategory category() const;
    [[nodiscard]] fnd::Status setActive(bool active);
    bool isActive() const;

    // Reads an interruption back from the notification's user info.
    static Interruption interruptionFrom(const fnd::Notification& notification);
    // Observes kAudioSessionInterruptionNotification with the values read out.
    [[nodiscard]] fnd::ObserverToken observeInterruptions(std::function<void(const Interruption&)> handler);

    // Posts an interruption to the observers through the main queue (any thread).
    void postInterruption(Interruption interruption);
    void beginInterruptionForTesting() {
        postInterruption({InterruptionType::Began, InterruptionOptions::None});
    }
    void endInterruptionForTesting(InterruptionOptions options) {
        postInterruption({InterruptionType::Ended, options});
    }

    void resetForTesting();

private:
    AudioSession() = default;
    mutable std::mutex mutex_;
    AudioSessionCategory category_ = AudioSessionCategory::SoloAmbient;
    bool active_ = false;
};

}  // namespace media
