// Builds the face resources from the face list: one picture per face drawn from the
// colour emoji font, the delete key's picture, the default face list "emoji.txt" and
// the "EmojiKeyBoard" bundle with its package "info.plist". Run by the build; the
// pictures are ours, drawn fresh from the system font every time.
//
//   face-renderer <faces.list> <output folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <pango/pangocairo.h>

namespace {

// Turns a list of faces into 64 by 64 pixel PNG files and two text indexes of the same faces. The
// main function reads the whole list into Face records, draws each one while adding it to both
// indexes in memory, draws the delete key, and writes the indexes last. List order is therefore
// the order in both indexes. The first failure to read or draw ends the run with exit code 1, so
// the indexes are not written, though pictures already drawn stay on disk.
constexpr int kPixels = 64;  // 32 points at scale 2
constexpr const char* kEmojiFont = "Noto Color Emoji";

struct Face {
    // Hexadecimal code point, such as 1f600; renderFace parses it in base 16, the plist keeps the
    // text as it was read.
    std::string code;
    std::string png;
    // Everything after the second colon, so this field alone may itself contain colons.
    std::string chs;
};

// Encodes one code point in one to four bytes, six bits per continuation byte. U+2764 takes the
// three-byte branch and gives E2 9D A4; U+1F600 takes the last and gives F0 9F 98 80.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Works in a single pass, so the ampersands it adds are not escaped again. Quotes stay as they
// are, which suits element text but not attribute values.
std::string xmlEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Appends to faces and stops at the first line with fewer than two colons; entries read before it
// remain in the vector. Empty lines and those starting with # are skipped.
bool readList(const std::filesystem::path& path, std::vector<Face>& faces) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto a = line.find(':');
        // A missing first colon carries npos into b, so one test below covers both cases. For
        // "1f600:f001:a:b", a is 5 and b is 10, giving "1f600", "f001" and "a:b".
        auto b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) {
            std::cerr << "face-renderer: bad line: " << line << "\n";
            return false;
        }
        faces.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return true;
}

bool writePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool renderFace(const Face& face, const std::filesystem::path& out) {
    char32_t code = static_cast<char32_t>(std::stoul(face.code, nullptr, 16));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPixels, kPixels);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(kEmojiFont);
    // An absolute size is in device units, so the glyph size does not depend on the font
    // resolution setting.
    pango_font_description_set_absolute_size(desc, 48.0 * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    // Characters below U+10000 may default to a plain text form; the appended variation selector
    // U+FE0F asks for the emoji form. U+2764 gets it, U+1F600 does not.
    std::string text = utf8(code) + (code < 0x10000 ? utf8(0xFE0F) : std::string());
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    // Empty ink means nothing visible would be drawn, so this counts as a failure and no picture
    // is written.
    bool ok = ink.width > 0 && ink.height > 0;
    if (ok) {
        // Shrinks but never enlarges, keeping 2 pixels free on each side. Ink of 75 by 60 gets 60
        // / 75 = 0.8 and becomes 60 by 48; ink of 40 by 50 stays at 1.0.
        double scale = std::min(1.0, (kPixels - 4.0) / std::max(ink.width, ink.height));
        // Cairo applies the latest transform to the coordinates first: the ink centre moves to the
        // origin, is scaled there, then lands at (32, 32). Another order would put the face off
        // centre.
        cairo_translate(cr, kPixels / 2.0, kPixels / 2.0);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -(ink.x + ink.width / 2.0), -(ink.y + ink.height / 2.0));
        pango_cairo_show_layout(cr, layout);
        ok = writePng(surface, out / (face.png + "@2x.png"));
    }
    // Reached on success and failure alike, which is why the steps above record ok instead of
    // returning early.
    pango_font_description_free(desc);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (!ok) std::cerr << "face-renderer: cannot draw " << face.code << "\n";
    return ok;
}

// The delete key: a grey backspace outline with a cross.
bool renderDeleteKey(const std::filesystem::path& out) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPixels, kPixels);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.45, 0.45, 0.45, 1);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 6, 32);
    cairo_line_to(cr, 20, 16);
    cairo_line_to(cr, 56, 16);
    cairo_line_to(cr, 56, 48);
    cairo_line_to(cr, 20, 48);
    cairo_close_path(cr);
    cairo_stroke(cr);
    // The previous stroke cleared the path, so the cross starts afresh. It is centred at (37, 32),
    // in the body of the key rather than the middle of the picture.
    cairo_move_to(cr, 29, 24);
    cairo_line_to(cr, 45, 40);
    cairo_move_to(cr, 45, 24);
    cairo_line_to(cr, 29, 40);
    cairo_stroke(cr);
    bool ok = writePng(surface, out / "keyboard_del@2x.png");
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: face-renderer <faces.list> <output folder>\n";
        return 2;
    }
    std::vector<Face> faces;
    if (!readList(argv[1], faces)) return 1;
    std::filesystem::path out = argv[2];
    std::filesystem::path package = out / "EmojiKeyBoard.bundle" / "emojis";
    // Creates the output folder too, as a parent of the package, so this must come before the
    // first picture is saved.
    std::filesystem::create_directories(package);

    std::ostringstream list;
    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
             "<plist version=\"1.0\">\n<dict>\n\t<key>id</key>\n\t<string>emojis</string>\n"
             "\t<key>emojis</key>\n\t<array>\n";
    for (const Face& face : faces) {
        if (!renderFace(face, out)) return 1;
        list << face.png << ":" << face.chs << "\n";
        plist << "\t\t<dict>\n\t\t\t<key>chs</key>\n\t\t\t<string>" << xmlEscaped(face.chs)
              << "</string>\n\t\t\t<key>png</key>\n\t\t\t<string>" << xmlEscaped(face.png)
              << "</string>\n\t\t\t<key>code</key>\n\t\t\t<string>" << xmlEscaped(face.code)
              << "</string>\n\t\t</dict>\n";
    }
    plist << "\t</array>\n</dict>\n</plist>\n";
    if (!renderDeleteKey(out)) return 1;

    // Binary mode keeps line ends as a single \n on every platform.
    std::ofstream(out / "emoji.txt", std::ios::binary) << list.str();
    std::ofstream(package / "info.plist", std::ios::binary) << plist.str();
    return 0;
}
