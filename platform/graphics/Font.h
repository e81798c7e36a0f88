// A font as a value: the name the caller asked for, the installed family it
// maps to, weight, style and point size. Metrics come from the text
// measurer, so they match what is measured and drawn. Any thread.
//
// Texts copy their attributes run by run, so a font copies as a few words: its
// name and family are kept once for the program's life (the app names a handful).
#pragma once

#include <string>
#include <string_view>

namespace gfx {

enum class FontWeight {
    UltraLight = 200,
    Light = 300,
    Regular = 400,
    Medium = 500,
    Semibold = 600,
    Bold = 700
};
enum class FontStyle { Normal, Italic };

class Font {
public:
    // The family every system font resolves to.
    static constexpr std::string_view kSystemFamily = "Noto Sans CJK SC";

    Font() : Font(systemFont(17)) {}
    static Font systemFont(double size, FontWeight weight = FontWeight::Regular);
    static Font boldSystemFont(double size) { return systemFont(size, FontWeight::Bold); }
    static Font italicSystemFont(double size);
    // A font by the platform's name ("HelveticaNeue-light", "PingFangSC-Medium",
    // "Noto Sans CJK SC", ...). Names we do not know map to the system family
    // with the weight their suffix names, so text is always measurable.
    static Font named(std::string_view name, double size);

    const std::string& name() const { return *name_; }
    const std::string& family() const { return *family_; }
    FontWeight weight() const { return weight_; }
    FontStyle style() const { return style_; }
    double pointSize() const { return size_; }
    Font withSize(double size) const;

    // Line metrics in points (ascender above the baseline, descender below it as a
    // negative number, lineHeight = ascender - descender).
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    // One family is one kept text, so families compare by where they are kept.
    friend bool operator==(const Font& a, const Font& b) {
        return a.family_ == b.family_ && a.weight_ == b.weight_ && a.style_ == b.style_ && a.size_ == b.size_;
    }

private:
    Font(const std::string& name, const std::string& family, FontWeight weight, FontStyle style, double size)
        : name_(&name), family_(&family), weight_(weight), style_(style), size_(size) {}
    // The one kept copy of `text`, made on first use.
    static const std::string& kept(std::string_view text);

    const std::string* name_;
    const std::string* family_;
    FontWeight weight_ = FontWeight::Regular;
    FontStyle style_ = FontStyle::Normal;
    double size_ = 17;
};

}  // namespace gfx
