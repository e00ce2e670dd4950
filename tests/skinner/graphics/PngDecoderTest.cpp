/*
 * Tests RawPngDecoder, which turns PNG bytes into RGBA pixels at 8 bits a channel, against
 * ImageMagick's decode and against hand-built files. decode() runs one decoder over a byte string
 * and copies its result, size, pixels and completeness into a Decoded, so each test only compares
 * values. The ImageMagick fixture makes files with convert and reads its reference pixels back
 * through convert. The other tests build chunks with the PngBytes helpers, and deflate data with
 * stored() or a BitWriter. chunks() and join() split a file and put it back together, so CRCs or
 * IDAT sizes change while the image stays the same.
 */
#include "skinner/graphics/RawPngDecoder.h"
#include "tests/skinner/graphics/PngBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <gtest/gtest.h>

namespace {

struct Decoded {
    int result = 0;
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    // True only when the image data reached every pixel, as
    // DamagedImageDataStopsWithTheBytesBeforeIt checks case by case.
    bool complete = false;
};

Decoded decode(const std::string& bytes)
{
    skinner::RawPngDecoder decoder;
    Decoded d;
    // Every file the tests treat as read, whether accepted or not, gives 1. A bad signature, an
    // empty file and a palette of 7 bytes give -1.
    d.result = decoder.decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    d.width = decoder.width();
    d.height = decoder.height();
    // Four bytes a pixel, red, green, blue and alpha, over width by height, or empty when no image
    // was made.
    d.pixels = decoder.pixels();
    d.complete = decoder.is_complete();
    return d;
}

// Tells a real decode from a buffer left blank. An empty vector counts as all zero.
bool all_zero(const std::vector<std::uint8_t>& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

class ImageMagick : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test in the fixture calls convert, so each one skips without it.
        if (!test::have_tool("convert"))
            GTEST_SKIP() << "ImageMagick is not installed";
    }

    // Runs convert with the arguments and the output file, and returns the
    // file's bytes. A last argument such as "PNG24:" is the output's format.
    std::string make(const std::string& name, std::vector<std::string> args)
    {
        const std::string path = m_dir.file(name + ".png");
        args.insert(args.begin(), "convert");
        // For example, args ending in "PNG24:" end as "PNG24:" followed by the path, which gives
        // convert the output format. Otherwise the path is added as a plain output file.
        if (args.back().ends_with(':'))
            args.back() += path;
        else
            args.push_back(path);
        // A failed run is reported with the case name.
        EXPECT_EQ(test::run_tool(args).exit_code, 0) << name;
        return test::read_file(path);
    }

    // ImageMagick's own decode, 8 bits a channel.
    std::vector<std::uint8_t> reference(const std::string& bytes)
    {
        const std::string path = m_dir.write("reference.png", bytes);
        // -depth 8 and rgba:- write raw RGBA bytes to standard output, the same layout decode()
        // gives, so the two vectors compare byte for byte.
        const std::string out = test::run_tool({ "convert", path, "-depth", "8", "rgba:-" }).out;
        return { out.begin(), out.end() };
    }

    test::TempDir m_dir;
};

// A plasma of the given size: every channel varies from pixel to pixel.
std::vector<std::string> plasma(const std::string& size = "37x23")
{
    // The fixed seed makes the same plasma on every run.
    return { "-seed", "3", "-size", size, "plasma:" };
}

// Joins argument lists, so a case reads as plasma() + options + format.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Its grey level as the alpha.
const std::vector<std::string> grey_alpha
    = { "(", "+clone", "-colorspace", "gray", ")", "-alpha", "off", "-compose", "CopyOpacity", "-composite" };

struct Case {
    const char* name;
    std::vector<std::string> args;
    // The IHDR values the file convert makes must have: colour type, bit depth and interlace
    // method.
    int color_type, depth, interlace;
    // The largest difference allowed in any byte. It is 1 for the 16-bit cases, where the two
    // reductions to 8 bits may round apart.
    int tolerance = 0;
};

TEST_F(ImageMagick, EveryAcceptedKindDecodesAsImageMagickDoes)
{
    const std::vector<std::string> grey = { "-colorspace", "Gray" };
    const std::vector<std::string> grey_png = { "-define", "png:color-type=0" };
    const Case cases[] = {
        { "grey 1-bit",
            plasma() + grey + std::vector<std::string> { "-threshold", "50%" } + grey_png
                + std::vector<std::string> { "-define", "png:bit-depth=1" },
            0, 1, 0 },
        { "grey 1-bit, 3 wide",
            plasma("3x7") + grey + std::vector<std::string> { "-threshold", "50%" } + grey_png
                + std::vector<std::string> { "-define", "png:bit-depth=1" },
            0, 1, 0 },
        { "grey 1-bit interlaced",
            plasma("13x11") + grey + std::vector<std::string> { "-threshold", "50%" } + grey_png
                + std::vector<std::string> { "-define", "png:bit-depth=1", "-interlace", "PNG" },
            0, 1, 1 },
        { "grey 8-bit", plasma() + grey + std::vector<std::string> { "-depth", "8" } + grey_png, 0, 8, 0 },
        { "grey 8-bit, transparent grey",
            plasma() + grey
                + std::vector<std::string> { "-depth", "8", "-fuzz", "10%", "-transparent", "gray(50%)" }
                + grey_png,
            0, 8, 0 },
        { "RGB 8-bit", plasma() + std::vector<std::string> { "PNG24:" }, 2, 8, 0 },
        { "RGB 8-bit, transparent colour",
            plasma()
                + std::vector<std::string> { "-depth", "8", "-fill", "red", "-draw", "rectangle 3,3 9,9",
                    "-transparent", "red", "-define", "png:color-type=2", "-define", "png:bit-depth=8" },
            2, 8, 0 },
        { "RGB 16-bit", plasma() + std::vector<std::string> { "-depth", "16", "PNG48:" }, 2, 16, 0, 1 },
        { "RGB 16-bit interlaced",
            plasma("9x9") + std::vector<std::string> { "-depth", "16", "-interlace", "PNG", "PNG48:" }, 2, 16,
            1, 1 },
        { "palette 4-bit", plasma() + std::vector<std::string> { "-colors", "10", "-type", "Palette" }, 3, 4,
            0 },
        { "palette 4-bit interlaced",
            plasma() + std::vector<std::string> { "-colors", "10", "-type", "Palette", "-interlace", "PNG" },
            3, 4, 1 },
        { "palette 8-bit", plasma() + std::vector<std::string> { "-colors", "200", "PNG8:" }, 3, 8, 0 },
        { "palette 8-bit with transparency",
            plasma()
                + std::vector<std::string> { "-colors", "8", "-fill", "red", "-draw", "rectangle 3,3 9,9",
                    "-transparent", "red", "PNG8:" },
            3, 8, 0 },
        { "grey with alpha",
            plasma() + std::vector<std::string> { "-colorspace", "Gray" } + grey_alpha
                + std::vector<std::string> { "-depth", "8", "-define", "png:color-type=4" },
            4, 8, 0 },
        { "RGBA", plasma() + grey_alpha + std::vector<std::string> { "PNG32:" }, 6, 8, 0 },
        { "RGBA interlaced, 5 x 3",
            plasma("5x3") + grey_alpha + std::vector<std::string> { "-interlace", "PNG", "PNG32:" }, 6, 8,
            1 },
        { "RGB interlaced, 1 x 1", { "-size", "1x1", "xc:red", "-interlace", "PNG", "PNG24:" }, 2, 8, 1 },
        // The filters one by one (zlib level, then filter), and stored blocks.
        { "filter none, stored blocks", plasma() + std::vector<std::string> { "-quality", "00", "PNG24:" }, 2,
            8, 0 },
        { "filter Sub", plasma() + std::vector<std::string> { "-quality", "91", "PNG24:" }, 2, 8, 0 },
        { "filter Up", plasma() + std::vector<std::string> { "-quality", "92", "PNG24:" }, 2, 8, 0 },
        { "filter Average", plasma() + std::vector<std::string> { "-quality", "93", "PNG32:" }, 6, 8, 0 },
        { "filter Paeth", plasma() + std::vector<std::string> { "-quality", "94", "PNG24:" }, 2, 8, 0 },
        { "fast compression, adaptive filters",
            plasma() + std::vector<std::string> { "-quality", "15", "PNG24:" }, 2, 8, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = make("case", c.args);
        // IHDR data starts at byte 16, after the 8-byte signature and the chunk's length and type.
        // Bit depth is byte 24, colour type 25 and interlace 28, and the size check keeps these
        // reads in range. Together they prove the file is the kind the case is named for.
        ASSERT_GT(bytes.size(), 29u);
        // The file is of the kind the case is about.
        ASSERT_EQ(bytes[24], c.depth);
        ASSERT_EQ(bytes[25], c.color_type);
        ASSERT_EQ(bytes[28], c.interlace);
        const Decoded ours = decode(bytes);
        const std::vector<std::uint8_t> theirs = reference(bytes);
        EXPECT_EQ(ours.result, 1);
        ASSERT_EQ(ours.pixels.size(), theirs.size());
        // Four bytes a pixel: the default 37 x 23 plasma gives 3404 bytes.
        ASSERT_EQ(ours.pixels.size(), static_cast<std::size_t>(ours.width) * ours.height * 4);
        int worst = 0;
        for (std::size_t i = 0; i < theirs.size(); ++i)
            worst = std::max(worst, std::abs(ours.pixels[i] - theirs[i]));
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST_F(ImageMagick, InterlacedTwinGivesTheSamePixels)
{
    const auto args = plasma("8x8") + grey_alpha;
    // The same plasma with its grey level as alpha, once plain and once Adam7-interlaced.
    const Decoded plain = decode(make("plain", args + std::vector<std::string> { "PNG32:" }));
    const Decoded interlaced
        = decode(make("interlaced", args + std::vector<std::string> { "-interlace", "PNG", "PNG32:" }));
    ASSERT_EQ(plain.width, 8);
    EXPECT_EQ(plain.pixels, interlaced.pixels);
    // Keeps two equally blank buffers from passing as a match.
    EXPECT_FALSE(all_zero(plain.pixels));
    EXPECT_TRUE(interlaced.complete) << "the seventh pass ends it";
}

struct Chunk {
    std::string type, data, crc;
};

std::vector<Chunk> chunks(const std::string& bytes)
{
    std::vector<Chunk> list;
    // Chunks start after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte type,
    // its data and a 4-byte CRC, 12 bytes plus its length in all. The loop stops when fewer than
    // 12 bytes remain, and substr clamps any data that runs past the end.
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const auto length = static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[at]) << 24
            | static_cast<std::uint8_t>(bytes[at + 1]) << 16 | static_cast<std::uint8_t>(bytes[at + 2]) << 8
            | static_cast<std::uint8_t>(bytes[at + 3]));
        list.push_back(
            { bytes.substr(at + 4, 4), bytes.substr(at + 8, length), bytes.substr(at + 8 + length, 4) });
        at += 12 + length;
    }
    return list;
}

std::string join(const std::vector<Chunk>& list)
{
    std::string bytes = test::png_signature;
    for (const Chunk& c : list)
        bytes += test::big_endian(static_cast<std::uint32_t>(c.data.size())) + c.type + c.data + c.crc;
    return bytes;
}

// Every chunk's CRC replaced.
std::string with_wrong_crcs(const std::string& bytes)
{
    std::vector<Chunk> list = chunks(bytes);
    for (Chunk& c : list)
        c.crc = "\x55\x55\x55\x55";
    return join(list);
}

// The image data cut into IDAT chunks of the given size.
std::string with_idat_chunks_of(const std::string& bytes, std::size_t size)
{
    // All IDAT data is gathered in order, then written out again just before IEND in pieces of the
    // given size, the last one shorter. For example, 1234 bytes at 500 give chunks of 500, 500 and
    // 234.
    std::string data;
    std::vector<Chunk> out;
    for (const Chunk& c : chunks(bytes)) {
        if (c.type == "IDAT") {
            data += c.data;
            continue;
        }
        if (c.type == "IEND")
            for (std::size_t at = 0; at < data.size(); at += size)
                out.push_back({ "IDAT", data.substr(at, size), std::string(4, '\0') });
        out.push_back(c);
    }
    return join(out);
}

TEST_F(ImageMagick, WrongCrcsAreNotChecked)
{
    const std::string bytes = make("rgb", plasma() + std::vector<std::string> { "PNG24:" });
    const Decoded good = decode(bytes);
    const std::string broken = with_wrong_crcs(bytes);
    ASSERT_NE(broken, bytes);
    // The pixels match the intact file's, so no CRC is checked.
    EXPECT_EQ(decode(broken).pixels, good.pixels);
}

TEST_F(ImageMagick, CutShortFileKeepsTheRowsOfItsWholeChunks)
{
    const std::string bytes = with_idat_chunks_of(
        make("rgb", plasma("40x40") + std::vector<std::string> { "-quality", "00", "PNG24:" }), 500);
    const Decoded whole = decode(bytes);
    EXPECT_FALSE(all_zero(whole.pixels));
    EXPECT_TRUE(whole.complete);
    // Half the file still gives result 1 and the full 40 x 40 size, with only the rows whose data
    // arrived.
    const Decoded cut = decode(bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(cut.result, 1);
    EXPECT_FALSE(cut.complete) << "a skin must not take it for a picture";
    ASSERT_EQ(cut.width, 40);
    ASSERT_EQ(cut.height, 40);
    // One row of output is 160 bytes, 40 pixels of 4. Only the first and last 10 rows are checked,
    // which leaves slack around wherever the cut falls.
    const std::size_t row = 40 * 4;
    // Stored blocks: the first rows are all there, the last ones never came.
    EXPECT_TRUE(std::equal(cut.pixels.begin(), cut.pixels.begin() + 10 * row, whole.pixels.begin()));
    EXPECT_TRUE(all_zero({ cut.pixels.end() - 10 * row, cut.pixels.end() }));
}

TEST_F(ImageMagick, KindsOutsideTheSubsetGiveNoImage)
{
    // Both are valid PNG kinds that the decoder does not take: grey at 16 bits, and a palette at 2
    // bits.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        { "grey 16-bit", plasma() + std::vector<std::string> { "-colorspace", "Gray", "-depth", "16" } },
        { "palette 2-bit", plasma() + std::vector<std::string> { "-colors", "3", "-type", "Palette" } },
    };
    for (const auto& [name, args] : cases) {
        SCOPED_TRACE(name);
        const Decoded d = decode(make("other", args));
        // The result is still 1, but the size and pixels stay empty: no image.
        EXPECT_EQ(d.result, 1);
        EXPECT_EQ(d.width, 0);
        EXPECT_EQ(d.height, 0);
        EXPECT_TRUE(d.pixels.empty());
    }
}

// A grey 8-bit image whose image data is the given zlib stream.
std::string grey_png(std::uint32_t width, std::uint32_t height, const std::string& zlib)
{
    // Colour type 0 at depth 8: one grey byte a pixel, each row led by a filter byte.
    return test::png_signature + test::png_header(width, height, 8, 0) + test::png_chunk("IDAT", zlib)
        + test::png_chunk("IEND", "");
}

// Stored deflate data of the bytes, one final block.
std::string stored(const std::string& data)
{
    // A deflate stored block. Byte 1 marks the final block of type 0, then LEN and its complement
    // NLEN follow, each 16 bits little-endian. For example, 5 bytes of data give 01 05 00 FA FF
    // before the data.
    const auto n = static_cast<std::uint16_t>(data.size());
    return std::string { '\x01', static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(~n),
        static_cast<char>(~n >> 8) }
    + data;
}

TEST(PngDecoder, ReadsHandMadeFiles)
{
    // Two rows of three grey pixels: filter none, then Up.
    const std::string rows = std::string("\0\x10\x20\x30", 4) + std::string("\x02\x01\x01\x01", 4);
    const Decoded d = decode(grey_png(3, 2, test::zlib_header + stored(rows)));
    ASSERT_EQ(d.width, 3);
    const std::vector<std::uint8_t> expected { 0x10, 0x10, 0x10, 255, 0x20, 0x20, 0x20, 255, 0x30, 0x30, 0x30,
        255, 0x11, 0x11, 0x11, 255, 0x21, 0x21, 0x21, 255, 0x31, 0x31, 0x31, 255 };
    EXPECT_EQ(d.pixels, expected);
}

TEST(PngDecoder, PaletteIndexBeyondThePaletteStaysZero)
{
    // A palette of one entry, so index 0 is (10, 11, 12). The data's indexes are 0 and 7, and 7
    // has no entry, so its pixel stays all zero, alpha included.
    const std::string palette = test::png_chunk("PLTE", "\x0a\x0b\x0c");
    const std::string bytes = test::png_signature + test::png_header(2, 1, 8, 3) + palette
        + test::png_chunk("IDAT", test::zlib_header + stored(std::string("\0\0\x07", 3)))
        + test::png_chunk("IEND", "");
    const Decoded d = decode(bytes);
    EXPECT_EQ(d.pixels, (std::vector<std::uint8_t> { 10, 11, 12, 255, 0, 0, 0, 0 }));
}

TEST(PngDecoder, RefusedFiles)
{
    // One IDAT of eight zero bytes is shared by all the cases, so each refusal comes from the part
    // its case changes.
    const std::string idat = test::png_chunk("IDAT", test::zlib_header + stored(std::string(8, '\0')));
    const std::string end = test::png_chunk("IEND", "");

    struct Refusal {
        const char* name;
        std::string bytes;
        int result;
    };

    // Only the bad signature, the empty file and the 7-byte palette give -1; the rest give 1.
    // Every case leaves no size and no pixels. The last limit case refuses 4096 x 1025 pixels even
    // though each side alone is small.
    const Refusal cases[] = {
        { "wrong signature", "\x89PNG\r\n\x1a\x0b" + test::png_header(1, 1, 8, 0) + idat + end, -1 },
        { "empty file", "", -1 },
        { "palette of 7 bytes",
            test::png_signature + test::png_header(1, 1, 8, 3) + test::png_chunk("PLTE", "1234567") + idat
                + end,
            -1 },
        { "no header", test::png_signature + idat + end, 1 },
        { "grey 2-bit", test::png_signature + test::png_header(1, 1, 2, 0) + idat + end, 1 },
        { "grey with alpha 16-bit", test::png_signature + test::png_header(1, 1, 16, 4) + idat + end, 1 },
        { "colour type 5", test::png_signature + test::png_header(1, 1, 8, 5) + idat + end, 1 },
        { "interlace method 2", test::png_signature + test::png_header(1, 1, 8, 0, 2) + idat + end, 1 },
        { "zero width", test::png_signature + test::png_header(0, 1, 8, 0) + idat + end, 1 },
        { "side beyond the limit", test::png_signature + test::png_header(100000, 1, 8, 0) + idat + end, 1 },
        { "width x height x 4 beyond 32 bits",
            test::png_signature + test::png_header(0xFFFFFFFF, 0xFFFFFFFF, 8, 6) + idat + end, 1 },
        { "more pixels than the limit", test::png_signature + test::png_header(4096, 1025, 8, 6) + idat + end,
            1 },
        { "header cut short",
            test::png_signature + test::png_chunk("IHDR", std::string(12, '\1')) + idat + end, 1 },
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.bytes);
        EXPECT_EQ(d.result, c.result);
        EXPECT_EQ(d.width, 0);
        EXPECT_EQ(d.height, 0);
        EXPECT_TRUE(d.pixels.empty());
    }
}

// A fixed-code block of grey bytes for a one-row image of 4 pixels: filter
// 0, then the literals; extra writes more symbols after them.
std::string fixed_block(const std::vector<int>& literals, void (*extra)(test::BitWriter&) = nullptr)
{
    test::BitWriter w;
    // BFINAL 1, then BTYPE 1 for fixed Huffman codes. The first symbol, literal 0, is the row's
    // filter type: none.
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixed_symbol(0);
    for (int literal : literals)
        w.fixed_symbol(literal);
    if (extra)
        extra(w);
    // Symbol 256 ends the block. With extra, the symbols between the literals and the end may be
    // matches or undefined codes.
    w.fixed_symbol(256);
    return test::zlib_header + w.bytes();
}

TEST(PngDecoder, DamagedImageDataStopsWithTheBytesBeforeIt)
{
    struct Damage {
        const char* name;
        std::string zlib;
        std::vector<std::uint8_t> grey; // the four pixels' grey levels
    };

    // "match reaching before the start": only the filter byte and 9 exist when distance 4 is asked
    // for, so decoding stops with 9 and zeros. Length symbol 286 stops it the same way. "data cut
    // short" keeps the stored block's 5 header bytes plus 3 data bytes: filter 0, then 1 and 2.
    const Damage cases[] = {
        { "intact", fixed_block({ 1, 2, 3, 4 }), { 1, 2, 3, 4 } },
        { "match copies earlier bytes",
            fixed_block({ 9, 8 },
                [](test::BitWriter& w) {
                    w.fixed_symbol(257); // length 3
                    w.code(1, 5); // distance 2
                }),
            { 9, 8, 9, 8 } },
        { "match reaching before the start",
            fixed_block({ 9 },
                [](test::BitWriter& w) {
                    w.fixed_symbol(257);
                    w.code(3, 5); // distance 4, but only 2 bytes came
                }),
            { 9, 0, 0, 0 } },
        { "distance code 30",
            fixed_block({ 9, 9 },
                [](test::BitWriter& w) {
                    w.fixed_symbol(257);
                    // Deflate defines no distance code 30, so decoding stops after the two
                    // literals.
                    w.code(30, 5);
                }),
            { 9, 9, 0, 0 } },
        { "length code 286", fixed_block({ 7 }, [](test::BitWriter& w) { w.fixed_symbol(286); }),
            { 7, 0, 0, 0 } },
        { "block type 3", test::zlib_header + "\x07", { 0, 0, 0, 0 } },
        { "stored length and complement disagree",
            test::zlib_header + std::string("\x01\x05\x00\x00\x00\x00\x01\x02\x03\x04", 10), { 0, 0, 0, 0 } },
        { "window above 32 KiB", "\x88\x1d" + stored(std::string("\0\1\2\3\4", 5)), { 0, 0, 0, 0 } },
        { "preset dictionary", std::string("\x78\xbb\0\0\0\0", 6) + stored(std::string("\0\1\2\3\4", 5)),
            { 0, 0, 0, 0 } },
        { "not deflate", "\x77\x9c" + stored(std::string("\0\1\2\3\4", 5)), { 0, 0, 0, 0 } },
        { "unknown filter type", test::zlib_header + stored(std::string("\x05\1\2\3\4", 5)), { 0, 0, 0, 0 } },
        { "data cut short", test::zlib_header + stored(std::string("\0\1\2\3\4", 5)).substr(0, 8),
            { 1, 2, 0, 0 } },
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // A 4 x 1 grey image needs five bytes: the filter byte and four greys.
        const Decoded d = decode(grey_png(4, 1, c.zlib));
        EXPECT_EQ(d.result, 1);
        ASSERT_EQ(d.width, 4);
        std::vector<std::uint8_t> grey;
        // The red byte of each pixel equals its grey.
        for (std::size_t i = 0; i < d.pixels.size(); i += 4)
            grey.push_back(d.pixels[i]);
        EXPECT_EQ(grey, c.grey);
        // Only data that reached every pixel makes a whole picture.
        const bool intact = c.name == std::string("intact") || c.name == std::string("match copies earlier bytes");
        EXPECT_EQ(d.complete, intact);
    }
}

TEST(PngDecoder, CopyToDibSwapsRedAndBlue)
{
    const std::string palette = test::png_chunk("PLTE", "\x01\x02\x03");
    // tRNS gives palette entry 0 an alpha of 0x80.
    const std::string bytes = test::png_signature + test::png_header(1, 1, 8, 3) + palette
        + test::png_chunk("tRNS", "\x80")
        + test::png_chunk("IDAT", test::zlib_header + stored(std::string("\0\0", 2)))
        + test::png_chunk("IEND", "");
    skinner::RawPngDecoder decoder;
    decoder.decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // A DIB pixel is blue, green, red, alpha, so palette (1, 2, 3) with alpha 0x80 comes out as 3,
    // 2, 1, 0x80.
    std::uint8_t dib[4] {};
    decoder.copy_to_dib(dib);
    EXPECT_EQ(std::vector<std::uint8_t>(dib, dib + 4), (std::vector<std::uint8_t> { 3, 2, 1, 0x80 }));
}

}
