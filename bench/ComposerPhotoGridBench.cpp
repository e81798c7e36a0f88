// The record composer's photo grid after the member picked twenty 12-megapixel photos: nine
// thumbnails through the photo-library manager, the ninth darkly blurred under "+12", beside
// libvips thumbnailing the same nine files to the same size and blurring one in the same run
// (target: within 1.5x). A third bench saves a record of twenty photos and counts the image
// requests the save makes (target: none; the upload queue reads the photos later).
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <benchmark/benchmark.h>
#include <vips/vips8>

#include "Reusable/Base/MainBundle.h"
#include "Reusable/DataBaseManager.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendRules.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "photos/FolderPhotoLibrary.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "ui/Make.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPicked = 20;
constexpr int kShown = 9;

// Five distinct 12-megapixel photos, each linked four times: twenty files, little disk.
const fs::path& photoFolder() {
    static fs::path folder = [] {
        fs::path dir = fs::temp_directory_path() / "velmor-bench-composer-photos";
        fs::remove_all(dir);
        fs::create_directories(dir);
        const int w = 4000, h = 3000;
        for (int k = 0; k < 5; ++k) {
            std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                    p[0] = static_cast<std::uint8_t>(x * 255 / w + k * 40);
                    p[1] = static_cast<std::uint8_t>(y * 255 / h);
                    p[2] = static_cast<std::uint8_t>((x ^ y) & 255);
                    p[3] = 255;
                }
            }
            auto jpeg = gfx::Image::fromRgba(w, h, px).value()->jpegData(0.9).value();
            const fs::path first = dir / ("photo" + std::to_string(k) + "-0.jpg");
            std::FILE* f = std::fopen(first.c_str(), "wb");
            std::fwrite(jpeg.data(), 1, jpeg.size(), f);
            std::fclose(f);
            for (int copy = 1; copy < 4; ++copy)
                fs::create_hard_link(
                    first, dir / ("photo" + std::to_string(k) + "-" + std::to_string(copy) + ".jpg"));
        }
        return dir;
    }();
    return folder;
}

std::shared_ptr<ui::Window> window() {
    static auto w = [] {
        fnd::Paths::setHome(fs::temp_directory_path() / "velmor-bench-composer-home");
        auto made = ui::make<ui::Window>();
        made->makeKeyAndVisible();
        return made;
    }();
    return w;
}

// A composer whose view is loaded and shown, as the storyboard makes it.
std::shared_ptr<TimeLineSendViewController> composer() {
    registerTimeLineSendStoryboards();
    auto screen = std::make_shared<TimeLineSendViewController>();
    window()->addSubview(screen->view());
    return screen;
}

bool gridDone(const TimeLineSendViewController& screen) {
    for (int i = 0; i < kShown; ++i)
        if (!screen.images[static_cast<std::size_t>(i)]->backgroundImageForState(ui::ControlState::Normal))
            return false;
    return screen.images[8]->titleForState(ui::ControlState::Normal).value_or("") == "+12";
}

void BM_ComposerGrid_TwentyPicked(benchmark::State& state) {
    auto& loop = fnd::RunLoop::main();
    auto library = media::FolderPhotoLibrary::open(photoFolder()).value();
    media::PhotoLibrary::install(library);
    std::vector<PickerAsset> picked;
    for (const auto& asset : library->fetchAllAssets()) picked.emplace_back(asset);
    auto screen = composer();
    for (auto _ : state) {
        state.PauseTiming();
        screen->selectedAssets.clear();
        screen->updatePhoto();
        state.ResumeTiming();
        screen->selectedAssets = picked;
        screen->updatePhoto();
        while (!gridDone(*screen)) {
            loop.runUntilIdle();
            if (!gridDone(*screen)) loop.waitForWork(1.0);
        }
    }
    state.counters["picked"] = static_cast<double>(picked.size());
}
BENCHMARK(BM_ComposerGrid_TwentyPicked)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposerGrid_VipsNineThumbnails(benchmark::State& state) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(photoFolder())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    files.resize(kShown);
    // The size the manager requests for a cell, and the square the grid draws at.
    const int side = static_cast<int>(2 * photoGridCellWidth() * ui::Screen::main().scale);
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
            workers.emplace_back([&] {
                for (int i = next++; i < kShown; i = next++) {
                    auto thumb = vips::VImage::thumbnail(
                        files[static_cast<std::size_t>(i)].c_str(), side,
                        vips::VImage::option()->set("height", side)->set("crop", VIPS_INTERESTING_CENTRE));
                    if (i == 8) thumb = thumb.gaussblur(20);
                    benchmark::DoNotOptimize(thumb.avg());
                }
            });
        }
        for (auto& w : workers) w.join();
    }
}
BENCHMARK(BM_ComposerGrid_VipsNineThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposerSave_TwentyPhotos(benchmark::State& state) {
    auto library = media::ScriptedPhotoLibrary::create();
    media::PhotoLibrary::install(library);
    std::vector<PickerAsset> picked;
    for (int i = 0; i < kPicked; ++i) {
        media::ScriptedAsset asset;
        asset.pixelWidth = 4000;
        asset.pixelHeight = 3000;
        picked.emplace_back(library->addAsset(asset));
    }
    (void)window();
    DataBaseManager::sharedInstance().setupDatabase();
    std::size_t requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = composer();
        screen->selectedAssets = picked;
        screen->selectBabys = {{{"BabyId", json::Value("501")}, {"BabyName", json::Value("小雨")}}};
        screen->descTextView.lock()->setText("二十张");
        const auto before = library->requests().size();
        state.ResumeTiming();
        screen->sendDidTap();
        state.PauseTiming();
        requests += library->requests().size() - before;
        screen->view()->removeFromSuperview();
        state.ResumeTiming();
    }
    state.counters["imageRequests"] = static_cast<double>(requests);
}
BENCHMARK(BM_ComposerSave_TwentyPhotos)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    (void)fnd::RunLoop::main();
    vips_init(argv[0]);
    MainBundle::install(MainBundle::resourceFolder());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
