// Text with attribute runs over UTF-16 ranges, as the platform's attributed
// strings index them: font, colour, paragraph style, link-style custom
// attributes (name -> JSON value) and text attachments (an image or a face
// with bounds and a name, standing on one U+FFFC character). A value type;
// any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "graphics/Color.h"
#include "graphics/Font.h"
#include "graphics/Geometry.h"

namespace gfx {

class Image;

// A range of UTF-16 code units.
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const Range&, const Range&) = default;
};

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode {
    WordWrapping,
    CharWrapping,
    Clipping,
    TruncatingHead,
    TruncatingTail,
    TruncatingMiddle
};

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    double lineSpacing = 0;  // extra points between lines (fewer when negative)
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

struct TextAttachment {
    std::shared_ptr<const Image> image;  // may be null (a placeholder box)
    Rect bounds;                         // y is relative to the baseline, as the platform draws it
    std::string name;                    // a face keeps its bracketed name ("[微笑]")
    friend bool operator==(const TextAttachment& a, const TextAttachment& b) {
        return a.image == b.image && a.bounds == b.bounds && a.name == b.name;
    }
};

// A run's attachment, or none. Shared and never changed once made, so copying the attributes of
// a run copies a pointer rather than the attachment's image, bounds and name; compared by value.
class AttachmentRef {
public:
    AttachmentRef() = default;
    AttachmentRef(TextAttachment attachment)  // NOLINT(google-explicit-constructor): set as a value
        : attachment_(std::make_shared<const TextAttachment>(std::move(attachment))) {}
    explicit operator bool() const { return attachment_ != nullptr; }
    const TextAttachment& operator*() const { return *attachment_; }
    const TextAttachment* operator->() const { return attachment_.get(); }
    void reset() { attachment_.reset(); }
    friend bool operator==(const AttachmentRef& a, const AttachmentRef& b) {
        return a.attachment_ == b.attachment_ ||
               (a.attachment_ && b.attachment_ && *a.attachment_ == *b.attachment_);
    }

private:
    std::shared_ptr<const TextAttachment> attachment_;
};

// The attribute name the app's links use.
inline constexpr std::string_view kLinkAttributeName = "ZudevUzorurUvezIdodUrarodidiDiza";

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    AttachmentRef attachment;
    std::map<std::string, nlohmann::json, std::less<>> custom;  // link attributes and the like

    // `other`'s set values win.
    void merge(const TextAttributes& other);
    bool empty() const;
    const nlohmann::json* customValue(std::string_view name) const;
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(std::string_view utf8, TextAttributes attributes = {});
    // One U+FFFC character carrying the attachment.
    static AttributedString withAttachment(TextAttachment attachment, TextAttributes attributes = {});

    std::size_t length() const { return text_.size(); }  // UTF-16 code units
    bool empty() const { return text_.empty(); }
    std::string string() const;  // UTF-8
    const std::u16string& utf16() const { return text_; }
    std::string substring(Range range) const;  // UTF-8 of a clamped range

    // Ranges are clamped to the text; an empty range changes nothing.
    void setAttributes(Range range, const TextAttributes& attributes);
    void addAttributes(Range range, const TextAttributes& attributes);
    void addCustomAttribute(Range range, std::string_view name, nlohmann::json value);
    void removeCustomAttribute(Range range, std::string_view name);

    // The attributes at a UTF-16 index, with the run's range when asked.
    const TextAttributes& attributesAt(std::size_t index, Range* effectiveRange = nullptr) const;
    // Calls `fn` for each run of equal attributes, in order.
    void enumerateRuns(const std::function<void(Range, const TextAttributes&)>& fn) const;
    void enumerateAttachments(const std::function<void(std::size_t index, const TextAttachment&)>& fn) const;

    // The new text takes the attributes of the first replaced character (or of
    // the character before an insertion point).
    void replaceCharacters(Range range, std::string_view utf8);
    void replaceCharacters(Range range, const AttributedString& replacement);
    // Appending takes time in proportion to what is appended, not to the text so far,
    // so that a long text can be built piece by piece.
    void append(const AttributedString& other);
    // UTF-16 units as they are (a lone surrogate stays one) with `attributes`.
    void append(std::u16string_view units, const TextAttributes& attributes);
    // Room for a text to be built by appending, so that it is not moved while it grows.
    void reserve(std::size_t units, std::size_t runs);
    void insert(std::size_t index, const AttributedString& other);
    void deleteCharacters(Range range) { replaceCharacters(range, AttributedString()); }
    AttributedString attributedSubstring(Range range) const;

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

private:
    struct Run {
        std::size_t length;
        TextAttributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };
    Range clamp(Range r) const;
    // Splits runs so that `index` starts one; returns the run index.
    std::size_t splitAt(std::size_t index);
    void coalesce();

    std::u16string text_;
    std::vector<Run> runs_;  // lengths sum to text_.size(); no empty runs
};

// UTF-8 <-> UTF-16 (invalid UTF-8 becomes U+FFFD).
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace gfx
