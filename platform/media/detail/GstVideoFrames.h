// The video branch both GStreamer users of this module share: a sink bin that converts
// decoded pictures to RGBA and hands them to an appsink, and the copy of one sample into an
// image. Any thread (GStreamer's streaming threads call the sink's callbacks).
#pragma once

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "foundation/Result.h"
#include "graphics/Image.h"

namespace media::detail {

// A floating bin "videoconvert ! appsink" with a ghost sink pad, ready to be a playbin's
// "video-sink"; null when the elements are missing. `sync` paces pictures to the clock (playing);
// without it the preroll picture is there as soon as the stream is paused (reading a cover).
// `callbacks` may be null (then pull the preroll sample from the appsink named "frames").
GstElement* makeVideoFrameSink(bool sync, GstAppSinkCallbacks* callbacks = nullptr, gpointer data = nullptr,
                               GDestroyNotify notify = nullptr);
GstAppSink* frameAppSink(GstElement* bin);

// The sample's picture as an image of its own pixels.
[[nodiscard]] fnd::Result<gfx::ImagePtr> imageFromSample(GstSample* sample);

}  // namespace media::detail
