// The home tab with fifty children (every avatar and cover answered by the image cache):
// - one long drag of its list (a pull past the top, then up to the last row and back), every
//   event stretching the header, fading the bar and titling it, beside the same drag of a
//   plain BaseTableViewController list of the same rows; fails above 1.5x;
// - its cover strip moved across every child's page (cards, carousel and title following),
//   beside a bare collection view of the same covers moved the same way; fails above 2x.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/ApiResult.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "ViewControllers/Home/HomeCell.h"
#include "ViewControllers/Home/HomeDataSource.h"
#include "ViewControllers/Home/HomeModel.h"
#include "ViewControllers/Home/HomeViewController.h"
#include "foundation/RunLoop.h"
#include "support/Ratio.h"
#include "support/Timing.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewLayout.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Window.h"
#include "webimage/ImageCache.h"

namespace {

using bench::Clock;
using bench::since;

constexpr int kChildren = 50;
constexpr double kStep = 8;  // points a finger moves between two scroll events

std::string picture(const char* kind, int i) {
    return "http://127.0.0.1:9/" + std::string(kind) + "/" + std::to_string(i % 10) + ".jpg";
}

json::Value child(int i) {
    return json::Value{{"BabyId", 7000 + i},
                       {"BabyName", "宝宝" + std::to_string(i)},
                       {"AvatarUrl", picture("avatars", i)},
                       {"CoverUrl", picture("covers", i)},
                       {"Gender", std::to_string(i % 2)},
                       {"AgeInfo", std::to_string(1 + i % 6) + "岁" + std::to_string(i % 12) + "个月"},
                       {"Height", std::to_string(70 + i)},
                       {"Weight", std::to_string(8 + i % 20)},
                       {"ShareCount", i * 3},
                       {"HappinessNum", std::to_string(100 + i)},
                       {"Rank", std::to_string(i + 1)},
                       {"LikeStatus", i % 3 == 0 ? 1 : 0},
                       {"IsTop", i == 0 ? 1 : 0}};
}

json::Value homeAnswer() {
    json::Value babys = json::Value::array(), list = json::Value::array();
    for (int i = 0; i < kChildren; ++i) {
        babys.push_back(child(i));
        if (i % 4 == 0) list.push_back(json::Value{{"BabyId", 7000 + i}, {"IsNew", 1}, {"Num", i % 3}});
    }
    return json::Value{{"Status", 200},
                       {"Result",
                        {{"Babys", babys},
                         {"Attention", babys},
                         {"Notice",
                          {{"Remind", {{"Num", 1}}},
                           {"Baby", {{"Num", 9}, {"List", list}}},
                           {"Feed", {{"Num", 0}, {"IsNew", 0}}},
                           {"Discover", {{"List", json::Value::array()}}},
                           {"NewFriend", {{"Num", 0}}}}}}}};
}

void setUpWorld() {
    static bool done = false;
    if (done) return;
    done = true;
    fnd::RunLoop::main().resetForTesting();
    MainBundle::install(VELMOR_APP_RESOURCE_DIR);
    registerListFrameworkNibs();
    if (!ui::Nib::exists(kHomeCellClass)) registerHomeCells();
    auto avatar = gfx::Image::filled(gfx::Color::red(), {122, 122});
    auto cover = gfx::Image::filled(gfx::Color::blue(), {750, 690});
    for (int i = 0; i < 10; ++i) {
        ui::ImageCache::shared()->storeImageInMemory(avatar, picture("avatars", i));
        ui::ImageCache::shared()->storeImageInMemory(cover, picture("covers", i));
    }
}

// Both lists take their rows from the answer above, not from the network.
class BenchHome : public HomeViewController {
public:
    void refresh() override {}
};

class PlainList : public BaseTableViewController {
public:
    PlainList() { setVariableHeightRows(true); }
    void refresh() override {}
    void registerCell() override { tableView()->registerNib(kHomeCellClass, kHomeCellClass); }
    void viewDidLoad() override {
        BaseTableViewController::viewDidLoad();
        setDataSource(std::make_shared<BaseListTableViewDataSource>(
            std::static_pointer_cast<ui::ViewController>(shared_from_this())));
    }
};

std::shared_ptr<ui::Window> windowWith(const std::shared_ptr<ui::ViewController>& root) {
    auto window = ui::make<ui::Window>(ui::Rect(0, 0, screenWidth(), screenHeight()));
    window->setRootViewController(ui::NavigationController::withRoot(root));
    window->makeKeyAndVisible();
    root->loadViewIfNeeded();
    return window;
}

struct HomeTab {
    std::shared_ptr<BenchHome> home = std::make_shared<BenchHome>();
    std::shared_ptr<ui::Window> window = windowWith(home);
    double rest = 0;

    HomeTab() {
        auto model = std::dynamic_pointer_cast<HomeModel>(home->dataSource()->model());
        model->parse(ApiResult(homeAnswer()));
        home->modelDidFinishLoad(*model);
        window->layoutIfNeeded();
        rest = home->tableView()->contentOffset().y;
    }
};

struct Plain {
    std::shared_ptr<PlainList> list = std::make_shared<PlainList>();
    std::shared_ptr<ui::Window> window = windowWith(list);

    // `frame`: the home list's, which reaches under the bars, so both show as many rows.
    Plain(const std::vector<json::Value>& rows, ui::Rect frame) {
        list->tableView()->setFrame(frame);
        std::dynamic_pointer_cast<BaseListTableViewDataSource>(list->dataSource())->setItems(rows);
        list->tableView()->reloadData();
        window->layoutIfNeeded();
    }
};

HomeTab& homeTab() {
    setUpWorld();
    static HomeTab tab;
    return tab;
}

Plain& plain() {
    auto& tab = homeTab();
    static Plain p(std::dynamic_pointer_cast<BaseListTableViewDataSource>(tab.home->dataSource())->items(),
                   tab.home->tableView()->frame());
    return p;
}

// One finger on the list: pulled down past the top, then up by `distance` and back to where it
// started, one scroll event every kStep points.
double longDrag(ui::TableView& table, double rest, double distance) {
    table.setContentOffset({0, rest});
    table.layoutIfNeeded();
    const auto start = Clock::now();
    table.beginDrag();
    auto move = [&](double by, double dy) {
        for (double d = 0; d < by; d += kStep) {
            table.dragBy({0, dy});
            table.layoutIfNeeded();
        }
    };
    move(120, kStep);
    move(120, -kStep);
    move(distance, -kStep);
    move(distance, kStep);
    table.endDrag();
    table.layoutIfNeeded();
    return since(start);
}

// The longest drag both lists allow: the plain list's rows alone.
double dragDistance() {
    auto table = plain().list->tableView();
    table->layoutIfNeeded();
    return table->maximumContentOffset().y - table->contentOffset().y;
}

double dragHome() {
    auto& tab = homeTab();
    return longDrag(*tab.home->tableView(), tab.rest, dragDistance());
}

double dragPlain() {
    return longDrag(*plain().list->tableView(), 0, dragDistance());
}

void BM_HomeListLongDrag(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(dragHome());
}
void BM_PlainListLongDrag(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(dragPlain());
}
BENCHMARK(BM_HomeListLongDrag)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainListLongDrag)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- the cover strip -------------------------------------------------------------------------

// The strip's covers in a collection view of their own, with nothing listening to it.
class BareCovers : public ui::CollectionViewDataSource {
public:
    std::int64_t numberOfItems(ui::CollectionView&, std::int64_t) override { return kChildren; }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override {
        auto cell =
            std::dynamic_pointer_cast<HomeTableHeaderViewCell>(view.dequeueReusableCell("cover", indexPath));
        cell->imageView()->setImage(
            ui::ImageCache::shared()->imageFromCache(picture("covers", static_cast<int>(indexPath.row))));
        return cell;
    }
};

// Held by a plain screen in a navigation controller, as the plain list is: both sides then
// pay the same for the depth of the window's tree.
struct BareStrip {
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::Window> window = windowWith(screen);
    std::shared_ptr<BareCovers> covers = std::make_shared<BareCovers>();
    std::shared_ptr<ui::CollectionView> view;

    BareStrip() {
        const auto size = homeTab().home->tableHeaderView()->frame().size;
        auto layout = std::make_shared<ui::FlowLayout>();
        layout->scrollDirection = ui::ScrollDirection::Horizontal;
        layout->minimumLineSpacing = 0;
        layout->minimumInteritemSpacing = 0;
        layout->itemSize = size;
        view = ui::make<ui::CollectionView>(ui::Rect(0, 0, size.width, size.height), layout);
        view->setPagingEnabled(true);
        view->setBounces(false);
        view->registerClass<HomeTableHeaderViewCell>("cover");
        view->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(covers));
        screen->view()->addSubview(view);
        window->layoutIfNeeded();
    }
};

BareStrip& bareStrip() {
    static BareStrip strip;
    return strip;
}

// One finger carrying the strip from the first child's page to the last one's, an event every
// kStep points.
double pageAcross(ui::CollectionView& strip) {
    strip.setContentOffset({0, 0});
    strip.layoutIfNeeded();
    const double end = screenWidth() * (kChildren - 1);
    const auto start = Clock::now();
    strip.beginDrag();
    for (double x = kStep; x <= end; x += kStep) {
        strip.dragBy({-kStep, 0});
        strip.layoutIfNeeded();
    }
    strip.endDrag();
    strip.layoutIfNeeded();
    return since(start);
}

double pageHomeStrip() {
    return pageAcross(*homeTab().home->tableHeaderView()->mainView());
}

double pageBareStrip() {
    return pageAcross(*bareStrip().view);
}

void BM_HomeStripPaging(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(pageHomeStrip());
}
void BM_BareCollectionPaging(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(pageBareStrip());
}
BENCHMARK(BM_HomeStripPaging)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCollectionPaging)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- the limits: both sides in one measurement, alternating, so machine noise hits them alike ---

void checkRatio(benchmark::State& state, double (*ours)(), double (*bare)(), double limit, const char* what) {
    bench::checkRatio(state, ours, bare, 3, limit, what);
}

void BM_HomeDragOverPlainRatio(benchmark::State& state) {
    checkRatio(state, dragHome, dragPlain, 1.5, "the home list's drag over the plain list's");
}
void BM_StripOverBarePagingRatio(benchmark::State& state) {
    checkRatio(state, pageHomeStrip, pageBareStrip, 2.0,
               "the cover strip's paging over a bare collection view's");
}
BENCHMARK(BM_HomeDragOverPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StripOverBarePagingRatio)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
BENCHMARK_MAIN();
