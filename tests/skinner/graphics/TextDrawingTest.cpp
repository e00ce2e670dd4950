/*
 * Tests skinner's text. A font description of four numbers and a face is parsed into shared
 * platform fonts, counted by fonts_in_use, which then measure and draw aligned or shortened text
 * on a canvas. The drawing tests run on CanvasScreen: draw() paints through a Canvas, and ink()
 * and pixel() read back what was painted. DejaVu Sans from the system fonts folder is registered
 * under the face name Pinned, so the pixel widths are fixed. The ellipsis tests compare each
 * shortened drawing with a plain drawing of the expected string, so only the pixels decide.
 */
#include "platform/core/Utf8.h"
#include "platform/ui/Font.h"
#include "skinner/graphics/FontDescription.h"
#include "skinner/graphics/Font.h"
#include "tests/skinner/graphics/CanvasScreen.h"

namespace {

using skinner::Canvas;
using skinner::Font;
using skinner::FontDescription;
using skinner::Point;
using skinner::Size;

TEST(FontDescriptions, FourNumbersAndAFace)
{
    struct Case {
        const char16_t* text;
        std::optional<FontDescription> expected;
    };

    // Leading and repeated spaces before the face are skipped, and spaces within it are kept. The
    // face keeps at most 31 characters, as the "forty chars" case shows. A negative size is
    // accepted. Fewer than four numbers, no face, or a word where a number belongs gives no
    // description.
    const Case cases[] = {
        { u"14 1 0 0 Tahoma", FontDescription { 14, 1, 0, 0, u"Tahoma" } },
        { u"  9 0 1 1   DejaVu Sans", FontDescription { 9, 0, 1, 1, u"DejaVu Sans" } },
        { u"-3 0 0 0 X", FontDescription { -3, 0, 0, 0, u"X" } },
        { u"8 0 0 0 A face name that runs to forty chars",
            FontDescription { 8, 0, 0, 0, u"A face name that runs to forty " } },
        { u"14 1 0 Tahoma", std::nullopt },
        { u"14 1 0 0", std::nullopt },
        { u"14 1 0 0   ", std::nullopt },
        { u"x 1 0 0 Tahoma", std::nullopt },
        { u"", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::to_utf8(c.text));
        EXPECT_EQ(skinner::parse_font_description(c.text), c.expected);
    }
}

TEST(FontReps, HeightInPointsAt96DotsPerInchTimesTheScale)
{
    struct Case {
        const char16_t* description;
        std::uint32_t scale;
        std::int32_t height, weight;
        bool italic, underline;
    };

    // The height is minus the points times 96 / 72 times the scale, cut toward zero. 14 at 1 gives
    // 18.67, so -18; 10 at 3 gives 40. A nonzero second number gives weight 700 and zero gives
    // 400. The third and fourth numbers, when nonzero, set italic and underline.
    const Case cases[] = {
        { u"14 1 0 0 Tahoma", 1, -18, 700, false, false },
        { u"14 1 0 0 Tahoma", 2, -37, 700, false, false }, // 37.33 cut toward zero
        { u"10 0 1 1 Tahoma", 3, -40, 400, true, true },
        { u"9 5 2 0 Tahoma", 1, -12, 700, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::to_utf8(c.description));
        const skinner::FontRep rep(c.description, c.scale);
        ASSERT_TRUE(rep.log_font());
        EXPECT_EQ(rep.log_font()->height, c.height);
        EXPECT_EQ(rep.log_font()->weight, c.weight);
        EXPECT_EQ(rep.log_font()->italic, c.italic);
        EXPECT_EQ(rep.log_font()->underline, c.underline);
        EXPECT_EQ(rep.log_font()->face, u"Tahoma");
        EXPECT_NE(rep.font(), nullptr);
    }
    // A description that does not parse makes no platform font.
    EXPECT_EQ(skinner::FontRep(u"not a font", 1).font(), nullptr);
}

TEST(FontReps, SharedByDescriptionAndScaleAndDeletedWithTheLastFont)
{
    const std::size_t before = skinner::fonts_in_use();
    {
        // a and b share the entry for this description at scale 1, and other_scale has its own, so
        // two entries in all.
        Font a(1), b(1), other_scale(2);
        a.set_description(u"11 0 0 0 Tahoma");
        b.set_description(u"11 0 0 0 Tahoma");
        other_scale.set_description(u"11 0 0 0 Tahoma");
        ASSERT_NE(a.platform_font(), nullptr);
        EXPECT_EQ(a.platform_font(), b.platform_font());
        EXPECT_NE(a.platform_font(), other_scale.platform_font());
        EXPECT_EQ(skinner::fonts_in_use(), before + 2);
        // Setting the same description again adds nothing. Resetting b leaves the entry held by a,
        // so the count stays two above the start.
        a.set_description(u"11 0 0 0 Tahoma"); // the same entry again
        b = Font(1);
        EXPECT_EQ(skinner::fonts_in_use(), before + 2);
    }
    // The last holders go out of scope, and both entries are deleted.
    EXPECT_EQ(skinner::fonts_in_use(), before);
}

TEST(FontReps, MeasuringWithoutAPlatformFontGivesNothing)
{
    Font bad;
    bad.set_description(u"no font here");
    // Neither a bad description nor a default Font has a platform font, so both measure as zero.
    EXPECT_EQ(skinner::measure_text(bad, u"text"), (Size { 0, 0 }));
    EXPECT_EQ(skinner::measure_text(Font(), u"text"), (Size { 0, 0 }));
    Font good;
    good.set_description(u"10 0 0 0 Tahoma");
    // Empty text has no width but still a line's height.
    const Size empty = skinner::measure_text(good, u"");
    EXPECT_EQ(empty.width, 0);
    EXPECT_GT(empty.height, 0);
    EXPECT_GT(skinner::measure_text(good, u"text").width, 0);
}

// Text drawn with DejaVu Sans under a face name of the test's own.
class TextDrawing : public test::CanvasScreen {
protected:
    static void SetUpTestSuite()
    {
        // Registered once for the whole suite, before any TextDrawing test draws.
        ASSERT_TRUE(
            platform::register_font_file(u"Pinned", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }

    // Every test draws with the pinned 9-point face, so the pixel widths in the tables hold.
    TextDrawing() { font.set_description(u"9 0 0 0 Pinned"); }

    // The pixels of r row by row, top to bottom and left to right, so two drawings over the same
    // box compare exactly.
    std::vector<platform::ColorRef> block(const platform::Rect& r) const
    {
        std::vector<platform::ColorRef> out;
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x)
                out.push_back(pixel(x, y));
        return out;
    }

    Font font;
    static constexpr skinner::Color ink_color { 20, 20, 20, 0 };
};

TEST_F(TextDrawing, AlignedInsideTheRectangle)
{
    const platform::Rect box { 20, 20, 140, 60 };
    // h and v are the horizontal and vertical alignment indexes 0, 1 and 2. Each of the nine
    // placements is judged by its gaps to the box's edges.
    for (std::int32_t h = 0; h < 3; ++h)
        for (std::int32_t v = 0; v < 3; ++v) {
            SCOPED_TRACE(testing::Message() << h << "," << v);
            draw([&](Canvas& c) {
                platform::DeviceContext& dc = c.dc();
                // A distinct text colour is set first, so the checks can see that draw_text puts
                // back the colour and the background mode and leaves no font selected.
                dc.set_text_color(platform::rgb(1, 2, 3));
                const int mode = dc.background_mode();
                c.draw_text(
                    font, ink_color, u"Aligned", { box.left, box.top }, { box.width(), box.height() }, h, v);
                EXPECT_EQ(dc.text_color(), platform::rgb(1, 2, 3));
                EXPECT_EQ(dc.background_mode(), mode);
                EXPECT_EQ(dc.selected_font(), nullptr);
            });
            const platform::Rect drawn = ink();
            ASSERT_FALSE(drawn.empty());
            EXPECT_EQ(drawn.intersect(box), drawn);
            // The near and far gaps of each axis: left and right, then top and bottom.
            const std::int32_t gaps[][2] = { { drawn.left - box.left, box.right - drawn.right },
                { drawn.top - box.top, box.bottom - drawn.bottom } };
            for (int axis = 0; axis < 2; ++axis) {
                const std::int32_t index = axis == 0 ? h : v, near = gaps[axis][0], far = gaps[axis][1];
                // Index 0 hugs the near edge, with a near gap under a quarter of the far one, and
                // 2 hugs the far edge. 1 centres within 4 pixels. For example, text 50 wide in a
                // box 120 wide, aligned left, leaves gaps of 0 and 70.
                if (index == 0)
                    EXPECT_LT(near, far / 4) << axis;
                else if (index == 2)
                    EXPECT_LT(far, near / 4) << axis;
                else
                    EXPECT_LE(std::abs(near - far), 4) << axis;
            }
        }
    // An index beyond the table counts as left and top.
    draw([&](Canvas& c) { c.draw_text(font, ink_color, u"Aligned", { 20, 20 }, { 120, 40 }, 7, -1); });
    const platform::Rect odd = ink();
    draw([&](Canvas& c) { c.draw_text(font, ink_color, u"Aligned", { 20, 20 }, { 120, 40 }, 0, 0); });
    EXPECT_EQ(ink(), odd);
}

TEST_F(TextDrawing, NothingWithoutAFontOrText)
{
    Font bad;
    // Three numbers and no face parse to nothing, so this font has no platform font.
    bad.set_description(u"14 1 0 0");
    draw([&](Canvas& c) {
        c.draw_text(bad, ink_color, u"text", { 0, 0 }, { 200, 30 }, 0, 0);
        c.draw_text_ellipsis(Font(), ink_color, u"text", { 0, 0 }, { 200, 30 }, 0, 0);
        c.draw_text_ellipsis(font, ink_color, u"", { 0, 0 }, { 200, 30 }, 0, 0);
        // Empty text in a zero-width box draws nothing either.
        c.draw_text_ellipsis_start(font, ink_color, u"", { 0, 0 }, { 0, 30 }, 0, 0);
    });
    // An empty rectangle: none of the four calls inked a pixel.
    EXPECT_EQ(ink(), platform::Rect {});
}

// What shows of a text too wide for its box, each end kept and both, at the
// widths where one more letter would fit or not (the font pinned, its
// ellipsis 12 pixels): the text shows whole only when narrower than the box;
// a letter outside the basic plane (two UTF-16 units) is kept whole or not at
// all; a file name as a message names it keeps its start and its type. And
// nothing is drawn outside the box.
TEST_F(TextDrawing, EllipsisAtEitherEndOrInTheMiddleOverATableOfWidths)
{
    enum class Cut { end, start, middle };
    const std::u16string title = u"Orvanta plays a rather long title.mp3"; // 224 pixels
    const std::u16string clefs = u"Take \U0001D11E\U0001D11E\U0001D11E at dawn.wav"; // 135
    const std::u16string recording = u"Recording 2026-12-12 07-45-10 of the long meeting.wav"; // 348
    struct Case {
        Cut cut;
        const std::u16string& text;
        std::int32_t width;
        std::u16string shown;
    };
    // Read from the table: the title is exactly 224 wide, so at 224 it is cut to end in the
    // ellipsis and at 225 it shows whole. At 21 only the 12-pixel ellipsis fits; at 22 "O" joins
    // it. A surrogate pair counts as one letter: at 59 one clef fits and at 60 two.
    const Case cases[] = {
        { Cut::end, title, 0, u"\u2026" },
        { Cut::end, title, 21, u"\u2026" },
        { Cut::end, title, 22, u"O\u2026" },
        { Cut::end, title, 75, u"Orvanta p\u2026" },
        { Cut::end, title, 76, u"Orvanta pl\u2026" },
        { Cut::end, title, 224, u"Orvanta plays a rather long title.m\u2026" },
        { Cut::end, title, 225, title },
        { Cut::start, title, 20, u"\u2026" },
        { Cut::start, title, 21, u"\u20263" },
        { Cut::start, title, 223, u"\u2026vanta plays a rather long title.mp3" },
        { Cut::start, title, 225, title },
        { Cut::middle, title, 29, u"O\u2026" },
        { Cut::middle, title, 30, u"O\u20263" },
        { Cut::middle, title, 224, u"Orvanta plays a ra\u2026er long title.mp3" },
        { Cut::end, clefs, 59, u"Take \U0001D11E\u2026" },
        { Cut::end, clefs, 60, u"Take \U0001D11E\U0001D11E\u2026" },
        { Cut::start, clefs, 107, u"\u2026\U0001D11E at dawn.wav" },
        { Cut::start, clefs, 108, u"\u2026\U0001D11E\U0001D11E at dawn.wav" },
        { Cut::middle, clefs, 98, u"Take \u2026wn.wav" },
        { Cut::middle, clefs, 99, u"Take \U0001D11E\u2026wn.wav" },
        { Cut::middle, recording, 163, u"Recording 2\u2026eeting.wav" },
        { Cut::middle, recording, 164, u"Recording 2\u2026meeting.wav" },
        { Cut::middle, recording, 348, u"Recording 2026-12-12 07-4\u20260 of the long meeting.wav" },
        { Cut::middle, recording, 349, recording },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << platform::to_utf8(c.shown) << " in " << c.width);
        // The start cut is drawn right-aligned (2) and the others left (0). Vertical index 1
        // centres the text in the 20-pixel box.
        const std::int32_t alignment = c.cut == Cut::start ? 2 : 0;
        const platform::Rect box { 10, 10, 10 + c.width, 30 };
        const Point at { box.left, box.top };
        const Size size { c.width, box.height() };
        draw([&](Canvas& canvas) {
            if (c.cut == Cut::start)
                canvas.draw_text_ellipsis_start(font, ink_color, c.text, at, size, alignment, 1);
            else if (c.cut == Cut::middle)
                canvas.draw_text_ellipsis_middle(font, ink_color, c.text, at, size, alignment, 1);
            else
                canvas.draw_text_ellipsis(font, ink_color, c.text, at, size, alignment, 1);
        });
        const platform::Rect drawn = ink();
        // No ink escapes the box, whatever the cut.
        EXPECT_EQ(drawn.intersect(box), drawn);
        const std::vector<platform::ColorRef> shown = block(box);
        // The expected string is drawn plainly with the same alignment. Equal pixels in the box
        // show that the cut chose that string.
        draw([&](Canvas& canvas) { canvas.draw_text(font, ink_color, c.shown, at, size, alignment, 1); });
        EXPECT_EQ(block(box), shown);
    }
    // Every width above assumes this 12-pixel ellipsis, so a different font shows up here.
    EXPECT_EQ(skinner::measure_text(font, u"\u2026").width, 12) << "the font the widths were stated for";
}

// Rows that differ only at their ends stay apart when their middles go.
TEST_F(TextDrawing, RowsThatDifferAtTheirEndsStayApartWithTheEllipsisInTheMiddle)
{
    const std::u16string rows[]
        = { u"mp3 11kHz; 16bit, mono (16 kbps)", u"mp3 11kHz; 16bit, mono (32 kbps)" };
    // Two thirds of the full width forces a cut in both rows, which differ only in "16" against
    // "32" near their ends.
    const std::int32_t width = skinner::measure_text(font, rows[0]).width * 2 / 3;
    const platform::Rect box { 10, 10, 10 + width, 30 };
    std::vector<platform::ColorRef> shown[2];
    for (int middle = 0; middle < 2; ++middle) {
        for (int row = 0; row < 2; ++row) {
            draw([&](Canvas& c) {
                if (middle)
                    c.draw_text_ellipsis_middle(font, ink_color, rows[row], { 10, 10 }, { width, 20 }, 0, 1);
                else
                    c.draw_text_ellipsis(font, ink_color, rows[row], { 10, 10 }, { width, 20 }, 0, 1);
            });
            shown[row] = block(box);
        }
        // The end ellipsis drops the part where the rows differ, so both draw the same. The middle
        // ellipsis keeps their ends and tells them apart.
        EXPECT_EQ(shown[0] != shown[1], middle == 1) << "the end ellipsis makes the rows one";
    }
}

TEST_F(TextDrawing, ATextAsWideAsTheBoxIsShortenedAndANarrowerOneIsNot)
{
    const std::u16string text = u"exactly";
    const std::int32_t full = skinner::measure_text(font, text).width;
    const platform::Rect box { 10, 10, 10 + full, 30 };
    draw([&](Canvas& c) { c.draw_text(font, ink_color, text, { 10, 10 }, { full, 20 }, 0, 1); });
    const auto plain = block(box);
    // A box exactly as wide as the text still cuts it, so the ellipsis drawing differs from the
    // plain one.
    draw([&](Canvas& c) { c.draw_text_ellipsis(font, ink_color, text, { 10, 10 }, { full, 20 }, 0, 1); });
    EXPECT_NE(block(box), plain);
    // One pixel wider, and even the start cut leaves the text whole.
    draw([&](Canvas& c) {
        c.draw_text_ellipsis_start(font, ink_color, text, { 10, 10 }, { full + 1, 20 }, 0, 1);
    });
    EXPECT_EQ(block(box), plain);
}

}
