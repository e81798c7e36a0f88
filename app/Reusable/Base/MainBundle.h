// Where the application's resources live: the folder the build fills with the
// face list, the face pictures and the "EmojiKeyBoard" bundle. Installing a folder
// also makes it the folder named images come from. Set once at start-up (or by a
// test) before anything reads a resource; safe to read from any thread afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

class MainBundle {
public:
    // The installed folder; before install(), $VELMOR_RESOURCES, else the folder
    // the build wrote.
    static std::filesystem::path resourceFolder();
    static void install(std::filesystem::path folder);
    // "<folder>/<name>.<type>" when that file or folder exists.
    static std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type);
};
