/*
 * Tests decode_picture on GIF, BMP and JPEG bytes that ImageMagick's convert writes into a
 * temporary folder, and on headers built by hand. The fixture's make and make_bmp run convert with
 * the given options, write to a path in that folder and return the file's bytes; decode passes
 * those bytes to decode_picture as a pointer and length. Each test checks decoded sizes and
 * pixels, the transparent colour, or which PictureError comes back for truncated, unsupported,
 * corrupt or oversized input.
 */
#include "platform/ui/Picture.h"

#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Picture files made by ImageMagick in the test's own folder.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test in this fixture is skipped without convert, including the ones that build
        // their bytes by hand or read a fixture file.
        if (!test::have_tool("convert"))
            GTEST_SKIP() << "ImageMagick is missing";
    }

    std::string make(const std::string& name, std::vector<std::string> args)
    {
        std::string path = dir.file(name);
        // convert takes its options first and its output path last.
        args.insert(args.begin(), "convert");
        args.push_back(path);
        // EXPECT rather than ASSERT, so a failed run still returns whatever was read and the
        // message names the file.
        EXPECT_EQ(test::run_tool(args).exit_code, 0) << name;
        return test::read_file(path);
    }

    std::string make_bmp(const std::string& name, std::vector<std::string> args, const std::string& format = "BMP3:")
    {
        std::string path = dir.file(name);
        args.insert(args.begin(), "convert");
        // The prefix selects ImageMagick's output coder, so each case fixes which BMP header
        // variant is written.
        args.push_back(format + path);
        EXPECT_EQ(test::run_tool(args).exit_code, 0) << name;
        return test::read_file(path);
    }

    static PictureResult decode(const std::string& bytes)
    {
        // The span points into the caller's string, which must outlive the call.
        return decode_picture({ reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() });
    }

    test::TempDir dir;
};

constexpr Pixel red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF, black = 0;

TEST_F(Pictures, GifKeepsItsTransparentColour)
{
    // The blue dot becomes the GIF's transparent colour.
    auto bytes = make("t.gif", { "-size", "5x3", "xc:red", "-fill", "blue", "-draw", "point 1,1", "-transparent", "blue" });
    auto result = decode(bytes);
    ASSERT_TRUE(result.picture);
    const Bitmap& b = *result.picture->bitmap;
    EXPECT_EQ(b.size(), (Size { 5, 3 }));
    EXPECT_EQ(b.at(0, 0), red);
    ASSERT_TRUE(result.picture->transparent);
    EXPECT_EQ(b.at(1, 1), *result.picture->transparent);
    EXPECT_NE(*result.picture->transparent, red);

    // An interlaced GIF stores its rows out of order, so the bottom row ending blue shows the rows
    // were put back in place.
    auto interlaced = make("i.gif", { "-size", "3x20", "gradient:red-blue", "-interlace", "GIF" });
    auto lines = decode(interlaced);
    ASSERT_TRUE(lines.picture);
    EXPECT_EQ(lines.picture->bitmap->at(0, 0), red);
    EXPECT_EQ(lines.picture->bitmap->at(2, 19), blue);
    EXPECT_FALSE(lines.picture->transparent);
}

TEST_F(Pictures, BmpOfEveryDepth)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string format;
        int bits;
        Size size;
        Pixel at_0_0, at_1_1;
    };
    // A 7x3 red image with one blue pixel at (1,1).
    const std::vector<std::string> two_colours { "-size", "7x3", "xc:red", "-fill", "blue", "-draw", "point 1,1" };
    auto with = [&](std::initializer_list<std::string> more) {
        auto a = two_colours;
        a.insert(a.end(), more);
        return a;
    };
    const Case cases[] = {
        { "b1.bmp", { "-size", "7x3", "xc:white", "-fill", "black", "-draw", "point 1,1", "-type", "bilevel" }, "BMP3:", 1,
            { 7, 3 }, white, black },
        { "b4.bmp", with({ "-fill", "green", "-draw", "point 2,2", "-colors", "16", "-type", "palette", "-depth", "4" }),
            "BMP3:", 4, { 7, 3 }, red, blue },
        { "b8.bmp", { "-size", "3x20", "gradient:red-blue", "-rotate", "-90", "-type", "palette", "-compress", "none" },
            "BMP3:", 8, { 20, 3 }, red, 0 },
        { "b24.bmp", with({ "-type", "truecolor" }), "BMP3:", 24, { 7, 3 }, red, blue },
        { "b32.bmp", with({ "-type", "truecolormatte", "-alpha", "on" }), "BMP:", 32, { 7, 3 }, red, blue },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = make_bmp(c.name, c.args, c.format);
        ASSERT_GT(bytes.size(), 30u);
        // Byte 28 is the low byte of the bit count: 14 bytes of file header, then the header size,
        // width and height (4 bytes each) and the planes field (2 bytes).
        EXPECT_EQ(std::uint8_t(bytes[28]), c.bits);
        auto result = decode(bytes);
        ASSERT_TRUE(result.picture);
        const Bitmap& b = *result.picture->bitmap;
        EXPECT_EQ(b.size(), c.size);
        EXPECT_EQ(b.at(0, 0) & 0xFFFFFF, c.at_0_0);
        // The 8-bit case has no second colour at (1,1); it is a 20x3 gradient, so its far-right
        // pixel is checked instead.
        if (c.bits != 8)
            EXPECT_EQ(b.at(1, 1) & 0xFFFFFF, c.at_1_1);
        else
            EXPECT_EQ(b.at(19, 2) & 0xFFFFFF, blue); // the gradient runs left to right
    }
}

TEST_F(Pictures, RunLengthBmpIsRefusedCleanly)
{
    // RLE compression must give unsupported, not damaged.
    auto bytes = make_bmp("rle.bmp", { "-size", "3x20", "gradient:red-blue", "-type", "palette", "-compress", "rle" });
    EXPECT_EQ(decode(bytes).error, PictureError::unsupported);
}

TEST_F(Pictures, JpegBaselineAndProgressive)
{
    // "none" writes a baseline JPEG and "JPEG" a progressive one.
    for (const char* interlace : { "none", "JPEG" }) {
        SCOPED_TRACE(interlace);
        auto bytes = make(std::string("q-") + interlace + ".jpg",
            { "-size", "16x8", "xc:rgb(200,100,50)", "-quality", "95", "-interlace", interlace });
        auto result = decode(bytes);
        ASSERT_TRUE(result.picture);
        Pixel p = result.picture->bitmap->at(8, 4);
        // JPEG is lossy, so each channel only has to come within 4 of its value.
        EXPECT_NEAR(int(p >> 16 & 0xFF), 200, 4);
        EXPECT_NEAR(int(p >> 8 & 0xFF), 100, 4);
        EXPECT_NEAR(int(p & 0xFF), 50, 4);
    }
}

TEST_F(Pictures, TruncatedFilesAreRefused)
{
    const std::string files[] = {
        make("t.gif", { "-size", "30x20", "gradient:red-blue" }),
        make_bmp("t.bmp", { "-size", "30x20", "gradient:red-blue", "-type", "truecolor" }),
        make("t.jpg", { "-size", "30x20", "gradient:red-blue" }),
    };
    for (auto& whole : files) {
        ASSERT_TRUE(decode(whole).picture);
        // Lengths from empty up to three bytes short of the whole file.
        for (std::size_t keep : { std::size_t(0), std::size_t(2), std::size_t(10), whole.size() / 2, whole.size() - 3 }) {
            SCOPED_TRACE(::testing::Message() << whole.substr(0, 2) << " " << keep);
            auto result = decode(whole.substr(0, keep));
            EXPECT_FALSE(result.picture);
            // Fewer than 3 bytes may not identify a format, so only a missing picture is required.
            if (keep >= 3) {
                EXPECT_EQ(result.error, PictureError::damaged);
            }
        }
    }
    EXPECT_EQ(decode("PNG is not ours").error, PictureError::unknown_format);
}

TEST_F(Pictures, JpegWithCorruptScanIsDamaged)
{
    // A 16x8 JPEG whose Huffman tables and scan were mangled by a fuzzer.
    std::string bytes = test::read_file(test::fixture("pictures/bad-huffman.jpg"));
    // A missing fixture fails here instead of being read as an empty input.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(decode(bytes).error, PictureError::damaged);
}

std::string le16(int v)
{
    // Little-endian bytes; for example, le16(65535) gives FF FF.
    return { char(v & 0xFF), char(v >> 8 & 0xFF) };
}

std::string le32(std::int64_t v)
{
    // Negative values come out as two's complement, so le32(-2) gives FE FF FF FF.
    return le16(int(v & 0xFFFF)) + le16(int(v >> 16 & 0xFFFF));
}

TEST_F(Pictures, AbsurdSizesAreRefusedBeforeAllocating)
{
    // A logical screen of 65535 x 65535 with a two-colour palette and nothing else.
    std::string gif = "GIF89a" + le16(65535) + le16(65535) + std::string("\x80\x00\x00", 3) + std::string(6, '\0') + ";";
    // The screen is 65535 by 65535 pixels.
    EXPECT_EQ(decode(gif).error, PictureError::too_large);
    auto bmp = [](std::int64_t w, std::int64_t h, int bits, std::uint32_t offset) {
        // File size 70 = 54 header bytes + 16 pixel bytes. For 2x2 at 24 bits, each 6-byte row is
        // padded to 8, so two rows take 16. The six zero fields come after the bit count.
        return "BM" + le32(54 + 16) + le32(0) + le32(offset) + le32(40) + le32(w) + le32(h) + le16(1) + le16(bits)
            + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + std::string(16, '\0');
    };
    EXPECT_EQ(decode(bmp(20000, 10, 24, 54)).error, PictureError::too_large);
    EXPECT_EQ(decode(bmp(9000, 9000, 24, 54)).error, PictureError::too_large);
    // A negative height marks rows stored top to bottom, and it must decode.
    EXPECT_EQ(decode(bmp(2, -2, 24, 54)).picture.has_value(), true); // top-down
    // The pixel offset lies past the end of the file.
    EXPECT_EQ(decode(bmp(2, 2, 24, 0xFFFFFFF0)).error, PictureError::damaged);
    EXPECT_EQ(decode(bmp(0, 2, 24, 54)).error, PictureError::damaged);
    // Only the height's sign has a meaning, so a negative width is damaged.
    EXPECT_EQ(decode(bmp(-5, 2, 24, 54)).error, PictureError::damaged);
}

}
