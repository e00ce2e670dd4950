/*
 * Checks a rendered Bitmap against a stored PNG read with stb_image, or rewrites the stored PNG
 * when ORVANTA_UPDATE_SCREENSHOTS is "1". Both pictures are turned into packed 8-bit RGB, so the
 * check compares one channel byte at a time within the tolerance. On a mismatch, the picture seen
 * is written beside the test for inspection. screen_param_name makes a screen's name usable as
 * part of a gtest test name.
 */
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <vector>

namespace test {

namespace {

std::vector<std::uint8_t> rgb_of(const platform::Bitmap& b)
{
    // Reads each Pixel as 0x..RRGGBB and drops the top byte: 0x00FF8000 gives 255, 128, 0.
    std::vector<std::uint8_t> rgb;
    rgb.reserve(b.pixels().size() * 3);
    for (platform::Pixel p : b.pixels()) {
        rgb.push_back(std::uint8_t(p >> 16));
        rgb.push_back(std::uint8_t(p >> 8));
        rgb.push_back(std::uint8_t(p));
    }
    return rgb;
}

bool write_png(const std::string& path, const platform::Bitmap& b)
{
    auto rgb = rgb_of(b);
    // The stride is width * 3 bytes, because rgb_of packs the rows with no padding.
    return stbi_write_png(path.c_str(), b.width(), b.height(), 3, rgb.data(), b.width() * 3) != 0;
}

}

::testing::AssertionResult matches_screenshot(
    const platform::Bitmap& shown, const std::string& name, int tolerance)
{
    std::string stored = std::string(ORVANTA_FIXTURES) + "/screenshots/" + name + ".png";
    const char* update = std::getenv("ORVANTA_UPDATE_SCREENSHOTS");
    // Only the exact value "1" updates the stored file; any other value runs the comparison.
    if (update && std::string(update) == "1") {
        if (!write_png(stored, shown))
            return ::testing::AssertionFailure() << "cannot write " << stored;
        return ::testing::AssertionSuccess();
    }
    int width = 0, height = 0, channels = 0;
    // Asking for 3 channels makes stb return RGB whatever the file holds, so the bytes line up
    // with rgb_of. The unique_ptr frees the image on every return path.
    std::unique_ptr<stbi_uc, void (*)(void*)> expected(
        stbi_load(stored.c_str(), &width, &height, &channels, 3), stbi_image_free);
    auto fail = [&]() {
        // Writes to a path relative to the working folder and ignores whether the write worked.
        write_png(name + ".actual.png", shown);
        return ::testing::AssertionFailure();
    };
    if (!expected)
        return fail() << "no stored screenshot " << stored << " (ORVANTA_UPDATE_SCREENSHOTS=1 makes it)";
    if (width != shown.width() || height != shown.height())
        return fail() << name << ": size " << shown.width() << "x" << shown.height() << ", stored " << width
                      << "x" << height;
    auto actual = rgb_of(shown);
    std::size_t bad = 0, first = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // "bad++ == 0" holds only for the first value that differs, so first keeps that value's
        // pixel index. For example, i = 3 * (2 * width + 5) + 1 gives the pixel (5, 2).
        if (std::abs(int(actual[i]) - int(expected.get()[i])) > tolerance && bad++ == 0)
            first = i / 3;
    }
    if (bad == 0)
        return ::testing::AssertionSuccess();
    return fail() << name << ": " << bad << " channel values differ by more than " << tolerance
                  << ", the first at (" << first % std::size_t(width) << ", " << first / std::size_t(width)
                  << "); seen: " << name << ".actual.png";
}

std::string screen_param_name(const ::testing::TestParamInfo<NamedScreen>& info)
{
    std::string name = info.param.name;
    // gtest does not accept '-' in parameter names, so "a-b" becomes "a_b".
    std::ranges::replace(name, '-', '_');
    return name;
}

}
