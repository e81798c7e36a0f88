/*
 * Holds text as UTF-16 units beside a list of runs, each giving a length and the attributes for
 * that stretch. The run lengths add up to the text's length, no run is empty, and neighbours with
 * equal attributes are merged, so empty text has no runs. Range edits keep this by clamping the
 * range, splitting runs at both ends with splitAt, changing whole runs in between and calling
 * coalesce. Positions and lengths count UTF-16 units throughout; UTF-8 appears only where text
 * enters or leaves.
 */
#include "graphics/AttributedString.h"

#include <algorithm>

namespace gfx {

// Decodes one sequence per turn and writes U+FFFD for a malformed one.
std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // Enough for any input: sequences of one to three bytes give one unit, and four bytes give
    // two.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 || (c >> 4) == 14 || (c >> 3) == 30) {
            n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
            bool ok = i + n <= s.size();
            for (std::size_t k = 1; ok && k < n; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc >> 6) != 2) ok = false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            // Smallest code point that needs n bytes, indexed by n. It rejects overlong forms: C0
            // 80 decodes to 0, below 0x80.
            static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (!ok || cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                cp = 0xFFFD;
                // Only the lead byte is skipped, so decoding resumes at the very next byte and a
                // valid character after a broken sequence survives.
                n = 1;
            }
        }
        i += n;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600; its upper bits 0x3D give D83D and its lower ten bits 0x200
            // give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
    std::string out;
    // Three bytes per unit is the worst case, since a surrogate pair is two units but only four
    // bytes.
    out.reserve(s.size() * 3);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Reverses the split: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
            // extra increment steps over the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate (a range cut a pair in two)
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Only fields set in the argument overwrite, and custom entries are replaced name by name, so
// merging can add or change an attribute but not clear one.
void TextAttributes::merge(const TextAttributes& o) {
    if (o.font) font = o.font;
    if (o.foregroundColor) foregroundColor = o.foregroundColor;
    if (o.backgroundColor) backgroundColor = o.backgroundColor;
    if (o.paragraphStyle) paragraphStyle = o.paragraphStyle;
    if (o.attachment) attachment = o.attachment;
    for (const auto& [k, v] : o.custom) custom[k] = v;
}

bool TextAttributes::empty() const {
    return !font && !foregroundColor && !backgroundColor && !paragraphStyle && !attachment && custom.empty();
}

const nlohmann::json* TextAttributes::customValue(std::string_view name) const {
    auto it = custom.find(name);
    return it == custom.end() ? nullptr : &it->second;
}

AttributedString::AttributedString(std::string_view utf8, TextAttributes attributes)
    : text_(utf8ToUtf16(utf8)) {
    // Empty text drops the attributes, as a run of length zero would break the rule that runs are
    // never empty.
    if (!text_.empty()) runs_.push_back({text_.size(), std::move(attributes)});
}

AttributedString AttributedString::withAttachment(TextAttachment attachment, TextAttributes attributes) {
    AttributedString s;
    // The attachment takes up one real character, U+FFFC, so it has an index and can be selected,
    // replaced or deleted like text.
    s.text_.assign(1, u'\uFFFC');
    attributes.attachment = std::move(attachment);
    s.runs_.push_back({1, std::move(attributes)});
    return s;
}

std::string AttributedString::string() const {
    return utf16ToUtf8(text_);
}

// For ten units, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}. Comparing against the space
// left, not adding location and length, keeps a huge length from overflowing.
Range AttributedString::clamp(Range r) const {
    std::size_t loc = std::min(r.location, text_.size());
    return {loc, std::min(r.length, text_.size() - loc)};
}

std::string AttributedString::substring(Range range) const {
    Range r = clamp(range);
    // A range may cut a surrogate pair; the half that remains comes out as U+FFFD.
    return utf16ToUtf8(std::u16string_view(text_).substr(r.location, r.length));
}

// Makes a run start at index and returns that run's position in the list, or the list's size at
// the end of the text. With runs of 5 and 5, splitAt(7) leaves 5, 2, 3 and returns 2. An index
// already on a boundary changes nothing. The halves have equal attributes, so callers must
// coalesce afterwards.
std::size_t AttributedString::splitAt(std::size_t index) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (pos == index) return i;
        if (index < pos + runs_[i].length) {
            Run tail{pos + runs_[i].length - index, runs_[i].attributes};
            runs_[i].length = index - pos;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        pos += runs_[i].length;
    }
    return runs_.size();
}

void AttributedString::coalesce() {
    // In place: edits split a few runs, and merging them back needs no second list.
    std::size_t kept = 0;
    // Here kept counts the finished runs at the front. Lengths 2(A), 0, 3(A), 4(B) become 5(A),
    // 4(B): the empty run is skipped, the second A joins the first, and B moves down to slot 1.
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].length == 0) continue;
        if (kept > 0 && runs_[kept - 1].attributes == runs_[i].attributes) {
            runs_[kept - 1].length += runs_[i].length;
        } else {
            // The test avoids moving a run onto itself, which could leave its attributes emptied.
            if (kept != i) runs_[kept] = std::move(runs_[i]);
            ++kept;
        }
    }
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(kept), runs_.end());
}

// Replaces the whole attribute set in the range; anything not in the new set is gone, unlike with
// addAttributes.
void AttributedString::setAttributes(Range range, const TextAttributes& attributes) {
    Range r = clamp(range);
    if (r.length == 0) return;
    // The start must be split first. Splitting at the end inserts behind first and leaves it
    // valid, while the reverse order could shift last by one.
    std::size_t first = splitAt(r.location), last = splitAt(r.end());
    for (std::size_t i = first; i < last; ++i) runs_[i].attributes = attributes;
    coalesce();
}

void AttributedString::addAttributes(Range range, const TextAttributes& attributes) {
    Range r = clamp(range);
    if (r.length == 0) return;
    std::size_t first = splitAt(r.location), last = splitAt(r.end());
    for (std::size_t i = first; i < last; ++i) runs_[i].attributes.merge(attributes);
    coalesce();
}

void AttributedString::addCustomAttribute(Range range, std::string_view name, nlohmann::json value) {
    TextAttributes a;
    a.custom.emplace(std::string(name), std::move(value));
    addAttributes(range, a);
}

void AttributedString::removeCustomAttribute(Range range, std::string_view name) {
    Range r = clamp(range);
    if (r.length == 0) return;
    std::size_t first = splitAt(r.location), last = splitAt(r.end());
    for (std::size_t i = first; i < last; ++i) {
        auto it = runs_[i].attributes.custom.find(name);
        if (it != runs_[i].attributes.custom.end()) runs_[i].attributes.custom.erase(it);
    }
    coalesce();
}

// The returned reference points into the run list, or to a shared empty set when index is at or
// past the end, and an edit of the string can invalidate it. Since equal neighbours are merged,
// the effective range is the longest stretch with these attributes.
const TextAttributes& AttributedString::attributesAt(std::size_t index, Range* effectiveRange) const {
    static const TextAttributes kNone;
    std::size_t pos = 0;
    for (const Run& run : runs_) {
        if (index < pos + run.length) {
            if (effectiveRange) *effectiveRange = {pos, run.length};
            return run.attributes;
        }
        pos += run.length;
    }
    if (effectiveRange) *effectiveRange = {text_.size(), 0};
    return kNone;
}

// The callback must not edit this string: that could invalidate the loop's iterator and the
// attributes it was handed.
void AttributedString::enumerateRuns(const std::function<void(Range, const TextAttributes&)>& fn) const {
    std::size_t pos = 0;
    for (const Run& run : runs_) {
        fn({pos, run.length}, run.attributes);
        pos += run.length;
    }
}

void AttributedString::enumerateAttachments(
    const std::function<void(std::size_t, const TextAttachment&)>& fn) const {
    std::size_t pos = 0;
    for (const Run& run : runs_) {
        if (run.attributes.attachment) {
            // Equal neighbouring attachments share one run, so each U+FFFC is reported separately.
            // Other characters in the run are passed over.
            for (std::size_t i = pos; i < pos + run.length; ++i) {
                if (text_[i] == u'\uFFFC') fn(i, *run.attributes.attachment);
            }
        }
        pos += run.length;
    }
}

void AttributedString::replaceCharacters(Range range, std::string_view utf8) {
    Range r = clamp(range);
    TextAttributes attrs;
    // New text takes the attributes of the first replaced character; a plain insertion takes those
    // of the character before it, or at the start those of the first run. They are copied, because
    // the edit below rearranges the runs.
    if (r.length > 0) {
        attrs = attributesAt(r.location);
    } else if (r.location > 0) {
        attrs = attributesAt(r.location - 1);
    } else if (!runs_.empty()) {
        attrs = runs_.front().attributes;
    }
    attrs.attachment.reset();  // plain text never inherits an attachment
    replaceCharacters(r, AttributedString(utf8, std::move(attrs)));
}

void AttributedString::replaceCharacters(Range range, const AttributedString& replacement) {
    Range r = clamp(range);
    // For an insertion the range is empty, both splits return the same position, and nothing is
    // erased before the new runs go in.
    std::size_t first = splitAt(r.location), last = splitAt(r.end());
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first),
                runs_.begin() + static_cast<std::ptrdiff_t>(last));
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), replacement.runs_.begin(),
                 replacement.runs_.end());
    // Text and runs must change by the same amounts, or later positions would no longer match
    // their attributes.
    text_.replace(r.location, r.length, replacement.text_);
    coalesce();
}

void AttributedString::append(const AttributedString& other) {
    // Appending a string to itself would read runs from the vector being grown, so a copy serves
    // as the source.
    if (&other == this) {
        const AttributedString copy = other;
        append(copy);
        return;
    }
    // Both sides are coalesced already, so only the seam can need merging.
    auto first = other.runs_.begin();
    if (first != other.runs_.end() && !runs_.empty() && runs_.back().attributes == first->attributes) {
        runs_.back().length += first->length;
        ++first;
    }
    runs_.insert(runs_.end(), first, other.runs_.end());
    text_ += other.text_;
}

// Adds text without building a temporary string. Extending the last run when the attributes match
// keeps the list merged, with no coalesce call.
void AttributedString::append(std::u16string_view units, const TextAttributes& attributes) {
    if (units.empty()) return;
    if (!runs_.empty() && runs_.back().attributes == attributes) {
        runs_.back().length += units.size();
    } else {
        runs_.push_back({units.size(), attributes});
    }
    text_ += units;
}

void AttributedString::reserve(std::size_t units, std::size_t runs) {
    text_.reserve(units);
    runs_.reserve(runs);
}

void AttributedString::insert(std::size_t index, const AttributedString& other) {
    replaceCharacters({index, 0}, other);
}

// Keeps the overlap of each run with the range. For runs of 5 and 5 and the range {3, 4}, the
// overlaps are 3 to 5 and 5 to 7, giving two runs of 2; runs outside have s >= e and are skipped.
AttributedString AttributedString::attributedSubstring(Range range) const {
    Range r = clamp(range);
    AttributedString out;
    out.text_ = text_.substr(r.location, r.length);
    enumerateRuns([&](Range run, const TextAttributes& a) {
        std::size_t s = std::max(run.location, r.location), e = std::min(run.end(), r.end());
        if (s < e) out.runs_.push_back({e - s, a});
    });
    out.coalesce();
    return out;
}

}  // namespace gfx
