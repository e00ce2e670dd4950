/*
 * Exercises ControlTab with three pages from the skin's Tabbed form, each a ControlTabElement
 * holding one ProbeControl field built from the page template. The fixture builds the form, tab
 * and pages as members, activates the form in SetUp and clears the log. shown reports which pages
 * are visible while checking that each field follows its page. The tests tap header cells, send
 * keys, click the scroll arrows, destroy pages and read menus to check which page shows, where
 * pages and header sit and how the strip scrolls, with edition-specific tests for the touch header
 * and the soft-key menu.
 */
#include "tests/skinner/ListsScreen.h"

#include "skinner/core/MenuEntry.h"
#include "skinner/widgets/tabs/ControlTab.h"
#include "skinner/widgets/tabs/ControlTabElement.h"
#include "skinner/menus/SoftKeyMenu.h"
#include "tests/skinner/EditionOnly.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <memory>
#include <vector>

using ::testing::ElementsAre;
using skinner::ControlTabElement;
using skinner::Point;
using skinner::Size;

namespace {

// A page with one field from the page template.
struct Page {
    // page is declared before field, so it is built first and its container exists when field is
    // placed in it.
    Page(skinner::ControlTab& tab, std::u16string_view id)
        : page(tab, id)
        , field(*page.get_container(), u"Field")
    {
    }

    ControlTabElement page;
    test::ProbeControl field;
};

class ControlTabTest : public test::ListsScreen {
protected:
    skinner::Form form { nullptr, lists, u"Tabbed", &log };
    skinner::ControlTab tab { form, u"Tabs" };
    // Held by unique_ptr so a test can destroy a page with reset; members die in reverse order, so
    // the pages go before the tab and the form.
    std::unique_ptr<Page> a = std::make_unique<Page>(tab, u"PageA");
    std::unique_ptr<Page> b = std::make_unique<Page>(tab, u"PageB");
    std::unique_ptr<Page> c = std::make_unique<Page>(tab, u"PageC");

    void SetUp() override
    {
        form.set_active(true);
        run();
        // Drops what activation and the first paint logged, so each test sees only its own
        // entries.
        log.clear();
    }

    // Which pages show, and whether only their fields do.
    std::string shown() const
    {
        std::string result;
        for (const Page* page : { a.get(), b.get(), c.get() }) {
            // A page destroyed by reset is skipped, so shown lists only the pages still alive.
            if (!page)
                continue;
            // A visible page must also show its field, and a hidden page must hide it.
            EXPECT_EQ(page->page.is_visible(), page->field.is_visible());
            if (page->page.is_visible())
                result += test::narrow(page->page.id());
        }
        return result;
    }

    // The centre of a header cell.
    Point header_cell(std::int32_t column)
    {
        Size size;
        // get_cell_rect returns the cell's corner and writes its size into size; the centre is the
        // corner plus half of each dimension.
        const Point corner = tab.header().get_cell_rect(column, 0, size);
        return { corner.x + size.width / 2, corner.y + size.height / 2 };
    }

    void tap(Point point)
    {
        // Converts the form point to screen coordinates and runs the loop, so the tap has been
        // handled when this returns.
        screen->tap(on_screen(form, point));
        run();
    }
};

TEST_F(ControlTabTest, FirstPageShowsAndLaterPagesStartHidden)
{
    ORVANTA_POCKET_PC_ONLY();
    EXPECT_EQ(shown(), "PageA");
    EXPECT_EQ(tab.header().get_selected_column(), 0);
    // The page sits below the 20-pixel header and fills the rest of the 200 x 150 area.
    EXPECT_EQ(a->page.position(), (Point { 0, 20 }));
    EXPECT_EQ(a->page.size(), (Size { 200, 130 }));
}

TEST_F(ControlTabTest, TappingATitleShowsOnlyThatPageAndFocusesIt)
{
    ORVANTA_POCKET_PC_ONLY();
    tap(header_cell(1));
    EXPECT_EQ(shown(), "PageB");
    // Tapping a title focuses the tab itself and, inside its container, the chosen page.
    EXPECT_TRUE(form.focused() == &tab);
    EXPECT_EQ(tab.get_container()->focused(), &b->page);
    tap(header_cell(2));
    EXPECT_EQ(shown(), "PageC");
    EXPECT_EQ(tab.header().get_selected_column(), 2);
}

TEST_F(ControlTabTest, LeftAndRightTurnThePagesWithoutWrapping)
{
    a->page.take_focus();
    struct Step {
        skinner::KeyCode key;
        const char* page;
    };
    // Left on the first page and Right on the last leave the page unchanged.
    const Step steps[] = {
        { skinner::key::left, "PageA" },
        { skinner::key::right, "PageB" },
        { skinner::key::right, "PageC" },
        { skinner::key::right, "PageC" },
        { skinner::key::left, "PageB" },
    };
    for (const Step& step : steps) {
        form.on_keydown(step.key);
        EXPECT_EQ(shown(), step.page) << step.key;
    }
    EXPECT_EQ(tab.header().get_selected_column(), 1);
}

TEST_F(ControlTabTest, TitlesThatFitLeaveTheArrowsZeroWide)
{
    ORVANTA_POCKET_PC_ONLY();
    EXPECT_EQ(tab.header().size(), (Size { 200, 20 }));
    EXPECT_EQ(tab.left_arrow().size().width, 0);
    EXPECT_EQ(tab.right_arrow().size().width, 0);
}

TEST_F(ControlTabTest, WideTitlesBringTheArrowsThatScrollTheHeader)
{
    ORVANTA_POCKET_PC_ONLY();
    ControlTabElement wide { tab, u"Wide" };
    // Two 16-pixel arrows take 32 pixels from the header's right end, the left arrow first.
    EXPECT_EQ(tab.header().size(), (Size { 200 - 32, 20 }));
    EXPECT_EQ(tab.left_arrow().position(), (Point { 200 - 32, 0 }));
    EXPECT_EQ(tab.right_arrow().position(), (Point { 200 - 16, 0 }));
    EXPECT_EQ(tab.right_arrow().size(), (Size { 16, 20 }));
    // By whole tabs: the first one cut by the arrows comes to the start, and back.
    const std::vector<std::int32_t>& edges = tab.header().column_boundaries();
    std::size_t cut = 0;
    // Finds the first tab whose right edge passes the arrows: with edges 0, 60, 120, 190, this
    // gives cut = 2, and the right arrow should scroll to offset 120.
    while (cut + 1 < edges.size() && edges[cut + 1] <= 200 - 32)
        ++cut;
    ASSERT_LT(cut + 1, edges.size());
    tab.on_click(tab.right_arrow());
    EXPECT_EQ(tab.header().get_horizontal_offset(), edges[cut]);
    tab.on_click(tab.left_arrow());
    EXPECT_EQ(tab.header().get_horizontal_offset(), 0);
}

// A strip of many tabs, turned to its end by the pen's arrows and by the keys on it: it
// always starts at the start of a tab (a cut tab is not drawn, so any other place leaves a
// blank band there), the tab the keys choose shows whole, and the last one comes into view.
TEST_F(ControlTabTest, ArrowsAndKeysTurnTheStripByWholeTabs)
{
    ORVANTA_POCKET_PC_ONLY();
    std::vector<std::unique_ptr<ControlTabElement>> more;
    for (char16_t i = u'1'; i <= u'8'; ++i)
        more.push_back(std::make_unique<ControlTabElement>(tab, std::u16string(u"More") + i));
    const skinner::ControlTab::Grid& strip = tab.header();
    const std::vector<std::int32_t>& edges = strip.column_boundaries();
    // The strip's visible width, which the added tabs overflow.
    const std::int32_t width = strip.painter().size().width;
    ASSERT_GT(edges.back(), width);
    // True when the offset equals some tab's left edge.
    const auto at_a_tab = [&] {
        return std::find(edges.begin(), edges.end(), strip.get_horizontal_offset()) != edges.end();
    };
    // A tab shows whole when its left edge is at or past the offset and its right edge, less the
    // offset, fits the visible width.
    const auto whole = [&](std::size_t column) {
        const std::int32_t offset = strip.get_horizontal_offset();
        return edges[column] >= offset && edges[column + 1] - offset <= width;
    };
    // edges holds one more entry than there are tabs, so the last tab is column size - 2.
    const std::size_t last = edges.size() - 2;
    // Capped at ten clicks, so a strip that never reaches the last tab fails instead of looping.
    for (int click = 0; click < 10 && !whole(last); ++click) {
        tab.on_click(tab.right_arrow());
        EXPECT_TRUE(at_a_tab()) << "after " << click + 1 << " clicks the strip starts at " << strip.get_horizontal_offset();
    }
    EXPECT_TRUE(whole(last)) << "the arrow brings the last tab into view";
    tab.on_click(tab.right_arrow());
    EXPECT_TRUE(whole(last)) << "and goes no further";
    while (strip.get_horizontal_offset() > 0) {
        tab.on_click(tab.left_arrow());
        EXPECT_TRUE(at_a_tab());
    }

    // The header needs focus for Right and Left to move through its tabs.
    tab.header().take_focus();
    for (std::size_t column = 1; column <= last; ++column) {
        form.on_keydown(skinner::key::right);
        ASSERT_EQ(tab.visible_page(), std::int32_t(column));
        EXPECT_TRUE(whole(column)) << "tab " << column << " chosen by Right";
        EXPECT_TRUE(at_a_tab()) << "tab " << column << " chosen by Right";
    }
    // Counts down from last - 1 to 0, one Left per tab.
    for (std::size_t column = last; column-- > 0;) {
        form.on_keydown(skinner::key::left);
        EXPECT_TRUE(whole(column)) << "tab " << column << " chosen by Left";
        EXPECT_TRUE(at_a_tab()) << "tab " << column << " chosen by Left";
    }
    form.on_keydown(skinner::key::end);
    EXPECT_TRUE(whole(last) && at_a_tab()) << "End";
    form.on_keydown(skinner::key::home);
    EXPECT_EQ(strip.get_horizontal_offset(), 0) << "Home";
}

// Destroying the shown page B leaves page C shown; destroying the hidden page A then changes
// nothing.
TEST_F(ControlTabTest, DestroyingTheVisiblePageShowsTheLastOne)
{
    ORVANTA_POCKET_PC_ONLY();
    tap(header_cell(1));
    b.reset();
    EXPECT_EQ(shown(), "PageC");
    a.reset();
    EXPECT_EQ(shown(), "PageC");
}

TEST_F(ControlTabTest, CommandsAndTheMenuNameThePages)
{
    // A command named by a page id shows that page and reports it handled.
    EXPECT_TRUE(tab.on_command(u"PageC"));
    EXPECT_EQ(shown(), "PageC");
    skinner::MenuEntry menu;
    tab.on_build_menu(tab, menu);
    // One entry per page, with the page's title as text, checked when that page is shown.
    ASSERT_EQ(menu.children.size(), 3U);
    EXPECT_EQ(test::narrow(menu.children[0].id), "PageA");
    EXPECT_EQ(test::narrow(menu.children[1].text), "Second");
    EXPECT_FALSE(menu.children[0].checked);
    EXPECT_TRUE(menu.children[2].checked);
}

// The Bottom tab's page starts at y = 160 and is 30 pixels tall, so the header begins right under
// it at y = 190.
TEST_F(ControlTabTest, BottomOrientationPutsTheHeaderBelowThePages)
{
    ORVANTA_POCKET_PC_ONLY();
    skinner::ControlTab bottom { form, u"Bottom" };
    ControlTabElement page { bottom, u"PageA" };
    EXPECT_EQ(page.position(), (Point { 0, 160 }));
    EXPECT_EQ(page.size(), (Size { 200, 30 }));
    EXPECT_EQ(bottom.header().position(), (Point { 0, 190 }));
}

}

namespace {

TEST_F(ControlTabTest, HiddenHeaderPutsTheTabOnTheFormsMenuList)
{
    // With the header hidden, the page takes the whole 200 x 150 area and the tab puts one entry
    // on the form's menu list; showing the header again removes that entry.
    tab.set_header_visible(false);
    EXPECT_FALSE(tab.header().is_visible());
    EXPECT_EQ(a->page.position(), (Point { 0, 0 }));
    EXPECT_EQ(a->page.size(), (Size { 200, 150 }));
    ASSERT_EQ(form.menu_items().items().size(), 1U);
    skinner::MenuEntry entry;
    tab.build_menu_entry(entry);
    EXPECT_EQ(test::narrow(entry.id), "#smartphone_tab#");
    EXPECT_EQ(entry.owner, &tab);
    tab.set_header_visible(true);
    EXPECT_TRUE(form.menu_items().items().empty());
    EXPECT_EQ(a->page.position(), (Point { 0, 20 }));
}

}

namespace {

TEST_F(ControlTabTest, WithoutATouchScreenThePagesAreOnTheRightSoftKey)
{
    // Without a touch screen, the header starts hidden and fill_right puts one entry per page
    // under the right soft key, with the shown page checked and a separator after the last.
    ORVANTA_SMARTPHONE_ONLY();
    EXPECT_FALSE(tab.header_visible());
    EXPECT_EQ(a->page.position(), (Point { 0, 0 }));
    EXPECT_EQ(a->page.size(), (Size { 200, 150 }));
    skinner::MenuEntry right(u"#FakeIdSoft2#", u"");
    skinner::SoftKeyMenu::fill_right(form.menu_items(), lists.translator(), right);
    ASSERT_EQ(right.children.size(), 3u);
    EXPECT_EQ(right.children[0].id, u"PageA");
    EXPECT_TRUE(right.children[0].checked);
    EXPECT_TRUE(right.children[2].separator_after);
    // Choosing a page from the menu shows it.
    right.children[2].owner->on_command(right.children[2].id);
    EXPECT_EQ(shown(), "PageC");
}

}
