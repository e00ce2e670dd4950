#include "platform/core/Resources.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/Input.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Shell.h"
#include "platform/ui/ShellLook.h"
#include "platform/ui/Font.h"
#include "tests/platform/ui/UiTest.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr ColorRef white = rgb(255, 255, 255);
constexpr std::uint32_t bar_id = 18100;

// The shell's two keys: "Left" acts at once, "Right" drops its menu down.
Resources soft_key_resources()
{
    Resources r;
    r.add_menu(300, { { u"Right", 0, 0, { { u"First", 40002 }, { u"Second", 40003 } } } });
    MenuBarTemplate bar { 300, {} };
    bar.buttons.push_back({ no_image, 18201, tbstate::enabled, tbstyle::auto_size, 0, u"Left" });
    bar.buttons.push_back({ no_image, 18200, tbstate::enabled, tbstyle::drop_down | tbstyle::auto_size, 0,
        u"Right", 0 });
    r.add_menu_bar(bar_id, bar);
    return r;
}

// Each test runs on a shell of the kind; the Pocket PC's is restored after.
class SoftKeys : public test::UiTest, public ::testing::WithParamInterface<ShellKind> {
protected:
    void SetUp() override
    {
        set_shell_kind(GetParam());
        owner = make_window(work_area(), ws::visible, white);
        watched = { msg::init_menu_popup, msg::command, msg::hot_key, msg::key_down };
        set_foreground_window(owner);
        MenuBarInfo info { owner, bar_id, &resources };
        ASSERT_TRUE(create_menu_bar(info));
        bar = info.bar;
        screen->run_until_idle();
        log.clear();
    }

    void TearDown() override
    {
        set_shell_kind(ShellKind::pocket_pc);
        UiTest::TearDown();
    }

    std::vector<std::string> heard() const
    {
        std::vector<std::string> out;
        for (auto& l : log) {
            if (l.id == msg::command)
                out.push_back("command " + std::to_string(l.wparam));
            else if (l.id == msg::init_menu_popup)
                out.push_back("init " + std::to_string(l.lparam));
            else if (l.id == msg::hot_key)
                out.push_back("hot key " + std::to_string(hot_key_key(l.lparam))
                    + (hot_key_modifiers(l.lparam) & mod::key_up ? " up" : " down"));
            else
                out.push_back("key " + std::to_string(l.wparam));
        }
        return out;
    }

    Resources resources = soft_key_resources();
    Window owner {};
    Window bar {};
};

TEST_P(SoftKeys, TheKeysSitAtTheEndsOfTheBarAndPressTheirButtons)
{
    const Rect area = bottom_bar_rect();
    const Rect left = *toolbar_item_rect(bar, 0);
    const Rect right = *toolbar_item_rect(bar, 1);
    EXPECT_EQ(left.left, area.left);
    EXPECT_EQ(right.right, area.right);
    EXPECT_EQ(left.right, right.left);

    screen->key(vk::soft_1);
    screen->run_until_idle();
    EXPECT_EQ(heard(), std::vector<std::string> { "command 18201" });
    log.clear();
    // The right key drops its menu down on its first item, which Enter chooses.
    screen->key(vk::soft_2).key(vk::enter, 50);
    screen->run_until_idle();
    EXPECT_EQ(heard(), (std::vector<std::string> { "init 18200", "command 40002" }));
}

// A held soft key presses its button once; its repeats reach no window. The
// held key whose menu is open moves nothing in it either.
TEST_P(SoftKeys, AHeldKeyPressesItsButtonOnce)
{
    screen->key_down(vk::soft_1).key_down(vk::soft_1, 500).key_down(vk::soft_1, 40).key_up(vk::soft_1, 40);
    screen->run_until_idle();
    EXPECT_EQ(heard(), std::vector<std::string> { "command 18201" });
    log.clear();
    screen->key_down(vk::soft_2).key_down(vk::soft_2, 500).key_up(vk::soft_2, 40);
    screen->key(vk::down, 40).key(vk::enter, 40);
    screen->run_until_idle();
    EXPECT_EQ(heard(), (std::vector<std::string> { "init 18200", "command 40003" }));
}

// A label longer than its half of the bar takes what the other key leaves; where both are
// long, each keeps to its own half, its start shown and its end an ellipsis.
TEST_P(SoftKeys, LongLabelsTakeTheRoomTheOtherKeyLeavesAndNeverReachIntoIt)
{
    const std::u16string long_label = u"Visit the web site of the maker";
    const auto label = [&](std::int32_t command, std::u16string text) {
        ToolbarButtonInfo info;
        info.mask = tbif::text;
        info.text = std::move(text);
        EXPECT_TRUE(toolbar_set_button_info(bar, command, info));
        screen->run_until_idle();
    };
    const Rect area = bottom_bar_rect();
    const std::int32_t need = look::font().width(long_label) + 2 * look::scaled(6);
    ASSERT_GT(need, area.width() / 2);
    ASSERT_LT(need, area.width() - look::font().width(u"OK") - 2 * look::scaled(6));
    label(18201, u"OK");
    label(18200, long_label);
    EXPECT_EQ(toolbar_item_rect(bar, 1)->width(), need);
    EXPECT_EQ(toolbar_item_rect(bar, 0)->right, toolbar_item_rect(bar, 1)->left);

    label(18201, long_label);
    const Rect left = *toolbar_item_rect(bar, 0);
    EXPECT_EQ(left.right, area.left + area.width() / 2);
    const auto left_key = [&] {
        std::vector<ColorRef> pixels;
        for (std::int32_t y = left.top; y < left.bottom; ++y)
            for (std::int32_t x = left.left; x < left.right; ++x)
                pixels.push_back(shown({ x, y }));
        return pixels;
    };
    const std::vector<ColorRef> beside_a_long_label = left_key();
    label(18200, u"Another label, as long as the first one");
    EXPECT_EQ(toolbar_item_rect(bar, 0), left);
    EXPECT_EQ(left_key(), beside_a_long_label) << "the right key's label reached into the left key";
}

TEST_P(SoftKeys, ADisabledKeyAndAHiddenBarDoNothing)
{
    toolbar_enable_button(bar, 18201, false);
    screen->key(vk::soft_1);
    screen->run_until_idle();
    EXPECT_TRUE(heard().empty());
    // Without a bar in front the keys are plain keys of the window.
    show_window(bar, sw::hide);
    screen->key(vk::soft_2);
    screen->run_until_idle();
    EXPECT_EQ(heard(), std::vector<std::string> { "key " + std::to_string(vk::soft_2) });
}

TEST_P(SoftKeys, TheBackKeyOverriddenComesAsAHotKeyPressAndRelease)
{
    ASSERT_TRUE(menu_bar_override_key(bar, vk::escape, shmbof::no_default | shmbof::notify,
        shmbof::no_default | shmbof::notify));
    screen->key(vk::escape);
    screen->run_until_idle();
    EXPECT_EQ(heard(), (std::vector<std::string> { "hot key 27 down", "hot key 27 up" }));
    log.clear();
    // An open menu takes it: it closes the menu, and its release is a plain key.
    screen->key(vk::soft_2).key(vk::escape, 50).key(vk::soft_1, 50);
    screen->run_until_idle();
    EXPECT_EQ(heard(), (std::vector<std::string> { "init 18200", "command 18201" }));
    log.clear();
    // So does an open drop-down: a window of its own that took the focus and
    // floats in front without the activation.
    Window drop_down = make_window({ 20, 60, 120, 160 }, ws::child, white, owner);
    set_focus(drop_down);
    set_parent(drop_down, no_window);
    show_window(drop_down, sw::show_normal);
    screen->key(vk::escape);
    screen->run_until_idle();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].window, drop_down);
    EXPECT_EQ(heard(), std::vector<std::string> { "key 27" });
    // Once it gives the focus back, Back is the bar's again.
    log.clear();
    set_focus(owner);
    destroy_window(drop_down);
    screen->key(vk::escape);
    screen->run_until_idle();
    EXPECT_EQ(heard(), (std::vector<std::string> { "hot key 27 down", "hot key 27 up" }));
}

INSTANTIATE_TEST_SUITE_P(Shells, SoftKeys, ::testing::Values(ShellKind::smartphone, ShellKind::pocket_pc_soft_keys),
    [](const auto& info) { return info.param == ShellKind::smartphone ? "Smartphone" : "PocketPcSoftKeys"; });

TEST(SmartphoneShell, BarsAreAsHighAsTheDevicesAndThePocketPcKeepsItsOwn)
{
    struct Case {
        ScreenMode mode;
        std::int32_t smartphone;
        std::int32_t pocket_pc;
    };

    // A screen on its side keeps its device's bars; a size no device has gets none.
    const Case cases[] = { { { { 176, 220 }, 96 }, 20, 26 }, { { { 240, 320 }, 96 }, 27, 26 },
        { { { 352, 416 }, 96 }, 40, 26 }, { { { 480, 640 }, 192 }, 54, 52 }, { { { 320, 240 }, 96 }, 27, 26 },
        { { { 220, 176 }, 96 }, 20, 26 }, { { { 640, 480 }, 192 }, 54, 52 },
        { { { 200, 200 }, 96 }, 0, 26 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.size.width);
        ScopedService<Display, headless::HeadlessDisplay> screen(display_slot(), c.mode);
        set_shell_kind(ShellKind::smartphone);
        EXPECT_EQ(bar_height(), c.smartphone);
        EXPECT_EQ(work_area().height(), c.mode.size.height - 2 * c.smartphone);
        set_shell_kind(ShellKind::pocket_pc);
        EXPECT_EQ(bar_height(), c.pocket_pc);
    }
}

}
