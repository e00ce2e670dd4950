/*
 * Tests the hardware key list read from the shell's keys registry path. Each sub-key gives one
 * record, whose key code comes from the last two characters of its name, with optional Name and
 * Icon values. Assigning a command registers the key as a hot key on the form's window, and
 * pressing it sends the command to the listener. Clearing the command, asked-for deactivation, or
 * destroying the object or its window gives the key back. Each test writes to its own registry
 * file in a temporary folder.
 */
#include "skinner/system/HardwareKeysImpl.h"

#include "os/Registry.h"
#include "platform/core/Utf8.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/Input.h"
#include "skinner/core/Listener.h"
#include "skinner/system/HardwareKeys.h"
#include "tests/platform/ui/UiTest.h"
#include "tests/skinner/MenuFormScreen.h"
#include "tests/skinner/TraceCapture.h"
#include "tests/support/TempDir.h"
#include "tests/skinner/EditionOnly.h"


using namespace platform;
using skinner::HardwareKeysImpl;

namespace {

// Root of the registry keys the tests write; each sub-key below it is one hardware key.
constexpr std::u16string_view keys_path = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys";

class HardwareKeys : public test::UiTest {
protected:
    // The form is the active visible window that takes keys. other is a small hidden window used
    // only to probe whether a key is still held.
    void SetUp() override
    {
        form = make_window({ 0, 26, 240, 268 }, ws::visible, test::green);
        set_active_window(form);
        other = make_window({ 0, 0, 10, 10 }, 0, std::nullopt);
    }

    // Writes Name and Icon only when given. With neither, an unrelated DWORD is written so that
    // the sub-key still exists.
    void add_key(std::u16string_view sub_key, std::u16string_view name, std::u16string_view icon)
    {
        std::u16string path = std::u16string(keys_path) + u"\\" + std::u16string(sub_key);
        if (!name.empty()) {
            ASSERT_TRUE(os::registry_write_string(path, u"Name", name));
        }
        if (!icon.empty()) {
            ASSERT_TRUE(os::registry_write_string(path, u"Icon", icon));
        }
        if (name.empty() && icon.empty()) {
            ASSERT_TRUE(os::registry_write_dword(path, u"Other", 1));
        }
    }

    // Whether the key is free of every window: another window can take it.
    bool is_free(std::uint32_t key)
    {
        // Registering succeeds only when no window holds the key, and the probe is undone at once.
        if (!register_hot_key(other, 1, mod::win, key))
            return false;
        unregister_hot_key(other, 1);
        return true;
    }

    void press(std::uint32_t key)
    {
        // Sends a full press, then handles every queued message, including the hot key's.
        screen->key(key);
        screen->run_until_idle();
    }

    test::TempDir dir;
    // The registry is redirected to a file in the temp folder for the fixture's life, so each test
    // starts from a fresh registry.
    os::ScopedRegistryFile registry { dir.file("registry") };
    test::CommandLog listener;
    Window form {};
    Window other {};
};

}

TEST(HardwareKeyCodes, TheLastTwoCharactersOfTheSubKeyAreTheCode)
{
    struct Case {
        std::u16string_view name;
        std::uint32_t code;
    };
    // Traced: 40C1 ends in C1, giving 0xC1. 4 and the empty name have fewer than two characters
    // and give 0. Lower-case hex digits are read as well.
    const Case cases[] = {
        { u"40C1", 0xC1 },
        { u"C4", 0xC4 },
        { u"40c5", 0xC5 },
        { u"4", 0 },
        { u"", 0 },
        { u"40G1", 0x01 }, // a character that is no hex digit counts as 0
        { u"40CZ", 0xC0 },
    };
    for (auto& c : cases)
        EXPECT_EQ(HardwareKeysImpl::key_code_from_name(c.name), c.code) << platform::to_utf8(c.name);
}

TEST_F(HardwareKeys, TheShellsKeysAreListedInKeyCodeOrderWithNamesAndIcons)
{
    add_key(u"40C3", u"Button 3", u"ApplicationButton3,0");
    add_key(u"40C1", u"Button 1", u"");
    add_key(u"C2", u"", u"");
    // Records come out sorted by key code, C1, C2, C3, whatever the order they were written.
    HardwareKeysImpl keys(form, &listener);
    ASSERT_EQ(keys.record_count(), 3u);
    EXPECT_EQ(keys.record(0).key, 0xC1u);
    EXPECT_EQ(keys.record(0).name, u"Button 1");
    // An empty Icon value gives no icon; a given one is loaded at the small icon size.
    EXPECT_EQ(keys.record(0).icon, nullptr);
    EXPECT_EQ(keys.record(1).key, 0xC2u);
    EXPECT_EQ(keys.record(1).name, u"");
    EXPECT_EQ(keys.record(2).key, 0xC3u);
    ASSERT_NE(keys.record(2).icon, nullptr);
    EXPECT_EQ(keys.record(2).icon->size().width, small_icon_side());
    EXPECT_TRUE(keys.record(2).command.empty());

    // Without the shell's list nothing is listed or taken.
    os::ScopedRegistryFile empty(dir.file("empty-registry"));
    HardwareKeysImpl empty_keys(other, &listener);
    EXPECT_EQ(empty_keys.record_count(), 0u);
    // Registering index 0 in an empty list is accepted and takes nothing.
    empty_keys.register_key(0, u"Play");
}

TEST_F(HardwareKeys, AnAssignedKeyIsTakenAndSendsItsCommandUntilUnassigned)
{
    // seed_hardware_keys writes six shell keys; record 2's key is vk::application_1 + 2.
    seed_hardware_keys(os::registry_store());
    HardwareKeysImpl keys(form, &listener);
    ASSERT_EQ(keys.record_count(), 6u);
    const std::uint32_t third = vk::application_1 + 2;

    keys.register_key(2, u"Play");
    EXPECT_EQ(keys.record(2).command, u"Play");
    // While a command is assigned the key is registered, so the probe window cannot take it.
    EXPECT_FALSE(is_free(third));
    press(third);
    EXPECT_EQ(listener.commands, (std::vector<std::u16string> { u"Play" }));

    // An empty command clears the record and unregisters its key.
    keys.register_key(2, u"");
    EXPECT_TRUE(is_free(third));
    press(third);
    EXPECT_EQ(listener.commands.size(), 1u) << "a key given back is a key again";

    // Indices outside the list change nothing.
    keys.register_key(6, u"Stop");
    // size_t(-1) is the largest index; it must be ignored like 6.
    keys.register_key(std::size_t(-1), u"Stop");
    for (std::size_t i = 0; i < keys.record_count(); ++i)
        EXPECT_TRUE(keys.record(i).command.empty());
}

// A held button runs a command that steps something (the volume) at each of
// the keyboard's repeats, and any other once, however long it is held.
TEST_F(HardwareKeys, AHeldKeyRepeatsOnlyACommandThatSteps)
{
    struct Case {
        std::u16string_view command;
        std::size_t sent; // by the press and its two repeats
    };
    const Case cases[] = { { u"Play", 1 }, { u"VolumeUp", 3 } };
    seed_hardware_keys(os::registry_store());
    HardwareKeysImpl keys(form, &listener);
    // Only commands in this list are sent again on the keyboard's repeats.
    keys.set_repeating_commands({ u"VolumeUp", u"VolumeDown" });
    const std::uint32_t third = vk::application_1 + 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::to_utf8(c.command));
        listener.commands.clear();
        keys.register_key(2, c.command);
        // Down, a repeat after 500, another after 40, then up: three downs in all.
        screen->key_down(third).key_down(third, 500).key_down(third, 40).key_up(third, 40);
        screen->run_until_idle();
        EXPECT_EQ(listener.commands, std::vector<std::u16string>(c.sent, std::u16string(c.command)));
        press(third);
        EXPECT_EQ(listener.commands.size(), c.sent + 1) << "the next press sends it again";
    }
}

TEST_F(HardwareKeys, TwoRecordsOfOneKeyShareItAndTheFirstAnswers)
{
    add_key(u"40C1", u"First", u"");
    // 40C1 and 50C1 end in the same two characters, so both records map to one key.
    add_key(u"50C1", u"Second", u"");
    HardwareKeysImpl keys(form, &listener);
    // With both set, the first record's command is the one sent.
    keys.register_key(0, u"Play");
    keys.register_key(1, u"Stop");
    press(vk::application_1);
    EXPECT_EQ(listener.commands, (std::vector<std::u16string> { u"Play" }));

    // Clearing either leaves the key with the other one's command.
    keys.register_key(0, u"");
    // The key stays taken because record 1 still holds Stop.
    EXPECT_FALSE(is_free(vk::application_1));
    press(vk::application_1);
    keys.register_key(0, u"Play");
    keys.register_key(1, u"");
    press(vk::application_1);
    EXPECT_EQ(listener.commands, (std::vector<std::u16string> { u"Play", u"Stop", u"Play" }));
}

TEST_F(HardwareKeys, KeysAreGivenBackWhileInactiveWhenAsked)
{
    seed_hardware_keys(os::registry_store());
    HardwareKeysImpl keys(form, &listener);
    keys.register_key(0, u"Play");

    // By default the keys stay taken behind another program.
    Window program = make_window({ 0, 26, 240, 268 }, ws::visible, test::red);
    set_active_window(program);
    EXPECT_FALSE(is_free(vk::application_1));
    set_active_window(form);

    // With release on, deactivating the form unregisters its keys, so presses made while another
    // window is active send nothing.
    keys.set_release_on_deactivate(true);
    set_active_window(program);
    EXPECT_TRUE(is_free(vk::application_1));
    press(vk::application_1);
    EXPECT_TRUE(listener.commands.empty());

    // Reactivating the form takes the keys back.
    set_active_window(form);
    EXPECT_FALSE(is_free(vk::application_1));
    press(vk::application_1);
    EXPECT_EQ(listener.commands, (std::vector<std::u16string> { u"Play" }));
}

TEST_F(HardwareKeys, NoKeyStaysTakenOnceTheKeysOrTheirWindowAreGone)
{
    seed_hardware_keys(os::registry_store());
    {
        HardwareKeysImpl keys(form, &listener);
        keys.register_key(0, u"Play");
        keys.register_key(5, u"Stop");
        ASSERT_FALSE(is_free(vk::application_1 + 5));
    }
    EXPECT_TRUE(is_free(vk::application_1));
    EXPECT_TRUE(is_free(vk::application_1 + 5));

    // The main form closed while its keys were taken.
    Window main_form = make_window({ 0, 26, 240, 268 }, ws::visible, test::green);
    auto keys = std::make_unique<HardwareKeysImpl>(main_form, &listener);
    keys->register_key(1, u"Record");
    ASSERT_FALSE(is_free(vk::application_1 + 1));
    // Destroying the window frees its keys and clears the object's window. The later reset then
    // destroys an object whose window is already gone.
    destroy_window(main_form);
    EXPECT_TRUE(is_free(vk::application_1 + 1));
    EXPECT_EQ(keys->window(), no_window);
    keys.reset();
}

TEST_F(HardwareKeys, UnknownCommandsFromTheSettingsAreTracedAndNeverSent)
{
    seed_hardware_keys(os::registry_store());
    test::TraceCapture trace(dir);
    HardwareKeysImpl keys(form, &listener);
    // Only known commands may be assigned. Any other leaves the record empty and its key free, and
    // a trace line names it.
    keys.set_known_commands({ u"Play", u"Stop" });
    keys.register_key(0, u"Format the card");
    keys.register_key(1, u"Stop");
    EXPECT_TRUE(keys.record(0).command.empty());
    EXPECT_TRUE(is_free(vk::application_1));
    press(vk::application_1);
    press(vk::application_1 + 1);
    EXPECT_EQ(listener.commands, (std::vector<std::u16string> { u"Stop" }));

    const std::string traced = trace.text();
    EXPECT_NE(traced.find("HardwareKeys: ignoring the unknown command Format the card\n"), std::string::npos)
        << traced;
    EXPECT_NE(traced.find("WM_HOTKEY194\n"), std::string::npos) << traced;
}

namespace {

// A skinned form from the menus skin owns the keys here, with its own registry file.
class FormHardwareKeys : public test::MenuFormScreen {
protected:
    test::TempDir dir;
    os::ScopedRegistryFile registry { dir.file("registry") };
    test::CommandLog listener;
    skinner::Form form { nullptr, menus_skin, u"Bar", &listener };
};

}

TEST_F(FormHardwareKeys, APressedKeyReachesTheFormsCommandsAndTheCountIsTheShells)
{
    // Runs only in the Pocket PC edition.
    ORVANTA_POCKET_PC_ONLY();
    seed_hardware_keys(os::registry_store());
    // The static count reads the shell's list before any keys object exists.
    EXPECT_EQ(skinner::HardwareKeys::get_key_count(), 6);
    skinner::HardwareKeys keys(form);
    ASSERT_EQ(keys.get_count(), 6u);
    EXPECT_EQ(keys.get_key(3).name, u"Button 4");
    EXPECT_NE(keys.get_key(3).icon, nullptr);
    keys.register_key(3, u"VolumeUp");
    screen->key(vk::application_1 + 3);
    run();
    EXPECT_EQ(listener.commands, (std::vector<std::u16string> { u"VolumeUp" }));
}
