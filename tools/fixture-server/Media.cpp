/*
 * Builds the served content in memory on each call, from the arguments alone. storyAudio writes a
 * WAV header through the two little-endian helpers and then synthesizes the samples; helpPage
 * picks a fixed page by name and falls back to simplePage.
 */
#include "Media.h"

#include <algorithm>
#include <cmath>

namespace fixture {
namespace {

// Low byte first, as WAV requires: 8000 (0x1F40) becomes 40 1F 00 00.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

}  // namespace

std::string storyAudio(std::int64_t seconds, std::int64_t seed) {
    constexpr std::uint32_t kRate = 8000;
    // 0 or negative seconds give one second, 8000 samples, and more than 60 give 480000, which
    // bounds the memory used.
    const auto samples = static_cast<std::uint32_t>(std::clamp<std::int64_t>(seconds, 1, 60) * kRate);
    std::string out = "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header, then one byte per sample.
    put32(out, 36 + samples);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    // Bytes per second, equal to the sample rate because a mono 8-bit sample is one byte.
    put32(out, kRate);
    put16(out, 1);
    put16(out, 8);
    out += "data";
    put32(out, samples);
    static constexpr double kScale[] = {261.6, 293.7, 329.6, 349.2, 392.0, 440.0, 493.9};
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The note changes every 4000 samples, half a second, and seed shifts the starting note:
        // seed 2 begins at 329.6 Hz.
        const auto note = static_cast<std::size_t>((i / (kRate / 2) + static_cast<std::uint32_t>(seed)) % 7);
        const double t = static_cast<double>(i) / kRate;
        // Falls from 1.0 to about 0.2 within each note, so a note fades before the next one
        // starts.
        const double envelope = 1.0 - std::fmod(t, 0.5) * 1.6;
        // 8-bit WAV samples are unsigned with silence at 128; an amplitude of 40 keeps them
        // between 88 and 168.
        out +=
            static_cast<char>(128 + static_cast<int>(40 * envelope * std::sin(2 * M_PI * kScale[note] * t)));
    }
    return out;
}

std::string simplePage(const std::string& title) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body><h1>" + title + "</h1><p>这里是示例页面。</p></body></html>";
}

std::string helpPage(const std::string& name) {
    // The about and data-safety pages link to each other, so that a page history can grow.
    if (name == "about" || name == "safe") {
        const bool about = name == "about";
        const std::string title = about ? "关于我们" : "数据安全和隐私";
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
               "</title></head><body><h1>" + title +
               "</h1><p>Dalmeno 是一家人记录孩子成长的私密空间。</p><p><a href=\"" +
               (about ? "/help/safe.html" : "/help/about.html") + "\">更多</a></p></body></html>";
    }
    // Other names get the plain page, with the name itself as title and heading.
    if (name != "happiness") return simplePage(name);
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>成长值</title></head><body>"
           "<h1>怎样获得成长值</h1><p>每记录一次宝宝的成长，宝宝就多一点成长值。</p>"
           "<p>亲友点赞、评论，成长值也会增加。</p><p>排行榜按每日、每周、每月和总榜排出宝宝们的名次。</p>"
           "</body></html>";
}

}  // namespace fixture
