/*
 * Turns HTML into a page of title, links, frames and text blocks with a small tag scanner, and
 * keeps a history of such pages. Loads and history moves pass through scheduleLoad to the main
 * queue, where startLoad asks the delegate first. HTML given as text is committed there, while a
 * network answer comes back through didReceive; success ends in commit and an error in fail.
 * generation_ ties an answer to the load that asked for it, so late answers are dropped. No script
 * is executed: a few body style assignments, prepared answers and the title are recognised by
 * their text.
 */
#include "webview/WebView.h"

#include <cctype>

#include "foundation/Dispatch.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "net/URLError.h"

namespace ui {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast is needed because std::tolower is undefined for negative values, which UTF-8 bytes
    // become where char is signed.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    return lower(url.substr(0, colon));
}

std::shared_ptr<net::Session> sharedWebSession() {
    // Lives for the process: web views come and go, their connections stay warm.
    static auto* session = new std::shared_ptr<net::Session>(
        net::Session::create(net::SessionConfiguration::defaultConfiguration()));
    return *session;
}

// Makes one pass and never rereads its own output, so "&amp;lt;" becomes "&lt;" and not "<". An
// entity outside the table stays as written.
std::string decodeEntities(std::string_view text) {
    static const std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, value] : kEntities) {
                if (text.substr(i, entity.size()) == entity) {
                    out += value;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out.push_back(text[i++]);
    }
    return out;
}

std::string collapseWhitespace(std::string_view text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A space is only noted here and written when a visible character follows, so leading
            // and trailing whitespace vanish and a run in between becomes one space.
            space = !out.empty();
        } else {
            if (space) out.push_back(' ');
            space = false;
            out.push_back(c);
        }
    }
    return out;
}

// The position of `needle` (lower case) at or after `from`, or the end of `text`.
std::size_t findIgnoringCase(std::string_view text, std::string_view needle, std::size_t from) {
    // The bound adds the needle's size instead of subtracting it from the text's, which would wrap
    // for a text shorter than the needle.
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && std::tolower(static_cast<unsigned char>(text[i + k])) == needle[k]) ++k;
        if (k == needle.size()) return i;
    }
    return text.size();
}

// The attribute's value inside one tag's text ("a href='x' class=y").
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
    const std::string lowered = lower(tag);
    std::size_t pos = 0;
    while ((pos = lowered.find(name, pos)) != std::string::npos) {
        // The name must follow whitespace, so in "a data-href='x' href='y'" the first match is
        // passed over and the result is "y". Since `lowered` is what gets searched, `name` must be
        // given in lower case.
        const bool startsWord = pos > 0 && std::isspace(static_cast<unsigned char>(lowered[pos - 1]));
        std::size_t i = pos + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (!startsWord || i >= tag.size() || tag[i] != '=') {
            pos += name.size();
            continue;
        }
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        // An attribute that ends at its '=' has an empty value, which callers can tell from the
        // nullopt of an absent one.
        if (i >= tag.size()) return std::string();
        if (tag[i] == '"' || tag[i] == '\'') {
            const char quote = tag[i];
            // With no closing quote, the value runs to the end of the tag.
            const auto end = tag.find(quote, i + 1);
            return decodeEntities(
                tag.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
        }
        std::size_t end = i;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>')
            ++end;
        return decodeEntities(tag.substr(i, end - i));
    }
    return std::nullopt;
}

struct Scan {
    std::string title;
    std::vector<std::string> links;
    std::vector<std::string> frames;
};

// Walks `html` from tag to tag, passing over comments: `onText` gets the text before each
// tag (and after the last), `onTag` the inside of a tag and the position of its '>', and
// answers where reading goes on. An unclosed tag ends the walk.
template <class OnText, class OnTag>
void walkTags(std::string_view html, OnText onText, OnTag onTag) {
    std::size_t i = 0;
    while (i < html.size()) {
        const auto lt = html.find('<', i);
        onText(html.substr(i, lt == std::string_view::npos ? std::string_view::npos : lt - i));
        if (lt == std::string_view::npos) break;
        // Tested before looking for '>', because a comment may itself contain tags. An unclosed
        // comment moves i to the end and stops the walk.
        if (html.substr(lt, 4) == "<!--") {
            const auto end = html.find("-->", lt + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const auto gt = html.find('>', lt + 1);
        if (gt == std::string_view::npos) break;
        // The returned position must lie after lt, or the walk would meet the same tag again and
        // never end.
        i = onTag(html.substr(lt + 1, gt - lt - 1), gt);
    }
}

// A tag scanner, not a parser: enough for the title, anchors and frames.
Scan scanHTML(std::string_view html) {
    Scan out;
    bool inTitle = false;
    std::string titleText;
    bool titleDone = false;
    const auto onText = [&](std::string_view text) {
        if (inTitle) titleText += text;
    };
    walkTags(html, onText, [&](std::string_view tag, std::size_t gt) -> std::size_t {
        std::size_t nameEnd = 0;
        while (nameEnd < tag.size() && !std::isspace(static_cast<unsigned char>(tag[nameEnd])) &&
               tag[nameEnd] != '/')
            ++nameEnd;
        // The loop above stops at a slash so that "br/" gives "br". A closing tag begins with that
        // slash and leaves nameEnd at 0, so its name is read here with the slash kept, as in
        // "/title".
        if (nameEnd == 0 && !tag.empty() && tag[0] == '/') {
            nameEnd = 1;
            while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd]))) ++nameEnd;
        }
        const std::string name = lower(tag.substr(0, nameEnd));
        // Only the first closed title counts: titleDone keeps a later one from adding to the text.
        if (name == "title" && !titleDone) {
            inTitle = true;
        } else if (name == "/title" && inTitle) {
            inTitle = false;
            titleDone = true;
        } else if (name == "a") {
            if (auto href = attribute(tag, "href")) out.links.push_back(*href);
        } else if (name == "iframe" || name == "frame") {
            // An empty src is dropped, since resolveURL turns an empty link into the page's own
            // address and the page would be listed as its own frame.
            if (auto src = attribute(tag, "src"); src && !src->empty()) out.frames.push_back(*src);
        } else if (name == "script" || name == "style") {
            // Their text is not markup: skip to the closing tag.
            return findIgnoringCase(html, "</" + name, gt);
        }
        return gt + 1;
    });
    out.title = collapseWhitespace(decodeEntities(titleText));
    return out;
}

// Tags that end one block of text and start the next.
bool breaksBlock(std::string_view name) {
    static constexpr std::string_view kBlocks[] = {
        "p",       "div",    "br",     "li",         "ul",   "ol",  "tr",   "table", "section",
        "article", "header", "footer", "blockquote", "body", "h1",  "h2",   "h3",    "h4",
        "h5",      "h6",     "hr",     "dd",         "dt",   "pre", "main", "nav",   "aside"};
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    for (const auto block : kBlocks) {
        if (name == block) return true;
    }
    return false;
}

int headingLevel(std::string_view name) {
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') return name[1] - '0';
    return 0;
}

std::optional<Color> hexColour(std::string_view text) {
    const auto hash = text.find('#');
    // Six digits must follow the '#': "#102030" just fits with 0 + 7 = 7, while "#fff" is refused.
    if (hash == std::string_view::npos || hash + 7 > text.size()) return std::nullopt;
    const std::string_view digits = text.substr(hash + 1, 6);
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return Color::fromHex(digits);
}

}  // namespace

WebPageText readableTextOfHTML(std::string_view html) {
    WebPageText out;
    std::string text;
    int level = 0;
    // Closes the text gathered so far into one block at the current level. Entities are decoded
    // first, so a space written as an entity collapses like any other, and blocks left empty are
    // not added. Inline tags do not come here, so "a<b>c</b>" stays the single word "ac".
    auto flush = [&] {
        std::string block = collapseWhitespace(decodeEntities(text));
        text.clear();
        if (!block.empty()) out.blocks.push_back(WebTextBlock{level, std::move(block)});
    };
    bool inTitle = false;
    const auto onText = [&](std::string_view part) {
        if (!inTitle) text += part;
    };
    walkTags(html, onText, [&](std::string_view tag, std::size_t gt) -> std::size_t {
        std::size_t nameEnd = tag.empty() || tag[0] != '/' ? 0 : 1;
        while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd]))) ++nameEnd;
        const std::string name = lower(tag.substr(0, nameEnd));
        if (name == "title") {
            inTitle = true;
        } else if (name == "/title") {
            inTitle = false;
        } else if (name == "script" || name == "style" || name == "head") {
            // None of it is read on the page; an unclosed end tag ends the page.
            const auto close = findIgnoringCase(html, "</" + name, gt);
            // When the closing tag is missing, the search starts at the end of the text, finds
            // nothing and so skips the rest.
            const auto closeEnd = html.find('>', close);
            return closeEnd == std::string_view::npos ? html.size() : closeEnd + 1;
        } else if (breaksBlock(name)) {
            // The flush comes before the level changes, so text keeps the level it was written
            // under. "Intro<h2>News</h2>more" gives "Intro" at 0, "News" at 2 and "more" at 0.
            // headingLevel("/h2") is 0 because of its length, hence the second test without the
            // slash.
            flush();
            if (int h = headingLevel(name)) level = h;
            if (!name.empty() && name.front() == '/' && headingLevel(name.substr(1))) level = 0;
            if (name == "body") {
                if (auto colour = attribute(tag, "bgcolor")) out.background = hexColour(*colour);
                if (auto style = attribute(tag, "style");
                    style && lower(*style).find("background") != std::string::npos)
                    out.background = hexColour(*style);
            }
        }
        return gt + 1;
    });
    flush();
    return out;
}

std::string hostOfURL(std::string_view url) {
    const auto sep = url.find("://");
    if (sep == std::string_view::npos) return {};
    std::string_view rest = url.substr(sep + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        return close == std::string_view::npos ? std::string() : lower(rest.substr(1, close - 1));
    }
    return lower(rest.substr(0, rest.find(':')));
}

bool hostIsWithinDomain(std::string_view host, std::string_view domain) {
    if (host.empty() || domain.empty()) return false;
    const std::string h = lower(host);
    const std::string d = lower(domain);
    if (h == d) return true;
    return h.size() > d.size() && h.compare(h.size() - d.size(), d.size(), d) == 0 &&
           h[h.size() - d.size() - 1] == '.';
}

std::string resolveURL(std::string_view base, std::string_view link) {
    if (!schemeOf(link).empty()) return std::string(link);
    const std::string scheme = schemeOf(base);
    if (scheme.empty()) return std::string(link);
    if (link.substr(0, 2) == "//") return scheme + ":" + std::string(link);
    const auto authorityStart = base.find("://");
    const std::size_t pathStart = authorityStart == std::string_view::npos
                                      ? base.size()
                                      : base.find_first_of("/?#", authorityStart + 3);
    const std::string_view origin = base.substr(0, pathStart);
    if (link.empty()) return std::string(base.substr(0, base.find('#')));
    if (link.front() == '/') return std::string(origin) + std::string(link);
    if (link.front() == '#') return std::string(base.substr(0, base.find('#'))) + std::string(link);
    const std::string_view withoutQuery = base.substr(0, base.find_first_of("?#"));
    if (link.front() == '?') return std::string(withoutQuery) + std::string(link);
    const auto slash = withoutQuery.rfind('/');
    // For a base without a path, the last slash is the one inside "://", so the link goes after
    // the origin with a slash added.
    if (pathStart == std::string_view::npos || slash == std::string_view::npos || slash < pathStart) {
        return std::string(origin) + "/" + std::string(link);
    }
    return std::string(withoutQuery.substr(0, slash + 1)) + std::string(link);
}

WebView::WebView(Rect frame, std::shared_ptr<net::Session> session)
    : View(frame), session_(session ? std::move(session) : sharedWebSession()) {}

WebView::~WebView() {
    if (task_) task_->cancel();
}

void WebView::loadRequest(net::Request request) {
    scheduleLoad(std::move(request), std::nullopt, WebNavigationType::Other, HistoryMode::Push, -1);
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
    net::Request request;
    request.url = baseURL.empty() ? "about:blank" : std::move(baseURL);
    scheduleLoad(std::move(request), std::move(html), WebNavigationType::Other, HistoryMode::Push, -1);
}

void WebView::scheduleLoad(net::Request request, std::optional<std::string> html, WebNavigationType type,
                           HistoryMode mode, int historyIndex) {
    auto weak = weakFrom(this);
    // Deferring the start means a load asked for inside a delegate callback begins only after that
    // callback has returned. The weak reference lets the view go away in the meantime.
    dispatch::main().async(
        [weak, request = std::move(request), html = std::move(html), type, mode, historyIndex]() mutable {
            if (auto self = weak.lock())
                self->startLoad(std::move(request), std::move(html), type, mode, historyIndex);
        });
}

bool WebView::decide(const net::Request& request, WebNavigationType type, bool mainFrame) {
    auto delegate = delegate_.lock();
    const bool allowed = delegate ? delegate->shouldStartLoad(*this, request, type, mainFrame) : true;
    // Refused navigations are recorded too, with the answer they got.
    navigations_.push_back(WebNavigation{request, type, mainFrame, allowed});
    return allowed;
}

void WebView::startLoad(net::Request request, std::optional<std::string> html, WebNavigationType type,
                        HistoryMode mode, int historyIndex) {
    auto self = sharedFrom(this);  // delegates may drop us
    // A refusal returns before stopLoading, so a load already under way continues and the shown
    // page stays.
    if (!decide(request, type, true)) return;
    stopLoading();
    // Raised even when nothing was loading, so each started load has a number of its own.
    ++generation_;
    loading_ = true;
    pendingMode_ = mode;
    pendingIndex_ = historyIndex;
    if (auto d = delegate_.lock()) d->didStartLoad(*this);
    if (!loading_) return;  // stopped from the callback
    setProgress(0.1);

    if (html) {
        const Scan scan = scanHTML(*html);
        // The nullopt marks a page given as text. reload and goTo test for it and pass the kept
        // html back instead of fetching the address.
        Page page{request.url, std::nullopt, std::move(*html), scan.title, scan.links, {}, {}, {}};
        page.text = readableTextOfHTML(page.html);
        for (const auto& frame : scan.frames) {
            net::Request frameRequest;
            frameRequest.url = resolveURL(page.url, frame);
            if (decide(frameRequest, WebNavigationType::Other, false))
                page.frames.push_back(frameRequest.url);
        }
        commit(std::move(page), mode, historyIndex);
        return;
    }

    const std::string scheme = schemeOf(request.url);
    if (scheme != "http" && scheme != "https") {
        fail(net::makeURLError(scheme.empty() ? net::URLErrorCode::BadURL : net::URLErrorCode::UnsupportedURL,
                               request.url));
        return;
    }
    // An agent set on the request wins over the stored default. The header stays in the request
    // kept for the history, so a reload sends the same agent.
    if (!request.headers.contains("User-Agent")) {
        if (auto agent = fnd::UserDefaults::standard().stringForKey(kUserAgentDefaultsKey);
            agent && !agent->empty()) {
            request.headers.set("User-Agent", *agent);
        }
    }
    const std::uint64_t generation = generation_;
    std::weak_ptr<WebView> weak = self;
    // The handler holds the view weakly, so a slow answer does not keep a closed view alive, and
    // moves to the main queue before touching its state.
    task_ = session_->dataTask(request, [weak, generation](const net::TaskResult& result) {
        dispatch::main().async([weak, generation, result] {
            if (auto view = weak.lock()) view->didReceive(generation, result);
        });
    });
    pendingRequest_ = std::move(request);
    task_->resume();
}

void WebView::didReceive(std::uint64_t generation, const net::TaskResult& result) {
    // Drops an answer whose load was replaced or stopped while the answer waited on the main
    // queue.
    if (generation != generation_ || !loading_) return;
    auto self = sharedFrom(this);
    task_.reset();
    if (result.error) {
        fail(*result.error);
        return;
    }
    setProgress(0.5);
    const Scan scan = scanHTML(result.data);
    Page page;
    // The address that answered, which differs from the requested one after a redirect, becomes
    // the base for frames and tapped links. The original request is kept for reloading.
    page.url = result.response && !result.response->url.empty() ? result.response->url : pendingRequest_.url;
    page.request = pendingRequest_;
    page.html = result.data;
    page.title = scan.title;
    page.links = scan.links;
    page.text = readableTextOfHTML(page.html);
    for (const auto& frame : scan.frames) {
        net::Request frameRequest;
        frameRequest.url = resolveURL(page.url, frame);
        if (decide(frameRequest, WebNavigationType::Other, false)) page.frames.push_back(frameRequest.url);
        // stopLoading called from the delegate raises generation_ as well, so a stopped page is
        // not committed either.
        if (generation != generation_) return;  // a decision started another load
    }
    commit(std::move(page), pendingMode_, pendingIndex_);
}

void WebView::commit(Page page, HistoryMode mode, int historyIndex) {
    // Reload and history moves overwrite their own entry and leave the others in place.
    if (mode == HistoryMode::Replace && historyIndex >= 0 &&
        historyIndex < static_cast<int>(history_.size())) {
        history_[static_cast<std::size_t>(historyIndex)] = page;
        index_ = historyIndex;
    } else {
        // A new page discards the entries ahead of the current one. At index 1 of 4 entries, two
        // are kept, the new one makes three and index_ becomes 2. With index_ at -1 the list is
        // emptied first.
        history_.resize(index_ < 0 ? 0 : static_cast<std::size_t>(index_) + 1);
        history_.push_back(page);
        index_ = static_cast<int>(history_.size()) - 1;
    }
    page_ = std::move(page);
    loading_ = false;
    setNeedsDisplay();
    setProgress(1.0);
    if (auto d = delegate_.lock()) d->didFinishLoad(*this);
}

void WebView::fail(const fnd::Error& error) {
    VLOG_DEBUG("web page failed: {}", error.message);
    // The state is settled before the delegate hears of the failure. page_ and the history are
    // left alone, so the previous page remains.
    loading_ = false;
    task_.reset();
    setProgress(1.0);
    if (auto d = delegate_.lock()) d->didFailLoad(*this, error);
}

void WebView::setProgress(double progress) {
    // Repeated values are not reported to the delegate.
    if (progress == progress_) return;
    progress_ = progress;
    if (auto d = delegate_.lock()) d->didChangeProgress(*this, progress);
}

void WebView::stopLoading() {
    if (!loading_) return;
    // Cancelling the task cannot recall an answer already queued, so the number is raised to make
    // didReceive ignore it. The delegate is not told.
    ++generation_;
    loading_ = false;
    if (task_) task_->cancel();
    task_.reset();
}

void WebView::reload() {
    if (index_ < 0) return;
    const Page& entry = history_[static_cast<std::size_t>(index_)];
    if (entry.request) {
        scheduleLoad(*entry.request, std::nullopt, WebNavigationType::Reload, HistoryMode::Replace, index_);
    } else {
        net::Request request;
        request.url = entry.url;
        scheduleLoad(std::move(request), entry.html, WebNavigationType::Reload, HistoryMode::Replace, index_);
    }
}

// Only asks for the page; index_ moves in commit, so a refused or failed load leaves the position
// where it was. An index outside the history is ignored.
void WebView::goTo(int index) {
    if (index < 0 || index >= static_cast<int>(history_.size())) return;
    const Page& entry = history_[static_cast<std::size_t>(index)];
    if (entry.request) {
        scheduleLoad(*entry.request, std::nullopt, WebNavigationType::BackForward, HistoryMode::Replace,
                     index);
    } else {
        net::Request request;
        request.url = entry.url;
        scheduleLoad(std::move(request), entry.html, WebNavigationType::BackForward, HistoryMode::Replace,
                     index);
    }
}

void WebView::goBack() {
    if (canGoBack()) goTo(index_ - 1);
}

void WebView::goForward() {
    if (canGoForward()) goTo(index_ + 1);
}

void WebView::tapLinkForTesting(std::string_view link) {
    net::Request request;
    // Resolved now against the shown page, not against one that may still be loading.
    request.url = resolveURL(page_.url, link);
    scheduleLoad(std::move(request), std::nullopt, WebNavigationType::LinkClicked, HistoryMode::Push, -1);
}

namespace {

std::optional<Color> cssColor(std::string_view value) {
    static const std::pair<std::string_view, Color> names[] = {{"white", Color::white(1)},
                                                               {"black", Color::black()},
                                                               {"red", Color::red()},
                                                               {"gray", Color::white(0.5)}};
    for (const auto& [name, color] : names)
        if (value == name) return color;
    // Only the full seven-character form is taken, so "#fff" gives no colour. Names must match in
    // lower case.
    if (value.size() == 7 && value.front() == '#') return Color::fromHex(value.substr(1));
    return std::nullopt;
}

}  // namespace

// Recognises one exact form of script, an assignment to a style property of the body, and returns
// true when the property is known, even if its value was not usable.
bool applyBodyStyleScript(std::string_view script, WebBodyStyle& style) {
    constexpr std::string_view prefix = "document.getElementsByTagName('body')[0].style.";
    if (script.substr(0, prefix.size()) != prefix) return false;
    script.remove_prefix(prefix.size());
    const auto equals = script.find('=');
    if (equals == std::string_view::npos) return false;
    std::string_view name = script.substr(0, equals);
    std::string_view value = script.substr(equals + 1);
    // Strips blanks and quotes from both ends and semicolons from the back, so "'#333333';"
    // becomes "#333333".
    auto trim = [](std::string_view& t) {
        while (!t.empty() && (t.front() == ' ' || t.front() == '\'' || t.front() == '"')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\'' || t.back() == '"' || t.back() == ';'))
            t.remove_suffix(1);
    };
    trim(name);
    trim(value);
    if (name == "webkitTextFillColor" || name == "color") {
        style.textColor = cssColor(value);
        return true;
    }
    // std::atof reads the leading number and stops at the unit, so "120%" gives 120. Text without
    // a number gives 0, which the tests below ignore, leaving the earlier size in place.
    const double number = std::atof(std::string(value).c_str());
    if (name == "fontSize") {
        if (number > 0) style.fontSize = number;
        return true;
    }
    if (name == "lineHeight") {
        if (number > 0) style.lineHeight = number;
        return true;
    }
    return false;
}

// Answers come from the responder first, then from the table of prepared answers, then from the
// page title; anything else gives an empty string. A body style is applied before that, whatever
// the answer. It changes page_ alone and not the history's copy, so a reload starts without it.
std::string WebView::stringByEvaluatingJavaScript(const std::string& script) {
    scripts_.push_back(script);
    if (applyBodyStyleScript(script, page_.bodyStyle)) setNeedsDisplay();
    if (scriptResponder_) {
        if (auto answer = scriptResponder_(script)) return *answer;
    }
    if (auto it = scriptAnswers_.find(script); it != scriptAnswers_.end()) return it->second;
    if (script == "document.title") return page_.title;
    return {};
}

void WebView::evaluateJavaScript(const std::string& script,
                                 std::function<void(const std::string&)> completion) {
    // The script takes effect at once; only its answer waits for the main queue, so the completion
    // never runs inside this call. The block does not capture the view and can outlive it.
    std::string answer = stringByEvaluatingJavaScript(script);
    if (!completion) return;
    dispatch::main().async(
        [completion = std::move(completion), answer = std::move(answer)] { completion(answer); });
}

}  // namespace ui
