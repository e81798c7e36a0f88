// The three long lists scrolled to their ends, a page of ten at a time: the family timeline and a
// child's page to 100, 1,000 and 3,000 records, the notices to 100 and 1,000. Each record has one
// to three pictures of 320 x 240 at addresses of their own on the fixture server, two likes and
// two comments. A page is the server's answer taken by the screen as a loaded page (its model's
// hooks in their order, then the screen's own end of a load), the list then scrolled to its new
// end; its pictures are awaited before the next page. Reported per list and size: the main
// thread's time of the first and of the last ten pages (taken, rows made and shown), the whole
// load with the pictures, and the resident memory at the end and at its peak (the process's
// high-water mark, reset before each list). A page that costs what is loaded shows as a last
// ten pages far above the first ten; a picture kept for good as memory growing with the rows.
// At 1,000 the timeline and the child's page are then turned back up by the desktop window's
// wheel, a notch every few milliseconds over a hundred-odd rows, each notch's main-thread work
// timed (the turn, the layout and what the main loop has due, such as pictures coming back from
// their decodes): the slowest notch and the mean.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "Reusable/ApiResult.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/DataBaseManager.h"
#include "ViewControllers/BabyHome/BabyHomeDataSource.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/TimeLine/TimeLineDataSource.h"
#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "foundation/UserDefaults.h"
#include "render/DesktopKeys.h"
#include "support/FeedRows.h"
#include "support/OneWindow.h"
#include "support/PeakMemory.h"
#include "support/SignedInLoopback.h"
#include "support/Skip.h"
#include "support/Timing.h"
#include "ui/NavigationController.h"
#include "webimage/WebImageManager.h"
#include "webimage/WebImageNodeLoading.h"

namespace {

using bench::Clock;
using bench::since;

constexpr int kPage = 10;
constexpr int kFirstRecord = 100000;

struct World {
    bench::SignedInLoopback loopback{"long-list-bench"};
    std::string error;
    std::string base;

    World() {
        // The bench's fixtures: the shared ones, and a picture of 320 x 240 of their own.
        const auto fixtures = loopback.home / "fixtures";
        std::error_code ec;
        std::filesystem::copy(VELMOR_FIXTURES_DIR, fixtures, std::filesystem::copy_options::recursive, ec);
        std::filesystem::create_directories(fixtures / "photos", ec);
        auto jpeg = gfx::Image::filled(gfx::Color::blue(), {320, 240})->jpegData(0.8);
        if (!jpeg.ok()) {
            error = "the bench's picture was not encoded";
            return;
        }
        std::ofstream(fixtures / "photos" / "900.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.value().data()),
                   static_cast<std::streamsize>(jpeg.value().size()));
        error = loopback.start(fixtures);
        if (!error.empty()) return;
        base = loopback.server->baseURL();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        registerListFrameworkNibs();
        registerTimeLineNoticeNib();
        DataBaseManager::sharedInstance().setupDatabase();
        ui::WebImageNodeLoading::install();
        fnd::UserDefaults::standard().setString(BabyHomeViewController::kGuideShownKey, "1");
    }

    std::string picture(int record, int p) const {
        return base + "/photos/900.jpg?r=" + std::to_string(record) + "-" + std::to_string(p);
    }
};

World& world() {
    static World w;
    return w;
}

json::Value record(int i) {
    json::Value pics = json::Value::array();
    for (int p = 0; p <= i % 3; ++p) {
        const std::string address = world().picture(i, p);
        pics.push_back(
            {{"Size150", address}, {"Size300", address}, {"Size800", address}, {"Size300Height", 225}});
    }
    json::Value share{
        {"ShareId", kFirstRecord + i},
        {"UserId", 1002},
        {"UserNick", "小雨爸爸"},
        {"Relation", "爸爸"},
        {"Title", i % 2 ? "小雨今天自己穿好了鞋子。" : "一家人去公园野餐，小雨追着鸽子跑了一下午。"},
        {"Time", "12-31 00:00"},
        {"Timestamp", 1.7e9 - i * 3600.0},
        {"Date", "2025-" + std::to_string(1 + (i / 240) % 12) + "-" + std::to_string(1 + (i / 8) % 28)},
        {"BabyAge", "2岁8个月"},
        {"Pics", pics},
        {"Tags", json::Value::array()},
        {"FamilyGroup", 1}};
    return {{"Share", share}, {"Like", bench::feedLikes(2)}, {"Comment", bench::feedComments(2)}};
}

json::Value notice(int i) {
    return {{"NoticeId", i + 1},
            {"UserId", 1002},
            {"UserNick", "外婆"},
            {"AvatarUrl", world().base + "/photos/1.jpg"},
            {"ShareId", kFirstRecord + i},
            {"ShareType", 0},
            {"ShareInfo", world().picture(i, 0)},
            {"NoticeType", i % 2 ? 1 : 2},
            {"Comment", "太棒了，继续加油！"},
            {"Time", "12-31 00:00"},
            {"IsNew", 0}};
}

std::vector<json::Value> pageRows(int page, int total, json::Value (*row)(int)) {
    std::vector<json::Value> rows;
    for (int i = page * kPage; i < std::min(total, (page + 1) * kPage); ++i) rows.push_back(row(i));
    return rows;
}

// The screens as the bench drives them: no load of their own goes out, pages come from the bench.
class BenchTimeLine : public TimeLineViewController {
public:
    void refresh() override {}
    void loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) override {}
};
class BenchBabyHome : public BabyHomeViewController {
public:
    void refresh() override {}
    void loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) override {}
};
class BenchNotices : public TimeLineNoticeViewController {
public:
    void refresh() override {}
    void loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) override {}
};

// An answer taken as the model takes it, then handed to the screen.
void take(PageModel& model, ModelDelegate& screen, json::Value answer) {
    const ApiResult result(std::move(answer));
    model.resetItemsForFirstPage(result);
    model.parse(result);
    model.updateOffset(result);
    model.setFinished(model.isFinished(result));
    screen.modelDidFinishLoad(model);
}

void scrollToEnd(ui::ScrollView& view) {
    view.layoutIfNeeded();
    const double end = std::max(0.0, view.contentSize().height - view.bounds().height());
    view.setContentOffset({0, end});
    view.layoutIfNeeded();
}

bool picturesArrived() {
    return ui::WebImageManager::shared()->runningCount() == 0;
}

struct Load {
    std::vector<double> pages;
    double total = 0;
    std::uint64_t rssBytes = 0, peakBytes = 0;
    std::size_t rows = 0;
    std::vector<double> notches;  // the wheel's, when turned
};

constexpr int kWheelNotches = 1000;  // 40,000 points: a hundred-odd rows back up
// Between notches, as a quick hand turns a wheel; the pictures decoded meanwhile off the main
// thread are taken by the next notch's main loop.
constexpr auto kBetweenNotches = std::chrono::milliseconds(5);

// The wheel turned up from the list's end, one notch at a time over the list's middle.
std::vector<double> turnWheelUp(ui::ScrollView& view) {
    auto& window = bench::oneWindow();
    render::DesktopWheel wheel(std::static_pointer_cast<ui::Window>(window.shared_from_this()));
    const auto at = view.convertRectToView(view.bounds(), nullptr).center();
    std::vector<double> notches;
    for (int n = 0; n < kWheelNotches && view.contentOffset().y > 0; ++n) {
        const auto start = Clock::now();
        (void)wheel.turn(at, -render::DesktopWheel::kNotch);
        view.layoutIfNeeded();
        fnd::RunLoop::main().runUntilIdle();
        notches.push_back(since(start));
        std::this_thread::sleep_for(kBetweenNotches);
    }
    wheel.release();
    return notches;
}

// Shows `screen` in the one window and loads `total` rows into it: `page(k)` takes page k,
// `view()` is the list's scroll view, `rows()` counts what the list shows.
template <typename Page, typename View, typename Rows>
Load loadAll(const std::shared_ptr<ui::ViewController>& screen, int total, const Page& page, const View& view,
             const Rows& rows, bool wheel = false) {
    ::malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    Load load;
    auto& window = bench::oneWindow();
    window.setRootViewController(ui::NavigationController::withRoot(screen));
    screen->loadViewIfNeeded();
    fnd::RunLoop::main().runUntilIdle();
    const int pages = (total + kPage - 1) / kPage;
    const auto start = Clock::now();
    for (int k = 0; k < pages; ++k) {
        const auto pageStart = Clock::now();
        page(k);
        scrollToEnd(view());
        load.pages.push_back(since(pageStart));
        bench::runMainLoopUntil(picturesArrived);
    }
    load.total = since(start);
    load.rows = rows();
    load.rssBytes = bench::statusKilobytes("VmRSS") * 1024;
    load.peakBytes = bench::statusKilobytes("VmHWM") * 1024;
    if (wheel) load.notches = turnWheelUp(view());
    window.setRootViewController(nullptr);
    fnd::RunLoop::main().runUntilIdle();
    return load;
}

void report(benchmark::State& state, const Load& load, int total) {
    const std::size_t ten = std::min<std::size_t>(10, load.pages.size());
    double first = 0, last = 0;
    for (std::size_t i = 0; i < ten; ++i) {
        first += load.pages[i];
        last += load.pages[load.pages.size() - 1 - i];
    }
    state.counters["first10_ms"] = first * 1e3;
    state.counters["last10_ms"] = last * 1e3;
    state.counters["last_over_first"] = first > 0 ? last / first : 0;
    state.counters["rss_MB"] = static_cast<double>(load.rssBytes) / (1024 * 1024);
    state.counters["peak_MB"] = static_cast<double>(load.peakBytes) / (1024 * 1024);
    if (!load.notches.empty()) {
        double sum = 0;
        for (double n : load.notches) sum += n;
        state.counters["wheel_worst_ms"] = *std::max_element(load.notches.begin(), load.notches.end()) * 1e3;
        state.counters["wheel_mean_ms"] = sum / static_cast<double>(load.notches.size()) * 1e3;
    }
    if (static_cast<int>(load.rows) != total)
        bench::skipWithMessage(
            state, "the list shows " + std::to_string(load.rows) + " rows, not " + std::to_string(total));
}

json::Value timelineAnswer(int k, int total) {
    json::Value feed = json::Value::array();
    for (auto& r : pageRows(k, total, record)) feed.push_back(std::move(r));
    return {{"Status", 200},
            {"Result",
             {{"Feed", feed},
              {"FeedCount", total},
              {"UserInfo", {{"UserId", 1001}, {"UserNick", "小雨妈妈"}, {"BabyCount", 1}}},
              {"Notice", {{"Count", 0}}}}}};
}

json::Value childAnswer(int k, int total) {
    json::Value feed = json::Value::array();
    for (auto& r : pageRows(k, total, record)) feed.push_back(std::move(r));
    return {{"Status", 200},
            {"Result",
             {{"Feed", feed},
              {"FeedCount", total},
              {"BabyInfo", {{"BabyId", 501}, {"Name", "小雨"}, {"Gender", 2}, {"IsMyBaby", "1"}}},
              {"Notice", {{"Count", 0}}}}}};
}

json::Value noticesAnswer(int k, int total) {
    json::Value list = json::Value::array();
    for (auto& r : pageRows(k, total, notice)) list.push_back(std::move(r));
    return {{"Status", 200}, {"Result", {{"List", list}, {"Total", total}}}};
}

// A record list (the timeline, a child's page): `make()` its screen, `source(screen)` its data
// source, `answer(k, total)` the server's page k. A later page starts after the rows shown, as
// the screen's own load more sets it; the wheel is turned at 1,000.
template <typename Make, typename Source>
void loadRecordList(benchmark::State& state, const Make& make, const Source& source,
                    json::Value (*answer)(int, int)) {
    if (!bench::setUpSucceeded(state, world().error)) return;
    const int total = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto screen = make();
        auto load = loadAll(
            screen, total,
            [&](int k) {
                auto model = std::dynamic_pointer_cast<PageModel>(screen->model());
                if (k > 0) screen->setStartRow(static_cast<std::int64_t>(source(*screen)->feeds().size()));
                take(*model, *screen, answer(k, total));
            },
            [&]() -> ui::ScrollView& { return *screen->tableViewAs()->view(); },
            [&] { return source(*screen)->feeds().size(); }, total == 1000);
        state.SetIterationTime(load.total);
        report(state, load, total);
    }
}

void BM_FamilyTimeline(benchmark::State& state) {
    loadRecordList(
        state, [] { return std::make_shared<BenchTimeLine>(); },
        [](TimeLineViewController& screen) { return screen.timeLineDataSource(); }, timelineAnswer);
}

void BM_ChildPage(benchmark::State& state) {
    loadRecordList(
        state,
        [] {
            auto screen = std::make_shared<BenchBabyHome>();
            screen->param()["babyid"] = "501";
            return screen;
        },
        [](BabyHomeViewController& screen) { return screen.babyHomeDataSource(); }, childAnswer);
}

void BM_Notices(benchmark::State& state) {
    if (!bench::setUpSucceeded(state, world().error)) return;
    const int total = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto screen = std::make_shared<BenchNotices>();
        screen->type = 1;
        auto load = loadAll(
            screen, total,
            [&](int k) {
                auto model = std::dynamic_pointer_cast<PageModel>(screen->model());
                take(*model, *screen, noticesAnswer(k, total));
            },
            [&]() -> ui::ScrollView& { return *screen->tableView(); },
            [&] { return static_cast<std::size_t>(screen->tableView()->numberOfRows(0)); });
        state.SetIterationTime(load.total);
        report(state, load, total);
    }
}

BENCHMARK(BM_FamilyTimeline)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ChildPage)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_Notices)->Arg(100)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
