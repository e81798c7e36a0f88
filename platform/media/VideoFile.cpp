/*
 * Opens a local file in a paused playbin, waits on the pipeline's bus until the first picture is
 * ready or an error arrives, and makes the cover and size from that one picture. readVideoFile
 * gets its sink from detail::makeVideoFrameSink, names the file through fileURL and passes the
 * sample to detail::imageFromSample. Once the pipeline exists, control runs down to a single
 * teardown at the end, so a new early return there would leak it.
 */
#include "media/VideoFile.h"

#include "media/GstAudioEngine.h"
#include "media/detail/GstVideoFrames.h"

namespace media {
namespace {

constexpr guint kPlayFlagVideo = 0x1;  // GST_PLAY_FLAG_VIDEO alone: no sound is decoded

fnd::Error videoError(const std::string& message) {
    return fnd::makeError("media", 4, message);
}

}  // namespace

std::string fileURL(const std::filesystem::path& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    // The conversion takes absolute paths only, hence the step above; if it fails the answer is an
    // empty string.
    gchar* uri = gst_filename_to_uri((ec ? path : absolute).c_str(), nullptr);
    std::string text = uri ? uri : "";
    g_free(uri);
    return text;
}

fnd::Result<VideoFileInfo> readVideoFile(const std::filesystem::path& path, double timeoutSeconds) {
    if (timeoutSeconds <= 0) return videoError("no time left to open " + path.string());
    if (!GstAudioEngine::initialise()) return videoError("video reading is not available");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return videoError("no video file " + path.string());
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* frames = playbin ? detail::makeVideoFrameSink(false) : nullptr;
    if (!playbin || !frames) {
        // A new element has a floating reference: ref_sink claims it, so that the unref really
        // frees the element.
        if (playbin) gst_object_unref(gst_object_ref_sink(playbin));
        if (frames) gst_object_unref(gst_object_ref_sink(frames));
        return videoError("no video decoder can be made");
    }
    gst_object_ref_sink(playbin);
    const std::string uri = fileURL(path);
    // playbin takes over the floating reference of frames, which is why only playbin is released
    // below.
    g_object_set(playbin, "uri", uri.c_str(), "video-sink", frames, "flags", kPlayFlagVideo, nullptr);

    fnd::Result<VideoFileInfo> result = videoError("the video cannot be opened: " + path.string());
    // Pausing makes the pipeline decode up to its first picture and hold it; ASYNC_DONE tells that
    // it is there.
    if (gst_element_set_state(playbin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        GstBus* bus = gst_element_get_bus(playbin);
        // On a timeout the message is null, and the result keeps the error set above.
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, static_cast<GstClockTime>(timeoutSeconds * GST_SECOND),
            static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
        if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) {
            GstSample* sample = gst_app_sink_try_pull_preroll(detail::frameAppSink(frames), 0);
            auto cover = detail::imageFromSample(sample);
            if (sample) gst_sample_unref(sample);
            if (!cover) {
                result = videoError("the file has no video: " + path.string());
            } else {
                VideoFileInfo info;
                info.cover = *cover;
                info.pixelWidth = (*cover)->pixelWidth();
                info.pixelHeight = (*cover)->pixelHeight();
                gint64 ns = -1;
                if (gst_element_query_duration(playbin, GST_FORMAT_TIME, &ns) && ns > 0) {
                    info.duration = static_cast<double>(ns) / GST_SECOND;
                }
                result = std::move(info);
            }
        } else if (message) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            result = videoError(std::string("the video cannot be read: ") +
                                (error && error->message ? error->message : path.string()));
            if (error) g_error_free(error);
        }
        if (message) gst_message_unref(message);
        gst_object_unref(bus);
    }
    // An element must be back in the NULL state before its last reference goes.
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return result;
}

}  // namespace media
