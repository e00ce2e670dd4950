#include "platform/ui/Menu.h"

#include "platform/core/Resources.h"
#include "platform/ui/Input.h"
#include "platform/ui/Shell.h"
#include "platform/ui/ShellLook.h"
#include "tests/platform/ui/UiTest.h"
#include "tests/support/Screenshot.h"

using namespace platform;

namespace {

constexpr ColorRef white = rgb(255, 255, 255);

// Menu rows at 96 dpi: a frame and padding of 3 pixels, items 18 high, separators 7.
Point row_centre(const Rect& menu, int items_above, int separators_above = 0)
{
    return { menu.left + menu.width() / 2, menu.top + 3 + 18 * items_above + 7 * separators_above + 9 };
}

// The topmost window: the menu level opened last.
Rect top_window_rect()
{
    return window_rect(top_level_windows_by_z_order().front());
}

class Menus : public test::UiTest {
protected:
    void SetUp() override
    {
        owner = make_window({ 0, 26, 240, 268 }, ws::visible, white);
        watched = { msg::init_menu_popup, msg::command };
    }

    void TearDown() override
    {
        for (Menu m : made)
            destroy_menu(m);
        test::UiTest::TearDown();
    }

    // "Open", "Save" (greyed), a separator, "Recent" with "One" and "Two", "Quit\tCtrl+Q" (checked).
    Menu sample()
    {
        Menu recent = create_popup_menu();
        append_menu(recent, 0, 21u, u"One");
        append_menu(recent, 0, 22u, u"Two");
        Menu m = create_popup_menu();
        append_menu(m, 0, 11u, u"&Open");
        append_menu(m, mf::grayed, 12u, u"Save");
        append_menu(m, mf::separator, 0u, u"");
        append_menu(m, 0, recent, u"Recent");
        append_menu(m, mf::checked, 13u, u"Quit\tCtrl+Q");
        made.push_back(m);
        return m;
    }

    std::vector<std::uint32_t> commands() const
    {
        std::vector<std::uint32_t> out;
        for (auto& l : log) {
            if (l.id == msg::command)
                out.push_back(std::uint32_t(l.wparam));
        }
        return out;
    }

    // A tap on the owner, so that the next menu opens as after the pen.
    void tap_owner()
    {
        screen->tap({ 230, 250 });
        screen->run_until_idle();
    }

    Window owner {};
    std::vector<Menu> made;
};

TEST_F(Menus, ItemsAreAddedChangedAndRemoved)
{
    Menu m = sample();
    EXPECT_EQ(menu_item_count(m), 5);
    // By command the search goes into sub-menus.
    EXPECT_EQ(check_menu_item(m, 22, mf::checked), 0u);
    EXPECT_EQ(menu_item(sub_menu(m, 3), 1, mf::by_position)->flags & mf::checked, mf::checked);
    EXPECT_EQ(enable_menu_item(m, 12, mf::enabled), mf::grayed);
    EXPECT_EQ(enable_menu_item(m, 99, mf::grayed), no_menu_item);
    EXPECT_TRUE(modify_menu(m, 0, mf::by_position | mf::checked, 14, u"Close"));
    auto first = menu_item(m, 0, mf::by_position);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->command, 14u);
    EXPECT_EQ(first->text, u"Close");
    EXPECT_EQ(first->flags, mf::checked);

    // Removing keeps the sub-menu alive for the caller; deleting destroys it.
    Menu recent = sub_menu(m, 3);
    EXPECT_TRUE(remove_menu(m, 3, mf::by_position));
    EXPECT_TRUE(is_menu(recent));
    EXPECT_TRUE(append_menu(m, 0, recent, u"Recent"));
    EXPECT_FALSE(append_menu(create_popup_menu(), 0, recent, u"Twice")) << "a sub-menu has one parent";
    EXPECT_FALSE(append_menu(recent, 0, m, u"Cycle"));
    EXPECT_TRUE(delete_menu(m, 4, mf::by_position));
    EXPECT_FALSE(is_menu(recent));
    EXPECT_EQ(menu_item_count(m), 4);
    EXPECT_FALSE(delete_menu(m, 4, mf::by_position));

    // A destroyed menu fails everything.
    EXPECT_TRUE(destroy_menu(m));
    EXPECT_EQ(menu_item_count(m), -1);
    EXPECT_FALSE(append_menu(m, 0, 1u, u"x"));
}

TEST_F(Menus, TemplatesBuildMenus)
{
    Resources resources;
    resources.add_menu(
        7, { { u"A", 1 }, { u"", 0, mf::separator }, { u"Sub", 0, 0, { { u"B", 2, mf::grayed } } } });
    Menu m = load_menu(resources, 7);
    made.push_back(m);
    ASSERT_EQ(menu_item_count(m), 3);
    EXPECT_EQ(menu_item(m, 1, mf::by_position)->flags, mf::separator);
    EXPECT_EQ(menu_item(m, 2, mf::by_command)->flags, mf::grayed);
    EXPECT_EQ(menu_item(sub_menu(m, 2), 0, mf::by_position)->text, u"B");
    EXPECT_EQ(load_menu(resources, 8), no_menu);
}

TEST_F(Menus, ATapChoosesAndGreyedItemsSendNothing)
{
    Menu m = sample();
    Point at { 20, 60 };
    Rect shown;
    // The greyed "Save" and the separator do nothing and keep the menu open; "Open" is chosen.
    screen->call([&] { shown = top_window_rect(); })
        .tap(row_centre({ 20, 60, 120, 200 }, 1))
        .tap({ 50, 60 + 3 + 36 + 3 })
        .tap(row_centre({ 20, 60, 120, 200 }, 0));
    EXPECT_EQ(track_popup_menu(m, tpm::return_command, at, owner), 11u);
    EXPECT_EQ(shown.top_left(), at);
    screen->run_until_idle();
    EXPECT_TRUE(commands().empty()) << "with return_command nothing is posted";

    // Without it the choice is posted to the owner as a command.
    screen->tap(row_centre({ 20, 60, 120, 200 }, 3, 1));
    EXPECT_EQ(track_popup_menu(m, 0, at, owner), 1u);
    screen->run_until_idle();
    EXPECT_EQ(commands(), (std::vector<std::uint32_t> { 13 }));
}

TEST_F(Menus, ATapOutsideCancelsAndTheMenuGoes)
{
    Menu m = sample();
    screen->tap({ 230, 250 });
    EXPECT_EQ(track_popup_menu(m, tpm::return_command, { 20, 60 }, owner), 0u);
    screen->run_until_idle();
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(window_from_point({ 30, 70 }), owner);
    EXPECT_EQ(shown({ 30, 70 }), white) << "what the menu covered is painted again";
    EXPECT_TRUE(destroy_menu(m)) << "a menu no longer shown can go";
    made.clear();
}

TEST_F(Menus, AlignmentAndStayingOnScreen)
{
    struct Case {
        Point at;
        std::uint32_t flags;
        const char* where; // which corner of the menu lies at the point, or "inside"
    };

    const Case cases[] = {
        { { 200, 200 }, tpm::right_align | tpm::bottom_align, "bottom right" },
        { { 100, 100 }, tpm::left_align | tpm::top_align, "top left" },
        { { 100, 150 }, tpm::center_align | tpm::vcenter_align, "centre" },
        { { 235, 315 }, tpm::left_align | tpm::top_align, "inside" },
        { { 2, 28 }, tpm::right_align | tpm::bottom_align, "inside" },
        { { 500, -40 }, tpm::left_align, "inside" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.where);
        Menu m = sample();
        Rect r;
        screen->call([&] { r = top_window_rect(); }).key(vk::escape);
        track_popup_menu(m, c.flags | tpm::return_command, c.at, owner);
        ASSERT_FALSE(r.empty());
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 26) << "below the title bar";
        EXPECT_LE(r.right, 240);
        EXPECT_LE(r.bottom, 320);
        if (std::string(c.where) == "bottom right") {
            EXPECT_EQ((Point { r.right, r.bottom }), c.at);
        } else if (std::string(c.where) == "top left") {
            EXPECT_EQ(r.top_left(), c.at);
        } else if (std::string(c.where) == "centre") {
            EXPECT_EQ((Point { r.left + r.width() / 2, r.top + r.height() / 2 }), c.at);
        }
    }
}

TEST_F(Menus, KeysMoveThroughItemsAndSubMenus)
{
    struct Case {
        std::vector<std::uint32_t> keys;
        std::uint32_t chosen;
    };

    const Case cases[] = {
        { { vk::down, vk::enter }, 11 },
        // The arrows pass the separator and the greyed item, which Enter could not choose.
        { { vk::down, vk::down, vk::down, vk::enter }, 13 },
        { { vk::up, vk::up, vk::up, vk::enter }, 11 },
        { { vk::up, vk::enter }, 13 },
        { { vk::up, vk::up, vk::right, vk::down, vk::enter }, 22 },
        { { vk::up, vk::up, vk::enter, vk::left, vk::down, vk::enter }, 13 },
        { { vk::down, vk::escape }, 0 },
        { { vk::up, vk::up, vk::right, vk::escape, vk::escape }, 0 },
    };
    for (auto& c : cases) {
        Menu m = sample();
        tap_owner();
        for (auto k : c.keys)
            screen->key(k);
        EXPECT_EQ(track_popup_menu(m, tpm::return_command, { 20, 60 }, owner), c.chosen) << c.keys.size();
    }
    screen->run_until_idle();
    EXPECT_TRUE(screen->script_done());
}

// Opened by a key, a menu shows its first row that can be chosen highlighted;
// opened after the pen, none.
TEST_F(Menus, AMenuOpenedByAKeyHighlightsItsFirstEnabledRow)
{
    struct Case {
        const char* name;
        bool greyed_first; // "Open" greyed too: the first enabled row is "Recent"
        bool by_key;
        std::vector<std::uint32_t> keys;
        std::uint32_t chosen;
        int lit; // the row highlighted before the keys, -1 for none
    };
    const Case cases[] = {
        { "enter", false, true, { vk::enter }, 11, 0 },
        { "down goes on from it, past the greyed row and round", false, true,
            { vk::down, vk::down, vk::down, vk::enter }, 11, 0 },
        { "up goes round to the last", false, true, { vk::up, vk::enter }, 13, 0 },
        { "greyed rows passed", true, true, { vk::right, vk::enter }, 21, 2 },
        { "after the pen", false, false, { vk::enter, vk::escape }, 0, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m = sample();
        if (c.greyed_first)
            enable_menu_item(m, 0, mf::by_position | mf::grayed);
        tap_owner();
        if (c.by_key) {
            screen->key(vk::shift);
            screen->run_until_idle();
        }
        int lit = -1;
        screen->call([&] {
            const Rect r = top_window_rect();
            for (int row = 0; row < 4; ++row) {
                const int separators = row >= 2 ? 1 : 0;
                if (shown({ r.left + 2, row_centre(r, row, separators).y }) == look::highlight)
                    lit = row;
            }
        });
        for (auto k : c.keys)
            screen->key(k);
        EXPECT_EQ(track_popup_menu(m, tpm::return_command, { 20, 60 }, owner), c.chosen);
        EXPECT_EQ(lit, c.lit);
    }
}

// The Enter held when a menu opens (the long press that opened it) chooses
// nothing as it repeats; a held arrow moves on.
TEST_F(Menus, AHeldKeyRepeatsOnlyAsAnArrow)
{
    struct Press {
        std::uint32_t key;
        int repeats;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::uint32_t chosen;
    };
    const Case cases[] = {
        { "the held enter", { { vk::down, 0 }, { vk::enter, 0 } }, 2 },
        { "a held down", { { vk::down, 2 }, { vk::enter, 0 } }, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m = create_popup_menu();
        made.push_back(m);
        for (std::uint32_t n = 1; n <= 4; ++n)
            append_menu(m, 0, n, u"Row " + std::u16string(1, char16_t(u'0' + n)));
        tap_owner();
        // Enter is down before the menu opens (on its first row), and repeats in it.
        screen->key_down(vk::enter);
        screen->run_until_idle();
        screen->key_down(vk::enter, 40).key_up(vk::enter, 40);
        for (const Press& press : c.presses) {
            screen->key_down(press.key, 20);
            for (int n = 0; n < press.repeats; ++n)
                screen->key_down(press.key, 40);
            screen->key_up(press.key, 20);
        }
        EXPECT_EQ(track_popup_menu(m, tpm::return_command, { 20, 60 }, owner), c.chosen);
        screen->run_until_idle();
    }
}

TEST_F(Menus, TheOwnerHearsOfEachLevelBeforeItOpens)
{
    Menu m = sample();
    Menu recent = sub_menu(m, 3);
    bool added = false;
    set_window_procedure(owner, [&](Window w, MessageId id, WParam wp, LParam lp) -> LResult {
        if (id == msg::init_menu_popup && init_menu_popup_menu(wp) == recent && !added) {
            added = append_menu(recent, 0, 23u, u"Three"); // filled on demand
        }
        return procedure(w, id, wp, lp);
    });
    Rect root { 20, 60, 120, 200 };
    screen->tap(row_centre(root, 2, 1));
    Rect sub;
    screen->call([&] {
        sub = top_window_rect();
        screen->tap(row_centre(sub, 2));
    });
    EXPECT_EQ(track_popup_menu(m, tpm::return_command, root.top_left(), owner), 23u);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(init_menu_popup_menu(log[0].wparam), m);
    EXPECT_EQ(init_menu_popup_item(log[0].lparam), 0);
    EXPECT_EQ(init_menu_popup_menu(log[1].wparam), recent);
    EXPECT_EQ(init_menu_popup_item(log[1].lparam), 3);
    EXPECT_GE(sub.left, root.left + 40) << "the sub-menu opens beside its item";
}

TEST_F(Menus, AnOpenMenuLooksAsStored)
{
    Menu m = sample();
    bool matched = false;
    screen->tap(row_centre({ 20, 60, 120, 200 }, 2, 1));
    screen->call([&] { matched = test::matches_screenshot(screen->shown(), "popup_menu"); })
        .key(vk::escape)
        .key(vk::escape);
    track_popup_menu(m, tpm::return_command, { 20, 60 }, owner);
    EXPECT_TRUE(matched);
}

TEST_F(Menus, AnEmptyMenuShowsNothing)
{
    Menu empty = create_popup_menu();
    made.push_back(empty);
    EXPECT_EQ(track_popup_menu(empty, tpm::return_command, { 20, 60 }, owner), 0u);
    EXPECT_EQ(top_level_windows_by_z_order().front(), owner);
    EXPECT_EQ(track_popup_menu(no_menu, tpm::return_command, { 20, 60 }, owner), 0u);
    EXPECT_EQ(track_popup_menu(empty, tpm::return_command, { 20, 60 }, Window { 999999 }), 0u);
}

TEST_F(Menus, AQuitEndsTheMenuAndReachesTheOuterLoop)
{
    Menu m = sample();
    screen->call([] { post_quit_message(3); });
    EXPECT_EQ(track_popup_menu(m, tpm::return_command, { 20, 60 }, owner), 0u);
    Message quit;
    ASSERT_TRUE(peek_message(quit));
    EXPECT_EQ(quit.message, msg::quit);
    EXPECT_EQ(quit.wparam, 3u);
}

// "Open", then "Send" with a sub-menu of two items as wide as the texts given.
Menu send_menu(std::u16string_view first, std::u16string_view second)
{
    Menu send = create_popup_menu();
    append_menu(send, 0, 21u, first);
    append_menu(send, 0, 22u, second);
    Menu m = create_popup_menu();
    append_menu(m, 0, 11u, u"Open");
    append_menu(m, 0, send, u"Send");
    return m;
}

// Without room on either side, a sub-menu opens on the roomier one under its
// item, or over it near the screen's end: the item it belongs to stays in view.
TEST_F(Menus, ASubMenuWithoutRoomOnTheRightOpensOnTheLeftOrTheRoomierSide)
{
    enum class Height { beside, under, over };
    struct Case {
        const char* name;
        Point at;
        std::u16string_view text; // of the sub-menu's first item
        bool left; // of its parent
        Height height; // against its item
    };
    const Case cases[] = {
        { "room on the right", { 20, 60 }, u"Infrared", false, Height::beside },
        { "none on the right", { 150, 60 }, u"Infrared", true, Height::beside },
        { "neither side, more on the right", { 40, 60 }, u"By infrared to the desk", false, Height::under },
        { "neither side, more on the left", { 110, 60 }, u"By infrared to the desk", true, Height::under },
        { "neither side, at the screen's foot", { 40, 300 }, u"By infrared to the desk", false, Height::over },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m = send_menu(c.text, u"Mail");
        made.push_back(m);
        Rect root, sub;
        screen->call([&] {
            root = top_window_rect();
            screen->tap(row_centre(root, 1));
            screen->call([&] { sub = top_window_rect(); }).key(vk::escape).key(vk::escape);
        });
        EXPECT_EQ(track_popup_menu(m, tpm::return_command, c.at, owner), 0u);
        ASSERT_NE(sub, root) << "the sub-menu opened";
        EXPECT_GE(sub.left, 0);
        EXPECT_LE(sub.right, 240);
        const bool fits = sub.right <= root.left + 3 || sub.left >= root.right - 3;
        if (c.left)
            EXPECT_TRUE(fits ? sub.right <= root.left + 3 : sub.left == 0) << sub.left << " " << root.left;
        else
            EXPECT_TRUE(fits ? sub.left >= root.right - 3 : sub.right == 240) << sub.left << " " << root.right;
        const std::int32_t item_top = row_centre(root, 1).y - 9, item_bottom = item_top + 18;
        switch (c.height) {
        case Height::beside:
            EXPECT_EQ(sub.top, item_top - 3) << "its first item beside the parent's";
            break;
        case Height::under:
            EXPECT_EQ(sub.top, item_bottom);
            break;
        case Height::over:
            EXPECT_EQ(sub.bottom, item_top);
            break;
        }
    }
}

TEST_F(Menus, TheReleaseOfThePressThatOpenedASubMenuChoosesNothingUnderIt)
{
    // The wide sub-menu has no room on either side and opens under its parent's item.
    struct Case {
        const char* name;
        Point release_offset;
        std::uint32_t chosen;
    };
    const Case cases[] = {
        { "on the spot", { 0, 0 }, 0 },
        { "within a few pixels", { 3, -2 }, 0 },
        { "dragged onto the sub-menu's first item", { 0, 18 }, 21 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m = send_menu(u"By infrared to the device", u"Mail");
        made.push_back(m);
        Rect root, sub;
        bool open_after_release = false;
        screen->call([&] {
            root = top_window_rect();
            const Point press = row_centre(root, 1);
            const Point release { press.x + c.release_offset.x, press.y + c.release_offset.y };
            screen->pen_down(press).pen_move(release, 20).pen_up(release, 20);
            screen->call([&] {
                sub = top_window_rect();
                open_after_release = sub != root;
            });
            // Still open: a tap on its second item chooses it.
            screen->call([&] { screen->tap(row_centre(sub, 1)); });
        });
        const std::uint32_t chosen = track_popup_menu(m, tpm::return_command, { 60, 60 }, owner);
        screen->run_until_idle();
        if (c.chosen == 0) {
            EXPECT_TRUE(open_after_release);
            EXPECT_FALSE(sub.contains(row_centre(root, 1))) << "the item pressed stays in view";
            EXPECT_EQ(chosen, 22u) << "only the later tap chose";
        } else {
            EXPECT_EQ(chosen, c.chosen);
        }
    }
}

}

// A landscape screen, where a long menu has less room than it needs.
class TallMenus : public test::UiTest {
protected:
    TallMenus()
        : test::UiTest({ { 320, 240 }, 96 })
    {
    }

    void SetUp() override { owner = make_window({ 0, 26, 320, 214 }, ws::visible, white); }

    void TearDown() override
    {
        destroy_menu(menu);
        test::UiTest::TearDown();
    }

    // "Item 1" to "Item 30", commands 1 to 30; a separator after the tenth.
    Menu tall()
    {
        Menu m = create_popup_menu();
        for (std::uint32_t i = 1; i <= 30; ++i) {
            append_menu(
                m, 0, i, u"Item " + std::u16string(1, u'0' + char16_t(i / 10)) + char16_t(u'0' + i % 10));
            if (i == 10)
                append_menu(m, mf::separator, 0u, u"");
        }
        return m;
    }

    // Within the menu's window: a frame of 1 and an arrow band of 12 at each end.
    static Point up_arrow(const Rect& r) { return { r.left + r.width() / 2, r.top + 6 }; }

    static Point down_arrow(const Rect& r) { return { r.left + r.width() / 2, r.bottom - 6 }; }

    // The centre of the row shown at the top of the view, and of the one n rows below it.
    static Point shown_row(const Rect& r, int n)
    {
        return { r.left + r.width() / 2, r.top + 13 + 18 * n + 9 };
    }

    Window owner {};
    Menu menu = tall();
};

TEST_F(TallMenus, ScrollToTheirLastItemByKeysWheelAndArrows)
{
    struct Case {
        const char* name;
        std::function<void(headless::HeadlessDisplay&, const Rect&)> script;
        std::uint32_t chosen;
    };

    const Case cases[] = {
        // Up from no highlight goes round to the last item, brought into view.
        { "up", [](auto& s, const Rect&) { s.key(vk::up).key(vk::enter); }, 30 },
        { "down all the way",
            [](auto& s, const Rect&) {
                for (int i = 0; i < 30; ++i)
                    s.key(vk::down);
                s.key(vk::enter);
            },
            30 },
        // Ten notches bring the end into view: its last row is the view's last.
        { "wheel",
            [](auto& s, const Rect& r) {
                s.wheel(r.top_left() + Point { 10, 40 }, -10);
                s.call([&s, r] { s.tap(shown_row(r, (r.height() - 26) / 18 - 1)); });
            },
            30 },
        // A tap on the down arrow moves by a row.
        { "arrow tapped",
            [](auto& s, const Rect& r) {
                s.tap(down_arrow(r)).tap(down_arrow(r), 50);
                s.tap(shown_row(r, 0), 50);
            },
            3 },
        // Held, it goes on to the end.
        { "arrow held",
            [](auto& s, const Rect& r) {
                s.pen_down(down_arrow(r)).pen_up(down_arrow(r), 5000);
                s.call([&s, r] { s.tap(shown_row(r, (r.height() - 26) / 18 - 1)); });
            },
            30 },
        // Back up by the other arrow and the wheel.
        { "up again",
            [](auto& s, const Rect& r) {
                s.key(vk::up)
                    .pen_down(up_arrow(r), 50)
                    .pen_up(up_arrow(r), 400)
                    .wheel(r.top_left() + Point { 10, 40 }, 10);
                s.tap(shown_row(r, 0), 50);
            },
            1 },
        // A highlight that would scroll away moves with the view.
        { "highlight kept in view",
            [](auto& s, const Rect& r) {
                s.key(vk::down).key(vk::down).wheel(r.top_left() + Point { 10, 40 }, -1).key(vk::enter);
            },
            4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened after the pen: no row is highlighted.
        screen->tap({ 300, 200 });
        screen->run_until_idle();
        Rect shown;
        screen->call([&] {
            shown = top_window_rect();
            c.script(*screen, shown);
        });
        EXPECT_EQ(track_popup_menu(menu, tpm::return_command, { 40, 60 }, owner), c.chosen);
        EXPECT_EQ((shown.height() - 26) % 18, 0) << "whole rows between the arrows";
        EXPECT_GT(shown.height() + 18, 240 - 26) << "as many as there is room for below the title bar";
        EXPECT_EQ(shown.bottom, 240);
        screen->run_until_idle();
        EXPECT_TRUE(screen->script_done());
    }
}

// At the top, while it scrolls and at its end, the view shows whole rows: the
// row at its end reaches the down arrow, with no part of the next one or a
// blank below it.
TEST_F(TallMenus, AScrolledMenuShowsOnlyWholeRows)
{
    struct Case {
        const char* name;
        int downs; // from no highlight; 0 for Up, to the last row
        std::uint32_t chosen;
    };
    const Case cases[] = {
        { "at the top", 10, 10 },
        { "while scrolling", 14, 14 },
        { "at the end", 0, 30 },
    };
    // Rows of one height, which the room left by the arrows is no multiple of.
    Menu rows = create_popup_menu();
    for (std::uint32_t i = 1; i <= 30; ++i)
        append_menu(rows, 0, i, u"Row " + std::u16string(1, u'0' + char16_t(i / 10)) + char16_t(u'0' + i % 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->tap({ 300, 200 });
        screen->run_until_idle();
        for (int i = 0; i < c.downs; ++i)
            screen->key(vk::down);
        if (c.downs == 0)
            screen->key(vk::up);
        Rect menu;
        std::int32_t lit_from = 0, lit_to = 0; // the highlight's lines in the middle column
        screen->call([&] {
            menu = top_window_rect();
            const std::int32_t x = menu.left + 2;
            for (std::int32_t y = menu.top + 13; y < menu.bottom - 13; ++y) {
                if (shown({ x, y }) != look::highlight)
                    continue;
                lit_from = lit_from ? lit_from : y;
                lit_to = y + 1;
            }
        });
        screen->key(vk::enter);
        EXPECT_EQ(track_popup_menu(rows, tpm::return_command, { 40, 60 }, owner), c.chosen);
        EXPECT_EQ(lit_to - lit_from, 18) << "the highlighted row shows whole";
        EXPECT_EQ(lit_to, menu.bottom - 13) << "right above the down arrow";
    }
    destroy_menu(rows);
}

TEST_F(TallMenus, AScrolledMenuLooksAsStored)
{
    bool matched = false;
    screen->key(vk::up).call(
        [&] { matched = test::matches_screenshot(screen->shown(), "popup_menu_scrolled"); });
    screen->key(vk::escape);
    track_popup_menu(menu, tpm::return_command, { 40, 60 }, owner);
    EXPECT_TRUE(matched);
}

TEST_F(TallMenus, ASubMenuOpensBesideItsItemWhereItShowsNow)
{
    Menu sub = create_popup_menu();
    append_menu(sub, 0, 41u, u"Deep");
    append_menu(menu, 0, sub, u"More");
    Rect root, opened;
    // Up shows "More" at the bottom; Right opens it beside it.
    screen->key(vk::up).key(vk::right).call([&] {
        root = window_rect(top_level_windows_by_z_order()[1]);
        opened = top_window_rect();
    });
    screen->key(vk::enter);
    EXPECT_EQ(track_popup_menu(menu, tpm::return_command, { 40, 60 }, owner), 41u);
    const int last_row = (root.height() - 26) / 18 - 1;
    EXPECT_EQ(opened.top, shown_row(root, last_row).y - 9 - 3) << "beside the item at the view's end";
}

namespace {

// The smallest phone screen, where a soft key's menu opens up from the bar.
class TallMenusOnAPhone : public test::UiTest {
protected:
    TallMenusOnAPhone()
        : test::UiTest({ { 176, 220 }, 96 })
    {
    }

    void SetUp() override
    {
        set_shell_kind(ShellKind::smartphone);
        owner = make_window(work_area(), ws::visible, white);
    }

    void TearDown() override
    {
        set_shell_kind(ShellKind::pocket_pc);
        test::UiTest::TearDown();
    }

    Window owner {};
};

// Rows wider than the smallest screen: the menu keeps to the screen, its
// frame whole, and the long rows end in an ellipsis, before their shortcut.
TEST_F(TallMenusOnAPhone, AMenuWithALongRowFitsTheScreensWidth)
{
    Menu menu = create_popup_menu();
    append_menu(menu, 0, 1u, u"Play only this file (marks if checked)");
    append_menu(menu, mf::checked, 2u, u"Show every folder and playlist of the card\tCtrl+F");
    append_menu(menu, 0, 3u, u"Short");
    Rect shown;
    bool right_frame = true, matched = false;
    screen->call([&] {
        shown = top_window_rect();
        for (std::int32_t y = shown.top; y < shown.bottom; ++y)
            right_frame = right_frame && this->shown({ shown.right - 1, y }) == look::frame;
        matched = test::matches_screenshot(screen->shown(), "popup_menu_narrow");
    });
    screen->key(vk::escape);
    track_popup_menu(menu, tpm::left_align | tpm::top_align | tpm::return_command, { 30, 60 }, owner);
    destroy_menu(menu);
    EXPECT_EQ(shown.left, 0);
    EXPECT_EQ(shown.right, 176);
    EXPECT_TRUE(right_frame) << "the right border shows";
    EXPECT_TRUE(matched);
}

// A menu leaves the soft keys' labels in view, whether it opens up from the
// bar or low on the screen: a tall one scrolls above the bar. A Pocket PC's
// bar is a menu bar, which its menus may cover as before.
TEST_F(TallMenusOnAPhone, AMenuLeavesTheSoftKeyBarInView)
{
    struct Case {
        const char* name;
        ShellKind shell;
        std::uint32_t rows;
        std::uint32_t flags;
        Point at;
        bool on_the_bar; // its bottom on the bar's top, else on the screen's foot
        bool scrolls;
    };
    const std::int32_t smartphone_bar = bottom_bar_rect().top;
    const Case cases[] = {
        { "from the bar, as tall as the room below the title", ShellKind::smartphone, 10,
            tpm::right_align | tpm::bottom_align, { 176, smartphone_bar + 1 }, true, true },
        { "low on the screen", ShellKind::smartphone, 3, tpm::left_align | tpm::top_align, { 10, 190 }, true,
            false },
        { "low on a Pocket PC's screen with soft keys", ShellKind::pocket_pc_soft_keys, 3,
            tpm::left_align | tpm::top_align, { 10, 190 }, true, false },
        { "low on a Pocket PC's screen", ShellKind::pocket_pc, 3, tpm::left_align | tpm::top_align, { 10, 190 },
            false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_shell_kind(c.shell);
        Menu menu = create_popup_menu();
        for (std::uint32_t i = 1; i <= c.rows; ++i)
            append_menu(menu, 0, i, u"Row " + std::u16string(1, char16_t(u'0' + i % 10)));
        Rect shown;
        screen->call([&] { shown = top_window_rect(); });
        screen->key(vk::escape);
        track_popup_menu(menu, c.flags | tpm::return_command, c.at, owner);
        destroy_menu(menu);
        EXPECT_EQ(shown.bottom, c.on_the_bar ? bottom_bar_rect().top : 220);
        EXPECT_GE(shown.top, title_bar_rect().bottom);
        EXPECT_EQ(shown.height() < std::int32_t(6 + 18 * c.rows), c.scrolls);
    }
}

TEST_F(TallMenusOnAPhone, TheRightKeysMenuReachesItsLastRow)
{
    Menu menu = create_popup_menu();
    for (std::uint32_t i = 1; i <= 21; ++i)
        append_menu(
            menu, 0, i, u"Row " + std::u16string(1, u'0' + char16_t(i / 10)) + char16_t(u'0' + i % 10));
    Rect shown;
    bool lit = false;
    screen->key(vk::up).call([&] {
        shown = window_rect(top_level_windows_by_z_order().front());
        for (std::int32_t y = shown.top; y < shown.bottom && !lit; ++y)
            lit = this->shown({ shown.left + shown.width() / 2, y }) == look::highlight;
    });
    screen->key(vk::enter);
    // As the soft key opens it: its bottom right corner on the bar's top right.
    EXPECT_EQ(track_popup_menu(menu, tpm::right_align | tpm::bottom_align | tpm::return_command,
                  { 176, work_area().bottom + 1 }, owner),
        21u);
    destroy_menu(menu);
    EXPECT_TRUE(lit) << "the last row shows its highlight";
    EXPECT_GE(shown.top, title_bar_rect().bottom);
    EXPECT_EQ(shown.bottom, work_area().bottom) << "on the bar, which it leaves uncovered";
    EXPECT_EQ((shown.height() - 26) % 18, 0) << "whole rows between the arrows";
}

}
