// What the photo benches share: camera-sized photos (alone or a folder of them) made once, and
// the baselines' way of thumbnailing them on as many threads as the photo library decodes on.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <vips/vips8>

#include "graphics/Image.h"

namespace bench {

// A 12-megapixel JPEG at quality 0.9: a gradient, its red raised by `red`.
inline std::vector<std::uint8_t> cameraPhotoJpeg(int red) {
    const int w = 4000, h = 3000;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / w + red);
            p[1] = static_cast<std::uint8_t>(y * 255 / h);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 255);
            p[3] = 255;
        }
    }
    return gfx::Image::fromRgba(w, h, px).value()->jpegData(0.9).value();
}

// A fresh temporary folder `name` of `distinct` camera photos (told apart by a red step of
// `redStep` each), every one linked `links` times: many files, little disk.
inline std::filesystem::path makePhotoFolder(const std::string& name, int distinct, int links, int redStep) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int k = 0; k < distinct; ++k) {
        const auto jpeg = cameraPhotoJpeg(k * redStep);
        const fs::path first = dir / ("photo" + std::to_string(k) + "-0.jpg");
        std::FILE* f = std::fopen(first.c_str(), "wb");
        std::fwrite(jpeg.data(), 1, jpeg.size(), f);
        std::fclose(f);
        for (int copy = 1; copy < links; ++copy)
            fs::create_hard_link(first,
                                 dir / ("photo" + std::to_string(k) + "-" + std::to_string(copy) + ".jpg"));
    }
    return dir;
}

// The baselines' thumbnail: libvips' shrink-on-load to a square of `side` pixels, cropped at its
// centre.
inline vips::VImage squareThumbnail(const std::filesystem::path& file, int side) {
    return vips::VImage::thumbnail(
        file.c_str(), side,
        vips::VImage::option()->set("height", side)->set("crop", VIPS_INTERESTING_CENTRE));
}

// `work(i)` for i from 0 to `count` - 1, spread over one thread per core; returns when all ran.
template <typename Work>
void onEveryCore(int count, const Work& work) {
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        workers.emplace_back([&] {
            for (int i = next++; i < count; i = next++) work(i);
        });
    }
    for (auto& w : workers) w.join();
}

}  // namespace bench
