// Face names turned into pictures over a long server text (10,000 faces, about 90 KB):
// the attributed conversion of the record cells (and its plain string back) and the
// label conversion, each beside a plain scan of the same text that only finds the
// names with the same scanner. The ratio benches fail above 3x. The same over 50,000
// bracketed words that name no face, which used to be the slowest case.
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Reusable/Base/EmojiPackageManager.h"
#include "Reusable/Base/NSAttributedString+Emoji.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Base/UILabel+Emoji.h"
#include "foundation/Text.h"
#include "graphics/AttributedString.h"
#include "support/FaceNames.h"
#include "support/Ratio.h"
#include "support/Timing.h"

namespace {

// Measures what replacing bracketed names in a text costs on top of finding them. The four worker
// functions prepare their input where needed, start their own clock and return the elapsed time.
// The plain benchmarks pass one worker through timed, while the ratio benchmarks pass a conversion
// and its matching scan through ratio, which applies this limit. Both routes call warmUp first.
constexpr double kLimit = 3.0;

// Every face in keyboard order, again and again, with a word of text every few faces.
const std::string& faceText() {
    // Built on the first call and kept. Callers pass it as an argument, so it exists before a
    // worker starts its clock and building it is not measured.
    static const std::string text = [] {
        const auto names = bench::faceNames();
        std::string t;
        for (int i = 0; i < 10000; ++i) {
            // The index wraps around the list, which therefore must not be empty.
            t += names[static_cast<std::size_t>(i) % names.size()];
            // The word follows faces 3, 7, 11 and so on, 2,500 times in the 10,000.
            if (i % 4 == 3) t += "好 ";
        }
        return t;
    }();
    return text;
}

const std::string& unknownWordsText() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; i < 50000; ++i) t += i % 2 ? "[不是脸]" : "[不认识]";
        return t;
    }();
    return text;
}

gfx::Font font() {
    return gfx::Font::systemFont(15);
}

gfx::TextAttributes cellAttributes() {
    gfx::TextAttributes a;
    a.font = font();
    a.foregroundColor = gfx::Color::black();
    return a;
}

using bench::Clock;
using bench::since;

// The regex the attributed conversion uses, taking each name's text.
double regexScan(const std::string& text) {
    const auto start = Clock::now();
    // Match ranges are applied to UTF-16 units, so the text is converted before cutting. In UTF-8
    // the same offsets would miss: 好 is three bytes there but one unit here. The conversion counts
    // as part of the scan's time.
    const std::u16string units = fnd::text::toUtf16(text);
    std::size_t names = 0;
    for (const auto& m : emojiNamePattern().matches(text)) {
        std::string name = gfx::utf16ToUtf8(std::u16string_view(units).substr(
            static_cast<std::size_t>(m.range.location), static_cast<std::size_t>(m.range.length)));
        // Without this the compiler could drop the unused string, and the scan would look cheaper
        // than it is.
        benchmark::DoNotOptimize(name);
        ++names;
    }
    benchmark::DoNotOptimize(names);
    return since(start);
}

// The label's bracket scanner, taking each name's text.
double bracketScan(const std::string& text) {
    const auto start = Clock::now();
    const std::u16string units = gfx::utf8ToUtf16(text);
    std::size_t names = 0;
    // npos stands for no bracket being open.
    std::size_t open = std::u16string::npos;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'[') {
            // A later opening bracket replaces an earlier one, so "[a[b]" yields "[b]".
            open = i;
        } else if (units[i] == u']' && open != std::u16string::npos) {
            // The name keeps both brackets: in "[好]" open is 0 and i is 2, which gives a length of
            // 3.
            std::string name = gfx::utf16ToUtf8(std::u16string_view(units).substr(open, i - open + 1));
            benchmark::DoNotOptimize(name);
            ++names;
            // Forgetting the bracket makes a second closing one count for nothing, so "[a]]" holds
            // one name.
            open = std::u16string::npos;
        }
    }
    benchmark::DoNotOptimize(names);
    return since(start);
}

// Times the conversion and, with plainBack, the way back to a plain string as well. Building the
// source and the font happens before the clock starts.
double attributed(const std::string& text, bool plainBack) {
    const gfx::AttributedString source(text, cellAttributes());
    const gfx::Font f = font();
    const auto start = Clock::now();
    // The conversion changes its argument in place, so it works on a copy; making that copy is
    // inside the measured time.
    gfx::AttributedString converted = source;
    ToolUntil::emojiAttributedText(converted, f);
    benchmark::DoNotOptimize(converted);
    if (plainBack) {
        std::string back = getPlainString(converted);
        benchmark::DoNotOptimize(back);
    }
    return since(start);
}

double label(const std::string& text) {
    const gfx::Font f = font();
    const auto start = Clock::now();
    gfx::AttributedString shown = emojiLabelText(text, f);
    benchmark::DoNotOptimize(shown);
    return since(start);
}

// Touches the face packages, the pattern and the font's line height once, so that whatever they
// set up on first use is not charged to the first measurement.
void warmUp() {
    (void)EmojiPackageManager::packages();
    (void)emojiNamePattern();
    (void)font().lineHeight();
}

void timed(benchmark::State& state, const std::function<double()>& run) {
    warmUp();
    bench::timed(state, run);
}

void BM_RegexScan(benchmark::State& s) {
    timed(s, [] { return regexScan(faceText()); });
}
void BM_AttributedText(benchmark::State& s) {
    timed(s, [] { return attributed(faceText(), false); });
}
void BM_AttributedTextAndPlainStringBack(benchmark::State& s) {
    timed(s, [] { return attributed(faceText(), true); });
}
void BM_BracketScan(benchmark::State& s) {
    timed(s, [] { return bracketScan(faceText()); });
}
void BM_LabelText(benchmark::State& s) {
    timed(s, [] { return label(faceText()); });
}
void BM_UnknownWordsRegexScan(benchmark::State& s) {
    timed(s, [] { return regexScan(unknownWordsText()); });
}
void BM_UnknownWordsAttributedText(benchmark::State& s) {
    timed(s, [] { return attributed(unknownWordsText(), false); });
}
void BM_UnknownWordsBracketScan(benchmark::State& s) {
    timed(s, [] { return bracketScan(unknownWordsText()); });
}
void BM_UnknownWordsLabelText(benchmark::State& s) {
    timed(s, [] { return label(unknownWordsText()); });
}

// Manual time makes the library report what the worker returned, which leaves out the preparation
// done before its clock started.
BENCHMARK(BM_RegexScan)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributedText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributedTextAndPlainStringBack)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BracketScan)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnknownWordsRegexScan)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnknownWordsAttributedText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnknownWordsBracketScan)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnknownWordsLabelText)->UseManualTime()->Unit(benchmark::kMillisecond);

// A conversion beside its plain scan; fails above the limit.
void ratio(benchmark::State& state, const std::function<double()>& conversion,
           const std::function<double()>& scan, const char* what) {
    warmUp();
    // With a limit of 3, a scan of 4 ms allows the conversion 12 ms.
    bench::checkRatio(state, conversion, scan, 10, kLimit, std::string(what) + " beside the plain scan");
}

void BM_AttributedTextOverRegexScanRatio(benchmark::State& s) {
    ratio(
        s, [] { return attributed(faceText(), false); }, [] { return regexScan(faceText()); },
        "the attributed conversion");
}
// The scan to beat is the same as without the way back, so both directions together have to fit
// within the one limit.
void BM_AttributedTextAndPlainStringBackOverRegexScanRatio(benchmark::State& s) {
    ratio(
        s, [] { return attributed(faceText(), true); }, [] { return regexScan(faceText()); },
        "the attributed conversion and its plain string back");
}
// The label is held against the bracket scanner and not the regex, so that the two sides find
// names in the same way.
void BM_LabelTextOverBracketScanRatio(benchmark::State& s) {
    ratio(
        s, [] { return label(faceText()); }, [] { return bracketScan(faceText()); }, "the label conversion");
}

BENCHMARK(BM_AttributedTextOverRegexScanRatio)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AttributedTextAndPlainStringBackOverRegexScanRatio)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LabelTextOverBracketScanRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The macro defines main, which has to stand outside the unnamed namespace to be the program's
// entry point.
BENCHMARK_MAIN();
