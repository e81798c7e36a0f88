// The real-run playback backend: a GStreamer playbin per item; a video's
// pictures come out of an appsink and reach the client on the main thread
// (the newest one; those the main thread has no time for are skipped). Bus messages
// arrive on GStreamer's threads and are handed to dispatch::main(), so the
// player hears of readiness, failure, the end and finished seeks on the main
// thread. The audio sink is autoaudiosink when a device answers, else a
// fakesink that keeps real-time sync, so playback still advances headless.
#pragma once

#include <string>

#include "media/PlaybackEngine.h"

namespace media {

enum class AudioSinkChoice {
    Automatic,  // the device when one answers, else the fake sink
    FakeOnly,   // never touch a device (tests, servers)
};

enum class AudioSinkAvailability { Device, FakeSink, None };

class GstAudioEngine {
public:
    // Initialises GStreamer on first use; false when it cannot be (the
    // engines then fail their items with a clear error).
    static bool initialise();

    // What a player made now would play into.
    static AudioSinkAvailability sinkAvailability(AudioSinkChoice choice = AudioSinkChoice::Automatic);

    static PlaybackEngineFactory factory(AudioSinkChoice choice = AudioSinkChoice::Automatic);
};

}  // namespace media
