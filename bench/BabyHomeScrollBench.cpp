// A child's page holding 1,000 records, scrolled from top to end (every row made and laid out
// as it meets the screen), beside laying out the same rows alone; fails above 1.5x. The list
// framework's nibs are registered first, as the app does at start-up, so that the page finds its
// placeholder view instead of logging its absence on every load. Like the app, the bench keeps
// one window: each run puts a fresh page in it and, once timed, takes the page out and runs the
// main loop, so that no run keeps an earlier page (and its 1,000 rows) alive.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Constants.h"
#include "Reusable/Share.h"
#include "ViewControllers/BabyHome/BabyHomeDataSource.h"
#include "ViewControllers/BabyHome/BabyHomeMerge.h"
#include "ViewControllers/BabyHome/BabyHomeRows.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "support/OneWindow.h"
#include "support/Ratio.h"
#include "support/Timing.h"

namespace {

using bench::Clock;
using bench::since;

std::vector<std::shared_ptr<Feed>> records() {
    const char* texts[] = {"小雨今天自己穿好了鞋子。", "外婆给小雨织了一条红围巾，小雨戴上就不肯摘。",
                           "一家人去公园野餐，小雨追着鸽子跑了一下午，回家的路上在车里睡着了。"};
    std::vector<std::shared_ptr<Feed>> v;
    for (int i = 0; i < 1000; ++i) {
        auto f = std::make_shared<Feed>();
        auto s = std::make_shared<Share>();
        s->setShareId(9000 + i);
        s->setTimestamp(1.7e9 - i * 3600);
        s->setDate("2026-01-" + std::to_string(1 + (i / 8) % 28));
        s->setTitle(texts[i % 3]);
        s->setStatus(2);
        f->setShare(s);
        v.push_back(f);
    }
    return v;
}

void setUpOnce() {
    static const bool done = [] {
        registerListFrameworkNibs();
        return true;
    }();
    (void)done;
}

const std::vector<std::shared_ptr<Feed>>& feeds() {
    static const auto r = records();
    return r;
}

// A fresh page in the bench's one window, its node table scrolled from its top to its end, a
// screen at a time.
double scrollFreshPage() {
    return bench::showing(std::make_shared<BabyHomeViewController>(), [](BabyHomeViewController& page) {
        page.loadViewIfNeeded();
        page.babyHomeDataSource()->setFeeds(feeds());
        auto table = page.tableViewAs();
        const auto start = Clock::now();
        table->reloadData();
        table->waitUntilAllUpdatesAreCommitted();
        auto view = table->view();
        view->layoutIfNeeded();
        const double step = view->bounds().height();
        for (double y = 0; y + step < view->contentSize().height; y += step) {
            view->setContentOffset({0, y});
            view->layoutIfNeeded();
        }
        return since(start);
    });
}

// The same rows, made and laid out at the page's width without the page.
double layOutRows() {
    const auto& list = feeds();
    const auto start = Clock::now();
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto row = babyhome::makeRecordRow(nullptr, list[i], babyhome::rowFlags(list, i));
        benchmark::DoNotOptimize(
            row->layoutThatFits({{screenWidth(), 0}, {screenWidth(), nodes::kInfinity}}));
    }
    return since(start);
}

void BM_ScrollThousandRecordPage(benchmark::State& s) {
    setUpOnce();
    for (auto _ : s) s.SetIterationTime(scrollFreshPage());
}
void BM_LayOutThousandRows(benchmark::State& s) {
    setUpOnce();
    for (auto _ : s) s.SetIterationTime(layOutRows());
}
BENCHMARK(BM_ScrollThousandRecordPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutThousandRows)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScrollOverLayOutRatio(benchmark::State& state) {
    setUpOnce();
    bench::checkRatio(state, scrollFreshPage, layOutRows, 3, 1.5,
                      "scrolling the page beside laying out its rows");
}
BENCHMARK(BM_ScrollOverLayOutRatio)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
BENCHMARK_MAIN();
