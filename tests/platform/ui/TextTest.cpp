/*
 * Checks that text drawn through a memory device context matches what the same context measures,
 * across several pinned font styles and strings. Each test builds a fresh white `Surface` (a
 * bitmap selected into a memory context) and draws into it. It then compares the bounding box of
 * the non-white pixels with the rectangle that `draw_text` with `calc_rect` or `text_extent`
 * reported. Other tests cover prefix widths, ellipsis clipping, alignment, lone-surrogate
 * replacement, antialiasing and bold synthesis. The last tests ask for faces by name and check the
 * fallback, the height rules and a reference screenshot.
 */
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Font.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;

namespace {

// Directory of the DejaVu TTF files; it ends in a slash so file names can be appended directly.
constexpr char dejavu[] = "/usr/share/fonts/truetype/dejavu/";

// Text tests draw with DejaVu Sans under a face name of their own, so they do
// not depend on the fonts the machine has.
class Text : public ::testing::Test {
protected:
    // Runs once for the suite: registers all four DejaVu Sans files under the one face name
    // "Pinned". The two booleans mark the bold and italic variants, so `Font::create` can pick a
    // file by weight and slant. A missing file fails the whole suite here rather than each test
    // later.
    static void SetUpTestSuite()
    {
        std::string dir = dejavu;
        ASSERT_TRUE(register_font_file(u"Pinned", dir + "DejaVuSans.ttf"));
        ASSERT_TRUE(register_font_file(u"Pinned", dir + "DejaVuSans-Bold.ttf", true, false));
        ASSERT_TRUE(register_font_file(u"Pinned", dir + "DejaVuSans-Oblique.ttf", false, true));
        ASSERT_TRUE(register_font_file(u"Pinned", dir + "DejaVuSans-BoldOblique.ttf", true, true));
    }

    // Weight 700 stands for bold and 400 for regular. A negative height is the em size, a positive
    // one the cell height, as the last test checks.
    static std::unique_ptr<Font> pinned(std::int32_t height, bool bold = false, bool italic = false, bool underline = false)
    {
        return Font::create({ height, bold ? 700 : 400, italic, underline, u"Pinned" });
    }
};

// A 400 by 100 white bitmap with a memory context drawing into it. The transparent background mode
// leaves untouched pixels white, which is what `ink` relies on.
struct Surface {
    explicit Surface(Size size = { 400, 100 })
        : bitmap(Bitmap::create(size.width, size.height))
        , dc(DeviceContext::memory())
    {
        bitmap->fill(0x00FFFFFF);
        dc.select_bitmap(bitmap.get());
        dc.set_background_mode(transparent_background);
    }
    // The bounding box of every pixel that is not white.
    Rect ink() const
    {
        // Starts from an empty box. If nothing was drawn, the result stays empty, and the ellipsis
        // test checks for that.
        Rect box;
        for (int y = 0; y < bitmap->height(); ++y)
            for (int x = 0; x < bitmap->width(); ++x)
                if (bitmap->at(x, y) != 0x00FFFFFF)
                    box = box.unite({ x, y, x + 1, y + 1 });
        return box;
    }
    std::unique_ptr<Bitmap> bitmap;
    DeviceContext dc;
};

TEST_F(Text, MeasuredBoxHoldsTheDrawnInkTightly)
{
    const std::u16string strings[] = { u"Hello", u"Wavy jig", u"fj", u"1:23:45", u"AVATAR", u"\u00c9t\u00e9 \u00e0 la plage" };
    struct Style {
        std::int32_t height;
        bool bold, italic;
    };
    // The negative heights are em sizes; the last entry uses a positive cell height of 20.
    const Style styles[] = { { -10, false, false }, { -18, false, false }, { -18, true, false }, { -18, false, true },
        { -28, true, true }, { 20, false, false } };
    for (auto& style : styles) {
        auto font = pinned(style.height, style.bold, style.italic);
        ASSERT_NE(font, nullptr);
        for (auto& text : strings) {
            SCOPED_TRACE(::testing::Message() << style.height << " " << style.bold << style.italic << " " << text.size());
            Surface s;
            s.dc.select_font(font.get());
            // The 1 by 1 starting rectangle is only a seed: with `calc_rect` only its top-left
            // corner is kept, and it grows to the text size.
            Rect measured { 10, 10, 11, 11 };
            // Measuring only; nothing is drawn. The returned height must be exactly one line
            // height for a single line.
            int height = s.dc.draw_text(text, measured, dt::calc_rect | dt::no_prefix | dt::single_line);
            EXPECT_EQ(height, font->line_height());
            EXPECT_EQ(measured.height(), height);
            EXPECT_EQ(s.dc.text_extent(text), measured.size());
            Rect box = measured;
            // `no_clip` lets any ink that spills past the measured box actually reach the bitmap,
            // so the containment check below can see it.
            s.dc.draw_text(text, box, dt::no_prefix | dt::single_line | dt::no_clip);
            Rect ink = s.ink();
            EXPECT_EQ(ink.unite(measured), measured) << "ink leaves the measured box";
            // Only side bearings lie between the ink and the box.
            std::int32_t bearing = std::abs(style.height) / 8 + 1;
            EXPECT_LE(ink.left - measured.left, bearing);
            EXPECT_LE(measured.right - ink.right, bearing);
        }
    }
}

// Each entry of `text_prefix_widths` must equal the measured width of the text up to and including
// that UTF-16 unit.
TEST_F(Text, PrefixWidthsAreTheWidthsOfEachStart)
{
    auto font = pinned(-18, false, true);
    ASSERT_NE(font, nullptr);
    Surface s;
    s.dc.select_font(font.get());
    // Italic overhangs, a pair of surrogates (its first unit measures as the text before it).
    const std::u16string text = u"fjW \U0001D11Ex";
    const std::vector<std::int32_t> widths = s.dc.text_prefix_widths(text);
    ASSERT_EQ(widths.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A high surrogate that is followed by another unit gets the width of the text before it.
        // At index 4 that is the extent of "fjW ", since half a pair has no glyph of its own.
        const bool high_half = i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00;
        const std::size_t measured = high_half ? i : i + 1;
        EXPECT_EQ(widths[i], s.dc.text_extent(std::u16string_view(text).substr(0, measured)).width) << i;
    }
    // An empty string gives an empty vector, not a single zero.
    EXPECT_TRUE(s.dc.text_prefix_widths(u"").empty());
}

TEST_F(Text, EllipsisNeverOverflowsItsBox)
{
    auto font = pinned(-16);
    const std::u16string text = u"A long title that does not fit";
    Surface probe;
    probe.dc.select_font(font.get());
    std::int32_t full = probe.dc.text_extent(text).width;
    // Sweeps box widths in steps of 3 from 0 up to 4 pixels past the full text width. This covers
    // boxes too narrow for even the ellipsis as well as boxes that fit everything.
    for (std::int32_t width = 0; width <= full + 4; width += 3) {
        SCOPED_TRACE(width);
        Surface s;
        s.dc.select_font(font.get());
        Rect box { 10, 10, 10 + width, 40 };
        s.dc.draw_text(text, box, dt::single_line | dt::no_clip | dt::end_ellipsis | dt::no_prefix);
        Rect ink = s.ink();
        // A box too narrow to hold anything may leave no ink at all. Only ink that was drawn is
        // checked against the box edges.
        if (!ink.empty()) {
            EXPECT_GE(ink.left, 10);
            EXPECT_LE(ink.right, 10 + width);
        }
    }
    // Exactly as wide as the text: drawn whole.
    Surface exact, plain;
    for (auto* s : { &exact, &plain })
        s->dc.select_font(font.get());
    // A box exactly `full` wide. With `end_ellipsis` it must produce the same pixels as drawing
    // without it, so the ellipsis is only applied when the text is strictly wider.
    Rect a { 10, 10, 10 + full, 40 }, b = a;
    exact.dc.draw_text(text, a, dt::single_line | dt::end_ellipsis);
    plain.dc.draw_text(text, b, dt::single_line);
    EXPECT_TRUE(std::equal(exact.bitmap->pixels().begin(), exact.bitmap->pixels().end(), plain.bitmap->pixels().begin()));
}

// A file name's byte that is not UTF-8 is kept as a lone surrogate; it shows
// as the replacement character, which a font without one (Wine's Tahoma)
// takes from DejaVu Sans.
TEST_F(Text, AnUnpairedSurrogateShowsAsTheReplacementCharacter)
{
    // This math font serves as a face that lacks the replacement glyph. The second half of the
    // test runs only if the file is readable.
    const std::string no_replacement = std::string(dejavu) + "DejaVuMathTeXGyre.ttf";
    const bool have_other = ::access(no_replacement.c_str(), R_OK) == 0;
    if (have_other) {
        ASSERT_TRUE(register_font_file(u"NoReplacement", no_replacement));
    }
    // Draws one line into a fresh surface and returns the whole pixel buffer, so two strings can
    // be compared pixel for pixel.
    const auto drawn = [](const Font& font, std::u16string_view text) {
        Surface s;
        s.dc.select_font(&font);
        Rect box { 10, 10, 390, 90 };
        s.dc.draw_text(text, box, dt::single_line | dt::no_prefix);
        return std::vector<Pixel>(s.bitmap->pixels().begin(), s.bitmap->pixels().end());
    };
    auto font = pinned(-16);
    ASSERT_NE(font, nullptr);
    // A lone low surrogate (0xDCFF) must render exactly like U+FFFD and differently from a
    // question mark.
    EXPECT_EQ(drawn(*font, u"bad\xDCFFname.wav"), drawn(*font, u"bad\uFFFDname.wav"));
    EXPECT_NE(drawn(*font, u"bad\xDCFFname.wav"), drawn(*font, u"bad?name.wav"));
    EXPECT_EQ(drawn(*font, u"\xD800"), drawn(*font, u"\uFFFD")) << "a lone high surrogate";
    if (!have_other)
        GTEST_SKIP() << "no font without the replacement character";
    auto other = Font::create({ -16, 400, false, false, u"NoReplacement" });
    ASSERT_NE(other, nullptr);
    // `glyph(0xFFFD)` on a face without that glyph must return the fallback face's glyph: same
    // coverage bitmap and same advance.
    const Font::Glyph& borrowed = other->glyph(0xFFFD);
    const Font::Glyph& own = font->glyph(0xFFFD);
    EXPECT_EQ(borrowed.coverage, own.coverage);
    EXPECT_EQ(borrowed.advance, own.advance);
    EXPECT_NE(drawn(*other, u"bad\xDCFFname.wav"), drawn(*other, u"bad?name.wav"));
}

TEST_F(Text, AlignmentPlacesTheLineInItsRectangle)
{
    // Expected corners are derived from the measured extent of "Mid" inside a 200 by 80 rectangle.
    // For centring, the left edge is 20 + (200 - width) / 2, using integer division.
    auto font = pinned(-14);
    Surface probe;
    probe.dc.select_font(font.get());
    Size extent = probe.dc.text_extent(u"Mid");
    struct Case {
        std::uint32_t flags;
        Point top_left;
    };
    const Rect r { 20, 10, 220, 90 };
    const Case cases[] = {
        { dt::left | dt::top, { 20, 10 } },
        { dt::center | dt::vcenter, { 20 + (200 - extent.width) / 2, 10 + (80 - extent.height) / 2 } },
        { dt::right | dt::bottom, { 220 - extent.width, 90 - extent.height } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Surface s;
        s.dc.select_font(font.get());
        // An opaque black background paints the full measured box, so `ink` gives the box itself
        // rather than just the glyph pixels.
        s.dc.set_background_mode(opaque_background);
        s.dc.set_background_color(rgb(0, 0, 0));
        Rect box = r;
        s.dc.draw_text(u"Mid", box, c.flags | dt::single_line);
        // In opaque mode the whole measured box is painted.
        EXPECT_EQ(s.ink(), Rect::from(c.top_left, extent));
    }
}

TEST_F(Text, LinesPrefixesAndUnderline)
{
    auto font = pinned(-14);
    Surface s;
    s.dc.select_font(font.get());
    Rect box { 0, 0, 1, 1 };
    // A CR LF splits the text into two lines without `single_line`, so the measured height is
    // twice the line height.
    EXPECT_EQ(s.dc.draw_text(u"one\r\ntwo", box, dt::calc_rect | dt::no_prefix), 2 * font->line_height());
    Rect amp { 0, 0, 1, 1 }, plain { 0, 0, 1, 1 };
    // Without `no_prefix` the ampersand only marks the next letter and takes no room, so "&File"
    // measures the same as "File".
    s.dc.draw_text(u"&File", amp, dt::calc_rect | dt::single_line);
    s.dc.draw_text(u"File", plain, dt::calc_rect | dt::single_line);
    EXPECT_EQ(amp, plain);
    Rect empty { 5, 5, 6, 6 };
    // An empty string still measures one line high but zero wide.
    EXPECT_EQ(s.dc.draw_text(u"", empty, dt::calc_rect | dt::no_prefix | dt::vcenter), font->line_height());
    EXPECT_EQ(empty.width(), 0);

    auto underlined = pinned(-14, false, false, true);
    Surface u;
    u.dc.select_font(underlined.get());
    Rect line { 10, 10, 300, 60 };
    u.dc.draw_text(u"under", line, dt::single_line | dt::no_prefix);
    Surface n;
    n.dc.select_font(font.get());
    Rect line2 = { 10, 10, 300, 60 };
    n.dc.draw_text(u"under", line2, dt::single_line | dt::no_prefix);
    // The underline must reach below the plain text's lowest ink but stay within one line height
    // of the top.
    EXPECT_GT(u.ink().bottom, n.ink().bottom);
    EXPECT_LE(u.ink().bottom, 10 + underlined->line_height());
}

TEST_F(Text, AntialiasedEdgesMixOnlyTextAndBackground)
{
    // Two text colours: one where only blue differs from the background, and one where every
    // channel changes.
    for (ColorRef color : { rgb(0, 0, 255), rgb(255, 128, 0) }) {
        auto font = pinned(-15);
        Surface s;
        s.bitmap->fill(0x00204060);
        s.dc.select_font(font.get());
        s.dc.set_text_color(color);
        Rect box { 2, 2, 300, 40 };
        s.dc.draw_text(u"Smooth edges", box, dt::single_line);
        Pixel text = pixel_of(color);
        int partial = 0;
        for (Pixel p : s.bitmap->pixels()) {
            // Pixels of exactly the background or the text colour are full coverage. The rest are
            // antialiased edges, and every channel of them must fall between the two end values.
            if (p == 0x00204060 || p == text)
                continue;
            ++partial;
            // Each channel lies between the background's and the text's.
            for (int shift : { 0, 8, 16 }) {
                int c = p >> shift & 0xFF, lo = 0x204060 >> shift & 0xFF, hi = text >> shift & 0xFF;
                EXPECT_GE(c, std::min(lo, hi));
                EXPECT_LE(c, std::max(lo, hi));
            }
        }
        // At least one edge pixel must exist; otherwise the text was drawn without antialiasing.
        EXPECT_GT(partial, 0);
    }
}

// The bold Tahoma file beside the regular one carries the regular outlines
// with wider advances: laid out as it is, bold text is thin, with gaps after
// some letters ("tone16.w av"). Bold is the regular outline made heavier,
// each glyph placed at the advance FreeType gives it, so letters stand as far
// apart as in the regular weight; measuring and drawing agree.
TEST(Fonts, BoldIsHeavierAndSpacedAsTheRegularWeight)
{
    const std::u16string text = u"tone16.wav Visit the web site";
    // From the end of a glyph's ink to the start of the next one's.
    const auto gap = [](const Font::Line& line, std::size_t i) {
        const auto [glyph, x] = line.glyphs[i];
        const auto [next, next_x] = line.glyphs[i + 1];
        return (next_x + next->left) - (x + glyph->left + glyph->width);
    };
    // Total coverage of all glyphs in a line, used as a measure of how much ink bold carries.
    const auto ink = [](const Font::Line& line) {
        std::int64_t sum = 0;
        for (const auto& [glyph, x] : line.glyphs)
            for (std::uint8_t c : glyph->coverage)
                sum += c;
        return sum;
    };
    for (std::int32_t height : { -11, -12, -24 }) {
        SCOPED_TRACE(height);
        // Faces are asked for by name here, without registration, so these tests depend on the
        // fonts installed on the machine.
        auto regular = Font::create({ height, 400, false, false, u"Tahoma" });
        auto bold = Font::create({ height, 700, false, false, u"Tahoma" });
        ASSERT_TRUE(regular && bold);
        const Font::Line r = regular->layout(text);
        const Font::Line b = bold->layout(text);
        ASSERT_EQ(r.glyphs.size(), b.glyphs.size());
        for (std::size_t i = 0; i + 1 < b.glyphs.size(); ++i) {
            SCOPED_TRACE(std::string(1, char(text[i])) + char(text[i + 1]));
            const auto [glyph, x] = b.glyphs[i];
            // Advances are in 1/64 pixel units (26.6 fixed point). The pen must step by the
            // glyph's own advance, to within one pixel of rounding.
            EXPECT_NEAR(b.glyphs[i + 1].second - x, glyph->advance / 64.0, 1.0);
            // Heavier ink may close a gap a little; none opens.
            if (glyph->width > 0 && b.glyphs[i + 1].first->width > 0) {
                EXPECT_LE(gap(b, i), gap(r, i) + 1);
                EXPECT_GE(gap(b, i), gap(r, i) - 2);
            }
        }
        // Bold must carry more than 6/5 of the regular ink, in integer arithmetic.
        EXPECT_GT(ink(b), ink(r) * 6 / 5) << "bold is heavier";

        Surface s({ 600, 100 });
        s.dc.select_font(bold.get());
        Rect measured { 10, 10, 11, 11 };
        s.dc.draw_text(text, measured, dt::calc_rect | dt::no_prefix | dt::single_line);
        // The width measured through the device context must equal the layout's own width, so
        // measuring and drawing agree.
        EXPECT_EQ(measured.width(), b.width);
        Rect box = measured;
        s.dc.draw_text(text, box, dt::no_prefix | dt::single_line | dt::no_clip);
        const Rect drawn = s.ink();
        EXPECT_EQ(drawn.unite(measured), measured) << "ink leaves the measured box";
        EXPECT_LE(drawn.left - measured.left, 1);
        EXPECT_LE(measured.right - drawn.right, 2);
    }
}

// The skins' 8 and 9 point Tahoma, regular and bold, at scale 1 and 2.
TEST(Fonts, BoldTextLooks)
{
    for (std::int32_t scale : { 1, 2 }) {
        SCOPED_TRACE(scale);
        Surface s({ 200 * scale, 64 * scale });
        // Four lines, two sizes times two weights, are stacked downward. Each one starts one
        // scaled pixel below the previous line's height.
        std::int32_t top = 2 * scale;
        for (std::int32_t em : { 11, 12 })
            for (std::int32_t weight : { 400, 700 }) {
                auto font = Font::create({ -em * scale, weight, false, false, u"Tahoma" });
                ASSERT_NE(font, nullptr);
                s.dc.select_font(font.get());
                Rect line { 4 * scale, top, 196 * scale, top + font->line_height() };
                s.dc.draw_text(u"tone16.wav Visit the web site", line, dt::no_prefix | dt::single_line);
                top += font->line_height() + scale;
            }
        // The bitmap is compared with a stored reference image named after the scale, for example
        // "text-bold-x2".
        EXPECT_TRUE(test::matches_screenshot(*s.bitmap, "text-bold-x" + std::to_string(scale)));
    }
}

TEST(Fonts, FacesComeFromFontconfigWithAFallback)
{
    // The face name is given in lower case, yet the created font reports the capitalised family.
    // The lookup ignores case.
    auto tahoma = Font::create({ -14, 400, false, false, u"tahoma" });
    ASSERT_NE(tahoma, nullptr);
    EXPECT_EQ(tahoma->family(), "Tahoma");
    // A missing style is made from the regular outline: the italic leans.
    auto upright = Font::create({ -20, 400, false, false, u"Tahoma" });
    auto leaning = Font::create({ -20, 400, true, false, u"Tahoma" });
    // Italic without a file of its own is a slanted regular outline, so an upright stroke like "l"
    // gets a wider ink box.
    EXPECT_GT(leaning->glyph(U'l').width, upright->glyph(U'l').width);
    auto missing = Font::create({ -14, 700, true, false, u"No Such Face 42" });
    ASSERT_NE(missing, nullptr);
    // An unknown face name falls back to DejaVu Sans instead of failing.
    EXPECT_EQ(missing->family(), "DejaVu Sans");
    // Heights of ±5000 are rejected with a null font rather than clamped.
    EXPECT_EQ(Font::create({ 5000, 400, false, false, u"Tahoma" }), nullptr);
    EXPECT_EQ(Font::create({ -5000, 400, false, false, u"Tahoma" }), nullptr);
    // A pixel height of 18 is the em: the cell is taller; a positive height is the cell.
    auto em = Font::create({ -18, 400, false, false, u"Tahoma" });
    auto cell = Font::create({ 18, 400, false, false, u"Tahoma" });
    EXPECT_GT(em->line_height(), 18);
    EXPECT_NEAR(cell->line_height(), 18, 1);
    // Registering a path that does not exist reports failure instead of throwing.
    EXPECT_FALSE(register_font_file(u"Broken", "/nonexistent.ttf"));
}

}
