// One face of the face keyboard (or its delete key) and one package of faces.
// Plain values, copied by whoever holds them; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "graphics/Image.h"
#include "json/Json.h"

struct EmojiModel {
    std::optional<std::string> id;
    std::optional<std::string> chs;  // "[" + name + "]", as plain text writes the face
    std::optional<std::string> png;
    std::optional<std::string> code;  // hexadecimal scalar value of a character face
    gfx::ImagePtr pngImage;           // "keyboard_del" for the delete key
    std::optional<std::string> emoji;
    bool deleteBtn = false;

    EmojiModel() = default;
    // `dict` is one face entry ("chs", "png", "code"); values of another kind than
    // text count as missing.
    EmojiModel(std::optional<std::string> id, const json::Value* dict, bool deleteBtn = false);

    // The delete key: the image "keyboard_del" and no name.
    static EmojiModel deleteKey();
};

struct EmojiPackageModel {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::vector<EmojiModel>> emojis;
};

// The scalar value a face code names, read as a hexadecimal number from its start
// the way a string scanner reads one (leading white space, an optional "0x"); 0
// when no digit follows. Values past 32 bits stop growing.
std::uint32_t scanHexCode(std::string_view code);
