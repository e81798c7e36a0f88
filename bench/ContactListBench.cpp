// The contacts list of 2,000 people: preparing it (sort keys, text order, sections) beside
// computing the pinyin keys alone, failing above 1.5x; and one search keystroke (the filter
// over the three lists and the rebuild of the sections) beside a plain byte-prefix scan
// collecting the same rows, failing above 3x. The ratios alternate the two sides run by run.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/Base/ToolUntil.h"
#include "ViewControllers/Invitation/ContactListRules.h"
#include "support/Ratio.h"
#include "support/Timing.h"

namespace {

using bench::Clock;
using bench::since;

constexpr int kContacts = 2000;

const json::Value& contacts() {
    static const json::Value rows = [] {
        const char* family[] = {"张", "王", "李", "赵", "陈", "刘", "杨",
                                "黄", "周", "吴", "徐", "孙", "阿", "艾"};
        const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强",
                               "磊", "军", "洋", "勇", "艳", "杰", "涛"};
        json::Value out = json::Value::array();
        for (int i = 0; i < kContacts; ++i) {
            std::string name;
            if (i % 10 == 7)
                name = "Tom" + std::to_string(i);  // Latin names
            else if (i % 10 != 9)
                name = std::string(family[i % 14]) + given[(i / 14) % 14] + given[(i / 3) % 14];
            out.push_back(
                {{"Mobile", "138" + std::to_string(10000000 + i)}, {"Name", name}, {"Type", i % 5}});
        }
        return out;
    }();
    return rows;
}

const std::vector<json::Value>& prepared() {
    static const std::vector<json::Value> rows = invitation::sortedContactRows(contacts());
    return rows;
}

// Each side's one run, in seconds; what it made is freed within the time, as in a loop of runs.
double pinyinKeysAlone() {
    const auto start = Clock::now();
    {
        std::vector<std::string> keys;
        keys.reserve(kContacts);
        for (const auto& r : contacts()) {
            const std::string name = json::getString(r, "Name");
            keys.push_back(ToolUntil::pinyin(name.empty() ? json::getString(r, "Mobile") : name));
        }
        benchmark::DoNotOptimize(keys);
    }
    return since(start);
}

double prepareContactList() {
    const auto start = Clock::now();
    {
        auto rows = invitation::sortedContactRows(contacts());
        auto sections = invitation::buildContactSections({}, {}, rows, true, "AddressBookInviteCell");
        benchmark::DoNotOptimize(sections);
    }
    return since(start);
}

// The three lists a keystroke searches: 20 rows as the family's, the next 40 as the users', and
// every contact.
struct SearchLists {
    const std::vector<json::Value>& rows = prepared();
    const std::vector<json::Value> family = std::vector<json::Value>(rows.begin(), rows.begin() + 20);
    const std::vector<json::Value> users = std::vector<json::Value>(rows.begin() + 20, rows.begin() + 60);
};

const SearchLists& searchLists() {
    static const SearchLists lists;
    return lists;
}

double searchKeystroke() {
    const SearchLists& lists = searchLists();
    const auto start = Clock::now();
    {
        auto matches = invitation::filterRowsWithKeyString("zh", lists.family);
        for (const auto* list : {&lists.users, &lists.rows}) {
            auto more = invitation::filterRowsWithKeyString("zh", *list);
            matches.insert(matches.end(), more.begin(), more.end());
        }
        auto sections = invitation::buildContactSections({}, {}, matches, false, "AddressBookInviteCell");
        benchmark::DoNotOptimize(sections);
    }
    return since(start);
}

double bytePrefixScan() {
    const SearchLists& lists = searchLists();
    const auto start = Clock::now();
    {
        std::vector<json::Value> matches;
        for (const auto* list : {&lists.family, &lists.users, &lists.rows})
            for (const auto& r : *list) {
                const std::string pinyin = json::getString(r, "pinyin");
                const std::string name = json::getString(r, "Name");
                if (name.starts_with("zh") || pinyin.starts_with("zh")) matches.push_back(r);
            }
        benchmark::DoNotOptimize(matches);
    }
    return since(start);
}

void BM_PinyinKeysAlone(benchmark::State& state) {
    bench::timed(state, pinyinKeysAlone);
}
void BM_PrepareContactList(benchmark::State& state) {
    bench::timed(state, prepareContactList);
}
void BM_SearchKeystroke(benchmark::State& state) {
    bench::timed(state, searchKeystroke);
}
void BM_BytePrefixScan(benchmark::State& state) {
    bench::timed(state, bytePrefixScan);
}
BENCHMARK(BM_PinyinKeysAlone)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareContactList)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BytePrefixScan)->UseManualTime()->Unit(benchmark::kMillisecond);

// A run timed right after one of its own, so that it meets the heap its own runs leave, as in
// the loops above. Back to back, each side's first allocation would otherwise tidy up what the
// other side freed and be timed for it.
template <double (*run)()>
double settled() {
    run();
    return run();
}

void BM_PrepareOverPinyinRatio(benchmark::State& state) {
    bench::checkRatio(state, settled<prepareContactList>, settled<pinyinKeysAlone>, 8, 1.5,
                      "preparing the contacts list beside its pinyin keys alone");
}
BENCHMARK(BM_PrepareOverPinyinRatio)->Unit(benchmark::kMillisecond)->Iterations(2);

// A keystroke takes about a millisecond: many rounds, so that one interruption weighs little.
void BM_KeystrokeOverScanRatio(benchmark::State& state) {
    bench::checkRatio(state, settled<searchKeystroke>, settled<bytePrefixScan>, 200, 3.0,
                      "a search keystroke beside the byte-prefix scan");
}
BENCHMARK(BM_KeystrokeOverScanRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
