#include "app/MainForm.h"
#include "liba/StringTranslator.h"
#include "model/Document.h"
#include "os/Application.h"
#include "os/Registry.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Resources.h"
#include "platform/core/Service.h"
#include "platform/core/Utf8.h"
#include "platform/core/headless/FakeClock.h"
#include "platform/ui/Input.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "skinner/core/MenuEntry.h"
#include "skinner/core/MessageLoop.h"
#include "skinner/menus/MenuBarResources.h"
#include "skinner/menus/SoftKeyMenu.h"
#include "skinner/skin/Properties.h"
#include "skinner/widgets/buttons/ControlButtonBase.h"
#include "skinner/widgets/buttons/ControlButtonImpl.h"
#include "skinner/widgets/buttons/ControlButtonMultistate.h"
#include "tests/skinner/EditionOnly.h"
#include "tests/support/BuildPath.h"
#include "tests/support/Edition.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

std::string narrow(std::u16string_view text)
{
    return platform::to_utf8(text);
}

// The main form of the program's main skin in an empty home, on a headless
// screen, shown as start-up shows it.
class MainFormEditions : public ::testing::Test {
protected:
    MainFormEditions() { skinner::add_menu_bar_resources(platform::program_resources()); }

    // The program folder's skins and texts, before anything reads them.
    bool copy_program_folder() const
    {
        namespace fs = std::filesystem;
        const fs::path program = ORVANTA_PROGRAM_DIR;
        std::error_code error;
        fs::copy(program / "skins", fs::path(folder.path()) / "skins", fs::copy_options::recursive, error);
        if (!error)
            fs::copy_file(program / "English.lng", fs::path(folder.path()) / "English.lng", error);
        return !error;
    }

    std::u16string program_file(const std::string& relative) const
    {
        return platform::from_utf8(folder.file(relative));
    }

    // The explorer opens in a/b/c of the folder, its folders shown; false when
    // the program's files are missing.
    bool explore_sub_folder(const test::TempDir& files)
    {
        if (!copied || !skin.load_language(program_file("English.lng")))
            return false;
        std::filesystem::create_directories(files.file("a/b/c"));
        document.get_settings().explorer_folder = platform::from_utf8(files.file("a/b/c"));
        document.get_settings().show_folders = true;
        return true;
    }

    // The control with the focus, inside panels as deep as it goes.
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

    // Every control the user works, by id: those that want the focus, and
    // the buttons and check boxes the edition put on the soft keys.
    static void collect(skinner::Container& container, std::set<std::u16string>& focusable,
        std::set<std::u16string>& listed, const skinner::MenuManager& menu)
    {
        for (skinner::Control* child : container.children()) {
            if (!child->is_visible() || !child->is_enabled())
                continue;
            auto* button = dynamic_cast<skinner::ControlButtonBase*>(child);
            auto* item = button ? dynamic_cast<skinner::MenuManager::Item*>(button->impl()) : nullptr;
            if (item && std::ranges::find(menu.items(), item) != menu.items().end())
                listed.insert(child->id());
            else if (child->wants_focus())
                focusable.insert(child->id());
            if (skinner::Container* inner = child->get_container())
                collect(*inner, focusable, listed, menu);
        }
    }

    // Runs the script through the program's own message loop, which turns
    // key presses into the keys and characters that the forms take.
    void run_keys(const MainForm& form)
    {
        const platform::Window window = form.window().handle();
        screen->call([window] { platform::post_message(window, platform::msg::form_close, 0, 0); });
        skinner::run_message_loop(window);
        screen->run_until_idle();
    }

    std::u16string wide(const std::string& text) const { return platform::from_utf8(text); }

    // Scripts the keys that run the right soft key's row of the command, as the
    // menu holds it now: the key, Down past the rows that can be chosen before
    // it (the menu opens on the first of them), Return.
    void script_right_key_row(MainForm& form, std::u16string_view id)
    {
        skinner::MenuEntry right(u"#FakeIdSoft2#", u"");
        skinner::SoftKeyMenu::fill_right(form.menu_items(), skin.translator(), right);
        const auto row = std::ranges::find_if(right.children, [&](const skinner::MenuEntry& e) { return e.id == id; });
        ASSERT_NE(row, right.children.end()) << narrow(id);
        ASSERT_TRUE(row->enabled) << narrow(id);
        screen->key(platform::vk::soft_2, 50);
        for (auto before = right.children.begin(); before < row; ++before)
            if (before->enabled)
                screen->key(platform::vk::down, 20);
        screen->key(platform::vk::enter, 20);
    }

    // Scripts Up or Down in the file list until the row of the name is selected.
    void script_list_to(MainForm& form, std::u16string_view name)
    {
        const ControlListFiles& list = form.explorer().file_list();
        std::int32_t at = list.selected_count() == 1 ? *list.selected_rows().begin() : -1;
        std::int32_t wanted = -1;
        for (std::int32_t row = 0; row < list.get_item_count(); ++row)
            if (list.item(row).name == name)
                wanted = row;
        ASSERT_GE(wanted, 0) << narrow(name);
        if (at < 0) {
            screen->key(platform::vk::down, 20); // the first Down selects the first row
            at = 0;
        }
        for (; at < wanted; ++at)
            screen->key(platform::vk::down, 20);
        for (; at > wanted; --at)
            screen->key(platform::vk::up, 20);
    }

    static void ids_of(const skinner::MenuEntry& entry, std::set<std::u16string>& ids)
    {
        ids.insert(entry.id);
        for (const skinner::MenuEntry& child : entry.children)
            ids_of(child, ids);
    }

    test::TempDir folder;
    test::TempDir home;
    const bool copied = copy_program_folder();
    test::EnvironmentOverride app_path { "ORVANTA_APP_PATH", folder.path().c_str() };
    test::EnvironmentOverride home_env { "HOME", home.path().c_str() };
    test::EnvironmentOverride config { "XDG_CONFIG_HOME", home.file("config").c_str() };
    test::EnvironmentOverride data { "XDG_DATA_HOME", home.file("data").c_str() };
    os::ScopedRegistryFile registry { home.file("registry") };
    os::Application application { u"OrvantaEditions" };
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock { platform::clock_slot(), 10000 };
    platform::ScopedService<platform::Display, platform::headless::HeadlessDisplay> screen {
        platform::display_slot(), platform::ScreenMode {}
    };
    Document document;
    skinner::Properties skin { program_file("skins/Default/Default.skin"), { 240, 320 } };
};

TEST_F(MainFormEditions, TheMainFormLooksAsItsEditionShowsIt)
{
    ASSERT_TRUE(copied);
    ASSERT_TRUE(skin.load_language(program_file("English.lng")));
    // The device's root without folders: an explorer that looks the same on every run.
    document.get_settings().explorer_folder = u"/";
    document.get_settings().show_folders = false;
    MainForm form(skin, u"Main");
    form.show(true);
    document.notify(Document::Changes(true, true, true, true));
    screen->run_until_idle();
    const char* name = test::is_smartphone ? "main-form-smartphone"
        : test::uses_soft_keys             ? "main-form-pocketpc-softkeys"
                                              : "main-form-pocketpc";
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), name));
}

TEST_F(MainFormEditions, WithoutATouchScreenKeysReachEveryControl)
{
    ORVANTA_SMARTPHONE_ONLY();
    ASSERT_TRUE(skin.load_language(program_file("English.lng")));
    MainForm form(skin, u"Main");
    form.show(true);
    screen->run_until_idle();

    std::set<std::u16string> focusable;
    std::set<std::u16string> listed;
    collect(form, focusable, listed, form.menu_items());
    EXPECT_FALSE(listed.empty());

    // The soft keys offer every button and check box that left the screen.
    skinner::MenuEntry left(u"#FakeIdSoft1#", u"");
    skinner::SoftKeyMenu::fill_left(form.menu_items(), skin.translator(), left);
    skinner::MenuEntry right(u"#FakeIdSoft2#", u"");
    skinner::SoftKeyMenu::fill_right(form.menu_items(), skin.translator(), right);
    std::set<std::u16string> on_keys;
    ids_of(left, on_keys);
    ids_of(right, on_keys);
    for (const std::u16string& id : listed)
        EXPECT_TRUE(on_keys.contains(id)) << narrow(id) << " is on neither soft key";
    EXPECT_TRUE(on_keys.contains(u"File")) << "the main menu's own buttons";

    // Tab visits every other control, panels' included.
    std::set<std::u16string> visited;
    for (std::size_t press = 0; press < 3 * (focusable.size() + 1); ++press) {
        screen->key(platform::vk::tab);
        screen->run_until_idle();
        if (skinner::Control* focused = deepest_focus(form))
            visited.insert(focused->id());
    }
    for (const std::u16string& id : focusable) {
        // A panel is passed through to its children.
        const skinner::Control* control = form.get_control(id);
        if (control && const_cast<skinner::Control*>(control)->get_container())
            continue;
        EXPECT_TRUE(visited.contains(id)) << narrow(id) << " is never reached by Tab";
    }
}

// Back in the file list goes up one folder, as the folder-up button does:
// Escape (which the Smartphone's Back brings with a Backspace, the same
// press) and Backspace alike. A held Back goes up once: its repeats only hold it.
TEST_F(MainFormEditions, BackInASubFolderGoesUpOneFolder)
{
    test::TempDir files;
    ASSERT_TRUE(explore_sub_folder(files));
    MainForm form(skin, u"Main");
    form.show(true);
    screen->run_until_idle();
    ASSERT_EQ(form.explorer().get_folder(), wide(files.file("a/b/c")));

    std::u16string after_escape, selected;
    screen->key_down(platform::vk::escape)
        .key_down(platform::vk::escape, 500)
        .key_down(platform::vk::escape, 40)
        .key_up(platform::vk::escape, 40)
        .call([&] {
            after_escape = form.explorer().get_folder();
            selected = form.explorer().selection();
        });
    screen->key(platform::vk::back);
    run_keys(form);
    EXPECT_EQ(after_escape, wide(files.file("a/b")));
    EXPECT_EQ(selected, wide(files.file("a/b/c"))) << "the folder left is the selected row";
    EXPECT_EQ(form.explorer().get_folder(), wide(files.file("a")));
}

// A Back that went up is still down as another window comes in front: it
// comes up there, where the main form does not hear it. Back pressed once the
// form is in front again is a new press, and goes up once more.
TEST_F(MainFormEditions, BackAfterTheFormLostTheFocusGoesUpAgain)
{
    test::TempDir files;
    ASSERT_TRUE(explore_sub_folder(files));
    MainForm form(skin, u"Main");
    form.show(true);
    screen->run_until_idle();
    const platform::Window main = form.window().handle();
    platform::Window other {};
    std::u16string after_first;
    screen->key_down(platform::vk::escape)
        .call([&] {
            after_first = form.explorer().get_folder();
            platform::WindowParams params;
            params.class_name = u"STATIC";
            params.style = platform::ws::popup | platform::ws::visible;
            other = platform::create_window(params);
            platform::set_foreground_window(other);
        }, 40)
        .key_up(platform::vk::escape, 200)
        .call([&] {
            platform::destroy_window(other);
            platform::set_foreground_window(main);
        }, 40)
        .key(platform::vk::escape, 200);
    run_keys(form);
    EXPECT_EQ(after_first, wide(files.file("a/b")));
    EXPECT_EQ(form.explorer().get_folder(), wide(files.file("a")));
}

// The explorer's questions by keys alone: Back answers them No, or Cancel
// where there is one, and the file stays as it was, neither deleted nor
// replaced. The soft key's menu passes its greyed rows (Paste with nothing
// copied) on the way.
TEST_F(MainFormEditions, BackLeavesTheFileThatTheDeleteOrReplaceQuestionIsAbout)
{
    if (!test::uses_soft_keys)
        GTEST_SKIP() << "the editions with soft keys";
    ASSERT_TRUE(copied);
    ASSERT_TRUE(skin.load_language(program_file("English.lng")));
    test::TempDir files;
    files.write("take.wav", "new");
    files.write("to/take.wav", "old");
    document.get_settings().explorer_folder = wide(files.path());
    document.get_settings().show_folders = true;
    MainForm form(skin, u"Main");
    form.show(true);
    screen->run_until_idle();
    std::u16string asked, left_open;
    const auto question = [&](std::u16string& seen) {
        screen->call([&] {
            const skinner::Form* modal = skinner::Form::current_modal();
            seen = modal ? modal->name() : u"";
        });
    };

    script_list_to(form, u"take.wav");
    run_keys(form);
    ASSERT_EQ(form.explorer().selection(), wide(files.file("take.wav")));
    script_right_key_row(form, u"Delete");
    question(asked);
    screen->key(platform::vk::escape, 20);
    question(left_open);
    run_keys(form);
    EXPECT_EQ(asked, u"ConfirmYesNo");
    EXPECT_EQ(left_open, u"") << "Back closed the question";
    EXPECT_EQ(test::read_file(files.file("take.wav")), "new");

    script_right_key_row(form, u"Copy");
    run_keys(form);
    script_list_to(form, u"to");
    screen->key(platform::vk::enter, 20);
    run_keys(form);
    ASSERT_EQ(form.explorer().get_folder(), wide(files.file("to")));
    script_right_key_row(form, u"Paste");
    question(asked);
    screen->key(platform::vk::escape, 20);
    question(left_open);
    run_keys(form);
    EXPECT_EQ(asked, u"Confirm5Way");
    EXPECT_EQ(left_open, u"");
    EXPECT_EQ(test::read_file(files.file("to/take.wav")), "old");
    EXPECT_FALSE(screen->stalled());
}

// While a row is renamed, the arrows move the caret rather than run the
// main form's Left and Right commands.
TEST_F(MainFormEditions, ArrowsMoveTheCaretWhileARowIsRenamed)
{
    ORVANTA_POCKET_PC_ONLY();
    ASSERT_TRUE(copied);
    ASSERT_TRUE(skin.load_language(program_file("English.lng")));
    test::TempDir files;
    files.write("take.wav", "x");
    document.get_settings().explorer_folder = wide(files.path());
    MainForm form(skin, u"Main");
    form.show(true);
    screen->run_until_idle();
    form.explorer().file_list().select_file(wide(files.file("take.wav")));
    form.execute_command(u"Rename");
    ASSERT_TRUE(form.explorer().file_list().is_editing());

    screen->text(u"abc").key(platform::vk::left).key(platform::vk::left).key(platform::vk::back);
    screen->key(platform::vk::enter);
    run_keys(form);
    EXPECT_FALSE(form.explorer().file_list().is_editing());
    EXPECT_TRUE(std::filesystem::exists(files.file("bc.wav")));
    EXPECT_FALSE(std::filesystem::exists(files.file("take.wav")));
}

// A soft-key menu shows no pictures: every row names its command, the
// disabled ones too, whatever the explorer shows; Return runs a row and
// closes the menu.
TEST_F(MainFormEditions, EverySoftKeyMenuRowIsNamedAndReturnRunsIt)
{
    if (!test::uses_soft_keys)
        GTEST_SKIP() << "the editions with soft keys";
    ASSERT_TRUE(copied);
    ASSERT_TRUE(skin.load_language(program_file("English.lng")));
    test::TempDir files;
    files.write("take.wav", "x");
    const std::string list = files.write("list.m3u", "#EXTM3U\n#EXTINF:1,take\ntake.wav\n");
    document.get_settings().explorer_folder = wide(files.path());
    document.get_settings().show_folders = false;
    MainForm form(skin, u"Main");
    form.show(true);
    screen->run_until_idle();

    const liba::StringTranslator& english = skin.translator();
    std::function<void(const skinner::MenuEntry&)> check = [&](const skinner::MenuEntry& entry) {
        for (const skinner::MenuEntry& row : entry.children) {
            // A text that only repeats the command is no name unless the language file gives it.
            const bool named = !row.text.empty()
                && (row.text != row.id || english.translate(row.id, u"\x1F") == row.text);
            EXPECT_TRUE(named) << narrow(row.id) << " shows \"" << narrow(row.text) << "\"";
            check(row);
        }
    };
    const auto check_keys = [&](const char* state) {
        SCOPED_TRACE(state);
        document.notify(Document::Changes(true, true, true, true));
        screen->run_until_idle();
        skinner::MenuEntry left(u"#FakeIdSoft1#", u"");
        skinner::SoftKeyMenu::fill_left(form.menu_items(), skin.translator(), left);
        skinner::MenuEntry right(u"#FakeIdSoft2#", u"");
        skinner::SoftKeyMenu::fill_right(form.menu_items(), skin.translator(), right);
        EXPECT_FALSE(right.children.empty());
        check(left);
        check(right);
    };
    check_keys("the folder's commands");
    form.execute_command(u"RecordOperation");
    check_keys("the recording commands");
    form.execute_command(u"RecordOperation");
    form.explorer().change_folder(wide(list), true);
    ASSERT_TRUE(form.explorer().is_playlist_mode());
    check_keys("the playlist's commands");
    form.explorer().change_folder(wide(files.path()), false);
    // The other panels' switches and lamps.
    auto* mode = dynamic_cast<skinner::ControlButtonMultistate*>(form.get_control(u"btnMode"));
    ASSERT_NE(mode, nullptr);
    for (const auto& [panel, name] :
        { std::pair { 1u, "the levels" }, { 2u, "the equalizer" }, { 3u, "the more controls" } }) {
        mode->set_state(panel);
        form.show_panel_for_mode();
        check_keys(name);
    }
    mode->set_state(0);
    form.show_panel_for_mode();
    document.notify(Document::Changes(true, true, true, true));
    screen->run_until_idle();

    // Return on "Show folders" runs it, and the menu is gone.
    skinner::MenuEntry right(u"#FakeIdSoft2#", u"");
    skinner::SoftKeyMenu::fill_right(form.menu_items(), skin.translator(), right);
    const auto row = std::ranges::find_if(right.children, [](const skinner::MenuEntry& e) { return e.id == u"ShowFolder"; });
    ASSERT_NE(row, right.children.end());
    // The menu opens on its first row that can be chosen; Down passes greyed ones.
    screen->key(platform::vk::soft_2, 50);
    for (auto before = right.children.begin(); before < row; ++before)
        if (before->enabled)
            screen->key(platform::vk::down, 20);
    screen->key(platform::vk::enter, 20);
    bool menu_open = true;
    screen->call([&] {
        menu_open = std::ranges::any_of(platform::top_level_windows_by_z_order(),
            [](platform::Window w) { return platform::window_class_name(w) == u"ShellMenuPopup"; });
    }, 50);
    run_keys(form);
    EXPECT_TRUE(document.get_settings().show_folders);
    EXPECT_FALSE(menu_open);
}

}
