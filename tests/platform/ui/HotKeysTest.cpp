/*
 * Hot keys are tested on a green form with a yellow child that holds the focus. Keys are scripted
 * on the headless screen, and the base fixture logs each message whose id is in watched. heard()
 * turns that log into short strings and empties it, so each check sees only what arrived since the
 * previous one. Between them the tests cover delivery, repeats and unheard releases, modifier
 * matching, who owns a key, the menu bar's override of the back key, and the seeded key list with
 * its icons.
 */
#include "platform/ui/HotKeys.h"

#include "platform/core/RegistryStore.h"
#include "platform/core/Resources.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Input.h"
#include "platform/ui/MenuBar.h"
#include "tests/platform/ui/UiTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

using namespace platform;

namespace {

class HotKeys : public test::UiTest {
protected:
    // Only hot key, key down and key up messages are logged. The shell holds the application
    // buttons (see TheShellAndOtherWindowsHoldTheirKeys), so SetUp first frees button for the
    // tests to register.
    void SetUp() override
    {
        watched = { msg::hot_key, msg::key_down, msg::key_up };
        form = make_window({ 0, 26, 240, 268 }, ws::visible, test::green);
        edit = make_window({ 10, 10, 100, 30 }, ws::visible | ws::child, test::yellow, form);
        set_focus(edit);
        release_shell_hot_key(mod::win, button);
    }

    // Any logged window that is not form is labelled edit. A hot key reads "id modifiers key"; a
    // key message reads "down"/"up" and its key code.
    std::vector<std::string> heard()
    {
        std::vector<std::string> out;
        for (auto& l : log) {
            std::string who = l.window == form ? "form" : "edit";
            if (l.id == msg::hot_key)
                out.push_back(who + " hot " + std::to_string(l.wparam) + " "
                    + std::to_string(hot_key_modifiers(l.lparam)) + " "
                    + std::to_string(hot_key_key(l.lparam)));
            else
                out.push_back(who + (l.id == msg::key_down ? " down " : " up ") + std::to_string(l.wparam));
        }
        // Emptying the log here is what lets a test call heard() after each step and compare only
        // that step's messages.
        log.clear();
        return out;
    }

    // This is an application button that the shell holds until SetUp releases it; 195 in the
    // expectations is its key code.
    static constexpr std::uint32_t button = vk::application_1 + 2;
    Window form {};
    Window edit {};
};

TEST_F(HotKeys, AHotKeyReachesItsWindowWhateverHasTheFocus)
{
    ASSERT_TRUE(register_hot_key(form, 7, mod::win, button));
    screen->key(button);
    screen->run_until_idle();
    // The modifiers value 8 is what a mod::win registration reports on the press.
    EXPECT_EQ(heard(), (std::vector<std::string> { "form hot 7 8 195" }))
        << "and no key message to the edit box";

    // With key_up the release comes too.
    ASSERT_TRUE(register_hot_key(form, 7, mod::win | mod::key_up, button));
    screen->key(button);
    screen->run_until_idle();
    // The release reports 4104, which is the press's 8 plus 4096; the menu bar test shows 4096
    // alone marking a release.
    EXPECT_EQ(heard(), (std::vector<std::string> { "form hot 7 8 195", "form hot 7 4104 195" }));

    // Given back, the key is a key again.
    EXPECT_TRUE(unregister_hot_key(form, 7));
    // The id was already given back, so a second unregister fails.
    EXPECT_FALSE(unregister_hot_key(form, 7));
    screen->key(button);
    screen->run_until_idle();
    EXPECT_EQ(heard(), (std::vector<std::string> { "edit down 195", "edit up 195" }));
}

// A held key repeats its hot key as it repeats a key, unless the window
// asked for the press alone.
TEST_F(HotKeys, AHeldKeyRepeatsItsHotKeyUnlessRegisteredWithoutRepeats)
{
    // Each case registers with its own modifiers and lists the hot keys expected from one press
    // that is held until it repeats twice.
    struct Case {
        const char* name;
        std::uint32_t modifiers;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        { "repeating", mod::win, { "form hot 7 8 195", "form hot 7 8 195", "form hot 7 8 195" } },
        { "without repeats", mod::win | mod::no_repeat, { "form hot 7 8 195" } },
        { "without repeats, with its release", mod::win | mod::no_repeat | mod::key_up,
            { "form hot 7 8 195", "form hot 7 4104 195" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(register_hot_key(form, 7, c.modifiers, button));
        // One press, then two further downs after 500 ms and 40 ms, which are repeats, then the
        // release.
        screen->key_down(button).key_down(button, 500).key_down(button, 40).key_up(button, 40);
        screen->run_until_idle();
        EXPECT_EQ(heard(), c.heard);
        // The next press counts again.
        screen->key(button);
        screen->run_until_idle();
        const std::vector<std::string> again = heard();
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(again.front(), "form hot 7 8 195");
        EXPECT_TRUE(unregister_hot_key(form, 7));
    }
}

// A release the program never heard (the desktop kept it) leaves the key
// marked down; the next press is still a press, not a repeat to swallow:
// neither the hot key taken for its press alone nor the key message.
TEST_F(HotKeys, AReleaseNeverHeardLeavesTheNextPressAPress)
{
    ASSERT_TRUE(register_hot_key(form, 7, mod::win | mod::no_repeat, button));
    // The first release is kept from the program, so the key still looks down. The down 200 ms
    // later must still count as a press, giving the second hot key.
    screen->key_down(button).key_up_unheard(button, 40).key_down(button, 200).key_up(button, 40);
    screen->run_until_idle();
    EXPECT_EQ(heard(), (std::vector<std::string> { "form hot 7 8 195", "form hot 7 8 195" }));
    EXPECT_TRUE(unregister_hot_key(form, 7));

    // The same happens without a hot key: Enter's second down follows an unheard release, and the
    // down 500 ms later is its only repeat.
    screen->key_down(vk::enter).key_up_unheard(vk::enter, 40).key_down(vk::enter, 200);
    screen->key_down(vk::enter, 500).key_up(vk::enter, 40);
    screen->run_until_idle();
    std::vector<bool> repeats;
    for (const auto& l : log) {
        if (l.id == msg::key_down)
            repeats.push_back(is_key_repeat(l.lparam));
    }
    EXPECT_EQ(repeats, (std::vector<bool> { false, false, true })) << "the press, the press, its repeat";
    log.clear();
}

TEST_F(HotKeys, ModifiersMustMatch)
{
    ASSERT_TRUE(register_hot_key(form, 1, mod::control, 'P'));
    // P alone reaches the edit box as keys; with Control held, the press becomes hot key 1 with
    // modifiers 2, and no down or up of P reaches the box.
    screen->key('P').key_down(vk::control).key('P').key_up(vk::control);
    screen->run_until_idle();
    EXPECT_EQ(heard(),
        (std::vector<std::string> {
            "edit down 80", "edit up 80", "edit down 17", "form hot 1 2 80", "edit up 17" }));
    unregister_hot_key(form, 1);
}

TEST_F(HotKeys, TheShellAndOtherWindowsHoldTheirKeys)
{
    std::uint32_t held = vk::application_1 + 4;
    // Registration fails while the shell holds the key, and the shell can give it up only once.
    EXPECT_FALSE(register_hot_key(form, 1, mod::win, held)) << "the shell holds the application buttons";
    EXPECT_TRUE(release_shell_hot_key(mod::win, held));
    EXPECT_FALSE(release_shell_hot_key(mod::win, held));
    EXPECT_TRUE(register_hot_key(form, 1, mod::win, held));
    // A key taken by one window cannot be registered by another, even with a different id.
    EXPECT_FALSE(register_hot_key(edit, 2, mod::win, held)) << "taken by another window";

    // A destroyed window's keys are free again.
    Window gone = make_window({ 0, 0, 10, 10 }, 0, std::nullopt);
    ASSERT_TRUE(register_hot_key(gone, 3, 0, vk::home));
    destroy_window(gone);
    EXPECT_TRUE(register_hot_key(edit, 4, 0, vk::home));
    // A handle that belongs to no window cannot register.
    EXPECT_FALSE(register_hot_key(Window { 999999 }, 5, 0, vk::end));
    unregister_hot_key(form, 1);
    unregister_hot_key(edit, 4);
}

TEST_F(HotKeys, AMenuBarOverridesTheBackKeyWhileInFront)
{
    Resources resources;
    resources.add_menu_bar(1, {});
    MenuBarInfo info { form, 1, &resources };
    ASSERT_TRUE(create_menu_bar(info));
    EXPECT_TRUE(menu_bar_override_key(
        info.bar, vk::escape, shmbof::no_default | shmbof::notify, shmbof::no_default | shmbof::notify));
    screen->key(vk::escape);
    screen->run_until_idle();
    EXPECT_EQ(heard(), (std::vector<std::string> { "form hot 27 0 27", "form hot 27 4096 27" }));
    // Behind another window the key is a key again.
    Window other = make_window({ 0, 26, 240, 268 }, ws::visible, test::red);
    screen->key(vk::escape);
    screen->run_until_idle();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].window, other);
    destroy_window(info.bar);
}

TEST_F(HotKeys, TheKeyListIsSeededOnceWithNamesAndIcons)
{
    test::TempDir dir;
    RegistryStore store(dir.file("registry"));
    // Seeding writes six keys under the shell's key list, each with a Name and an Icon string.
    ASSERT_TRUE(seed_hardware_keys(store));
    auto keys = store.sub_keys(RegistryRoot::local_machine, u"SOFTWARE\\Microsoft\\Shell\\Keys");
    ASSERT_TRUE(keys);
    EXPECT_EQ(*keys, (std::vector<std::u16string> { u"40C1", u"40C2", u"40C3", u"40C4", u"40C5", u"40C6" }));
    auto text = [&](std::u16string_view key, std::u16string_view name) {
        auto v = store.get_value(
            RegistryRoot::local_machine, u"SOFTWARE\\Microsoft\\Shell\\Keys\\" + std::u16string(key), name);
        std::u16string s;
        // Values are read as little-endian UTF-16 byte pairs, and the string is cut at its first
        // NUL.
        for (std::size_t i = 0; v && i + 1 < v->data.size(); i += 2)
            s += char16_t(v->data[i] | v->data[i + 1] << 8);
        return s.substr(0, s.find(u'\0'));
    };
    EXPECT_EQ(text(u"40C3", u"Name"), u"Button 3");
    std::u16string icon = text(u"40C3", u"Icon");
    EXPECT_EQ(icon, u"ApplicationButton3,0");

    // A list that exists is the user's: left as it is.
    std::u16string mine = u"Mine";
    std::vector<std::uint8_t> bytes;
    // The name is written the same way: low byte, then high byte, with a terminating NUL.
    for (char16_t c : mine + u'\0')
        bytes.insert(bytes.end(), { std::uint8_t(c), std::uint8_t(c >> 8) });
    store.set_value(RegistryRoot::local_machine, u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1", u"Name",
        registry_string, bytes);
    // A second seed still reports success but keeps the name already there.
    ASSERT_TRUE(seed_hardware_keys(store));
    EXPECT_EQ(text(u"40C1", u"Name"), u"Mine");

    // The seeded icon names give the shell's small icons.
    auto small = small_file_icon(icon.substr(0, icon.find(u',')));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), (Size { 16, 16 }));
}

TEST_F(HotKeys, SmallIconsOfFiles)
{
    // An empty name gives no icon, while a path that does not exist still gives the plain document
    // icon.
    EXPECT_EQ(small_file_icon(u""), nullptr);
    auto unknown = small_file_icon(u"/no/such/file.exe");
    ASSERT_TRUE(unknown) << "the plain document icon";
    if (!test::have_tool("convert"))
        GTEST_SKIP() << "ImageMagick makes the picture";
    test::TempDir dir;
    std::string gif = dir.file("icon.gif");
    // ImageMagick draws a 32x32 green picture with a red square from 8 to 23, then makes green
    // transparent. Shrunk to 16x16, the square covers 4 to 11, so pixel (8,8) is red and (0,0) is
    // transparent.
    ASSERT_EQ(test::run_tool({ "convert", "-size", "32x32", "xc:#00FF00", "-fill", "#FF0000", "-draw",
                                 "rectangle 8,8 23,23", "-transparent", "#00FF00", gif })
                  .exit_code,
        0);
    auto icon = small_file_icon(platform::from_utf8(gif));
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->size(), (Size { 16, 16 }));
    EXPECT_EQ(icon->mask().at(0, 0), 0xFFFFFFu) << "the GIF's transparent colour";
    EXPECT_EQ(icon->image().at(8, 8), 0xFF0000u);
    // Drawn with its mask, the transparent part keeps what was there.
    auto target = Bitmap::create(16, 16);
    target->fill(0x0000FF);
    DeviceContext dc = DeviceContext::memory();
    dc.select_bitmap(target.get());
    draw_icon(dc, {}, *icon);
    EXPECT_EQ(target->at(0, 0), 0x0000FFu);
    EXPECT_EQ(target->at(8, 8), 0xFF0000u);
    dc.select_bitmap(nullptr);
}

}
