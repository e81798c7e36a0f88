// Rasterises the app's SVG drawings into the bundle's PNG files. "name.svg" becomes
// "name@2x.png" (the phone's usual scale); a drawing whose name already carries a
// scale ("name@3x.svg") is drawn at that scale into "name@3x.png". The SVG's own
// width and height are its size in points. Run by the build; exits non-zero when
// any drawing cannot be read or written, so a broken drawing fails the build.
//
//   image-renderer <svg folder> <output folder>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace {

namespace fs = std::filesystem;

struct Target {
    std::string outputName;
    int scale;
};

Target targetFor(const std::string& stem) {
    static const std::regex scaled(R"((.*)@([123])x)");
    std::smatch m;
    if (std::regex_match(stem, m, scaled)) return {stem + ".png", std::stoi(m[2].str())};
    return {stem + "@2x.png", 2};
}

bool render(const fs::path& svg, const fs::path& png, int scale) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(svg.c_str(), &error);
    if (!handle) {
        std::cerr << svg << ": " << (error ? error->message : "unreadable") << "\n";
        if (error) g_error_free(error);
        return false;
    }
    gdouble w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
        std::cerr << svg << ": needs a width and a height\n";
        g_object_unref(handle);
        return false;
    }
    const int pw = static_cast<int>(std::lround(w * scale)), ph = static_cast<int>(std::lround(h * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (!ok) std::cerr << svg << ": " << (error ? error->message : "cannot draw") << "\n";
    if (error) g_error_free(error);
    cairo_destroy(cr);
    if (ok && cairo_surface_write_to_png(surface, png.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::cerr << png << ": cannot write\n";
        ok = false;
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: image-renderer <svg folder> <output folder>\n";
        return 2;
    }
    const fs::path in = argv[1], out = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);
    std::vector<fs::path> drawings;
    for (const auto& entry : fs::directory_iterator(in, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg") drawings.push_back(entry.path());
    }
    if (ec) {
        std::cerr << in << ": " << ec.message() << "\n";
        return 1;
    }
    std::sort(drawings.begin(), drawings.end());
    bool ok = true;
    std::ofstream stamp(out / "images.list");
    for (const auto& svg : drawings) {
        const Target target = targetFor(svg.stem().string());
        if (render(svg, out / target.outputName, target.scale)) {
            stamp << target.outputName << "\n";
        } else {
            ok = false;
        }
    }
    return ok && stamp ? 0 : 1;
}
