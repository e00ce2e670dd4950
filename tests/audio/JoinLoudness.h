#pragma once

#include "tests/audio/CodecFiles.h"
#include "tests/support/Tool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

// How an MP3 join sounds: a steady tone or a ramp recorded across it, decoded
// by decoders of others, and its loudness in 5 ms windows.
namespace test {

// One granule of Layer III: the longest quiet stretch a join may leave.
constexpr std::size_t granule_samples = 576;

// The signal on both sides of a join: a 440 Hz tone whose amplitude (of
// full scale) runs from `from` to `to` over its length; its phase goes on
// from `offset` samples, so that two pieces join into one tone.
inline std::vector<std::int16_t> tone_piece(
    int rate, int channels, std::size_t frames, std::size_t offset, std::size_t total, double from, double to)
{
    std::vector<std::int16_t> out;
    out.reserve(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double at = double(offset + i);
        const double amplitude = from + (to - from) * at / double(total);
        const auto value
            = std::int16_t(std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * 440 * at / rate)));
        out.insert(out.end(), std::size_t(channels), value);
    }
    return out;
}

inline std::string bytes_of_samples(const std::vector<std::int16_t>& samples)
{
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

// The first channel as each decoder makes it, raw from the first frame (no
// gapless trimming): ffmpeg, mpg123 and madplay, those installed.
struct Decoding {
    std::string decoder;
    std::vector<std::int16_t> samples;
};

inline std::vector<Decoding> independent_decodings(const std::string& path)
{
    std::vector<Decoding> out;
    auto add = [&](const std::string& name, const std::vector<std::string>& argv) {
        if (!have_tool(name))
            return;
        const ToolResult result = run_tool(argv);
        std::vector<std::int16_t> samples(result.out.size() / 2);
        std::memcpy(samples.data(), result.out.data(), samples.size() * 2);
        out.push_back({ name, std::move(samples) });
    };
    add("ffmpeg",
        { "ffmpeg", "-loglevel", "error", "-i", path, "-af", "pan=mono|c0=c0", "-f", "s16le", "-" });
    add("mpg123", { "mpg123", "-q", "--no-gapless", "-0", "-s", path });
    add("madplay", { "madplay", "-Q", "-d", "-1", "-o", "raw:-", path });
    return out;
}

// The longest stretch, in samples, of 5 ms windows less than half as loud
// as the audio on both sides of it (the loudest window 100-200 ms before
// and after), between `from` and `to`.
inline std::size_t longest_dip(
    const std::vector<std::int16_t>& samples, int rate, std::size_t from, std::size_t to)
{
    const auto window = std::size_t(rate / 200);
    std::vector<double> level;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        double energy = 0;
        for (std::size_t i = at; i < at + window; ++i)
            energy += double(samples[i]) * samples[i];
        level.push_back(std::sqrt(energy / double(window)));
    }
    const std::size_t near = 20, far = 40;
    std::size_t longest = 0, run = 0;
    for (std::size_t w = std::max(from / window, far); w + far < level.size() && w * window < to; ++w) {
        const double before = *std::max_element(
            level.begin() + std::ptrdiff_t(w - far), level.begin() + std::ptrdiff_t(w - near));
        const double after = *std::max_element(
            level.begin() + std::ptrdiff_t(w + near), level.begin() + std::ptrdiff_t(w + far));
        run = level[w] < 0.5 * std::min(before, after) ? run + window : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}
