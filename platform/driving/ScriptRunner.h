// Runs a headless script against the key window: the generic steps (tap, type,
// scroll, swipe, advance, wait, wait-for, screenshot, dump, and the expect steps) are
// built in (tap and expect with text= also find those words as a link inside a longer
// text, aimed at the link's centre); a program adds its own verbs with addCommand. Every step
// but screenshot, dump, expect and expect-gone (and what is added with After::LeaveUnanswered)
// is followed by a settle of the pump, so what a step started over the network has answered
// before the next one. The expect steps make a script a test: `expect`/`expect-gone` look for a
// view a finger can reach (as `tap` finds one), `expect-image` one that shows a picture (an
// image has arrived in it), `expect-request`/`expect-no-request` read the server's
// request log (see RequestLog.h; setRequestLog gives it). The first step that cannot be
// done, or whose expectation is not met, stops the run with an error naming its line.
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driving/MainLoopPump.h"
#include "driving/RequestLog.h"
#include "driving/Script.h"
#include "driving/UiDriver.h"
#include "foundation/Result.h"
#include "ui/Window.h"

namespace harness {

class ScriptRunner {
public:
    using Command = std::function<fnd::Status(const ScriptStep&)>;
    // Whether the pump settles after the step. A step that starts the program may
    // leave its first requests unanswered, so that the next step sees the screen
    // as it is before any answer (a launch screen, say).
    enum class After { Settle, LeaveUnanswered };

    // Relative paths of screenshot and dump steps are taken under `outputFolder`.
    ScriptRunner(MainLoopPump& pump, std::filesystem::path outputFolder);

    // Where expect-request and expect-no-request read what the server got.
    void setRequestLog(RequestLog::Reader reader) { requests_ = RequestLog(std::move(reader)); }

    // Adds a verb, or replaces a built-in one.
    void addCommand(const std::string& verb, Command command, After after = After::Settle);

    // Runs every step in order; the first failure is returned as
    // "<script>:<line>: <step>: <why>".
    [[nodiscard]] fnd::Status run(const Script& script);
    [[nodiscard]] fnd::Status runStep(const ScriptStep& step);

    UiDriver& driver() { return driver_; }
    MainLoopPump& pump() { return pump_; }
    std::filesystem::path outputPath(const std::string& file) const;
    // The files the screenshot and dump steps wrote, in order.
    const std::vector<std::filesystem::path>& written() const { return written_; }

    // Views showing `text` (or with accessibility identifier `id`) now: in the
    // key window, with no hidden or transparent view on the way up. Front-most first.
    std::vector<std::shared_ptr<ui::View>> showingWithText(const std::string& text) const;
    std::vector<std::shared_ptr<ui::View>> showingWithId(const std::string& id) const;
    // Views showing a link with the words `text` inside a longer text (UiDriver::showsLink).
    std::vector<std::shared_ptr<ui::View>> showingWithLink(const std::string& text) const;

private:
    std::vector<std::shared_ptr<ui::View>> showingWhere(
        const std::function<bool(const ui::View&)>& matches) const;
    fnd::Status tap(const ScriptStep& step);
    fnd::Status swipe(const ScriptStep& step);
    fnd::Status type(const ScriptStep& step);
    fnd::Status scroll(const ScriptStep& step);
    fnd::Status advance(const ScriptStep& step);
    fnd::Status wait(const ScriptStep& step);
    fnd::Status waitFor(const ScriptStep& step);
    fnd::Status screenshot(const ScriptStep& step);
    fnd::Status dump(const ScriptStep& step);
    fnd::Status expect(const ScriptStep& step, bool showing);
    fnd::Status expectImage(const ScriptStep& step);
    fnd::Status expectTop(const ScriptStep& step);
    fnd::Status expectColor(const ScriptStep& step);
    fnd::Status expectRequest(const ScriptStep& step);
    fnd::Status expectNoRequest(const ScriptStep& step);
    // The screenshot and dump steps: lays the key window out, writes the file the step
    // names (its folders made as needed) and remembers it in written().
    using WindowWriter = std::function<fnd::Status(const ui::Window&, const std::filesystem::path&)>;
    fnd::Status writeWindowFile(const ScriptStep& step, std::string_view usage, const WindowWriter& write);

    MainLoopPump& pump_;
    std::filesystem::path outputFolder_;
    UiDriver driver_;
    struct Entry {
        Command command;
        After after = After::Settle;
    };
    std::map<std::string, Entry> commands_;
    std::vector<std::filesystem::path> written_;
    RequestLog requests_{nullptr};
};

}  // namespace harness
