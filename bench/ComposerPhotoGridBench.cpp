// The record composer's photo grid after the member picked twenty 12-megapixel photos: nine
// thumbnails through the photo-library manager, the ninth darkly blurred under "+12", beside
// libvips thumbnailing the same nine files to the same size and blurring one in the same run
// (target: within 1.5x). A third bench saves a record of twenty photos and counts the image
// requests the save makes (target: none; the upload queue reads the photos later).
#include <algorithm>
#include <filesystem>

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
#include "support/OneWindow.h"
#include "support/PhotoFolder.h"
#include "support/Timing.h"
#include "ui/Screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPicked = 20;
constexpr int kShown = 9;

// Five distinct 12-megapixel photos, each linked four times: twenty files, little disk.
const fs::path& photoFolder() {
    static const fs::path folder = bench::makePhotoFolder("velmor-bench-composer-photos", 5, 4, 40);
    return folder;
}

// The composers' home (their database and defaults); set before the first composer is made.
void useComposerHome() {
    static const bool done = [] {
        fnd::Paths::setHome(fs::temp_directory_path() / "velmor-bench-composer-home");
        return true;
    }();
    (void)done;
}

// A composer as the storyboard makes it, to be shown in the bench's one window.
std::shared_ptr<TimeLineSendViewController> composer() {
    useComposerHome();
    registerTimeLineSendStoryboards();
    return std::make_shared<TimeLineSendViewController>();
}

bool gridDone(const TimeLineSendViewController& screen) {
    for (int i = 0; i < kShown; ++i)
        if (!screen.images[static_cast<std::size_t>(i)]->backgroundImageForState(ui::ControlState::Normal))
            return false;
    return screen.images[8]->titleForState(ui::ControlState::Normal).value_or("") == "+12";
}

void BM_ComposerGrid_TwentyPicked(benchmark::State& state) {
    auto library = media::FolderPhotoLibrary::open(photoFolder()).value();
    media::PhotoLibrary::install(library);
    (void)library->waitUntilListed(600);
    std::vector<PickerAsset> picked;
    for (const auto& asset : library->fetchAllAssets()) picked.emplace_back(asset);
    bench::showing(composer(), [&](TimeLineSendViewController& screen) {
        for (auto _ : state) {
            state.PauseTiming();
            screen.selectedAssets.clear();
            screen.updatePhoto();
            state.ResumeTiming();
            screen.selectedAssets = picked;
            screen.updatePhoto();
            bench::runMainLoopUntil([&] { return gridDone(screen); });
        }
        return true;
    });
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
        bench::onEveryCore(kShown, [&](int i) {
            auto thumb = bench::squareThumbnail(files[static_cast<std::size_t>(i)], side);
            if (i == 8) thumb = thumb.gaussblur(20);
            benchmark::DoNotOptimize(thumb.avg());
        });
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
    useComposerHome();
    DataBaseManager::sharedInstance().setupDatabase();
    std::size_t requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        requests += bench::showing(composer(), [&](TimeLineSendViewController& screen) {
            screen.selectedAssets = picked;
            screen.selectBabys = {{{"BabyId", json::Value("501")}, {"BabyName", json::Value("小雨")}}};
            screen.descTextView.lock()->setText("二十张");
            const auto before = library->requests().size();
            state.ResumeTiming();
            screen.sendDidTap();
            state.PauseTiming();
            return library->requests().size() - before;
        });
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
