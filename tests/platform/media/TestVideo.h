// A short test video for the tests that read or play one: a moving ball from GStreamer's test
// source, `seconds` long at 10 pictures a second, encoded as WebM (VP8) or, with `container`
// "mov" or "mp4", as Motion JPEG in QuickTime with its movie header after the pictures ("mov")
// or before them ("mp4").
#pragma once

#include <filesystem>
#include <string>

#include <gst/gst.h>

namespace testvideo {

inline bool write(const std::filesystem::path& file, int width, int height, int seconds,
                  const std::string& container = "webm") {
    if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
    std::filesystem::create_directories(file.parent_path());
    const std::string description = "videotestsrc num-buffers=" + std::to_string(seconds * 10) +
                                    " pattern=ball ! video/x-raw,width=" + std::to_string(width) +
                                    ",height=" + std::to_string(height) +
                                    ",framerate=10/1 ! videoconvert ! " +
                                    (container == "mov"   ? "jpegenc ! qtmux"
                                     : container == "mp4" ? "jpegenc ! qtmux faststart=true"
                                                          : "vp8enc deadline=1 ! webmmux") +
                                    " ! "
                                    "filesink location=\"" +
                                    file.string() + "\"";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    if (!pipeline) return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

}  // namespace testvideo
