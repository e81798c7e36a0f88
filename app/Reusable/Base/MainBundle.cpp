/*
 * Answers where resources lie from one mutex-guarded folder, which install() also passes to the
 * image bundle and pathForResource() asks for afresh at each lookup.
 */
#include "Reusable/Base/MainBundle.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "graphics/Image.h"

#ifndef VELMOR_APP_RESOURCE_DIR
#define VELMOR_APP_RESOURCE_DIR ""
#endif

namespace {

std::mutex& bundleMutex() {
    static std::mutex m;
    return m;
}

std::optional<std::filesystem::path>& installedFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

}  // namespace

std::filesystem::path MainBundle::resourceFolder() {
    std::lock_guard lock(bundleMutex());
    if (installedFolder()) return *installedFolder();
    if (const char* env = std::getenv("VELMOR_RESOURCES"); env && *env) return env;
    return VELMOR_APP_RESOURCE_DIR;
}

void MainBundle::install(std::filesystem::path folder) {
    {
        // This scope ends before the image bundle is called, so the mutex is not held during that
        // call. The folder is copied here because the call below moves it away.
        std::lock_guard lock(bundleMutex());
        installedFolder() = folder;
    }
    gfx::ImageBundle::setResourceFolder(std::move(folder));
}

std::optional<std::filesystem::path> MainBundle::pathForResource(std::string_view name,
                                                                 std::string_view type) {
    std::string file(name);
    if (!type.empty()) file.append(".").append(type);
    std::filesystem::path path = resourceFolder() / file;
    std::error_code ec;
    // Given an error code, exists() returns false instead of throwing, so a path that cannot be
    // examined counts as absent.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    return path;
}
