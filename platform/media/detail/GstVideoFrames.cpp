/*
 * Builds a bin that converts decoded pictures to RGBA and holds the newest for the application,
 * and copies such a picture into a gfx::Image. makeVideoFrameSink and frameAppSink are tied
 * together by the element name "frames", which must stay the same in both. imageFromSample relies
 * on the RGBA caps set on the sink: it copies one plane at 4 bytes a pixel without looking at the
 * format.
 */
#include "media/detail/GstVideoFrames.h"

#include <cstring>
#include <vector>

#include <gst/video/video.h>

namespace media::detail {

// The bin is returned with a floating reference for the caller or a pipeline to claim. When null
// is returned or `callbacks` is null, `notify` is not registered and `data` stays with the caller.
GstElement* makeVideoFrameSink(bool sync, GstAppSinkCallbacks* callbacks, gpointer data,
                               GDestroyNotify notify) {
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", "frames");
    if (!convert || !sink) {
        if (convert) gst_object_unref(gst_object_ref_sink(convert));
        if (sink) gst_object_unref(gst_object_ref_sink(sink));
        return nullptr;
    }
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", nullptr);
    // One picture waits at most: a slow reader drops old pictures instead of holding the stream.
    g_object_set(sink, "caps", caps, "sync", sync ? TRUE : FALSE, "max-buffers", 1u, "drop", TRUE, nullptr);
    gst_caps_unref(caps);
    if (callbacks) gst_app_sink_set_callbacks(GST_APP_SINK(sink), callbacks, data, notify);
    GstElement* bin = gst_bin_new("video-frames");
    gst_bin_add_many(GST_BIN(bin), convert, sink, nullptr);
    gst_element_link(convert, sink);
    GstPad* pad = gst_element_get_static_pad(convert, "sink");
    // The ghost pad shows the converter's input as the bin's own, so the bin can be linked like a
    // single sink.
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    gst_object_unref(pad);
    return bin;
}

GstAppSink* frameAppSink(GstElement* bin) {
    if (!bin || !GST_IS_BIN(bin)) return nullptr;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "frames");
    if (!sink) return nullptr;
    // The lookup added a reference, given back here; the returned pointer is borrowed and good
    // only while the bin lives.
    gst_object_unref(sink);  // the bin keeps it
    return GST_APP_SINK(sink);
}

fnd::Result<gfx::ImagePtr> imageFromSample(GstSample* sample) {
    if (!sample) return fnd::makeError("media", 3, "no video picture");
    GstVideoInfo info;
    // Caps and buffer still belong to the sample and are not released here.
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) || GST_VIDEO_INFO_WIDTH(&info) <= 0 ||
        GST_VIDEO_INFO_HEIGHT(&info) <= 0) {
        return fnd::makeError("media", 3, "a video picture of no known size");
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        return fnd::makeError("media", 3, "a video picture that cannot be read");
    }
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    const auto* pixels = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> rgba(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows in the buffer may be padded, while the copy is tight. At 3 pixels wide a row is 12
        // bytes; with a stride of 16, rows at 0, 16 and 32 go to 0, 12 and 24.
        std::memcpy(rgba.data() + row * static_cast<std::size_t>(y),
                    pixels + static_cast<std::ptrdiff_t>(stride) * y, row);
    }
    // The pixels may be read only while the frame is mapped, so the copy has to be complete by
    // now.
    gst_video_frame_unmap(&frame);
    return gfx::Image::fromRgba(width, height, rgba);
}

}  // namespace media::detail
