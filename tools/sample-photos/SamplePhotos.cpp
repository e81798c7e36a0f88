// Draws the sample photo library: `sample-photos <folder>` writes a dozen large photos, one
// 1200 wide, one with a short side under 600, two small ones (kept out of the picker), a user
// album "宝宝" and a folder titled as a photo stream. Each JPEG carries its shooting date in
// EXIF (DateTimeOriginal), so the library's order and the preview's dates are the same on
// every run. The pictures are simple drawings (Drawings.h): landscapes, portraits of a grown-up
// and of a child, toys, in changing colours. `sample-photos --server <folder>` writes instead
// the sample family's pictures the fixture server serves (1.jpg a grown-up's portrait, 2.jpg a
// landscape for covers, 3.jpg a child's portrait; 640 x 480, no date). One short video (VID_0001.webm, 480 x
// 360, three seconds of a moving ball, VP8) is encoded with GStreamer's test source, for the picker's video
// page.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <cairo.h>
#include <gst/gst.h>
#include <vips/vips8>

#include "Drawings.h"

namespace fs = std::filesystem;

namespace {

struct Photo {
    std::string path;  // relative to the folder
    int width;
    int height;
    const char* date;  // "YYYY:MM:DD HH:MM:SS", or none
    double hue;        // 0..1
    samples::Subject subject = samples::Subject::Landscape;
};

void put16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
void put32(std::vector<unsigned char>& b, unsigned v) {
    put16(b, v >> 16);
    put16(b, v & 0xffff);
}

// A minimal EXIF block: IFD0 pointing at an EXIF IFD that holds DateTimeOriginal.
std::vector<unsigned char> exifWithDate(const char* date) {
    std::vector<unsigned char> b = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42};
    put32(b, 8);       // IFD0 at offset 8 (from the TIFF header)
    put16(b, 1);       // one entry
    put16(b, 0x8769);  // ExifIFDPointer
    put16(b, 4);       // LONG
    put32(b, 1);
    put32(b, 8 + 2 + 12 + 4);  // the EXIF IFD follows IFD0
    put32(b, 0);               // no next IFD
    put16(b, 1);
    put16(b, 0x9003);  // DateTimeOriginal
    put16(b, 2);       // ASCII
    put32(b, 20);
    put32(b, 8 + 2 + 12 + 4 + 2 + 12 + 4);
    put32(b, 0);
    for (int i = 0; i < 19; ++i) b.push_back(static_cast<unsigned char>(date[i]));
    b.push_back(0);
    return b;
}

int freeBlob(void* blob, void* /*unused*/) {
    g_free(blob);
    return 0;
}

bool draw(const fs::path& file, const Photo& photo) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, photo.width, photo.height);
    cairo_t* cr = cairo_create(surface);
    const double w = photo.width, h = photo.height;
    samples::drawPicture(cr, w, h, photo.subject, photo.hue);
    cairo_surface_flush(surface);

    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(photo.width) * photo.height * 3);
    for (int y = 0; y < photo.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < photo.width; ++x) {
            auto* out = &rgb[(static_cast<std::size_t>(y) * photo.width + x) * 3];
            out[0] = (row[x] >> 16) & 0xff;
            out[1] = (row[x] >> 8) & 0xff;
            out[2] = row[x] & 0xff;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    auto image =
        vips::VImage::new_from_memory(rgb.data(), rgb.size(), photo.width, photo.height, 3, VIPS_FORMAT_UCHAR)
            .copy();
    if (photo.date) {
        const auto exif = exifWithDate(photo.date);
        void* blob = g_malloc(exif.size());
        std::memcpy(blob, exif.data(), exif.size());
        vips_image_set_blob(image.get_image(), VIPS_META_EXIF_NAME, freeBlob, blob, exif.size());
    }
    fs::create_directories(file.parent_path());
    image.jpegsave(file.c_str(), vips::VImage::option()->set("Q", 85));
    return true;
}

// Encodes the sample video; false (with a message) when a GStreamer element is missing.
bool encodeVideo(const fs::path& file) {
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        std::fprintf(stderr, "sample-photos: GStreamer: %s\n", error ? error->message : "cannot start");
        return false;
    }
    fs::create_directories(file.parent_path());
    const fs::path partial = file.string() + ".part";
    const std::string description =
        "videotestsrc num-buffers=45 pattern=ball ! video/x-raw,width=480,height=360,framerate=15/1 ! "
        "videoconvert ! vp8enc deadline=1 ! webmmux ! filesink location=\"" +
        partial.string() + "\"";
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline || error) {
        std::fprintf(stderr, "sample-photos: cannot make the video encoder: %s\n",
                     error ? error->message : "unknown");
        if (error) g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (!ok) std::fprintf(stderr, "sample-photos: encoding the video failed\n");
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ok) return false;
    std::error_code ec;
    fs::rename(partial, file, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    using samples::Subject;
    const bool server = argc == 3 && std::strcmp(argv[1], "--server") == 0;
    if (argc != 2 && !server) {
        std::fprintf(stderr, "usage: sample-photos [--server] <folder>\n");
        return 2;
    }
    if (VIPS_INIT(argv[0])) return 1;
    const fs::path folder = argv[argc - 1];
    if (server) {
        const std::vector<Photo> pictures = {
            {"1.jpg", 640, 480, nullptr, 0.95, Subject::Adult},
            {"2.jpg", 640, 480, nullptr, 0.55, Subject::Landscape},
            {"3.jpg", 640, 480, nullptr, 0.15, Subject::Child},
        };
        for (const auto& p : pictures) {
            if (!draw(folder / p.path, p)) return 1;
        }
        std::printf("sample-photos: %zu server pictures in %s\n", pictures.size(), folder.c_str());
        vips_shutdown();
        return 0;
    }
    const std::vector<Photo> photos = {
        {"IMG_0001.jpg", 1200, 900, "2016:03:05 09:12:00", 0.55, Subject::Landscape},
        {"IMG_0002.jpg", 800, 1066, "2016:04:18 16:40:00", 0.08, Subject::Child},
        {"IMG_0003.jpg", 960, 540, "2016:05:01 11:05:00", 0.33, Subject::Landscape},
        {"IMG_0004.jpg", 640, 640, "2016:06:12 08:30:00", 0.62, Subject::Toys},
        {"IMG_0005.jpg", 720, 960, "2016:07:23 18:15:00", 0.12, Subject::Adult},
        {"IMG_0006.jpg", 1024, 768, "2016:08:09 10:00:00", 0.45, Subject::Landscape},
        {"IMG_0007.jpg", 900, 600, "2016:09:30 15:20:00", 0.75, Subject::Child},
        {"IMG_0008.jpg", 600, 800, "2016:10:14 12:45:00", 0.02, Subject::Toys},
        {"宝宝/IMG_0009.jpg", 800, 800, "2016:11:02 09:50:00", 0.9, Subject::Child},
        {"宝宝/IMG_0010.jpg", 1080, 720, "2016:12:24 19:30:00", 0.2, Subject::Landscape},
        {"My Photo Stream/IMG_0011.jpg", 750, 1000, "2017:01:08 14:10:00", 0.5, Subject::Adult},
        {"My Photo Stream/IMG_0012.jpg", 1000, 500, "2017:02:14 17:00:00", 0.68, Subject::Landscape},
        {"IMG_0013.jpg", 280, 200, "2017:03:01 08:00:00", 0.4, Subject::Toys},
        {"IMG_0014.jpg", 200, 280, "2017:03:02 08:00:00", 0.85, Subject::Child},
    };
    for (const auto& p : photos) {
        if (!draw(folder / p.path, p)) return 1;
    }
    if (!encodeVideo(folder / "VID_0001.webm")) return 1;
    std::printf("sample-photos: %zu photos and a video in %s\n", photos.size(), folder.c_str());
    vips_shutdown();
    return 0;
}
