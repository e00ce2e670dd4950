/*
 * Checks how ControlProgress draws, clamps and reports its value, using a skin whose one-pixel
 * pictures each carry a legend colour so a line of screen pixels reads back as a string. SetUp
 * writes the pictures and loads a Board form holding five small bars, one per orientation value,
 * plus a slider and a bar whose thumb fills it. The tests set values or send pen events through
 * the form, call run to paint, then read pixels with along or inspect what listener recorded.
 */
#include "skinner/widgets/progress/ControlProgress.h"

#include "tests/skinner/ControlScreen.h"

#include <gmock/gmock.h>
#include <limits>

namespace {

using skinner::ControlProgress;
using skinner::Form;
using skinner::Point;
using ::testing::ElementsAre;

// Picture colours read back as characters: '-' background, '=' progress, 't' thumb and 'd'
// disabled thumb.
const std::map<char, platform::ColorRef> legend { { '-', platform::rgb(128, 128, 128) },
    { '=', platform::rgb(0, 160, 0) }, { 't', platform::rgb(255, 0, 0) }, { 'd', platform::rgb(0, 0, 255) },
    { '.', platform::rgb(0, 255, 255) } };

// A 22 x 4 bar for each orientation with a thumb of 2, and the 110-pixel
// slider with a thumb of 10 at x = 0.
class ProgressTest : public test::ControlScreen {
protected:
    void SetUp() override
    {
        for (const auto& [file, c] :
            { std::pair { "back.png", '-' }, { "fill.png", '=' }, { "thumb.png", 't' }, { "off.png", 'd' } })
            make_picture(file, { std::string(1, c) }, legend);
        // Side by side, 30 pixels apart.
        std::string controls;
        const std::string orientations[] = { "0", "1", "2", "3", "7" };
        for (std::size_t i = 0; i < std::size(orientations); ++i) {
            const std::string& o = orientations[i];
            // Orientations 0 and 2 are 4 wide and 22 tall, the others 22 wide and 4 tall; the bars
            // sit at x = 10, 40, 70, 100 and 130.
            const bool vertical = o == "0" || o == "2";
            controls += "<control name=\"pb" + o + "\"><point name=\"Position\" x=\""
                + std::to_string(10 + 30 * i) + "\" y=\"10\"/><point name=\"Size\" "
                + (vertical ? "x=\"4\" y=\"22\"" : "x=\"22\" y=\"4\"")
                + "/><int name=\"Orientation\" value=\"" + o + "\"/><int name=\"TrackSize\" value=\"2\"/>"
                + pictures + "</control>";
        }
        // pbSlider is 110 pixels long with a 10-pixel thumb, so the thumb centre travels 100
        // pixels; pbFull's thumb is as long as the bar, and pbFull has no pictures.
        load_skin(R"(
            <picture name="back"/><picture name="fill"/><picture name="thumb"/><picture name="off"/>
            <form name="Board">
              <point name="Size" x="200" y="240"/>
              <int name="StartPosition" value="4"/>)"
            + controls + R"(
              <control name="pbSlider">
                <point name="Position" x="0" y="200"/><point name="Size" x="110" y="10"/>
                <int name="TrackSize" value="10"/>)"
            + pictures + R"(</control>
              <control name="pbFull">
                <point name="Position" x="0" y="220"/><point name="Size" x="110" y="10"/>
                <int name="TrackSize" value="110"/>
              </control>
            </form>)");
    }

    static inline const std::string pictures = R"(
        <picture name="Background" image="back" source="0 0 1 1"/>
        <picture name="Progress" image="fill" source="0 0 1 1"/>
        <picture name="Track" image="thumb" source="0 0 1 1"/>
        <picture name="TrackDisabled" image="off" source="0 0 1 1"/>)";

    // The pixels along the bar's middle: a row, or a column read top down.
    std::string along(const Form& form, const ControlProgress& bar) const
    {
        // A bar taller than wide is read down its column at x + 1, otherwise along its row at y +
        // 1, both inside the 4-pixel thickness.
        const bool vertical = bar.size().height > bar.size().width;
        const Point at = bar.position();
        const auto shown = vertical ? pixels(form, { at.x + 1, at.y }, { 1, bar.size().height }, legend)
                                    : pixels(form, { at.x, at.y + 1 }, { bar.size().width, 1 }, legend);
        std::string out;
        for (const std::string& row : shown)
            out += row;
        return out;
    }

    // Collects values set by code in set, values the pen asks for in changed, and a count of
    // releases in chosen.
    test::ValueListener listener;
};

// 22 pixels with a 2-pixel thumb leave 20 pixels of travel: at 0.25 the fill is 5 pixels with the
// thumb on the next 2, and at 1.0 the fill is 20 pixels with the thumb on the last 2; orientations
// 1 and 2 fill from the opposite end.
TEST_F(ProgressTest, EachOrientationFillsFromItsEdgeWithTheThumbAtTheMovingEnd)
{
    Form form(nullptr, *properties, u"Board", &listener);

    struct Case {
        const char16_t* name;
        std::string empty, quarter, full;
    };

    const Case cases[] = {
        { u"pb0", "tt--------------------", "=====tt---------------", "====================tt" },
        { u"pb1", "--------------------tt", "---------------tt=====", "tt====================" },
        { u"pb2", "--------------------tt", "---------------tt=====", "tt====================" },
        { u"pb3", "tt--------------------", "=====tt---------------", "====================tt" },
        // Any other orientation shows only the background.
        { u"pb7", "----------------------", "----------------------", "----------------------" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::to_utf8(c.name));
        ControlProgress bar(form, c.name);
        for (const auto& [value, expected] :
            { std::pair { 0.0, c.empty }, { 0.25, c.quarter }, { 1.0, c.full } }) {
            bar.set_value(value);
            // Paints the form so the pixels read next reflect the new value.
            run();
            EXPECT_EQ(along(form, bar), expected) << value;
        }
    }
}

// At 0.5 the fill covers 10 of the 20 travel pixels, and the thumb uses the TrackDisabled picture.
TEST_F(ProgressTest, ADisabledBarShowsTheDisabledThumb)
{
    Form form(nullptr, *properties, u"Board", &listener);
    ControlProgress bar(form, u"pb3");
    bar.set_value(0.5);
    bar.set_enabled(false);
    run();
    EXPECT_EQ(along(form, bar), "==========dd----------");
}

TEST_F(ProgressTest, ValuesAreClampedAndOnlyChangesReported)
{
    Form form(nullptr, *properties, u"Board", &listener);
    ControlProgress bar(form, u"pb3");
    run();
    // 1.7 clamps and reports 1.0, and -0.2 reports 0.0; repeating the current value or passing NaN
    // reports nothing, so only three values reach the listener.
    for (double v : { 1.7, 1.0, -0.2, 0.0, std::numeric_limits<double>::quiet_NaN(), 0.25 })
        bar.set_value(v);
    EXPECT_THAT(listener.set, ElementsAre(1.0, 0.0, 0.25));
    run();
    bar.set_value(0.25);
    // Setting the value the bar already holds, after painting, marks nothing for repaint.
    EXPECT_EQ(form.window().dirty_size(), skinner::Size {});

    listener.set.clear();
    const double inf = std::numeric_limits<double>::infinity();

    struct Range {
        double min, max, value, expected;
    };

    // Values map linearly within min..max, so 50 in 0..200 gives 0.25 and 500 clamps to 1.0; an
    // empty or reversed range, an infinite span and an infinite value give the edge values listed.
    const Range ranges[] = { { 0, 200, 50, 0.25 }, { 10, 10, 5, 0.0 }, { 0, 200, 500, 1.0 }, { 5, 1, 3, 0.0 },
        { 0, inf, 5, 0.0 }, { -inf, inf, 0, 0.0 }, { 0, 1, inf, 1.0 } };
    for (const Range& r : ranges) {
        // Moved off 0.0 first, so an expected 0.0 must come from set_value_in_range itself.
        bar.set_value(0.5);
        bar.set_value_in_range(r.min, r.max, r.value);
        EXPECT_EQ(bar.value(), r.expected) << r.min << " " << r.max << " " << r.value;
    }
}

// The thumb's centre follows the pen; an empty travel gives 0.0.
TEST_F(ProgressTest, PenPointsMapToFractions)
{
    // The slider's thumb centre runs from x = 5 to x = 105, so x = 30 gives (30 - 5) / 100 = 0.25
    // and points past either end clamp. pbFull's thumb leaves no travel, and pb7's orientation
    // draws no fill, so both give 0.0.
    Form form(nullptr, *properties, u"Board", &listener);
    ControlProgress slider(form, u"pbSlider");
    ControlProgress full(form, u"pbFull");
    ControlProgress odd(form, u"pb7");
    const std::pair<std::int32_t, double> presses[]
        = { { -3, 0.0 }, { 5, 0.0 }, { 30, 0.25 }, { 55, 0.5 }, { 105, 1.0 }, { 300, 1.0 } };
    for (const auto& [x, expected] : presses) {
        EXPECT_EQ(slider.value_from_point({ x, 205 }), expected) << x;
        EXPECT_EQ(full.value_from_point({ x, 225 }), 0.0) << x;
        EXPECT_EQ(odd.value_from_point({ x + 130, 11 }), 0.0) << x;
    }
}

// The slider reports what the user wants at each step and once as the pen lets go, and moves
// only when the owner sets it.
TEST_F(ProgressTest, DraggingReportsWantedValuesUntilRelease)
{
    Form form(nullptr, *properties, u"Board", &listener);
    ControlProgress slider(form, u"pbSlider");
    run();
    // The press at x = 55 already reports 0.5 and starts the drag.
    form.on_pen_down(skinner::Container::button_pen, { 55, 205 }, 0);
    EXPECT_TRUE(slider.dragging());
    form.on_pen_move({ 30, 205 });
    form.on_pen_move({ 130, 300 }); // off the control: the drag goes on
    EXPECT_THAT(listener.changed, ElementsAre(0.5, 0.25, 1.0));
    // Pen values go only to the listener; the slider keeps 0.0 until its owner sets a value.
    EXPECT_EQ(slider.value(), 0.0);
    EXPECT_TRUE(listener.set.empty());
    EXPECT_EQ(listener.chosen, 0) << "chosen before the pen let go";
    form.on_pen_up(skinner::Container::button_pen, { 130, 300 }, 0);
    EXPECT_FALSE(slider.dragging());
    EXPECT_EQ(listener.chosen, 1);
    // After release, pen moves report nothing.
    form.on_pen_move({ 80, 205 });
    EXPECT_EQ(listener.changed.size(), 3u);

    // The second press of a double tap starts nothing.
    form.on_pen_down(skinner::Container::button_pen, { 80, 205 }, 1);
    form.on_pen_move({ 90, 205 });
    form.on_pen_up(skinner::Container::button_pen, { 90, 205 }, 1);
    EXPECT_EQ(listener.changed.size(), 3u);
    EXPECT_EQ(listener.chosen, 1);

    // The owner answers by setting the value.
    slider.set_value(listener.changed.back());
    EXPECT_THAT(listener.set, ElementsAre(1.0));
}

}
