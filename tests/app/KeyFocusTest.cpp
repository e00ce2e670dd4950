#include "app/FormAbout.h"
#include "app/MainForm.h"
#include "app/explorer/BeamForm.h"
#include "app/explorer/BookmarksForm.h"
#include "app/explorer/ConfirmForm.h"
#include "app/explorer/FileProgressForm.h"
#include "app/explorer/Id3TagForm.h"
#include "app/explorer/PropertiesForm.h"
#include "app/explorer/SelectFileForm.h"
#include "app/explorer/SelectFolderForm.h"
#include "app/settings/SettingsForm.h"
#include "audio/chains/PlayChain.h"
#include "audio/readers/FileReader.h"
#include "dialogs/ErrorForm.h"
#include "model/PlayChainFactory.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowManager.h"
#include "skinner/core/MenuEntry.h"
#include "skinner/menus/SoftKeyMenu.h"
#include "skinner/widgets/buttons/ControlButtonBase.h"
#include "skinner/widgets/buttons/ControlButtonMultistate.h"
#include "skinner/widgets/calendar/ControlCalendar.h"
#include "skinner/widgets/edit/ControlEdit.h"
#include "skinner/widgets/lists/GridSelectionStrategyMultiRowBase.h"
#include "skinner/widgets/tabs/ControlTab.h"
#include "skinner/widgets/tabs/ControlTabElement.h"
#include "tests/app/SkinScreen.h"
#include "tests/support/Tool.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string narrow(std::u16string_view text)
{
    return platform::to_utf8(text);
}

// One place a key took the focus to: the control and its rectangle on the screen.
struct Stop {
    const skinner::Control* control = nullptr;
    std::u16string id;
    platform::Rect rect;
    bool marked = false; // its rectangle looked otherwise than with the focus elsewhere
    bool keys_inside = true; // the window with the keys (and their caret) was the form's or inside the stop
    std::vector<std::u16string> carets; // edit boxes that showed a caret while the stop had the focus
    std::vector<platform::Pixel> pixels; // its rectangle, row by row, with the focus
};

std::string describe(const Stop& stop)
{
    return narrow(stop.id) + " at " + std::to_string(stop.rect.left) + "," + std::to_string(stop.rect.top)
        + " " + std::to_string(stop.rect.width()) + "x" + std::to_string(stop.rect.height());
}

// Reading order: a control in the same row lies further right, else further down.
bool comes_after(const platform::Rect& earlier, const platform::Rect& later)
{
    const bool same_row = later.top < earlier.bottom && earlier.top < later.bottom;
    return same_row ? later.left > earlier.left : later.top > earlier.top;
}

std::vector<platform::Pixel> copy_screen(const platform::Bitmap& shown)
{
    return { shown.pixels().begin(), shown.pixels().end() };
}

void collect_edits(const skinner::Container& container, std::vector<const skinner::ControlEdit*>& edits)
{
    for (skinner::Control* child : container.children()) {
        if (const auto* edit = dynamic_cast<const skinner::ControlEdit*>(child))
            edits.push_back(edit);
        if (const skinner::Container* inner = child->get_container())
            collect_edits(*inner, edits);
    }
}

// The keys that walk a form's fields, on and back: Tab and Shift+Tab, or, in
// the editions with soft keys, whose phone keys have no Tab, Down and Up; or
// Tab in any edition.
enum class Way { on, back, tab };

// One round of a walk: what is shown first (a panel, a page), and the way.
struct Leg {
    std::function<void()> setting;
    Way way = Way::on;
};

// The screens of the program's own forms, walked by keys alone; the phone's way
// reaches what Tab reaches.
class KeyFocus : public test::SkinScreen {
protected:
    void press(Way way) const
    {
        if (way == Way::tab)
            screen->key(platform::vk::tab);
        else if (test::uses_soft_keys)
            screen->key(way == Way::on ? platform::vk::down : platform::vk::up);
        else if (way == Way::on)
            screen->key(platform::vk::tab);
        else
            screen->key_down(platform::vk::shift).key(platform::vk::tab).key_up(platform::vk::shift);
    }

    // The legs of each setting of a form: by Tab, then, with soft keys, the way on and back.
    static inline const std::size_t legs_per_setting = test::uses_soft_keys ? 3 : 1;

    static std::vector<Leg> rounds(const std::vector<std::function<void()>>& settings)
    {
        std::vector<Leg> legs;
        for (const auto& setting : settings) {
            legs.push_back({ setting, Way::tab });
            if (legs_per_setting == 3) {
                legs.push_back({ [] {}, Way::on });
                legs.push_back({ [] {}, Way::back });
            }
        }
        return legs;
    }

    // Periods from 8 to 9 on the first days of January 2030, one a day.
    static void add_periods(Settings& settings, int count)
    {
        for (int day = 1; day <= count; ++day) {
            liba::DateTime begin;
            ASSERT_TRUE(begin.set_date(2030, 1, day) && begin.set_time(8, 0, 0));
            liba::DateTime end = begin;
            ASSERT_TRUE(end.set_time(9, 0, 0));
            ASSERT_GE(settings.schedule.insert(ScheduleTask(begin, end)), 0);
        }
    }

    static skinner::Control* deepest_focus(skinner::Container& container)
    {
        skinner::Control* focused = container.focused();
        if (!focused)
            return nullptr;
        if (skinner::Container* inner = focused->get_container())
            if (skinner::Control* deeper = deepest_focus(*inner))
                return deeper;
        return focused;
    }

    // Looks, in the form's modal loop, at the control that has the focus: when take agrees,
    // its stop is seen with the focus, and again with its container's focus taken away for
    // a moment, and goes into the list.
    void look(skinner::Form& form, std::function<bool(const skinner::Control&)> take, std::vector<Stop>& into)
    {
        struct Look {
            skinner::Control* focused = nullptr;
            std::vector<platform::Pixel> pixels;
            Stop stop;
        };
        const auto seen = std::make_shared<Look>();
        screen->call([this, &form, take, seen] {
            seen->focused = deepest_focus(form);
            if (!seen->focused || !take(*seen->focused)) {
                seen->focused = nullptr;
                return;
            }
            seen->pixels = copy_screen(screen->shown());
            seen->stop = stop_with_focus(form, *seen->focused);
            seen->stop.pixels = pixels_of(seen->stop.rect);
            seen->focused->container().set_focus(nullptr);
        });
        screen->call([this, &into, seen] {
            if (!seen->focused)
                return;
            seen->stop.marked = shows_more_than_a_caret(seen->stop.rect, seen->pixels);
            into.push_back(seen->stop);
            seen->focused->container().set_focus(seen->focused);
        });
    }

    // In the form's modal loop, for each leg, the keys round the form once: every stop, in
    // order, from the one after the focus at start. A list that walks its rows stays one
    // stop.
    std::vector<std::vector<Stop>> walk(skinner::Form& form, const std::vector<Leg>& legs)
    {
        std::vector<std::vector<Stop>> walks(legs.size());
        std::vector<bool> round(legs.size(), false);
        for (std::size_t leg = 0; leg < legs.size(); ++leg) {
            screen->call(legs[leg].setting);
            std::vector<Stop>& stops = walks[leg];
            const auto take = [&stops, &round, leg](const skinner::Control& focused) {
                if (round[leg] || (!stops.empty() && &focused == stops.back().control))
                    return false;
                round[leg] = !stops.empty() && &focused == stops.front().control;
                return !round[leg];
            };
            for (int presses = 0; presses < 64; ++presses) {
                press(legs[leg].way);
                look(form, take, stops);
            }
        }
        screen->call([&] { form.close(); });
        form.do_modal();
        for (std::size_t leg = 0; leg < legs.size(); ++leg)
            EXPECT_TRUE(round[leg] || walks[leg].size() < 2) << "the keys came back to the first stop";
        return walks;
    }

    // The stop of the control that has the focus: where it is, where the keys go and which
    // edit boxes show a caret.
    static Stop stop_with_focus(skinner::Form& form, skinner::Control& control)
    {
        const platform::Rect window = platform::window_rect(form.window().handle());
        const skinner::Point at = control.position();
        const skinner::Size size = control.size();
        Stop stop;
        stop.control = &control;
        stop.id = control.id();
        stop.rect = { window.left + at.x, window.top + at.y, window.left + at.x + size.width,
            window.top + at.y + size.height };
        const platform::Window keys = platform::focus_window();
        stop.keys_inside = keys == form.window().handle()
            || platform::window_rect(keys).unite(stop.rect) == stop.rect;
        std::vector<const skinner::ControlEdit*> edits;
        collect_edits(form, edits);
        for (const skinner::ControlEdit* edit : edits)
            if (edit->caret_visible())
                stop.carets.push_back(edit->id());
        return stop;
    }

    // The rectangle's pixels as the screen shows them now, row by row.
    std::vector<platform::Pixel> pixels_of(const platform::Rect& rect) const
    {
        const platform::Bitmap& shown = screen->shown();
        const platform::Rect inside = rect.intersect(shown.bounds());
        std::vector<platform::Pixel> pixels;
        for (std::int32_t y = inside.top; y < inside.bottom; ++y)
            for (std::int32_t x = inside.left; x < inside.right; ++x)
                pixels.push_back(shown.at(x, y));
        return pixels;
    }

    // Whether the rectangle looks otherwise now, without the focus, than it did with it, by
    // more than a caret could: a caret alone is one column no taller than the control.
    bool shows_more_than_a_caret(const platform::Rect& rect, const std::vector<platform::Pixel>& focused) const
    {
        const platform::Bitmap& shown = screen->shown();
        const platform::Rect inside = rect.intersect(shown.bounds());
        std::int32_t differing = 0;
        for (std::int32_t y = inside.top; y < inside.bottom; ++y)
            for (std::int32_t x = inside.left; x < inside.right; ++x)
                if (shown.at(x, y) != focused[std::size_t(y) * std::size_t(shown.width()) + std::size_t(x)])
                    ++differing;
        return differing > rect.height();
    }

    // Every stop draws its focus, and the stops come in reading order, wrapping once. The
    // walk starts after the focus at start, so a form that opens at its first stop wraps
    // just before its last.
    void expect_keys_can_see_their_way(
        const std::vector<Stop>& stops, const std::string& what, bool opens_at_the_first = false)
    {
        SCOPED_TRACE(what + " on " + test::screen_name(GetParam()));
        for (const Stop& stop : stops) {
            EXPECT_TRUE(stop.marked) << describe(stop) << " shows no focus";
            EXPECT_TRUE(stop.keys_inside) << "the keys go to another window than " << describe(stop);
            for (const std::u16string& caret : stop.carets)
                EXPECT_EQ(caret, stop.id) << "a caret shows in " << narrow(caret) << " with the focus on "
                                          << describe(stop);
        }
        if (stops.size() < 2)
            return;
        int wraps = 0;
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (!comes_after(stops[i].rect, stops[(i + 1) % stops.size()].rect))
                ++wraps;
        std::string order;
        for (const Stop& stop : stops)
            order += "\n  " + describe(stop);
        EXPECT_EQ(wraps, 1) << "the keys go against the reading order:" << order;
        if (opens_at_the_first) {
            EXPECT_FALSE(comes_after(stops[stops.size() - 2].rect, stops.back().rect))
                << "the form opens with the focus on " << describe(stops.back()) << ", not its first stop";
        }
    }

    // The way on and the way back reach every stop that Tab reaches, in its order and in
    // the opposite order, each showing its focus, and no other but the one given where Tab
    // passes over it; the stops by Tab are in reading order.
    void expect_rounds(const std::vector<std::vector<Stop>>& walks, std::size_t setting, const std::string& what,
        bool opens_at_the_first = false, const skinner::Control* passed_by_tab = nullptr)
    {
        const std::vector<Stop>& tab = walks[legs_per_setting * setting];
        expect_keys_can_see_their_way(tab, what, opens_at_the_first);
        if (legs_per_setting < 3)
            return;
        expect_round_of(tab, walks[3 * setting + 1], false, what + ", the way on,", passed_by_tab);
        expect_round_of(tab, walks[3 * setting + 2], true, what + ", the way back,", passed_by_tab);
    }

    void expect_round_of(const std::vector<Stop>& tab, const std::vector<Stop>& walked, bool reversed,
        const std::string& what, const skinner::Control* passed_by_tab)
    {
        SCOPED_TRACE(what + " on " + test::screen_name(GetParam()));
        for (const Stop& stop : walked)
            EXPECT_TRUE(stop.marked) << describe(stop) << " shows no focus";
        std::vector<std::u16string> expected;
        for (const Stop& stop : tab)
            expected.push_back(stop.id);
        const bool tab_passes_over = std::none_of(
            tab.begin(), tab.end(), [&](const Stop& stop) { return stop.control == passed_by_tab; });
        std::vector<std::u16string> got;
        for (const Stop& stop : walked)
            if (stop.control != passed_by_tab || !tab_passes_over)
                got.push_back(stop.id);
        if (reversed)
            std::reverse(got.begin(), got.end());
        // The walks start at different places of one round.
        const auto start = expected.empty() ? got.end() : std::find(got.begin(), got.end(), expected.front());
        if (start != got.end())
            std::rotate(got.begin(), start, got.end());
        std::string order;
        for (const Stop& stop : walked)
            order += "\n  " + describe(stop);
        EXPECT_EQ(got, expected) << "the keys reach other stops than Tab, or in another order:" << order;
    }
};

TEST_P(KeyFocus, OnTheMainScreenWithEachPanel)
{
    skinner::Properties skin;
    load(skin, "skins/Default/Default.skin");
    document.get_settings().explorer_folder = u"/";
    document.get_settings().show_folders = false;
    MainForm form(skin, u"Main");
    form.show(true);
    document.notify(Document::Changes(true, true, true, true));
    auto* mode = dynamic_cast<skinner::ControlButtonMultistate*>(form.get_control(u"btnMode"));
    ASSERT_NE(mode, nullptr);
    std::vector<std::function<void()>> panels;
    for (std::uint32_t panel = 0; panel < 4; ++panel)
        panels.push_back([&form, mode, panel] {
            mode->set_state(panel);
            form.show_panel_for_mode();
        });
    std::vector<Leg> legs;
    for (const auto& panel : panels)
        legs.push_back({ panel, Way::tab });
    const auto walks = walk(form, legs);
    const char* names[] { "the file list", "the levels", "the equalizer", "the more controls" };
    for (std::size_t panel = 0; panel < walks.size(); ++panel)
        expect_keys_can_see_their_way(walks[panel], std::string("the main screen with ") + names[panel]);
}

TEST_P(KeyFocus, OnEverySettingsPage)
{
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Settings settings;
    // The schedule's list has rows to walk, as the buttons' list has.
    add_periods(settings, 3);
    SettingsForm form(nullptr, skin, settings);
    form.show(true);
    std::vector<std::function<void()>> pages;
    for (skinner::ControlTabElement* page : form.tab().pages())
        pages.push_back([page] {
            page->set_visible(true);
            // A period chosen, as Down chooses one on its way through the list: the buttons
            // that act on it are offered to Tab as well.
            if (auto* list = dynamic_cast<skinner::GridSelectionStrategyMultiRowBase*>(
                    page->get_container()->get_control(u"grdSchedule")))
                list->select_only(0);
        });
    const auto walks = walk(form, rounds(pages));
    // The Pocket PC's with soft keys: a date picker's Tab walks its own page alone, while
    // Down and Up go on to the strip of page titles, as Tab does from other pages.
    const skinner::Control* strip
        = test::uses_soft_keys && !test::is_smartphone ? &form.tab().header() : nullptr;
    for (std::size_t page = 0; page < pages.size(); ++page)
        expect_rounds(walks, page, "settings page " + narrow(form.tab().pages()[page]->id()), false, strip);
}

// Right turns the settings pages from a field, as a phone turns them: on every page the
// control that has the focus shows it.
TEST_P(KeyFocus, TurningTheSettingsPagesShowsTheFocusOnEach)
{
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Settings settings;
    SettingsForm form(nullptr, skin, settings);
    form.show(true);
    const auto any = [](const skinner::Control&) { return true; };
    const std::size_t pages = form.tab().pages().size();
    std::vector<Stop> stops;
    std::vector<std::int32_t> shown;
    press(Way::on);
    // The phone's first Down stops in the Name box, whose Right moves its caret: one more.
    if (test::is_smartphone)
        press(Way::on);
    for (std::size_t page = 0; page < pages; ++page) {
        if (page > 0)
            screen->key(platform::vk::right);
        screen->call([&] { shown.push_back(form.tab().visible_page()); });
        look(form, any, stops);
    }
    screen->call([&] { form.close(); });
    form.do_modal();
    SCOPED_TRACE(test::screen_name(GetParam()));
    ASSERT_EQ(stops.size(), pages);
    for (std::size_t page = 0; page < pages; ++page) {
        EXPECT_EQ(shown[page], std::int32_t(page)) << "Right turned to the next page";
        EXPECT_TRUE(stops[page].marked) << describe(stops[page]) << " shows no focus on page "
                                        << narrow(form.tab().pages()[page]->id());
    }
}

// The keys that move a caret stay in the edit box: Left and Right in the Name box move its
// caret and turn no settings page; once the focus has left the box, Right turns the page.
TEST_P(KeyFocus, TheNameBoxKeepsItsCaretKeys)
{
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Settings settings;
    SettingsForm form(nullptr, skin, settings);
    form.show(true);
    auto* name = dynamic_cast<skinner::ControlEdit*>(
        form.tab().pages().front()->get_container()->get_control(u"editPrefix"));
    ASSERT_NE(name, nullptr);
    std::vector<std::int32_t> pages;
    screen->call([&] { name->take_focus(); });
    screen->key('A').key('B').key('C').key(platform::vk::left).key(platform::vk::left).key(platform::vk::right);
    screen->key(platform::vk::home).key(platform::vk::del).key(platform::vk::end).key(platform::vk::back);
    screen->call([&] { pages.push_back(form.tab().visible_page()); });
    press(Way::on);
    screen->key(platform::vk::right);
    screen->call([&] {
        pages.push_back(form.tab().visible_page());
        form.close();
    });
    form.do_modal();
    EXPECT_EQ(name->get_text(), u"b");
    EXPECT_EQ(pages, (std::vector<std::int32_t> { 0, 1 }));
}

TEST_P(KeyFocus, InTheTagForm)
{
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Id3TagForm form(nullptr, skin);
    form.skinner::Form::show(true);
    expect_rounds(walk(form, rounds({ [] {} })), 0, "the tag form", true);
}

TEST_P(KeyFocus, InTheOtherForms)
{
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    skinner::Properties dialogs;
    load(dialogs, "skins/settings/dialogs.skin");
    skinner::Properties main_skin;
    load(main_skin, "skins/Default/Default.skin");
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox is missing";
    const std::string wav = home.file("take.wav");
    ASSERT_EQ(test::run_tool({ "sox", "-r", "8000", "-n", "-c", "1", "-b", "16", wav, "synth", "1", "sine", "440" })
                  .exit_code,
        0);
    const std::u16string recording = platform::from_utf8(wav);
    const std::unique_ptr<audio::PlayChain> chain = open_play_chain(recording, nullptr);
    ASSERT_NE(chain, nullptr);

    struct Case {
        const char* name;
        std::function<std::unique_ptr<skinner::Form>()> open;
    };

    const Case cases[] = {
        { "the about form",
            [&] { return std::make_unique<FormAbout>(nullptr, dialogs, u"Orvanta", u"About"); } },
        { "the file picker", [&] { return std::make_unique<SelectFileForm>(nullptr, skin); } },
        { "the folder picker", [&] { return std::make_unique<SelectFolderForm>(nullptr, skin); } },
        { "the beam form", [&] { return std::make_unique<BeamForm>(nullptr, skin, u"/nowhere.wav"); } },
        { "the question", [&] { return std::make_unique<ConfirmForm>(nullptr, skin, u"ConfirmYesNo"); } },
        { "the question of five answers",
            [&] { return std::make_unique<ConfirmForm>(nullptr, skin, u"Confirm5Way"); } },
        { "the error box", [&] { return std::make_unique<ErrorForm>(nullptr, skin); } },
        { "the properties form",
            [&] { return std::make_unique<PropertiesForm>(nullptr, skin, u"Properties", recording); } },
        { "the file progress form", [&] { return std::make_unique<FileProgressForm>(nullptr, skin); } },
        { "the bookmarks form",
            [&] {
                return std::make_unique<BookmarksForm>(
                    nullptr, main_skin, u"Bookmarks", *chain->get_reader(), u"take.wav");
            } },
    };
    for (const Case& c : cases) {
        std::unique_ptr<skinner::Form> form = c.open();
        form->show(true);
        expect_rounds(walk(*form, rounds({ [] {} })), 0, c.name, true);
    }
}

// A box over a form has the keys while it shows; once it closes, the field that had the
// focus shows it again, as it looked before: the schedule's date picker after Add refused a
// period (the pickers start at now, so the period ends where it begins), its list with a
// period selected after Add refused that same period again (it overlaps), and after Change
// refused to move that period onto the first one; each box closed by Back. While a box shows,
// the list is as it was.
TEST_P(KeyFocus, AFieldShowsItsFocusAgainOnceABoxOverItCloses)
{
    if (!test::uses_soft_keys)
        GTEST_SKIP() << "the editions with soft keys; the Pocket PC's pen puts the focus back";
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    struct Case {
        const char16_t* field;
        int periods; // in the schedule; the field's second row is selected when there are any
        const char16_t* button;
        int back_repeats; // Back held over the box as long
    };
    for (const Case& c : { Case { u"calDateBegin", 0, u"btnAdd", 0 }, Case { u"grdSchedule", 3, u"btnAdd", 0 },
             Case { u"grdSchedule", 3, u"btnChange", 0 }, Case { u"grdSchedule", 3, u"btnChange", 4 } }) {
        SCOPED_TRACE(narrow(c.field) + " by " + narrow(c.button) + ", Back repeated " + std::to_string(c.back_repeats) + " times, on " + test::screen_name(GetParam()));
        Settings settings;
        add_periods(settings, c.periods);
        SettingsForm form(nullptr, skin, settings);
        form.show(true);
        const auto pages = form.tab().pages();
        const auto schedule = std::find_if(pages.begin(), pages.end(),
            [](const skinner::ControlTabElement* page) { return page->id() == u"tabSchedule"; });
        ASSERT_NE(schedule, pages.end());
        skinner::Control* field = (*schedule)->get_container()->get_control(c.field);
        auto* button = dynamic_cast<skinner::ControlButtonBase*>((*schedule)->get_container()->get_control(c.button));
        auto* list = dynamic_cast<skinner::GridSelectionStrategyMultiRowBase*>(field);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(button, nullptr);
        const auto on_field = [field](const skinner::Control& focused) { return &focused == field; };
        (*schedule)->set_visible(true);
        std::vector<Stop> before, after;
        screen->call([&] {
            field->take_focus();
            if (list && c.periods > 0)
                list->select_only(1);
        });
        look(form, on_field, before);
        if (std::u16string_view(c.button) == u"btnChange")
            screen->call([&] {
                // The selected period's begin moved onto the first period's day.
                auto* day = dynamic_cast<skinner::ControlCalendar*>((*schedule)->get_container()->get_control(u"calDateBegin"));
                liba::DateTime first;
                ASSERT_TRUE(first.set_date(2030, 1, 1) && first.set_time(8, 0, 0));
                day->set_time(first);
            });
        bool error_shown = false;
        if (test::is_smartphone) {
            // Add is a row of the right soft key's menu, which opens on its first row.
            skinner::MenuEntry menu(u"#FakeId#", u"");
            skinner::SoftKeyMenu::fill_right(form.menu_items(), skin.translator(), menu);
            const auto row = std::find_if(menu.children.begin(), menu.children.end(),
                [&](const skinner::MenuEntry& entry) { return entry.id == button->id(); });
            ASSERT_NE(row, menu.children.end());
            screen->key(platform::vk::soft_2);
            for (auto above = menu.children.begin(); above != row; ++above)
                if (above->enabled)
                    screen->key(platform::vk::down, 20);
            screen->key(platform::vk::enter, 20);
        } else {
            // The Pocket PC's pen taps the button on the form, which leaves the focus where it is.
            screen->call([&] { button->on_command(button->id()); });
        }
        std::vector<std::int32_t> rows_under_box;
        std::int32_t count_under_box = 0;
        screen->call([&] {
            error_shown = skinner::Form::current_modal() != &form;
            if (list) {
                rows_under_box.assign(list->selected_rows().begin(), list->selected_rows().end());
                count_under_box = list->get_item_count();
            }
        }, 20);
        screen->key_down(platform::vk::escape, 20);
        for (int i = 0; i < c.back_repeats; ++i)
            screen->key_down(platform::vk::escape, 33);
        screen->key_up(platform::vk::escape, 20);
        look(form, on_field, after);
        screen->call([&] { form.close(); });
        form.do_modal();
        ASSERT_EQ(before.size(), 1u);
        EXPECT_TRUE(before.front().marked) << "the field shows its focus before the box";
        EXPECT_TRUE(error_shown) << "the period was refused in a box";
        if (list) {
            EXPECT_EQ(count_under_box, c.periods) << "the list kept its periods while the box showed";
            EXPECT_EQ(rows_under_box, std::vector<std::int32_t> { 1 }) << "and its selection";
        }
        ASSERT_EQ(after.size(), 1u) << "the focus stayed on the field";
        EXPECT_TRUE(after.front().marked) << describe(after.front()) << " shows no focus after the box";
        EXPECT_TRUE(after.front().keys_inside) << "the keys go to the field again";
        EXPECT_TRUE(after.front().pixels == before.front().pixels)
            << describe(after.front()) << " looks otherwise than before the box";
    }
}

// The settings page's field that comes first in reading order: where a page starts.
const skinner::Control* first_field(skinner::ControlTabElement& page)
{
    const skinner::Control* first = nullptr;
    for (const skinner::Control* child : page.get_container()->children()) {
        if (!child->wants_focus() || !child->is_visible() || !child->is_enabled())
            continue;
        const auto rect = [](const skinner::Control& c) {
            return platform::Rect { c.position().x, c.position().y, c.position().x + c.size().width,
                c.position().y + c.size().height };
        };
        if (!first || comes_after(rect(*child), rect(*first)))
            first = child;
    }
    return first;
}

// Down and then Up on a settings page, and Up and then Down, come back to the field they left,
// whichever it is: the first, the last (on the Pocket PC with soft keys, the keys pass the tab
// strip below the page, which used to send them back to the page's other end), the strip. A
// list that the first key comes into keeps the second while it has a row to go to.
TEST_P(KeyFocus, DownThenUpOnTheSettingsComesBackToTheSameField)
{
    if (!test::uses_soft_keys)
        GTEST_SKIP() << "the editions with soft keys; Tab walks a page alone";
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Settings settings;
    SettingsForm form(nullptr, skin, settings);
    form.show(true);
    struct Step {
        const skinner::Control* at = nullptr;
        const skinner::Control* down = nullptr;
        const skinner::Control* down_up = nullptr;
        const skinner::Control* up = nullptr;
        const skinner::Control* up_down = nullptr;
    };
    const auto pages = form.tab().pages();
    // Each page walked once round by Down, a Down and an Up and an Up and a Down at each stop.
    constexpr int steps_per_page = 14;
    std::vector<Step> steps(pages.size() * steps_per_page);
    std::vector<const skinner::Control*> firsts(pages.size());
    for (std::size_t page = 0; page < pages.size(); ++page) {
        screen->call([&, page] {
            pages[page]->set_visible(true);
            firsts[page] = first_field(*pages[page]);
            pages[page]->get_container()->focus_end_field(true);
            pages[page]->take_focus();
        });
        for (int i = 0; i < steps_per_page; ++i) {
            Step& step = steps[page * steps_per_page + std::size_t(i)];
            screen->call([&] { step.at = deepest_focus(form); });
            press(Way::on);
            screen->call([&] { step.down = deepest_focus(form); });
            press(Way::back);
            screen->call([&] { step.down_up = deepest_focus(form); });
            press(Way::back);
            screen->call([&] { step.up = deepest_focus(form); });
            press(Way::on);
            screen->call([&] { step.up_down = deepest_focus(form); });
            press(Way::on);
        }
    }
    screen->call([&] { form.close(); });
    form.do_modal();
    SCOPED_TRACE(test::screen_name(GetParam()));
    const auto keeps_keys = [&](const skinner::Control* stop) {
        return stop != &form.tab().header() && dynamic_cast<const skinner::ControlGrid*>(stop);
    };
    const auto name = [](const skinner::Control* stop) { return stop ? narrow(stop->id()) : "nothing"; };
    std::size_t checked = 0;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const Step* first = &steps[page * steps_per_page];
        EXPECT_EQ(first->at, firsts[page]) << "the walk starts at the first field";
        bool round = false;
        for (const Step* step = first; step != first + steps_per_page; ++step) {
            ASSERT_NE(step->at, nullptr);
            round = round || (step != first && step->at == first->at);
            const std::string where = name(step->at) + " on " + narrow(pages[page]->id());
            if (step->down == step->at || !keeps_keys(step->down)) {
                ++checked;
                EXPECT_EQ(step->down_up, step->at)
                    << "Down to " << name(step->down) << " and Up from " << where << " came to " << name(step->down_up);
            }
            // The second pair starts where the first ended.
            if (step->up == step->down_up || !keeps_keys(step->up)) {
                ++checked;
                EXPECT_EQ(step->up_down, step->down_up) << "Up to " << name(step->up) << " and Down from "
                                                        << name(step->down_up) << " came to " << name(step->up_down);
            }
        }
        EXPECT_TRUE(round) << "the walk went round " << narrow(pages[page]->id());
    }
    EXPECT_GT(checked, steps.size()) << "most stops were tried";
}

// On the Pocket PC with soft keys the pages' strip is reached by the keys: Right and Left on it
// bring every tab into view whole, the strip scrolled to the start of a tab as the pen's
// arrows scroll it (a cut tab is not drawn, so any other place leaves a blank band at its
// start), and Down from it enters the chosen page at its first field.
TEST_P(KeyFocus, EveryTabOfTheSettingsComesIntoViewByKeys)
{
    if (!test::uses_soft_keys)
        GTEST_SKIP() << "the editions with soft keys";
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Settings settings;
    SettingsForm form(nullptr, skin, settings);
    form.show(true);
    skinner::ControlTab& tab = form.tab();
    if (!tab.header_visible())
        GTEST_SKIP() << "the Smartphone's pages are a menu of the right soft key";
    struct Seen {
        std::int32_t page = -1;
        std::int32_t offset = 0;
        std::int32_t cell_width = 0; // of the chosen tab, as the strip shows it
        const skinner::Control* entered = nullptr; // by Down from the strip
        const skinner::Control* first = nullptr; // of the page
    };
    const std::size_t count = tab.pages().size();
    std::vector<Seen> seen;
    const skinner::Control* strip = nullptr;
    const auto look_at_strip = [&] {
        screen->call([&] {
            Seen now;
            now.page = tab.visible_page();
            now.offset = tab.header().get_horizontal_offset();
            skinner::Size cell;
            tab.header().get_cell_rect(now.page, 0, cell);
            now.cell_width = cell.width;
            now.first = first_field(*tab.pages()[std::size_t(now.page)]);
            seen.push_back(now);
        });
        press(Way::on);
        screen->call([&] { seen.back().entered = deepest_focus(form); });
        press(Way::back);
    };
    screen->call([&] {
        tab.pages().front()->get_container()->focus_end_field(true);
        tab.pages().front()->take_focus();
    });
    press(Way::back);
    screen->call([&] { strip = deepest_focus(form); });
    for (std::size_t page = 1; page < count; ++page) {
        screen->key(platform::vk::right);
        look_at_strip();
    }
    for (std::size_t page = count - 1; page-- > 0;) {
        screen->key(platform::vk::left);
        look_at_strip();
    }
    screen->call([&] { form.close(); });
    form.do_modal();
    SCOPED_TRACE(test::screen_name(GetParam()));
    EXPECT_EQ(strip, &tab.header()) << "Up from the first field reaches the strip";
    ASSERT_EQ(seen.size(), 2 * (count - 1));
    const std::vector<std::int32_t>& edges = tab.header().column_boundaries();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Seen& at = seen[i];
        const std::int32_t expected = std::int32_t(i < count - 1 ? i + 1 : 2 * count - 3 - i);
        ASSERT_EQ(at.page, expected) << "the keys chose the next tab";
        const std::string name = narrow(tab.pages()[std::size_t(at.page)]->id());
        EXPECT_EQ(at.cell_width, edges[std::size_t(at.page) + 1] - edges[std::size_t(at.page)])
            << name << " shows whole";
        EXPECT_NE(std::find(edges.begin(), edges.end(), at.offset), edges.end())
            << "with " << name << " chosen the strip starts " << at.offset << " pixels in, inside a tab";
        EXPECT_EQ(at.entered, at.first)
            << "Down from the strip enters " << name << " at "
            << (at.entered ? narrow(at.entered->id()) : "nothing");
    }
}

// A page turned by Left and Right starts at its first field, not where the focus was when the
// page was left: the playback page's second field, left for the recording page and back.
TEST_P(KeyFocus, APageTurnedByTheKeysStartsAtItsFirstField)
{
    if (!test::uses_soft_keys)
        GTEST_SKIP() << "the editions with soft keys";
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Settings settings;
    SettingsForm form(nullptr, skin, settings);
    form.show(true);
    skinner::ControlTabElement& playback = *form.tab().pages()[1];
    skinner::Control* turn_off = playback.get_container()->get_control(u"cbTurnOff");
    ASSERT_NE(turn_off, nullptr);
    const skinner::Control* left_on = nullptr;
    const skinner::Control* entered = nullptr;
    std::int32_t shown = -1;
    screen->call([&] {
        playback.set_visible(true);
        turn_off->take_focus();
        left_on = deepest_focus(form);
    });
    screen->key(platform::vk::left).key(platform::vk::right);
    const skinner::Control* first = nullptr;
    screen->call([&] {
        shown = form.tab().visible_page();
        entered = deepest_focus(form);
        first = first_field(playback);
        form.close();
    });
    form.do_modal();
    EXPECT_EQ(left_on, turn_off);
    EXPECT_EQ(shown, 1);
    ASSERT_NE(first, turn_off);
    EXPECT_EQ(entered, first) << "entered at " << (entered ? narrow(entered->id()) : "nothing");
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyFocus, ::testing::ValuesIn(test::edition_screens()),
    [](const auto& info) { return test::screen_name(info.param); });

}
