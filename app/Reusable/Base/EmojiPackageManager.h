// The face packages: the default package read once from the text resource
// "emoji.txt" (with the keyboard's delete keys put in), the bundle packages of
// "EmojiKeyBoard.bundle" read on request, and the lookup from a bracketed face
// name to its face. The package list is built once under a once-only guard (the
// keyboard may ask first from a background queue) and is read-only afterwards,
// so every operation may run on any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Reusable/Base/EmojiModel.h"

// A keyboard page: 7 columns by 3 rows, the last slot the delete key.
inline constexpr double emojiPageColumns = 7.0;
inline constexpr double emojiPageRows = 3.0;

class EmojiPackageManager {
public:
    // The default package "默认" only.
    static const std::vector<EmojiPackageModel>& packages();
    // The faces behind a delete key every 20 faces and at the end.
    static std::vector<EmojiModel> addDeleteKeys(std::vector<EmojiModel> faces);
    // The faces of the text resource "<name>.txt", one "png:chs" a line.
    static std::vector<EmojiModel> loadEmojiFile(std::string_view name);
    // The same from text already read.
    static std::vector<EmojiModel> parseEmojiList(std::string_view text);
    // The faces of the bundle package in folder `folder`; empty when the bundle,
    // the folder or its "info.plist" is missing or malformed.
    static std::vector<EmojiModel> loadPackage(std::string_view folder);
    // The first face whose name is canonically equal to `name`, brackets included.
    static std::optional<EmojiModel> emojiForName(std::string_view name);
    // The same face in the package list, without a copy: the converters look up every
    // bracketed word of texts of any length.
    static const EmojiModel* faceNamed(std::string_view name);
    // The same for a name in UTF-16 units, as attributed text holds it.
    static const EmojiModel* faceNamed(std::u16string_view name);
    // The same over given packages (the lookup rule without the shared list).
    static std::optional<EmojiModel> emojiForName(std::string_view name,
                                                  const std::vector<EmojiPackageModel>& in);

    static const std::filesystem::path& bundlePath();

    // Drops the built list so that the next use reads the resources again.
    static void resetForTesting();
};
