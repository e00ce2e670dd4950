/*
 * Tests a grid control with single-row selection by driving it through a test screen and a form,
 * then checking its getters and the listener's event strings. TestGrid takes its row count, column
 * count, widths, header height and indent from public fields, and it records the rows it paints,
 * its header paints and its indent presses. Each test changes those fields and calls refresh()
 * before the next paint. A death test shows that painting after a column change without refresh()
 * ends the program. Taps, pen sequences, wheel turns and keys are only queued or sent, and run()
 * processes them before the checks.
 */
#include "tests/skinner/ListsScreen.h"

#include "platform/ui/Input.h"
#include "skinner/widgets/lists/ControlGrid.h"
#include "skinner/widgets/lists/GridSelectionStrategySingleRow.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using skinner::Control;
using skinner::Point;
using skinner::Size;

namespace {

// A single-row list whose counts, widths and header the test sets; it
// writes down which rows it painted.
class TestGrid : public skinner::ControlGrid, public skinner::GridSelectionStrategySingleRow {
public:
    TestGrid(skinner::Container& container, std::u16string_view id)
        : ControlGrid(container, id)
    {
    }

    // Reported by get_item_count(); SetUp sets it to 10.
    std::int32_t rows = 0;
    std::int32_t columns = 1;
    // Widths by column index: a negative width asks for a share of the free width in proportion to
    // its size. With 350 px, {50, -1, -2} leaves 300 px, split as 100 and 200.
    std::vector<std::int32_t> widths;
    std::int32_t header = 0;
    std::int32_t indent = 0;
    std::vector<std::int32_t> painted_rows;
    std::vector<std::int32_t> indent_presses;
    int header_paints = 0;

    std::int32_t get_row_indent(std::int32_t) const override { return indent; }
    void on_row_indent_pressed(const skinner::GridCellEvent& cell) override { indent_presses.push_back(cell.row); }

    std::int32_t get_item_count() const override { return rows; }
    std::int32_t get_column_count() const override { return columns; }
    std::int32_t get_header_height() const override { return header; }
    std::int32_t get_column_width(std::int32_t column) const override
    {
        // Columns past the end of widths report -1, so with no widths every column takes an equal
        // share.
        return std::size_t(column) < widths.size() ? widths[std::size_t(column)] : -1;
    }
    void paint_item(std::int32_t column, std::int32_t row, skinner::Canvas& canvas, Point position, Size size,
        bool selected, bool highlighted) override
    {
        // Only column 0 records its row, so each painted row appears once however many columns
        // there are.
        if (column == 0)
            painted_rows.push_back(row);
        // Still draws the look for the selection and highlight state, so painting runs through the
        // normal skin path.
        get_item_look(selected, highlighted).picture.draw(canvas, position, size);
    }
    // The empty-grid test expects exactly one of these per paint pass.
    void paint_header_item(std::int32_t, skinner::Canvas&, Point, Size) override { ++header_paints; }
};

class ControlGridTest : public test::ListsScreen {
protected:
    // The address of log is the form's listener, whose events the tests compare; MenuProbe swaps
    // it out for a while.
    skinner::Form form { nullptr, lists, u"Lists", &log };
    // Declared after form, so the form exists before the grid is built inside it.
    TestGrid grid { form, u"Grid" };

    // Ten rows of 20 px in a painter 100 px high leave five rows visible with first visible row 0;
    // the grid takes the focus before the first paint.
    void SetUp() override
    {
        grid.rows = 10;
        grid.refresh();
        form.set_active(true);
        grid.take_focus();
        run();
    }

    // A point inside a row of the grid (x 5 px into the painter).
    Point row_point(std::int32_t visible_row) const
    {
        // Rows are 20 px tall, and +10 aims at the middle of a row below any header. With no
        // header, visible row 2 gives y + 50.
        return { grid.position().x + 5, grid.position().y + grid.get_header_height() + visible_row * 20 + 10 };
    }

    void tap(Point point)
    {
        // Converts form coordinates to screen coordinates, then processes the queued tap.
        screen->tap(on_screen(form, point));
        run();
    }

    // Keys as the form's message loop hands them on.
    void key(skinner::KeyCode code)
    {
        // Sends the key down and then the key up, as one full press.
        form.on_keydown(code);
        form.on_keyup(code);
        run();
    }
};

TEST_F(ControlGridTest, ColumnBoundariesShareTheFreeWidth)
{
    struct Case {
        std::vector<std::int32_t> widths;
        std::int32_t width;
        std::vector<std::int32_t> bounds;
    };
    // With 100 px and three shares, 33 + 33 leaves 34 for the last column. Fixed widths of 300 +
    // 100 exceed 350, so the share column gets 0 and the last boundary lies past the painter.
    // All-fixed columns are not stretched to fill the width.
    const Case cases[] = {
        { { 50, -1, -2 }, 350, { 0, 50, 150, 350 } },
        // The last share column takes what integer division left over.
        { { -1, -1, -1 }, 100, { 0, 33, 66, 100 } },
        // Fixed columns wider than the painter leave the shares nothing.
        { { 300, -1, 100 }, 350, { 0, 300, 300, 400 } },
        { { 20, 30 }, 350, { 0, 20, 50 } },
    };
    for (const Case& c : cases) {
        grid.widths = c.widths;
        // The column count must match widths, or get_column_width() reports -1 for the extra
        // columns.
        grid.columns = std::int32_t(c.widths.size());
        grid.set_rect(grid.position(), { c.width, 100 });
        EXPECT_EQ(grid.column_boundaries(), c.bounds) << c.width;
    }
}

TEST_F(ControlGridTest, TenThousandRowsPaintOnlyTheVisibleOnes)
{
    grid.rows = 10000;
    grid.refresh();
    // Cleared so that only the repaint after refresh() is recorded.
    grid.painted_rows.clear();
    run();
    EXPECT_THAT(grid.painted_rows, ElementsAre(0, 1, 2, 3, 4));
    grid.scroll_to(5000);
    grid.painted_rows.clear();
    run();
    EXPECT_THAT(grid.painted_rows, ElementsAre(5000, 5001, 5002, 5003, 5004));
    // The range stops at the last full page.
    grid.scroll_to(20000);
    // 10000 rows less a page of 5 gives 9995.
    EXPECT_EQ(grid.get_first_visible_row(), 9995);
}

TEST_F(ControlGridTest, PartlyVisibleLastRowIsPaintedAndClipped)
{
    // A height of 90 px holds four full rows and 10 px of row 4, which is still painted. The page
    // count covers full rows only.
    grid.set_rect(grid.position(), { 200, 90 });
    grid.painted_rows.clear();
    // Forces a full repaint so that every visible row is recorded.
    form.invalidate_all();
    run();
    EXPECT_THAT(grid.painted_rows, ElementsAre(0, 1, 2, 3, 4));
    EXPECT_EQ(grid.get_page_rows(), 4);
}

TEST_F(ControlGridTest, HeaderRowTakesItsHeightAboveTheRows)
{
    // A 20 px header leaves 80 px, so four rows fit.
    grid.header = 20;
    grid.refresh();
    grid.painted_rows.clear();
    run();
    EXPECT_THAT(grid.painted_rows, ElementsAre(0, 1, 2, 3));
    EXPECT_GT(grid.header_paints, 0);
    // row_point adds the header height, so the tap lands on row 1 and not on the header.
    tap(row_point(1));
    EXPECT_EQ(grid.get_selected_row(), 1);
}

TEST_F(ControlGridTest, EmptyGridPaintsOnlyTheHeaderAndIgnoresKeys)
{
    grid.rows = 0;
    grid.header = 20;
    grid.refresh();
    grid.painted_rows.clear();
    grid.header_paints = 0;
    run();
    EXPECT_TRUE(grid.painted_rows.empty());
    // The header still paints with no rows.
    EXPECT_EQ(grid.header_paints, 1);
    log.clear();
    key(skinner::key::down);
    // Down with no rows changes nothing, so the listener hears nothing.
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ControlGridTest, TapSelectsTheRowAndRaisesItsItemClick)
{
    log.clear();
    tap(row_point(2));
    EXPECT_EQ(grid.get_selected_row(), 2);
    // The item click carries column,row as 0,2.
    EXPECT_THAT(log.events, ElementsAre("selection Grid", "item Grid 0,2"));
}

// Focus walks stop at the grid: a focused child inside would be taken for it.
TEST_F(ControlGridTest, TheGridKeepsTheFocusForItselfByKeysAndByPen)
{
    EXPECT_TRUE(grid.has_focus());
    // A null focused child means the grid itself holds the focus, not a control inside its
    // container.
    EXPECT_EQ(grid.get_container()->focused(), nullptr);
    tap(row_point(2));
    EXPECT_TRUE(grid.has_focus());
    EXPECT_EQ(grid.get_container()->focused(), nullptr);
}

TEST_F(ControlGridTest, TapBelowTheLastRowRaisesNoItemClick)
{
    grid.rows = 3;
    grid.refresh();
    grid.set_selected_row(1);
    log.clear();
    // Visible row 4 lies at y + 90, below the three rows, so the earlier selection stays.
    tap(row_point(4));
    EXPECT_EQ(grid.get_selected_row(), 1);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ControlGridTest, PressAndReleaseMustBothBeOnTheRowsOrTheHeader)
{
    grid.header = 20;
    grid.columns = 2;
    grid.refresh();
    // With two equal shares of 200 px, x + 150 falls in column 1, and y + 5 lies inside the 20 px
    // header.
    const Point header_point { grid.position().x + 150, grid.position().y + 5 };
    log.clear();
    // Pressed on the header and released on a row: neither part handles the gesture.
    screen->pen_down(on_screen(form, header_point)).pen_up(on_screen(form, row_point(2)), 10);
    run();
    EXPECT_TRUE(log.events.empty());
    // Pressed on a row, released on the header: the strategy saw the press only.
    screen->pen_down(on_screen(form, row_point(2))).pen_up(on_screen(form, header_point), 10);
    run();
    EXPECT_THAT(log.events, ElementsAre("selection Grid"));
    log.clear();
    tap(header_point);
    // A press and release both on the header raise a header click for column 1.
    EXPECT_THAT(log.events, ElementsAre("header Grid 1"));
}

TEST_F(ControlGridTest, DragMovesTheSelectionWithThePen)
{
    log.clear();
    screen->pen_down(on_screen(form, row_point(0)))
        .pen_move(on_screen(form, row_point(1)), 10)
        .pen_move(on_screen(form, row_point(3)), 10)
        .pen_up(on_screen(form, row_point(3)), 10);
    run();
    EXPECT_EQ(grid.get_selected_row(), 3);
    // The item click is raised for the row under the pen at release.
    EXPECT_EQ(log.events.back(), "item Grid 0,3");
}

TEST_F(ControlGridTest, PressInTheRowIndentGoesToTheIndentAlone)
{
    // The first 12 px of each row belong to the indent.
    grid.indent = 12;
    log.clear();
    // x + 5 lies inside the indent, so only on_row_indent_pressed() sees row 2.
    tap({ grid.position().x + 5, row_point(2).y });
    EXPECT_THAT(grid.indent_presses, ElementsAre(2));
    EXPECT_EQ(grid.get_selected_row(), -1);
    EXPECT_TRUE(log.events.empty());
    // x + 12 is the first pixel past the indent, so the tap selects the row.
    tap({ grid.position().x + 12, row_point(2).y });
    EXPECT_EQ(grid.get_selected_row(), 2);
    EXPECT_THAT(grid.indent_presses, ElementsAre(2));
}

TEST_F(ControlGridTest, WheelScrollsThreeRowsPerStep)
{
    grid.rows = 100;
    grid.refresh();
    grid.scroll_to(5);
    // Positive steps scroll up by 3 rows each: 5 goes to 2, then -2 steps go to 8. Ten steps up
    // would reach -22, which clamps to 0.
    grid.on_wheel(row_point(0), 1);
    EXPECT_EQ(grid.get_first_visible_row(), 2);
    grid.on_wheel(row_point(0), -2);
    EXPECT_EQ(grid.get_first_visible_row(), 8);
    grid.on_wheel(row_point(0), 10);
    EXPECT_EQ(grid.get_first_visible_row(), 0);
}

TEST_F(ControlGridTest, TheWheelMovesTheHighlightOnlyWithThePenDown)
{
    grid.rows = 100;
    grid.refresh();
    const platform::Point on_row_1 = on_screen(form, row_point(1));
    // The pointer merely over the list: no row stays lit under it.
    screen->wheel(on_row_1, -1);
    run();
    EXPECT_EQ(grid.get_first_visible_row(), 3);
    EXPECT_EQ(grid.get_highlight_row(), -1);

    // Dragged over the rows, the highlight follows the pen through the scroll.
    screen->pen_down(on_screen(form, row_point(0))).pen_move(on_row_1, 20).wheel(on_row_1, -1, 20);
    screen->call([&] { EXPECT_EQ(grid.get_highlight_row(), 7); }, 20).pen_up(on_row_1, 20);
    run();
    EXPECT_EQ(grid.get_first_visible_row(), 6);
    // A lit row left over from the drag goes with the next turn.
    screen->wheel(on_row_1, 1);
    run();
    EXPECT_EQ(grid.get_highlight_row(), -1);
}

TEST_F(ControlGridTest, KeysScrollTheSelectionAcrossPageBoundaries)
{
    grid.rows = 100;
    grid.refresh();
    struct Step {
        skinner::KeyCode code;
        std::int32_t selected;
        std::int32_t first;
    };
    // The first Down selects row 0 from no selection. End selects row 99 and shows 95 through 99.
    const Step steps[] = {
        { skinner::key::down, 0, 0 },
        { skinner::key::down, 1, 0 },
        { skinner::key::end, 99, 95 },
        { skinner::key::up, 98, 95 },
        { skinner::key::home, 0, 0 },
        { skinner::key::page_down, 1, 0 },
        { skinner::key::down, 2, 0 },
        { skinner::key::down, 3, 0 },
        { skinner::key::down, 4, 0 },
        // Past the page: the list scrolls one row.
        { skinner::key::down, 5, 1 },
        { skinner::key::page_up, 4, 1 },
    };
    for (const Step& step : steps) {
        key(step.code);
        EXPECT_EQ(grid.get_selected_row(), step.selected) << step.code;
        EXPECT_EQ(grid.get_first_visible_row(), step.first) << step.code;
    }
    grid.scroll_to(50);
    // Up moves the selection from 4 to 3 and scrolls the view from 50 back so that row 3 is the
    // first visible row.
    key(skinner::key::up);
    EXPECT_EQ(grid.get_first_visible_row(), 3);
}

TEST_F(ControlGridTest, HeldActionKeyOpensTheContextMenuOfTheCurrentRow)
{
    grid.set_selected_row(3);
    log.clear();
    form.on_keydown(skinner::key::enter);
    // A hold of 600 opens the menu for the selected row; column -1 means no particular cell.
    screen->pause(600);
    run();
    form.on_keyup(skinner::key::enter);
    EXPECT_THAT(log.events, ElementsAre("menu Grid -1,3"));
    // A short press opens nothing.
    log.clear();
    form.on_keydown(skinner::key::enter);
    // Released after 100, and nothing follows even 600 later.
    screen->pause(100);
    run();
    form.on_keyup(skinner::key::enter);
    screen->pause(600);
    run();
    EXPECT_TRUE(log.events.empty());
}

// The menu key, at once; the point is one fifth into the painter for a missing column.
class MenuProbe : public test::EventLog {
public:
    // The cell of the latest context-menu call, kept for the point checks.
    skinner::GridCellEvent last;
    bool on_context_menu(skinner::Control& sender, const skinner::GridCellEvent& cell) override
    {
        last = cell;
        // Forwards to the base so the event string is still recorded.
        return EventLog::on_context_menu(sender, cell);
    }
};

TEST_F(ControlGridTest, MenuKeyPointsIntoTheCurrentRow)
{
    MenuProbe probe;
    grid.set_selected_row(3);
    form.set_listener(&probe);
    grid.on_keydown(skinner::key::apps);
    EXPECT_THAT(probe.events, ElementsAre("menu Grid -1,3"));
    // One fifth of the 200 px painter is 40 px.
    EXPECT_EQ(probe.last.point.x, grid.position().x + 200 / 5);
    // The middle of row 3 is 3 × 20 + 10 = 70 px down.
    EXPECT_EQ(probe.last.point.y, grid.position().y + 3 * 20 + 10);
    // Gives the listener back to log before the local probe is destroyed.
    form.set_listener(&log);
}

TEST_F(ControlGridTest, ZeroItemHeightFromTheSkinCountsAsOnePixel)
{
    // A second grid, whose skin gives its rows a height of zero.
    TestGrid flat { form, u"Flat" };
    flat.rows = 100;
    flat.refresh();
    flat.painted_rows.clear();
    run();
    // Treated as 1 px rows, the 40 px painter holds 40 rows.
    EXPECT_EQ(flat.get_page_rows(), 40);
    EXPECT_EQ(flat.painted_rows.size(), 40U);
    flat.on_pen_down({ flat.position().x + 3, flat.position().y + 7 }, 0);
    flat.on_pen_up({ flat.position().x + 3, flat.position().y + 7 }, 0);
    // With 1 px rows, y + 7 hits row 7.
    EXPECT_EQ(flat.get_selected_row(), 7);
}

TEST_F(ControlGridTest, VerticalBarShowsWhenTheRowsDoNotFitAndScrollsThem)
{
    TestGrid scrolled { form, u"Scrolled" };
    scrolled.rows = 3;
    scrolled.refresh();
    EXPECT_FALSE(scrolled.vscroll().own_visible());
    // Three 20 px rows fill the 60 px height, so no bar is needed and the painter keeps the full
    // 100 px width.
    EXPECT_EQ(scrolled.painter().size(), (Size { 100, 60 }));
    scrolled.rows = 30;
    scrolled.refresh();
    EXPECT_TRUE(scrolled.vscroll().own_visible());
    // The bar takes 10 px on the right, leaving the painter 90 px wide.
    EXPECT_EQ(scrolled.painter().size(), (Size { 90, 60 }));
    EXPECT_EQ(scrolled.vscroll().position(), (Point { scrolled.position().x + 90, scrolled.position().y }));
    // The bar's page equals the three rows that fit.
    EXPECT_EQ(scrolled.vscroll().get_page(), 3);
    log.clear();
    scrolled.vscroll().set_position(7);
    EXPECT_EQ(scrolled.get_first_visible_row(), 7);
    // Moving the bar scrolls the rows and tells the listener.
    EXPECT_THAT(log.events, ElementsAre("scroll  7"));
    scrolled.painted_rows.clear();
    run();
    EXPECT_THAT(scrolled.painted_rows, ElementsAre(7, 8, 9));
}

TEST_F(ControlGridTest, CellRectangleIsClippedToThePainter)
{
    grid.columns = 3;
    grid.widths = { 50, 100, 100 };
    grid.refresh();
    // With the offset at 20, column 0 spans -20..30 and column 2 spans 130..230.
    grid.set_horizontal_offset(20);
    Size size;
    EXPECT_EQ(grid.get_cell_rect(0, 1, size), (Point { grid.position().x, grid.position().y + 20 }));
    // Column 0 is cut at the painter's left edge to 30 px.
    EXPECT_EQ(size, (Size { 30, 20 }));
    EXPECT_EQ(grid.get_cell_rect(2, 1, size), (Point { grid.position().x + 130, grid.position().y + 20 }));
    // Column 2 is cut at the 200 px right edge to 70 px.
    EXPECT_EQ(size, (Size { 70, 20 }));
    grid.get_cell_rect(3, 1, size);
    // A column past the last one has no width.
    EXPECT_EQ(size.width, 0);
}

TEST_F(ControlGridTest, ScrollingAColumnIntoViewShowsItsLeftPartWhenWide)
{
    grid.columns = 3;
    grid.widths = { 150, 100, 300 };
    grid.refresh();
    // Column 1 spans 150..250, so an offset of 50 brings its right edge to 200.
    grid.scroll_column_into_view(1);
    EXPECT_EQ(grid.get_horizontal_offset(), 50);
    grid.scroll_column_into_view(2);
    // Column 2 is 300 px, wider than the 200 px painter, so its left edge is shown at offset 250.
    EXPECT_EQ(grid.get_horizontal_offset(), 250);
    grid.scroll_column_into_view(0);
    EXPECT_EQ(grid.get_horizontal_offset(), 0);
}

class InplaceEditTest : public ControlGridTest {
protected:
    // The editor lives in the grid's container, which start_inplace_edit() requires (see the death
    // test below).
    test::ProbeControl editor { *grid.get_container(), u"Editor", { 0, 200, 0, 0 }, skinner::ControlMode::unskinned };

    void SetUp() override
    {
        ControlGridTest::SetUp();
        editor.set_visible(false);
        // Starts editing column 0, row 7.
        grid.start_inplace_edit(editor, 0, 7);
        run();
        log.clear();
    }
};

TEST_F(InplaceEditTest, ControlCoversTheCellAndTakesTheFocus)
{
    // Row 7 scrolled into view as the last of five rows.
    EXPECT_EQ(grid.get_first_visible_row(), 3);
    // Row 7 sits at visible row 4, 80 px down; the only column spans the full 200 px.
    EXPECT_EQ(editor.position(), (Point { grid.position().x, grid.position().y + 4 * 20 }));
    EXPECT_EQ(editor.size(), (Size { 200, 20 }));
    EXPECT_TRUE(editor.is_visible());
    EXPECT_TRUE(editor.has_focus());
    EXPECT_EQ(grid.get_inplace_control(), &editor);
}

TEST_F(InplaceEditTest, KeysGoToTheControlUntilEscapeOrEnter)
{
    editor.clear();
    key(skinner::key::letter_a);
    // The key reaches the editor rather than the grid.
    EXPECT_THAT(editor.events, ::testing::Contains("key 20"));
    key(skinner::key::escape);
    // Escape cancels, hides the editor and clears the in-place control.
    EXPECT_THAT(log.events, ElementsAre("edit-end Grid 0,7 cancel"));
    EXPECT_FALSE(editor.is_visible());
    EXPECT_EQ(grid.get_inplace_control(), nullptr);
    grid.start_inplace_edit(editor, 0, 2);
    log.clear();
    key(skinner::key::enter);
    // Enter commits instead.
    EXPECT_THAT(log.events, ElementsAre("edit-end Grid 0,2 commit"));
}

TEST_F(InplaceEditTest, EndingCasesCommitOrCancel)
{
    struct Case {
        const char* name;
        std::function<void()> end;
        const char* event;
        Control* after;
    };
    const Case cases[] = {
        { "new edit", [&] { grid.start_inplace_edit(editor, 0, 4); }, "edit-end Grid 0,7 commit", &editor },
        // The row under the pen is selected first, then the edit ends.
        { "pen outside", [&] { tap(row_point(0)); }, "edit-end Grid 0,7 commit", nullptr },
        { "focus lost", [&] { form.set_focus(nullptr); }, "edit-end Grid 0,7 commit", nullptr },
        { "disabled", [&] { grid.set_enabled(false); }, "edit-end Grid 0,7 cancel", nullptr },
    };
    for (const Case& c : cases) {
        // Each case restarts from an enabled, focused grid, because the case before may have
        // disabled it or moved the focus away.
        grid.set_enabled(true);
        grid.take_focus();
        grid.start_inplace_edit(editor, 0, 7);
        log.clear();
        c.end();
        EXPECT_THAT(log.events, ::testing::Contains(c.event)) << c.name;
        EXPECT_EQ(grid.get_inplace_control(), c.after) << c.name;
    }
}

TEST_F(InplaceEditTest, PenInsideTheControlKeepsTheEdit)
{
    // A tap inside the editor does not end the edit.
    tap({ editor.position().x + 5, editor.position().y + 5 });
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(grid.get_inplace_control(), &editor);
}

using ControlGridDeathTest = ControlGridTest;

TEST_F(ControlGridDeathTest, InplaceControlOutsideTheGridEndsTheProgram)
{
    test::ProbeControl stranger { form, u"Stranger", {}, skinner::ControlMode::unskinned };
    // The control's container is the form, not the grid's panel container, so the check fails and
    // the program exits with code 70.
    EXPECT_EXIT(grid.start_inplace_edit(stranger, 0, 0), ::testing::ExitedWithCode(70),
        "inplace_control->get_container\\(\\) != get_panel_container\\(\\)");
}

TEST_F(ControlGridDeathTest, ColumnsChangedWithoutRefreshEndTheProgramAtPaint)
{
    grid.columns = 2;
    form.invalidate_all();
    // The column count changed from 1 to 2 without refresh(), so the next paint ends the program.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(70), "had changed, but no refresh was called");
}

}
