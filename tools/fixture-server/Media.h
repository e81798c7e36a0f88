// Files the server serves itself beside the answers: story audio and small web pages.
#pragma once

#include <cstdint>
#include <string>

namespace fixture {

// A mono 8 kHz, 8-bit WAV of `seconds` of a soft tune, different for each `seed`.
std::string storyAudio(std::int64_t seconds, std::int64_t seed);
// A plain HTML page titled `title`.
std::string simplePage(const std::string& title);
// A page of the mobile web site's help ("happiness": how happiness values grow).
std::string helpPage(const std::string& name);

}  // namespace fixture
