#include "platform/core/Resources.h"
#include "platform/ui/Input.h"
#include "skinner/menus/MenuBarResources.h"
#include "skinner/widgets/combos/ControlComboBox.h"
#include "tests/app/settings/SettingsScreen.h"
#include "tests/skinner/EditionOnly.h"

namespace {

using test::SettingsScreen;

class DropDownBack : public SettingsScreen { };

// The phone's Back key with a drop-down list of the first page open.
TEST_F(DropDownBack, BackClosesAnOpenDropDownBeforeTheFormSeesIt)
{
    ORVANTA_SMARTPHONE_ONLY();
    // The soft keys' bar, which takes Back for the form in front.
    skinner::add_menu_bar_resources(platform::program_resources());
    SettingsForm form(nullptr, settings_skin, settings);
    auto& formats = control<skinner::ControlComboBox>(form, recording, u"cbFormats");
    bool opened = false, open_after_back = true, form_after_back = false;
    screen->call([&] { formats.take_focus(); }, 50)
        .key(platform::vk::enter, 10)
        .call([&] { opened = formats.dropdown() != nullptr; }, 10)
        .key(platform::vk::escape, 10)
        .call(
            [&] {
                open_after_back = formats.dropdown() != nullptr;
                form_after_back = form.is_window_visible();
                platform::post_message(form.window().handle(), platform::msg::close);
            },
            10);
    form.do_modal();
    EXPECT_TRUE(opened) << "Enter opens the list";
    EXPECT_FALSE(open_after_back) << "Back closes it";
    EXPECT_TRUE(form_after_back) << "the form stays";
    EXPECT_FALSE(screen->stalled());
}

}
