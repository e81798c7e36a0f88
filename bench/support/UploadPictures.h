// The upload benches' pictures, made once at start with libvips, on the signed-in loopback
// they are uploaded to: smooth gradients with a little grain, so that they encode to
// photo-like sizes, each told apart by its number.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <vips/vips8>

#include "SignedInLoopback.h"

namespace bench {

inline vips::VImage photoLikePicture(int width, int height, int number) {
    vips::VImage xy = vips::VImage::xyz(width, height);
    vips::VImage x = xy[0], y = xy[1];
    vips::VImage r = x * (255.0 / width);
    vips::VImage g = y * (255.0 / height);
    vips::VImage b = ((x + y + number * 37) % 256);
    vips::VImage grain = vips::VImage::gaussnoise(width, height, vips::VImage::option()->set("sigma", 6.0));
    return (r.bandjoin(g).bandjoin(b) + grain).cast(VIPS_FORMAT_UCHAR);
}

// The loopback (home `name`) with `count` pictures in its "pictures" folder, picture i written
// there by `write(i, folder)`, which answers its file. `error` says what failed, if anything.
struct PicturesOnLoopback {
    SignedInLoopback loopback;
    std::vector<std::filesystem::path> pictures;
    std::string error;

    template <typename Write>
    PicturesOnLoopback(const std::string& name, const char* program, int count, const Write& write)
        : loopback(name) {
        if (VIPS_INIT(program) != 0) error = "libvips did not start";
        for (int i = 0; i < count && error.empty(); ++i)
            pictures.push_back(write(i, loopback.home / "pictures"));
        if (error.empty()) error = loopback.start();
    }
    std::filesystem::path home() const { return loopback.home; }
    fixture::FixtureServer& server() { return *loopback.server; }
    const std::string& token() const { return loopback.token; }
};

}  // namespace bench
