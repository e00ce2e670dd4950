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
#include "skinner/widgets/buttons/ControlButtonMultistate.h"
#include "skinner/widgets/edit/ControlEdit.h"
#include "skinner/widgets/tabs/ControlTab.h"
#include "skinner/widgets/tabs/ControlTabElement.h"
#include "tests/app/SkinScreen.h"
#include "tests/support/Tool.h"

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

// One place the Tab key took the focus to: the control and its rectangle on the screen.
struct Stop {
    std::u16string id;
    platform::Rect rect;
    bool marked = false; // its rectangle looked otherwise than with the focus elsewhere
    bool keys_inside = true; // the window with the keys (and their caret) was the form's or inside the stop
    std::vector<std::u16string> carets; // edit boxes that showed a caret while the stop had the focus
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

// The screens of the program's own forms, walked by Tab alone.
class KeyFocus : public test::SkinScreen {
protected:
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

    // In the form's modal loop, for each setting (a panel or page shown), Tab round the form
    // once: every stop, in order, from the one after the focus at start. Each stop is seen with
    // the focus, and again with its container's focus taken away for a moment.
    std::vector<std::vector<Stop>> walk(
        skinner::Form& form, const std::vector<std::function<void()>>& settings)
    {
        std::vector<std::vector<Stop>> walks(settings.size());
        std::vector<bool> round(settings.size(), false);
        std::vector<platform::Pixel> focused_look;
        skinner::Control* focused = nullptr;
        Stop stop;
        for (std::size_t setting = 0; setting < settings.size(); ++setting) {
            screen->call(settings[setting]);
            for (int press = 0; press < 48; ++press) {
                screen->key(platform::vk::tab);
                screen->call([&, setting] {
                    focused = deepest_focus(form);
                    const std::vector<Stop>& stops = walks[setting];
                    if (round[setting] || !focused || (!stops.empty() && focused->id() == stops.front().id)) {
                        round[setting] = true;
                        focused = nullptr;
                        return;
                    }
                    focused_look = copy_screen(screen->shown());
                    stop = stop_with_focus(form, *focused);
                    focused->container().set_focus(nullptr);
                });
                screen->call([&, setting] {
                    if (!focused)
                        return;
                    stop.marked = shows_more_than_a_caret(stop.rect, focused_look);
                    walks[setting].push_back(stop);
                    focused->container().set_focus(focused);
                });
            }
        }
        screen->call([&] { form.close(); });
        form.do_modal();
        for (std::size_t setting = 0; setting < settings.size(); ++setting)
            EXPECT_TRUE(round[setting]) << "Tab came back to the first stop";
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
        EXPECT_EQ(wraps, 1) << "Tab goes against the reading order:" << order;
        if (opens_at_the_first)
            EXPECT_FALSE(comes_after(stops[stops.size() - 2].rect, stops.back().rect))
                << "the form opens with the focus on " << describe(stops.back()) << ", not its first stop";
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
    const auto walks = walk(form, panels);
    const char* names[] { "the file list", "the levels", "the equalizer", "the more controls" };
    for (std::size_t panel = 0; panel < walks.size(); ++panel)
        expect_keys_can_see_their_way(walks[panel], std::string("the main screen with ") + names[panel]);
}

TEST_P(KeyFocus, OnEverySettingsPage)
{
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Settings settings;
    SettingsForm form(nullptr, skin, settings);
    form.show(true);
    std::vector<std::function<void()>> pages;
    for (skinner::ControlTabElement* page : form.tab().pages())
        pages.push_back([page] { page->set_visible(true); });
    const auto walks = walk(form, pages);
    for (std::size_t page = 0; page < walks.size(); ++page)
        expect_keys_can_see_their_way(walks[page], "settings page " + narrow(form.tab().pages()[page]->id()));
}

TEST_P(KeyFocus, InTheTagForm)
{
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Id3TagForm form(nullptr, skin);
    form.skinner::Form::show(true);
    expect_keys_can_see_their_way(walk(form, { [] {} }).front(), "the tag form", true);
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
        expect_keys_can_see_their_way(walk(*form, { [] {} }).front(), c.name, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyFocus, ::testing::ValuesIn(test::edition_screens()),
    [](const auto& info) { return test::screen_name(info.param); });

}
