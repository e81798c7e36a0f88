// Helpers shared by the file-backed stores (user defaults, secure store):
// moving an unreadable file aside so that it is kept for inspection, and
// Base64 for bytes kept inside JSON.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd::detail {

// Renames `file` to "<file>.corrupt-<unix seconds>[-n]" beside it and returns
// the new path, or nullopt when the rename failed.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file);

std::string base64Encode(const std::vector<std::uint8_t>& bytes);
// nullopt when `text` is not valid Base64.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace fnd::detail
