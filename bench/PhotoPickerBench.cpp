// The photo picker's two heavy paths, each beside a hand-made baseline in the same run:
// - 60 grid thumbnails of 12-megapixel photos through the photo-library manager and the
//   folder library, beside libvips' shrink-on-load thumbnail of the same files to the same
//   size (target: within 1.3x);
// - every album's models over 5,000 photos of which 2,000 are uploaded pictures (one
//   recorded-mark lookup per photo, as the grids of all albums ask them), beside the same lookups as a
//   prepared SQLite statement (within 2x);
// - the album list's reload over 50,000 photos with nine selected (what it does on a library
//   change and when it comes back in front after one: the albums fetched, counted and their
//   selection badges), beside the library's fetches of the same albums alone (within 1.5x).
#include <filesystem>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vips/vips8>

#include "Picker/ImageManager.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Pics.h"
#include "db/Database.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "graphics/Image.h"
#include "photos/FolderPhotoLibrary.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "support/PhotoFolder.h"
#include "support/Timing.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCells = 60;

// Twelve distinct 12-megapixel photos, each linked five times: sixty files, little disk.
const fs::path& photoFolder() {
    static const fs::path folder = bench::makePhotoFolder("velmor-bench-photos", 12, 5, 20);
    return folder;
}

void BM_GridThumbnails_ImageManager(benchmark::State& state) {
    (void)fnd::RunLoop::main();
    auto library = media::FolderPhotoLibrary::open(photoFolder()).value();
    media::PhotoLibrary::install(library);
    (void)library->waitUntilListed(600);
    auto assets = library->fetchAllAssets();
    const double cellWidth = (375.0 - 8) / 3 - 1;
    for (auto _ : state) {
        int finals = 0;
        for (const auto& asset : assets) {
            ImageManager::manager().getPhotoWithAsset(
                PickerAsset{asset}, cellWidth,
                [&finals](gfx::ImagePtr image, const media::ImageInfo&, bool degraded) {
                    if (image && !degraded) ++finals;
                });
        }
        bench::runMainLoopUntil([&] { return finals >= kCells; });
    }
    state.counters["cells"] = static_cast<double>(assets.count());
}
BENCHMARK(BM_GridThumbnails_ImageManager)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridThumbnails_VipsShrinkOnLoad(benchmark::State& state) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(photoFolder())) files.push_back(e.path());
    const int side = ImageManager::manager().gridThumbnailSize().width;
    for (auto _ : state) {
        // The library decodes on its pool; the baseline gets the same parallelism.
        bench::onEveryCore(static_cast<int>(files.size()), [&](int i) {
            auto thumb = bench::squareThumbnail(files[static_cast<std::size_t>(i)], side);
            benchmark::DoNotOptimize(thumb.avg());
        });
    }
}
BENCHMARK(BM_GridThumbnails_VipsShrinkOnLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- album list over a large library ---------------------------------------------------

constexpr int kPhotos = 5000;
constexpr int kUploaded = 2000;

struct LargeLibrary {
    std::shared_ptr<media::ScriptedPhotoLibrary> library;
    std::vector<std::string> identifiers;
    fs::path home;
};

LargeLibrary& largeLibrary() {
    static LargeLibrary world = [] {
        LargeLibrary w;
        w.home = fs::temp_directory_path() / "velmor-bench-albums";
        fs::remove_all(w.home);
        fnd::Paths::setHome(w.home);
        w.library = media::ScriptedPhotoLibrary::create();
        auto family = w.library->addAlbum("宝宝");
        for (int i = 0; i < kPhotos; ++i) {
            media::ScriptedAsset a;
            a.pixelWidth = 1200;
            a.pixelHeight = 900;
            a.creationDate = fnd::Date(1.45e9 + i);
            auto asset = w.library->addAsset(
                std::move(a), i % 4 == 0 ? std::vector{family} : std::vector<media::AssetCollectionPtr>{});
            w.identifiers.push_back(asset->localIdentifier);
        }
        auto handle = database();
        (void)handle->write([&]() -> fnd::Status {
            for (int i = 0; i < kUploaded; ++i) {
                auto p = std::make_shared<Pics>();
                p->setStatus(Pics::Uploaded);
                p->setAssetsId(w.identifiers[static_cast<std::size_t>(i * 2)]);
                VELMOR_TRY(handle->add(p));
            }
            return {};
        });
        auto& defaults = fnd::UserDefaults::standard();
        defaults.setString(kPickerAllowPickingImageKey, "1");
        defaults.setString(kPickerAllowPickingVideoKey, "0");
        return w;
    }();
    return world;
}

void BM_AlbumList_ImageManager(benchmark::State& state) {
    (void)fnd::RunLoop::main();
    auto& world = largeLibrary();
    media::PhotoLibrary::install(world.library);
    std::size_t marked = 0;
    for (auto _ : state) {
        std::vector<AlbumModelPtr> albums;
        ImageManager::manager().getAllAlbums(
            false, true, [&](std::vector<AlbumModelPtr> list) { albums = std::move(list); });
        marked = 0;
        for (const auto& album : albums) {
            for (const auto& m : album->models()) marked += m->isUp() ? 1 : 0;
        }
        benchmark::DoNotOptimize(marked);
    }
    state.counters["marked"] = static_cast<double>(marked);
}
BENCHMARK(BM_AlbumList_ImageManager)->Unit(benchmark::kMillisecond);

void BM_AlbumList_HandWrittenSqlite(benchmark::State& state) {
    auto& world = largeLibrary();
    sqlite3* db = nullptr;
    const fs::path file = fnd::Paths::documents() / (std::string(DataBaseManager::kDatabaseFileName) +
                                                     DataBaseManager::kDatabaseFileExtension);
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM \"Pics\" WHERE \"status\" = 2 AND \"assetsId\" = ?", -1,
                       &stmt, nullptr);
    // The same lookups the album list makes: every photo of the camera roll and of the album.
    std::vector<const std::string*> lookups;
    for (const auto& id : world.identifiers) lookups.push_back(&id);
    for (std::size_t i = 0; i < world.identifiers.size(); i += 4) lookups.push_back(&world.identifiers[i]);
    std::size_t marked = 0;
    for (auto _ : state) {
        marked = 0;
        for (const auto* id : lookups) {
            sqlite3_bind_text(stmt, 1, id->c_str(), static_cast<int>(id->size()), SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0) ++marked;
            sqlite3_reset(stmt);
        }
        benchmark::DoNotOptimize(marked);
    }
    state.counters["marked"] = static_cast<double>(marked);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_AlbumList_HandWrittenSqlite)->Unit(benchmark::kMillisecond);

// --- the album list's reload over 50,000 photos -------------------------------------------

constexpr int kManyPhotos = 50000;
constexpr int kSelected = 9;

struct ManyPhotos {
    std::shared_ptr<media::ScriptedPhotoLibrary> library;
    std::vector<AssetModelPtr> selection;
};

ManyPhotos& manyPhotos() {
    static ManyPhotos world = [] {
        ManyPhotos w;
        w.library = media::ScriptedPhotoLibrary::create();
        auto family = w.library->addAlbum("宝宝");
        auto trip = w.library->addAlbum("旅行");
        for (int i = 0; i < kManyPhotos; ++i) {
            media::ScriptedAsset a;
            a.pixelWidth = 320;
            a.pixelHeight = 320;
            a.creationDate = fnd::Date(1.45e9 + i);
            std::vector<media::AssetCollectionPtr> albums;
            if (i % 4 == 0) albums.push_back(family);
            if (i % 10 == 0) albums.push_back(trip);
            auto asset = w.library->addAsset(std::move(a), albums);
            if (i % (kManyPhotos / kSelected) == 0 && w.selection.size() < kSelected)
                w.selection.push_back(
                    AssetModel::modelWithAsset(PickerAsset{asset}, AssetModelMediaTypePhoto));
        }
        auto& defaults = fnd::UserDefaults::standard();
        defaults.setString(kPickerAllowPickingImageKey, "1");
        defaults.setString(kPickerAllowPickingVideoKey, "0");
        return w;
    }();
    return world;
}

void BM_AlbumListReload50k_ImageManager(benchmark::State& state) {
    (void)fnd::RunLoop::main();
    auto& world = manyPhotos();
    media::PhotoLibrary::install(world.library);
    std::uint64_t badges = 0;
    const auto made = AssetModel::madeCount();
    for (auto _ : state) {
        // AlbumPickerController's reload: the albums, each told the picker's selection.
        std::vector<AlbumModelPtr> albums;
        ImageManager::manager().getAllAlbums(
            false, true, [&](std::vector<AlbumModelPtr> list) { albums = std::move(list); });
        badges = 0;
        for (const auto& album : albums) {
            album->setSelectedModels(world.selection);
            badges += album->selectedCount;
            benchmark::DoNotOptimize(album->result().lastObject());
        }
    }
    state.counters["badges"] = static_cast<double>(badges);
    state.counters["models/reload"] =
        static_cast<double>(AssetModel::madeCount() - made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AlbumListReload50k_ImageManager)->Unit(benchmark::kMillisecond);

// Back in front with the library unchanged and the selection changed in a grid: every album
// told the new selection (two selections in turn, so no answer is the previous one).
void BM_AlbumListReturn50k_ImageManager(benchmark::State& state) {
    (void)fnd::RunLoop::main();
    auto& world = manyPhotos();
    media::PhotoLibrary::install(world.library);
    std::vector<AlbumModelPtr> albums;
    ImageManager::manager().getAllAlbums(false, true,
                                         [&](std::vector<AlbumModelPtr> list) { albums = std::move(list); });
    const std::vector<AssetModelPtr> fewer(world.selection.begin(), world.selection.begin() + kSelected / 2);
    bool all = false;
    std::uint64_t badges = 0;
    const auto made = AssetModel::madeCount();
    for (auto _ : state) {
        all = !all;
        badges = 0;
        for (const auto& album : albums) {
            album->setSelectedModels(all ? world.selection : fewer);
            badges += album->selectedCount;
        }
        benchmark::DoNotOptimize(badges);
    }
    state.counters["models/return"] =
        static_cast<double>(AssetModel::madeCount() - made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AlbumListReturn50k_ImageManager)->Unit(benchmark::kMillisecond);

void BM_AlbumListReload50k_LibraryFetchesAlone(benchmark::State& state) {
    auto& world = manyPhotos();
    media::FetchOptions options;
    options.mediaType = media::MediaType::Image;
    options.sort = media::SortOrder::CreationDateAscending;
    std::size_t listed = 0;
    for (auto _ : state) {
        listed = 0;
        for (const auto type : {media::CollectionType::SmartAlbum, media::CollectionType::Album}) {
            const int subtype = type == media::CollectionType::SmartAlbum ? 223 : 7;
            for (const auto& album : world.library->fetchAssetCollections(type, subtype)) {
                auto assets = world.library->fetchAssets(*album, options);
                listed += assets.count();
                benchmark::DoNotOptimize(assets.lastObject());
            }
        }
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_AlbumListReload50k_LibraryFetchesAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
