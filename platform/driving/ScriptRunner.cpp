#include "driving/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <system_error>

#include "foundation/Paths.h"
#include "render/Renderer.h"
#include "render/ViewTreeDump.h"
#include "ui/Button.h"
#include "ui/CarouselView.h"
#include "ui/CollectionView.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

namespace harness {
namespace {

fnd::Error stepError(const std::string& message) {
    return fnd::makeError("harness.script", 2, message);
}

std::optional<double> number(const std::string& word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

fnd::Result<double> seconds(const std::string& word) {
    auto value = number(word);
    if (!value || *value < 0) return stepError("\"" + word + "\" is not a number of seconds");
    return *value;
}

// A view is showing when it and every view above it are neither hidden nor transparent.
bool isShowing(const ui::View& view, const ui::Window& window) {
    const ui::View* root = &view;
    for (const ui::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
        root = v;
    }
    if (view.window().get() == &window) return true;
    // The keyboard's own views show above the window while it is up.
    for (const auto& hosted : ui::Keyboard::shared().hostedViews(window))
        if (hosted.get() == root) return true;
    return false;
}

struct Selector {
    enum class Kind { Id, Text } kind;
    std::string value;
    std::string describe() const { return (kind == Kind::Id ? "id=" : "text=") + value; }
};

fnd::Result<Selector> selector(const std::string& word) {
    if (word.rfind("id=", 0) == 0 && word.size() > 3) return Selector{Selector::Kind::Id, word.substr(3)};
    if (word.rfind("text=", 0) == 0 && word.size() > 5) return Selector{Selector::Kind::Text, word.substr(5)};
    return stepError("expected id=<accessibility id> or text=<visible text>, not \"" + word + "\"");
}

// "text=Sign in 5" / "text=\"Sign in\" 5": a selector with an optional trailing number.
fnd::Result<std::pair<Selector, std::optional<double>>> selectorAndNumber(const std::string& argument) {
    VELMOR_TRY_ASSIGN(auto words, splitWords(argument));
    if (words.empty()) return stepError("a view to look for is missing");
    std::optional<double> trailing;
    if (words.size() > 1) {
        if (auto n = number(words.back())) {
            if (*n < 0) return stepError("a time-out cannot be negative");
            trailing = n;
            words.pop_back();
        }
    }
    std::string joined;
    for (const auto& w : words) joined += (joined.empty() ? "" : " ") + w;
    VELMOR_TRY_ASSIGN(auto sel, selector(joined));
    return std::make_pair(sel, trailing);
}

// Whether a person sees a picture in the view: it, or a view it holds (a display node's image,
// a button's picture), is an image view showing an image.
bool showsImage(const ui::View& view) {
    if (view.isHidden() || view.alpha() < 0.01) return false;
    if (const auto* image = dynamic_cast<const ui::ImageView*>(&view); image && image->image()) return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const std::shared_ptr<ui::View>& sub) { return showsImage(*sub); });
}

std::vector<std::shared_ptr<ui::View>> showing(const ScriptRunner& runner, const Selector& sel) {
    return sel.kind == Selector::Kind::Id ? runner.showingWithId(sel.value)
                                          : runner.showingWithText(sel.value);
}

// Whether the view shows `text`, itself or by the views it is drawn with (a text's label). Spaces
// at the ends of the shown text aside: a script line ends where its last word does, and a row's
// time with its link ("01-01 00:00  删除 ") is named by what it reads.
bool showsText(const ui::View& view, const std::string& text) {
    auto reads = [&](const ui::View& v) {
        const std::string shown = v.displayedText();
        const auto first = shown.find_first_not_of(' ');
        if (first == std::string::npos) return text.empty();
        return shown.compare(first, shown.find_last_not_of(' ') + 1 - first, text) == 0;
    };
    if (reads(view)) return true;
    for (const auto& sub : view.subviews())
        if (!sub->isHidden() && reads(*sub)) return true;
    return false;
}

// Whether the table row or collection item that holds `view` shows `text` in a view of its own
// that is not hidden: the row a finger picks out by what it reads.
bool rowShowsText(const std::shared_ptr<ui::View>& view, const std::string& text) {
    std::shared_ptr<ui::View> row = view;
    while (row && !std::dynamic_pointer_cast<ui::TableViewCell>(row) &&
           !std::dynamic_pointer_cast<ui::CollectionViewCell>(row))
        row = row->superview();
    if (!row) return false;
    for (const auto& v : ui::descendantsOfType<ui::View>(row)) {
        bool shown = v->displayedText() == text;
        for (auto up = v; shown && up && up != row; up = up->superview()) shown = !up->isHidden();
        if (shown) return true;
    }
    return false;
}

// Views showing the selector's words as a link inside a longer text.
std::vector<std::shared_ptr<ui::View>> linksShowing(const ScriptRunner& runner, const Selector& sel) {
    if (sel.kind != Selector::Kind::Text) return {};
    return runner.showingWithLink(sel.value);
}

}  // namespace

ScriptRunner::ScriptRunner(MainLoopPump& pump, std::filesystem::path outputFolder)
    : pump_(pump), outputFolder_(std::move(outputFolder)) {
    addCommand("tap", [this](const ScriptStep& s) { return tap(s); });
    addCommand("type", [this](const ScriptStep& s) { return type(s); });
    addCommand("scroll", [this](const ScriptStep& s) { return scroll(s); });
    addCommand("swipe", [this](const ScriptStep& s) { return swipe(s); });
    addCommand("advance", [this](const ScriptStep& s) { return advance(s); });
    addCommand("wait", [this](const ScriptStep& s) { return wait(s); });
    addCommand("wait-for", [this](const ScriptStep& s) { return waitFor(s); });
    // Looking must not change what is looked at: the picture and the dump leave the loop alone.
    addCommand(
        "screenshot", [this](const ScriptStep& s) { return screenshot(s); }, After::LeaveUnanswered);
    addCommand(
        "dump", [this](const ScriptStep& s) { return dump(s); }, After::LeaveUnanswered);
    // Expectations look like the look steps; the request ones first let what the steps
    // before them sent be answered (virtual time stands still), so the log holds it.
    addCommand(
        "expect", [this](const ScriptStep& s) { return expect(s, true); }, After::LeaveUnanswered);
    addCommand(
        "expect-gone", [this](const ScriptStep& s) { return expect(s, false); }, After::LeaveUnanswered);
    addCommand(
        "expect-image", [this](const ScriptStep& s) { return expectImage(s); }, After::LeaveUnanswered);
    addCommand(
        "expect-top", [this](const ScriptStep& s) { return expectTop(s); }, After::LeaveUnanswered);
    addCommand(
        "expect-color", [this](const ScriptStep& s) { return expectColor(s); }, After::LeaveUnanswered);
    addCommand(
        "expect-request", [this](const ScriptStep& s) { return expectRequest(s); }, After::LeaveUnanswered);
    addCommand(
        "expect-no-request", [this](const ScriptStep& s) { return expectNoRequest(s); },
        After::LeaveUnanswered);
}

void ScriptRunner::addCommand(const std::string& verb, Command command, After after) {
    commands_[verb] = Entry{std::move(command), after};
}

fnd::Status ScriptRunner::run(const Script& script) {
    for (const auto& step : script.steps) {
        if (auto status = runStep(step); !status.ok()) {
            fnd::Error e = status.error();
            e.message = script.name + ":" + std::to_string(step.line) + ": " + step.text + ": " + e.message;
            return e;
        }
    }
    return {};
}

fnd::Status ScriptRunner::runStep(const ScriptStep& step) {
    auto it = commands_.find(step.verb);
    if (it == commands_.end()) return stepError("unknown step \"" + step.verb + "\"");
    VELMOR_TRY(it->second.command(step));
    if (it->second.after == After::Settle) VELMOR_TRY(pump_.settle());
    if (auto w = driver_.window()) w->layoutIfNeeded();
    return {};
}

std::filesystem::path ScriptRunner::outputPath(const std::string& file) const {
    std::filesystem::path p(file);
    return p.is_absolute() ? p : outputFolder_ / p;
}

std::vector<std::shared_ptr<ui::View>> ScriptRunner::showingWhere(
    const std::function<bool(const ui::View&)>& matches) const {
    std::vector<std::shared_ptr<ui::View>> out;
    auto w = driver_.window();
    if (!w) return out;
    w->layoutIfNeeded();
    for (const auto& v : ui::descendantsOfType<ui::View>(w)) {
        if (matches(*v) && isShowing(*v, *w)) out.push_back(v);
    }
    for (const auto& hosted : ui::Keyboard::shared().hostedViews(*w)) {
        hosted->layoutIfNeeded();
        for (const auto& v : ui::descendantsOfType<ui::View>(hosted))
            if (matches(*v) && isShowing(*v, *w)) out.push_back(v);
    }
    // Later in the walk is drawn later, so on top.
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<std::shared_ptr<ui::View>> ScriptRunner::showingWithText(const std::string& text) const {
    return showingWhere([&](const ui::View& v) { return v.displayedText() == text; });
}

std::vector<std::shared_ptr<ui::View>> ScriptRunner::showingWithId(const std::string& id) const {
    return showingWhere([&](const ui::View& v) { return v.accessibilityIdentifier() == id; });
}

fnd::Status ScriptRunner::tap(const ScriptStep& step) {
    // "text=<words> in=<text>": those words as a link of that text only; "id=<id> in=<text>":
    // the view with that id in the list row that shows that text (one row's button of many).
    std::string argument = step.argument;
    std::optional<std::string> within;
    if (const auto at = argument.find(" in=");
        at != std::string::npos && (argument.rfind("text=", 0) == 0 || argument.rfind("id=", 0) == 0)) {
        within = argument.substr(at + 4);
        argument.resize(at);
    }
    VELMOR_TRY_ASSIGN(auto sel, selector(argument));
    if (!driver_.window()) return stepError("there is no window yet (launch first)");
    std::vector<std::shared_ptr<ui::View>> candidates;
    auto links = linksShowing(*this, sel);
    if (within && sel.kind == Selector::Kind::Id) {
        candidates = showing(*this, sel);
        std::erase_if(candidates, [&](const auto& view) { return !rowShowsText(view, *within); });
        if (candidates.empty())
            return stepError("no row that shows \"" + *within + "\" has a view with " + sel.describe());
    } else if (within) {
        std::erase_if(links, [&](const auto& view) { return !showsText(*view, *within); });
        if (links.empty())
            return stepError("no link " + sel.describe() + " shows in the text \"" + *within + "\"");
    } else {
        candidates = showing(*this, sel);
    }
    if (candidates.empty() && links.empty()) return stepError("nothing showing has " + sel.describe());
    // The first one a finger can reach: the same text may also sit on a covered screen, or on a
    // caption a touch passes through, which is tried last; then the same words as a link inside
    // a longer text.
    fnd::Status first;
    for (const auto& view : candidates) {
        auto status = driver_.tapDirectly(view);
        if (status.ok()) return {};
        if (first.ok()) first = status;
    }
    for (const auto& view : candidates)
        if (driver_.tap(view).ok()) return {};
    for (const auto& view : links) {
        auto status = driver_.tapLink(view, sel.value);
        if (status.ok()) return {};
        if (first.ok()) first = status;
    }
    return first;
}

std::vector<std::shared_ptr<ui::View>> ScriptRunner::showingWithLink(const std::string& text) const {
    return showingWhere([&](const ui::View& v) { return UiDriver::showsLink(v, text); });
}

fnd::Status ScriptRunner::swipe(const ScriptStep& step) {
    VELMOR_TRY_ASSIGN(auto sel, selector(step.argument));
    if (!driver_.window()) return stepError("there is no window yet (launch first)");
    auto candidates = showing(*this, sel);
    if (candidates.empty()) return stepError("nothing showing has " + sel.describe());
    // A swipe is quick: its moves take time on the clock, so the finger lifts at speed.
    fnd::Status moved;
    VELMOR_TRY(driver_.swipeLeft(candidates.front(), [&](fnd::TimeInterval s) {
        if (moved.ok()) moved = pump_.advance(s);
    }));
    return moved;
}

fnd::Status ScriptRunner::type(const ScriptStep& step) {
    if (step.argument.empty()) return stepError("nothing to type");
    // "\b" is the delete key: it takes back the character before the caret.
    const std::string keys = unescapeTyped(step.argument);
    std::size_t from = 0;
    while (from < keys.size()) {
        const std::size_t erase = keys.find('\b', from);
        if (erase != from) {
            VELMOR_TRY(driver_.typeText(keys.substr(from, erase - from)));
            if (erase == std::string::npos) break;
        }
        VELMOR_TRY(driver_.deleteBackward());
        from = erase + 1;
    }
    return {};
}

fnd::Status ScriptRunner::scroll(const ScriptStep& step) {
    VELMOR_TRY_ASSIGN(auto words, splitWords(step.argument));
    if (words.size() != 2 && words.size() != 3) return stepError("expected: scroll <dx> <dy> [id=<view>]");
    auto dx = number(words[0]);
    auto dy = number(words[1]);
    if (!dx || !dy) return stepError("the distances must be numbers of points");
    // What a finger drags: the nearest scroll view, carousel or date picker holding the view.
    auto draggable = [](std::shared_ptr<ui::View> v) -> std::shared_ptr<ui::View> {
        for (; v; v = v->superview()) {
            if (std::dynamic_pointer_cast<ui::ScrollView>(v) ||
                std::dynamic_pointer_cast<ui::CarouselView>(v) ||
                std::dynamic_pointer_cast<ui::DatePicker>(v))
                return v;
        }
        return nullptr;
    };
    std::shared_ptr<ui::View> target;
    if (words.size() == 3) {
        VELMOR_TRY_ASSIGN(auto sel, selector(words[2]));
        auto found = showing(*this, sel);
        if (found.empty()) return stepError("nothing showing has " + sel.describe());
        target = draggable(found.front());
        if (!target) return stepError("no scroll view or carousel holds the view with " + sel.describe());
    } else {
        auto w = driver_.window();
        if (!w) return stepError("there is no window yet (launch first)");
        // The front-most one showing: the last in drawing order. A text view is dragged only
        // when named: a finger on the screen drags its list, not the text of its input bar.
        auto views = ui::descendantsOfType<ui::View>(w);
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            if (draggable(*it) == *it && !std::dynamic_pointer_cast<ui::TextView>(*it) &&
                isShowing(**it, *w)) {
                target = *it;
                break;
            }
        }
        if (!target) return stepError("no scroll view or carousel is showing");
    }
    if (std::dynamic_pointer_cast<ui::ScrollView>(target)) return driver_.drag(target, ui::Point{*dx, *dy});
    // A date picker turns the wheel the finger is on: the finger starts on the named wheel.
    std::shared_ptr<ui::View> from = target;
    if (std::dynamic_pointer_cast<ui::DatePicker>(target) && words.size() == 3) {
        VELMOR_TRY_ASSIGN(auto sel, selector(words[2]));
        from = showing(*this, sel).front();
    }
    // A carousel pages through touches (its screen's pan decides) and a date picker turns its
    // wheels so: the finger moves as a swipe does, in 10-point steps over a quarter of a second.
    const double length = std::hypot(*dx, *dy);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / 10)));
    fnd::Status moved;
    VELMOR_TRY(driver_.drag(from, ui::Point{*dx, *dy}, steps, 0.25, [&](fnd::TimeInterval s) {
        if (moved.ok()) moved = pump_.advance(s);
    }));
    return moved;
}

fnd::Status ScriptRunner::advance(const ScriptStep& step) {
    VELMOR_TRY_ASSIGN(auto s, seconds(step.argument));
    return pump_.advance(s);
}

fnd::Status ScriptRunner::wait(const ScriptStep& step) {
    VELMOR_TRY_ASSIGN(auto s, seconds(step.argument));
    return pump_.waitReal(s);
}

fnd::Status ScriptRunner::waitFor(const ScriptStep& step) {
    VELMOR_TRY_ASSIGN(auto parsed, selectorAndNumber(step.argument));
    const auto& [sel, timeout] = parsed;
    const double limit = timeout.value_or(10.0);
    VELMOR_TRY_ASSIGN(
        bool shown,
        pump_.advanceUntil([&, &selector = sel] { return !showing(*this, selector).empty(); }, limit));
    if (!shown) {
        std::ostringstream limitText;
        limitText << limit;
        return stepError("nothing with " + sel.describe() + " showed within " + limitText.str() + " s");
    }
    return {};
}

// A view a person sees: showing, and what a finger there would reach (the rule tap finds by).
fnd::Status ScriptRunner::expect(const ScriptStep& step, bool shown) {
    VELMOR_TRY_ASSIGN(auto words, splitWords(step.argument));
    std::string joined;
    for (const auto& w : words) joined += (joined.empty() ? "" : " ") + w;
    VELMOR_TRY_ASSIGN(auto sel, selector(joined));
    if (!driver_.window()) return stepError("there is no window yet (launch first)");
    auto candidates = showing(*this, sel);
    const auto links = linksShowing(*this, sel);
    fnd::Status firstRefusal;
    for (const auto& view : candidates) {
        auto reach = driver_.reachableByTouch(view);
        if (reach.ok()) {
            if (shown) return {};
            return stepError(sel.describe() + " is showing (a " + view->className() + " a finger reaches)");
        }
        if (firstRefusal.ok()) firstRefusal = reach;
    }
    // Or the words of a link inside a longer text, where a finger reaches them.
    for (const auto& view : links) {
        auto reach = driver_.linkPoint(view, sel.value);
        if (reach.ok()) {
            if (shown) return {};
            return stepError(sel.describe() + " is showing (a link in a " + view->className() +
                             " a finger reaches)");
        }
        if (firstRefusal.ok()) firstRefusal = reach.error();
    }
    candidates.insert(candidates.end(), links.begin(), links.end());
    if (!shown) return {};
    if (!candidates.empty())
        return stepError(sel.describe() +
                         " is showing but out of a finger's reach: " + firstRefusal.error().message);
    // What the screen shows instead, front-most first, to see where the path went.
    std::vector<std::string> texts;
    for (const auto& view : showingWhere([](const ui::View& v) { return !v.displayedText().empty(); })) {
        auto text = view->displayedText();
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(std::move(text));
    }
    std::string seen;
    constexpr std::size_t kShown = 15;
    for (std::size_t i = 0; i < texts.size() && i < kShown; ++i)
        seen += (seen.empty() ? "" : ", ") + ("\"" + texts[i] + "\"");
    if (texts.size() > kShown) seen += ", ...";
    return stepError("nothing showing has " + sel.describe() +
                     "; showing: " + (seen.empty() ? "no text" : seen));
}

// A picture a person sees: the view is showing within a finger's reach (as expect finds it)
// and shows an image, not the grey of one that has not arrived.
fnd::Status ScriptRunner::expectImage(const ScriptStep& step) {
    VELMOR_TRY(expect(step, true));
    VELMOR_TRY_ASSIGN(auto words, splitWords(step.argument));
    std::string joined;
    for (const auto& w : words) joined += (joined.empty() ? "" : " ") + w;
    VELMOR_TRY_ASSIGN(auto sel, selector(joined));
    for (const auto& view : showing(*this, sel))
        if (driver_.reachableByTouch(view).ok() && showsImage(*view)) return {};
    return stepError(sel.describe() + " shows no picture");
}

// "id=timeLine.cover [y]": the view's top edge is in a finger's reach, a point below it at its
// middle (a bar or another view lying over the top of it takes that touch instead), and, with
// y, stands y points from the top of the screen.
fnd::Status ScriptRunner::expectTop(const ScriptStep& step) {
    VELMOR_TRY_ASSIGN(auto words, splitWords(step.argument));
    if (words.empty() || words.size() > 2) return stepError("expected: expect-top id=<id>|text=<text> [y]");
    VELMOR_TRY_ASSIGN(auto sel, selector(words[0]));
    std::optional<double> wantedTop;
    if (words.size() == 2) {
        wantedTop = number(words[1]);
        if (!wantedTop) return stepError("\"" + words[1] + "\" is not a number of points");
    }
    if (!driver_.window()) return stepError("there is no window yet (launch first)");
    const auto candidates = showing(*this, sel);
    if (candidates.empty()) return stepError("nothing showing has " + sel.describe());
    fnd::Status firstRefusal;
    std::optional<double> seenTop;
    for (const auto& view : candidates) {
        const ui::Rect b = view->bounds();
        auto reach = driver_.reachableByTouchAt(view, {b.midX(), b.minY() + std::min(1.0, b.height() / 2)});
        if (!reach.ok()) {
            if (firstRefusal.ok()) firstRefusal = reach;
            continue;
        }
        const double top = view->convertPointToView({b.minX(), b.minY()}, nullptr).y;
        if (!wantedTop || std::abs(top - *wantedTop) < 0.5) return {};
        if (!seenTop) seenTop = top;
    }
    if (seenTop)
        return stepError("the top of " + sel.describe() + " stands at " + std::to_string(*seenTop) +
                         ", not " + words[1]);
    return stepError("the top of " + sel.describe() +
                     " is out of a finger's reach: " + firstRefusal.error().message);
}

namespace {

// The colour a member sees a view in: a button's title (its picture's tint when it shows no
// title), a label's text, else the view's tint.
ui::Color drawnColor(const ui::View& view) {
    if (const auto* button = dynamic_cast<const ui::Button*>(&view)) {
        if (!button->currentTitle().empty()) return button->currentTitleColor();
        return button->tintColor();
    }
    if (const auto* label = dynamic_cast<const ui::Label*>(&view)) return label->textColor();
    return view.tintColor();
}

std::string hexOf(const ui::Color& c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (double channel : {c.r, c.g, c.b}) {
        const int v = static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255));
        out += kDigits[v >> 4];
        out += kDigits[v & 15];
    }
    return out;
}

}  // namespace

// "id=recordSend.cancel FBBD00": the view showing, in reach, and drawn in that colour.
fnd::Status ScriptRunner::expectColor(const ScriptStep& step) {
    VELMOR_TRY_ASSIGN(auto words, splitWords(step.argument));
    if (words.size() != 2) return stepError("expected: expect-color id=<id>|text=<text> <RRGGBB>");
    VELMOR_TRY_ASSIGN(auto sel, selector(words[0]));
    auto wanted = ui::Color::tryFromHex(words[1]);
    if (!wanted.ok()) return stepError("\"" + words[1] + "\" is not a colour (RRGGBB)");
    if (!driver_.window()) return stepError("there is no window yet (launch first)");
    const auto candidates = showing(*this, sel);
    std::string seen;
    for (const auto& view : candidates) {
        if (!driver_.reachableByTouch(view).ok()) continue;
        const std::string drawn = hexOf(drawnColor(*view));
        if (drawn == hexOf(wanted.value())) return {};
        if (seen.empty()) seen = drawn;
    }
    if (!seen.empty())
        return stepError(sel.describe() + " is drawn in " + seen + ", not " + hexOf(wanted.value()));
    return stepError("nothing a finger reaches has " + sel.describe());
}

// "POST Center/Share/addShare sync=1": a method, a route and fields the request must hold.
fnd::Status ScriptRunner::expectRequest(const ScriptStep& step) {
    VELMOR_TRY_ASSIGN(auto words, splitWords(step.argument));
    if (words.size() < 2) return stepError("expected: expect-request <METHOD> <route> [key=value ...]");
    RequestLog::Expected expected;
    expected.method = words[0];
    expected.route = words[1];
    for (std::size_t i = 2; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) return stepError("\"" + words[i] + "\" is not key=value");
        expected.fields.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
    }
    VELMOR_TRY(pump_.settle());
    return requests_.expect(expected);
}

fnd::Status ScriptRunner::expectNoRequest(const ScriptStep& step) {
    VELMOR_TRY_ASSIGN(auto words, splitWords(step.argument));
    if (words.size() != 1) return stepError("expected: expect-no-request <route>");
    VELMOR_TRY(pump_.settle());
    return requests_.expectNone(words[0]);
}

fnd::Status ScriptRunner::writeWindowFile(const ScriptStep& step, std::string_view usage,
                                          const WindowWriter& write) {
    if (step.argument.empty()) return stepError(std::string(usage));
    auto w = driver_.window();
    if (!w) return stepError("there is no window yet (launch first)");
    const auto path = outputPath(step.argument);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    w->layoutIfNeeded();
    VELMOR_TRY(write(*w, path));
    written_.push_back(path);
    return {};
}

fnd::Status ScriptRunner::screenshot(const ScriptStep& step) {
    return writeWindowFile(step, "expected: screenshot <file.png>",
                           [](const ui::Window& w, const std::filesystem::path& path) {
                               render::RenderOptions options;
                               options.scale = ui::Screen::main().scale;
                               return render::writePng(w, path, options);
                           });
}

fnd::Status ScriptRunner::dump(const ScriptStep& step) {
    return writeWindowFile(step, "expected: dump <file.txt>",
                           [](const ui::Window& w, const std::filesystem::path& path) {
                               return fnd::writeFileAtomically(path, render::dumpViewTree(w));
                           });
}

}  // namespace harness
