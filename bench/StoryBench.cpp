// The story player's progress tick (time text, slider, lock-screen record with the
// cover already in the image cache) 10,000 times, beside as many plain time-text
// formats: the tick should cost at most 3x. And a 500-story index scrolled from top
// to bottom (rows of two stories with covers, titles and shortened counts) beside
// plain rows of two labels: at most 1.5x.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/Settings.h"
#include "ViewControllers/Discovery/DiscoveryRegistration.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryCell.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryDataSource.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "media/PlaybackEngine.h"
#include "media/SimulatedAudio.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TableView.h"
#include "webimage/WebImageManager.h"

namespace {

// The first two benchmarks time the shared StoryPlayer's progress tick and the bare time
// formatting it is compared with. The other two run one scroll routine over a table, with
// StoryRows handing out either ListenStoryCell or PlainCell. setUpPlayer must come before the tick
// and scroll benchmarks, because both work with process-wide objects that it fills in. Everything
// inside a scroll iteration is timed, including building the table and draining the run loop.
constexpr int kTicks = 10000;
constexpr int kStories = 500;
constexpr double kWidth = 375;
// The same string is the image cache key and the record's image, which is how the player's cover
// can be found in memory; change both together.
const std::string kCover = "http://127.0.0.1:1/cover.jpg";

void setUpPlayer() {
    // The static's initialiser runs once per process, so the benchmarks can each call this
    // function and still share one player and one stored cover.
    static bool done = [] {
        Settings::install(Settings::loadFromFile(VELMOR_BENCH_SETTINGS).value());
        // The factory goes in ahead of AudioPlayer::create below, so that the simulated engine is
        // in place before a player is made.
        media::installEngineFactory(media::SimulatedAudio::factory());
        // A picture of its own: the bench has no bundle to name one from.
        ui::WebImageManager::shared()->imageCache()->storeImageInMemory(
            gfx::Image::filled(gfx::Color::fromHex("F4A6B8"), {750, 750}), kCover);
        auto& player = StoryPlayer::shareInstance();
        ACStory record;
        record.image = kCover;
        record.name = "小熊的晚安";
        record.album = kStoryAlbum;
        record.reader = kStoryReader;
        record.duration = 185.0;
        player.setStory(record);
        player.player = media::AudioPlayer::create(media::PlayerItem::create("http://127.0.0.1:1/a.wav"));
        StoryPlayButton::sharedInstance().isFirstPlay = false;
        return true;
    }();
    (void)done;
}

void BM_StoryProgressTicks(benchmark::State& state) {
    setUpPlayer();
    auto& player = StoryPlayer::shareInstance();
    for (auto _ : state) {
        // One benchmark iteration is a whole batch, so the time reported is for 10,000 ticks;
        // 20,000 microseconds would mean 2 per tick.
        for (int i = 0; i < kTicks; ++i) player.progressTick();
        benchmark::DoNotOptimize(player.playerView->currentTimeLabel->text());
    }
}
BENCHMARK(BM_StoryProgressTicks)->Unit(benchmark::kMicrosecond);

void BM_PlainTimeTexts(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t total = 0;
        // The inputs run from 0 to 99.99 seconds and cross the minute at i = 6000. Adding up the
        // lengths gives each formatted string a use, so the formatting can't be dropped as dead
        // work.
        for (int i = 0; i < kTicks; ++i) total += StoryPlayer::timeText(i * 0.01).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PlainTimeTexts)->Unit(benchmark::kMicrosecond);

// Data source and delegate in one object. Both modes read the same rows, and plain_ only decides
// which cell type is dequeued and how it is filled.
class StoryRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit StoryRows(bool plain) : plain_(plain) {
        std::vector<json::Value> stories;
        // PlayCount climbs by 97 a story, from 5,000 to 53,403, and passes 10,000 at i = 52, so
        // the counts differ in value and in number of digits.
        for (int i = 0; i < kStories; ++i)
            stories.push_back({{"StoryId", i},
                               {"Title", "故事 " + std::to_string(i)},
                               {"Cover", ""},
                               {"PlayCount", 5000 + i * 97}});
        rows_ = pairStoryRows(stories);
    }
    std::int64_t numberOfRows(ui::TableView&, std::int64_t) override {
        // Counts the grouped rows that pairStoryRows returned, not the stories that went in.
        return static_cast<std::int64_t>(rows_.size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& ip) override {
        const auto& row = rows_[static_cast<std::size_t>(ip.row)];
        if (plain_) {
            auto cell = table.dequeueReusableCell("plain", ip);
            // The label casts below are unchecked and rely on contentView() holding labels, which
            // is what PlainCell::setUp puts there. The loop stops at the shorter of labels and
            // stories, so a row with a single story never reads past its dataInfo.
            auto labels = cell->contentView()->subviews();
            for (std::size_t i = 0; i < labels.size() && i < row["dataInfo"].size(); ++i)
                std::static_pointer_cast<ui::Label>(labels[i])->setText(
                    json::getString(row["dataInfo"][i], "Title"));
            return cell;
        }
        // This unchecked cast holds because scroll registers ListenStoryCell under this same
        // identifier.
        auto cell =
            std::static_pointer_cast<ListenStoryCell>(table.dequeueReusableCell("ListenStoryCell", ip));
        cell->setInfo(row);
        return cell;
    }
    // Plain rows get the story rows' height too, so both tables scroll the same distance in the
    // same number of steps and differ only in their cells.
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override {
        return ListenStoryDelegate::storyRowHeight(kWidth);
    }

private:
    bool plain_;
    std::vector<json::Value> rows_;
};

class PlainCell : public ui::TableViewCell {
protected:
    void setUp() override {
        ui::TableViewCell::setUp();
        // Two columns inside the 375-point width: the labels span 12 to 182 and 195 to 365.
        for (double x : {12.0, 195.0}) {
            auto label = ui::make<ui::Label>(ui::Rect{x, 10, 170, 27});
            label->setFont(gfx::Font::systemFont(13));
            contentView()->addSubview(label);
        }
    }
};

void scroll(benchmark::State& state, bool plain) {
    setUpPlayer();
    fnd::RunLoop::main().resetForTesting();
    for (auto _ : state) {
        auto rows = std::make_shared<StoryRows>(plain);
        auto table = ui::make<ui::TableView>(ui::Rect(0, 0, kWidth, 667));
        table->registerClass<PlainCell>("plain");
        table->registerClass<ListenStoryCell>("ListenStoryCell");
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->layoutIfNeeded();
        // Steps of 40 points are much smaller than the 667-point viewport, so no row is jumped
        // over. The min makes the last step land exactly on the bottom, which ends the loop: with
        // a maximum of 100 the offsets are 0, 40, 80, 100.
        while (table->contentOffset().y < table->maximumContentOffset().y) {
            const double y = std::min(table->contentOffset().y + 40, table->maximumContentOffset().y);
            table->setContentOffset({0, y});
            table->layoutIfNeeded();
        }
        // Tasks queued while scrolling are run inside the iteration that caused them, so their
        // cost is counted there and not carried into the next one.
        fnd::RunLoop::main().runUntilIdle();
    }
}

void BM_StoryIndexScroll(benchmark::State& state) {
    scroll(state, false);
}
BENCHMARK(BM_StoryIndexScroll)->Unit(benchmark::kMillisecond);

void BM_PlainLabelRowsScroll(benchmark::State& state) {
    scroll(state, true);
}
BENCHMARK(BM_PlainLabelRowsScroll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
