/*
 * Plays one address through a GStreamer playbin and reports progress to its client on the main
 * queue. load builds the pipeline and sets it to paused; GStreamer's threads then deliver bus
 * messages and pictures, which become main-queue tasks that hold the stream weakly. GstStream
 * holds the state shared by those tasks and the Engine's methods; only the pending picture and its
 * queued flag have a lock, so the engine's methods belong on the main thread. The first async-done
 * message means ready, and a later one finishes a pending seek. Closing marks the stream closed,
 * so tasks still in the queue do nothing.
 */
#include "media/GstAudioEngine.h"

#include <atomic>
#include <mutex>
#include <optional>

#include <gst/gst.h>

#include "foundation/Dispatch.h"
#include "log/Log.h"
#include "media/detail/GstVideoFrames.h"

namespace media {
namespace {

constexpr std::int64_t kDomainCode = 1;
// GST_PLAY_FLAG_VIDEO | GST_PLAY_FLAG_AUDIO: no subtitle or visualisation branches. A stream
// without pictures (a story) never builds the video branch.
constexpr guint kPlayFlags = 0x1 | 0x2;

// autoaudiosink is a bin that chooses its real sink as a child and can settle on a fake one when
// nothing else works, so success alone does not prove a device. The search goes through nested
// bins and compares factory names, since element names can be arbitrary.
bool childIsFakeSink(GstElement* bin) {
    if (!GST_IS_BIN(bin)) return false;
    bool fake = false;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* factory = gst_element_get_factory(element);
        const char* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : "";
        if (g_str_equal(name, "fakesink") || g_str_equal(name, "fakeaudiosink")) fake = true;
        // The value holds a reference to the element; resetting it drops that reference before the
        // next one is stored.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return fake;
}

// Whether an audio device answers, decided once: probing a missing sound
// server for every item would delay each story by a connection attempt.
bool deviceAnswers() {
    static std::once_flag once;
    static bool answers = false;
    // The answer holds for the life of the process: a device that appears later is not noticed. If
    // autoaudiosink cannot be made, the answer stays false.
    std::call_once(once, [] {
        GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
        if (!sink) return;
        // A new element has a floating reference; this makes it one owned here, dropped by the
        // unref below.
        gst_object_ref_sink(sink);
        // The ready state is where a sink opens its device, so no stream is needed for the test.
        if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            answers = !childIsFakeSink(sink);
        }
        // GStreamer requires an element to be in the null state before its last reference goes.
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
        VLOG_INFO("audio output: {}", answers ? "device" : "fake sink (no device answered)");
    });
    return answers;
}

GstElement* makeFakeSink() {
    GstElement* fake = gst_element_factory_make("fakesink", nullptr);
    // By default fakesink takes data as fast as it comes. With sync on it follows the clock, so a
    // silent run lasts as long as the sound would and its position moves at normal speed.
    if (fake) g_object_set(fake, "sync", TRUE, nullptr);
    return fake;
}

// The element is returned with its floating reference, for the caller to hand to a playbin or to
// sink and release itself.
GstElement* makeSink(AudioSinkChoice choice) {
    if (choice == AudioSinkChoice::Automatic && deviceAnswers()) {
        if (GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr)) return sink;
    }
    return makeFakeSink();
}

// An unreachable server should fail the item promptly (the member sees the
// failure and may try again) rather than after the source's long retries.
void onSourceSetup(GstElement*, GstElement* source, gpointer) {
    // The source element depends on the address's scheme. A file source lacks these properties,
    // and setting an unknown one would draw a GObject warning, so each is looked up first.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "retries")) {
        g_object_set(source, "retries", 1, nullptr);
    }
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "timeout")) {
        g_object_set(source, "timeout", 10u, nullptr);
    }
}

MediaTime fromNanos(gint64 ns) {
    // The inner division gives the nanoseconds in one tick. Were the timescale 1000, a tick would
    // be 1,000,000 ns and 2,500,000,000 ns would become 2500 ticks; a part of a tick is dropped.
    return MediaTime::make(ns / (GST_SECOND / MediaTime::kDefaultTimescale), MediaTime::kDefaultTimescale);
}

// One playbin and what the main thread knows of it. Bus messages hold it
// weakly, so a message that arrives after close() finds nothing to do.
struct GstStream : std::enable_shared_from_this<GstStream> {
    // An owned reference, null before a successful load and again after release, so users of it
    // check first.
    GstElement* playbin = nullptr;
    GstBus* bus = nullptr;
    std::weak_ptr<PlaybackEngineClient> client;
    // Set by the first async-done; it tells the end of loading from the end of a seek.
    bool ready = false;
    bool closed = false;
    // Set at the end of the stream and cleared by a seek; while it is set, position() prefers the
    // duration.
    bool ended = false;
    bool failed = false;  // a stream fails once; later errors of its elements add nothing
    // The last rate asked for, kept even without a pipeline, so that seek can choose between
    // playing and paused.
    double rate = 0;
    // Holds one id only: a newer seek replaces an unfinished one, which AudioPlayer has failed by
    // then.
    std::optional<std::uint64_t> pendingSeek;
    // The newest picture from the streaming thread, and whether the main queue already has a
    // task to show it: pictures coming faster than the main thread shows them are skipped.
    std::mutex frameMutex;
    gfx::ImagePtr pendingFrame;
    bool frameTaskQueued = false;

    ~GstStream() { release(); }

    // Streaming thread.
    void takeFrame(GstSample* sample) {
        auto image = detail::imageFromSample(sample);
        if (!image) return;
        {
            std::lock_guard lock(frameMutex);
            pendingFrame = *image;
            // If pictures A, B and C arrive before the task runs, A queues it, B and C only
            // replace the pending picture, and the task shows C.
            if (frameTaskQueued) return;
            frameTaskQueued = true;
        }
        dispatch::main().async([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            gfx::ImagePtr frame;
            {
                // The picture is taken and the flag cleared under one lock, so a picture arriving
                // just afterwards queues a new task and is not left waiting.
                std::lock_guard lock(self->frameMutex);
                frame = std::move(self->pendingFrame);
                self->frameTaskQueued = false;
            }
            // The stream may have been closed between queueing and running.
            if (self->closed || !frame) return;
            if (auto c = self->client.lock()) c->engineDidRenderVideoFrame(std::move(frame));
        });
    }

    // The order matters: closed first silences tasks already queued, then the null state stops the
    // streaming threads, and only then are the handler and the references dropped. The pointers
    // are cleared, so a second call, as when close() is followed by a destructor, has nothing left
    // to release.
    void release() {
        closed = true;
        if (playbin) {
            gst_element_set_state(playbin, GST_STATE_NULL);  // joins the streaming threads
        }
        if (bus) {
            // Removing the handler also runs its destroy function, which deletes the weak pointer
            // allocated in load.
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
            bus = nullptr;
        }
        if (playbin) {
            gst_object_unref(playbin);
            playbin = nullptr;
        }
    }

    // Empty when the length is not known, as with a live stream.
    std::optional<gint64> durationNanos() const {
        gint64 ns = -1;
        if (playbin && gst_element_query_duration(playbin, GST_FORMAT_TIME, &ns) && ns >= 0) return ns;
        return std::nullopt;
    }

    // Failures found inside load are reported from the main queue, after load has returned.
    // AudioPlayer::attach goes on to use its engine after load, and a failure delivered in the
    // middle could let a callback change the item and take that engine away.
    void failLater(std::string message) {
        dispatch::main().async([weak = weak_from_this(), message = std::move(message)] {
            auto self = weak.lock();
            if (!self || self->closed) return;
            self->onError(message);
        });
    }

    // Main thread, from the bus.
    void onAsyncDone() {
        // The first async-done says the paused pipeline has its first data. An unknown duration
        // goes out as invalid, and onDurationChanged can supply it later.
        if (!ready) {
            ready = true;
            const auto ns = durationNanos();
            if (auto c = client.lock()) c->engineDidBecomeReady(ns ? fromNanos(*ns) : MediaTime::invalid());
            return;
        }
        // Without a pending seek there is nothing to report, as after the seek that setRate makes
        // to change speed.
        if (pendingSeek) {
            const auto id = *pendingSeek;
            pendingSeek.reset();
            if (auto c = client.lock()) c->engineDidFinishSeek(id, true);
        }
    }
    void onDurationChanged() {
        // Earlier changes are dropped because the ready call carries the duration.
        if (!ready) return;
        if (auto ns = durationNanos()) {
            if (auto c = client.lock()) c->engineDidChangeDuration(fromNanos(*ns));
        }
    }
    void onEos() {
        // Set before the client is told, so a client that asks for the position during the call
        // gets the duration when it is known.
        ended = true;
        if (auto c = client.lock()) c->engineDidReachEnd();
    }
    void onError(const std::string& message) {
        // One fault often brings several error messages, and a failing state change adds one from
        // load; the first alone is passed on.
        if (failed) return;
        failed = true;
        if (auto c = client.lock()) c->engineDidFail(fnd::makeError("media", kDomainCode, message));
    }
};

// Runs on whichever GStreamer thread posts; only hands the message on.
GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data) {
    // The data is the heap-allocated weak pointer from load, owned by the bus. Tasks capture a
    // copy of it and not the locked stream, so a queued task does not keep a closed pipeline
    // alive.
    auto weak = *static_cast<std::weak_ptr<GstStream>*>(data);
    auto stream = weak.lock();
    if (!stream) return GST_BUS_DROP;
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE:
            // Only the playbin's own message means that the pipeline as a whole has settled.
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(stream->playbin)) {
                dispatch::main().async([weak] {
                    if (auto s = weak.lock(); s && !s->closed) s->onAsyncDone();
                });
            }
            break;
        case GST_MESSAGE_DURATION_CHANGED:
            dispatch::main().async([weak] {
                if (auto s = weak.lock(); s && !s->closed) s->onDurationChanged();
            });
            break;
        case GST_MESSAGE_EOS:
            dispatch::main().async([weak] {
                if (auto s = weak.lock(); s && !s->closed) s->onEos();
            });
            break;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            // This hands out a copy of the error, freed below once its text has been taken.
            gst_message_parse_error(message, &error, nullptr);
            std::string text = error && error->message ? error->message : "playback error";
            if (error) g_error_free(error);
            dispatch::main().async([weak, text = std::move(text)] {
                if (auto s = weak.lock(); s && !s->closed) s->onError(text);
            });
            break;
        }
        default:
            break;
    }
    // Nothing reads messages from the bus queue, so passing them on would let them pile up there;
    // all are dropped once handled.
    return GST_BUS_DROP;
}

// The preroll picture arrives while the pipeline is paused, so a video can show its first picture,
// or the one at a new position, without playing.
GstFlowReturn onPreroll(GstAppSink* sink, gpointer data) {
    auto stream = static_cast<std::weak_ptr<GstStream>*>(data)->lock();
    GstSample* sample = gst_app_sink_pull_preroll(sink);
    if (stream && sample) stream->takeFrame(sample);
    if (sample) gst_sample_unref(sample);
    return GST_FLOW_OK;
}

GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
    auto stream = static_cast<std::weak_ptr<GstStream>*>(data)->lock();
    // Pulled even when the stream is gone, so the sample leaves the sink's queue. The pulled
    // reference belongs to this function and is released below.
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (stream && sample) stream->takeFrame(sample);
    if (sample) gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// The pictures of a video, paced to the pipeline's clock, for the player's client.
GstElement* makeVideoSink(const std::shared_ptr<GstStream>& stream) {
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = onPreroll;
    callbacks.new_sample = onSample;
    // The sink gets a weak pointer because the stream owns the playbin, which owns the sink; a
    // strong one would close a cycle and the stream would never be freed. The last function
    // deletes it.
    return detail::makeVideoFrameSink(
        true, &callbacks, new std::weak_ptr<GstStream>(stream),
        [](gpointer data) { delete static_cast<std::weak_ptr<GstStream>*>(data); });
}

// The stream is a separate shared object so that queued tasks can hold it weakly while the engine
// itself has a single owner. An engine serves one item: closed is never cleared, so after close()
// its tasks report nothing.
class Engine final : public PlaybackEngine {
public:
    explicit Engine(AudioSinkChoice choice) : choice_(choice), stream_(std::make_shared<GstStream>()) {}
    ~Engine() override { close(); }

    void load(const std::string& url, std::weak_ptr<PlaybackEngineClient> client) override {
        stream_->client = std::move(client);
        if (!GstAudioEngine::initialise()) {
            stream_->failLater("audio playback is not available");
            return;
        }
        // Stories come from the network or from files; no other source is
        // opened, whatever address an item is given.
        gchar* scheme = gst_uri_is_valid(url.c_str()) ? gst_uri_get_protocol(url.c_str()) : nullptr;
        // The scheme is compared without regard to case, so "HTTPS" passes and "rtsp" does not. An
        // invalid address has a null scheme and is refused as well.
        const bool allowed =
            scheme && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0 ||
                       g_ascii_strcasecmp(scheme, "file") == 0);
        g_free(scheme);
        if (!allowed) {
            stream_->failLater("not a playable address");
            return;
        }
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        GstElement* sink = playbin ? makeSink(choice_) : nullptr;
        if (!playbin || !sink) {
            // Either element may exist without the other. Taking the floating reference and
            // dropping it at once destroys the element.
            if (playbin) gst_object_unref(gst_object_ref_sink(playbin));
            if (sink) gst_object_unref(gst_object_ref_sink(sink));
            stream_->failLater("no audio output can be made");
            return;
        }
        stream_->playbin = GST_ELEMENT(gst_object_ref_sink(playbin));
        // The playbin takes over the audio sink's floating reference, so the sink needs no release
        // here.
        g_object_set(playbin, "uri", url.c_str(), "audio-sink", sink, "flags", kPlayFlags, nullptr);
        if (GstElement* video = makeVideoSink(stream_)) g_object_set(playbin, "video-sink", video, nullptr);
        g_signal_connect(playbin, "source-setup", G_CALLBACK(onSourceSetup), nullptr);
        stream_->bus = gst_element_get_bus(playbin);
        // Installed before the state change, so that the messages it causes are not missed.
        gst_bus_set_sync_handler(stream_->bus, onBusMessage, new std::weak_ptr<GstStream>(stream_),
                                 [](gpointer data) { delete static_cast<std::weak_ptr<GstStream>*>(data); });
        // Pausing loads enough to show a picture and learn the duration without playing. The
        // change normally completes later, announced by async-done, so only an outright failure is
        // handled here.
        if (gst_element_set_state(playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
            stream_->failLater("the stream cannot be opened");
        }
    }

    void setRate(double rate) override {
        auto& s = *stream_;
        const double previous = s.rate;
        s.rate = rate;
        if (!s.playbin || s.closed) return;
        if (rate > 0 && rate != 1.0 && s.ready && previous != rate) {
            // GStreamer takes a playback speed as part of a seek, so the new speed is applied by a
            // flushing seek to the position already reached.
            gint64 pos = 0;
            gst_element_query_position(s.playbin, GST_FORMAT_TIME, &pos);
            gst_element_seek(s.playbin, rate, GST_FORMAT_TIME,
                             static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                             GST_SEEK_TYPE_SET, pos, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
        }
        // A rate of 0 pauses the pipeline and keeps it loaded, so play resumes from the same
        // place.
        gst_element_set_state(s.playbin, rate > 0 ? GST_STATE_PLAYING : GST_STATE_PAUSED);
    }

    void seek(MediaTime time, std::uint64_t seekId) override {
        auto& s = *stream_;
        // Negative times are raised to 0; 1.5 s becomes 1,500,000,000 ns.
        const gint64 ns = std::max<gint64>(0, static_cast<gint64>(time.seconds() * GST_SECOND));
        s.pendingSeek = seekId;
        // Away from the end, position() must ask the pipeline again and not return the duration.
        s.ended = false;
        const bool started =
            s.playbin && gst_element_seek_simple(
                             s.playbin, GST_FORMAT_TIME,
                             static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), ns);
        if (started) {
            // A seek after the end must not restart a paused player on its own.
            gst_element_set_state(s.playbin, s.rate > 0 ? GST_STATE_PLAYING : GST_STATE_PAUSED);
        } else {
            // A refused seek brings no async-done, so the id is dropped and the answer sent from
            // the main queue. Like a successful one, it arrives after this call has returned.
            s.pendingSeek.reset();
            dispatch::main().async([weak = std::weak_ptr(stream_), seekId] {
                auto self = weak.lock();
                if (!self || self->closed) return;
                if (auto c = self->client.lock()) c->engineDidFinishSeek(seekId, false);
            });
        }
    }

    MediaTime position() const override {
        auto& s = *stream_;
        if (!s.playbin) return MediaTime::zero();
        // After the end the known duration is returned; if there is none, the pipeline's own
        // position is used.
        if (s.ended) {
            if (auto ns = s.durationNanos()) return fromNanos(*ns);
        }
        gint64 pos = 0;
        if (!gst_element_query_position(s.playbin, GST_FORMAT_TIME, &pos) || pos < 0)
            return MediaTime::zero();
        return fromNanos(pos);
    }

    void close() override { stream_->release(); }

private:
    AudioSinkChoice choice_;
    std::shared_ptr<GstStream> stream_;
};

}  // namespace

bool GstAudioEngine::initialise() {
    // GStreamer is started once for the process and the result is kept, so after a failure later
    // calls return false without trying again. gst_init_check reports the failure, where gst_init
    // would end the program.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok) {
            VLOG_ERROR("GStreamer cannot start: {}", error && error->message ? error->message : "unknown");
        }
        if (error) g_error_free(error);
    });
    return ok;
}

// Tells in advance what load could use, by making the elements and releasing them again. Without a
// playbin no sink is of use, so that comes first; the fake sink counts when it was chosen or when
// no device answered.
AudioSinkAvailability GstAudioEngine::sinkAvailability(AudioSinkChoice choice) {
    if (!initialise()) return AudioSinkAvailability::None;
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) return AudioSinkAvailability::None;
    gst_object_unref(gst_object_ref_sink(playbin));
    if (choice == AudioSinkChoice::Automatic && deviceAnswers()) return AudioSinkAvailability::Device;
    GstElement* fake = makeFakeSink();
    if (!fake) return AudioSinkAvailability::None;
    gst_object_unref(gst_object_ref_sink(fake));
    return AudioSinkAvailability::FakeSink;
}

PlaybackEngineFactory GstAudioEngine::factory(AudioSinkChoice choice) {
    // Each call of the returned function makes a new engine with its own stream, which AudioPlayer
    // needs because it closes the old engine at an item change.
    return [choice] { return std::make_unique<Engine>(choice); };
}

}  // namespace media
