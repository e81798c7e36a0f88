/*
 * Builds font values from a size, or from a requested name, and reads their line metrics back from
 * the shared text measurer. Each factory passes its name and family through one process-wide text
 * store, and the font holds only pointers into it. Font equality compares family pointers, so a
 * family string that bypassed the store would make equal fonts differ.
 */
#include "graphics/Font.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <set>

#include "graphics/TextMeasurer.h"

namespace gfx {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower needs a value in unsigned char range; a plain char could be negative for the bytes
    // of non-ASCII names.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

const std::string& Font::kept(std::string_view text) {
    // Never released, so that fonts made while the program ends still find them.
    static auto* mutex = new std::mutex();
    static auto* texts = new std::set<std::string, std::less<>>();  // fonts point into it
    std::lock_guard lock(*mutex);
    auto found = texts->find(text);
    // Set nodes stay put on later inserts and nothing is erased, so the returned reference
    // outlives the lock.
    if (found == texts->end()) found = texts->emplace(text).first;
    return *found;
}

Font Font::systemFont(double size, FontWeight weight) {
    // The static references spare later calls the lock and the search.
    static const std::string& name = kept(".SystemFont");
    static const std::string& family = kept(kSystemFamily);
    return Font(name, family, weight, FontStyle::Normal, size);
}

Font Font::italicSystemFont(double size) {
    static const std::string& name = kept(".SystemFont-Italic");
    static const std::string& family = kept(kSystemFamily);
    return Font(name, family, FontWeight::Regular, FontStyle::Italic, size);
}

Font Font::named(std::string_view name, double size) {
    std::string n = lower(name);
    // Installed families are used as they are; the phone's faces (Helvetica Neue,
    // PingFang, the system face) all resolve to the CJK sans family, which covers
    // the Latin and Han text the app shows.
    if (n.rfind("noto ", 0) == 0 || n.rfind("dejavu", 0) == 0) {
        const std::string& installed = kept(name);
        return Font(installed, installed, FontWeight::Regular, FontStyle::Normal, size);
    }
    FontWeight weight = FontWeight::Regular;
    FontStyle style = FontStyle::Normal;
    auto dash = n.rfind('-');
    std::string face = dash == std::string::npos ? "" : n.substr(dash + 1);
    // Italic is cut off first so the weight before it can match: "PingFangSC-MediumItalic" leaves
    // "medium", while "-Italic" alone leaves an empty face and stays Regular.
    if (endsWith(face, "italic")) {
        style = FontStyle::Italic;
        face = face.substr(0, face.size() - 6);
    }
    if (face == "ultralight" || face == "thin") {
        weight = FontWeight::UltraLight;
    } else if (face == "light") {
        weight = FontWeight::Light;
    } else if (face == "medium") {
        weight = FontWeight::Medium;
    } else if (face == "semibold" || face == "demibold") {
        weight = FontWeight::Semibold;
    } else if (face == "bold" || face == "heavy" || face == "black" || face == "condensedbold") {
        weight = FontWeight::Bold;
    }
    // The font keeps the caller's spelling as its name; only the family is substituted.
    return Font(kept(name), kept(kSystemFamily), weight, style, size);
}

Font Font::withSize(double size) const {
    Font f = *this;
    f.size_ = size;
    return f;
}

double Font::ascender() const {
    return TextMeasurer::shared().fontMetrics(*this).ascender;
}
double Font::descender() const {
    return TextMeasurer::shared().fontMetrics(*this).descender;
}
double Font::lineHeight() const {
    return TextMeasurer::shared().fontMetrics(*this).lineHeight;
}

}  // namespace gfx
