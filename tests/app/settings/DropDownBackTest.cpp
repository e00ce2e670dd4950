#include "liba/Conversion.h"
#include "platform/core/Resources.h"
#include "platform/ui/Input.h"
#include "skinner/menus/MenuBarResources.h"
#include "skinner/widgets/combos/ControlComboBox.h"
#include "skinner/widgets/combos/ControlComboBoxGenericInterface.h"
#include "skinner/widgets/text/ControlFrame.h"
#include "tests/app/settings/SettingsScreen.h"
#include "tests/skinner/EditionOnly.h"

#include <filesystem>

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

// A list moved through by the keys and left by Back keeps the choice the box
// had when it opened: the recording format, the display's turn-off time and
// the recording folder, as the form then saves them.
TEST_F(DropDownBack, BackLeavesTheValueTheBoxHadWhenItsListOpened)
{
    skinner::add_menu_bar_resources(platform::program_resources());
    const auto saved = [](const Settings& s) {
        return s.codec + u"/" + liba::number_text(s.channels) + u"/" + liba::number_text(s.bits) + u"/"
            + liba::number_text(s.samples) + u"/" + liba::number_text(s.bitrate) + u" off "
            + liba::number_text(s.record_turn_off) + u" in " + s.folder;
    };
    std::filesystem::create_directories(dir.file("records/a"));
    std::filesystem::create_directories(dir.file("records/b"));
    settings.folder = platform::from_utf8(dir.file("records/a"));
    settings.default_folder = true; // the folder box is for a folder of one's own
    const std::u16string before = saved(settings);
    for (const char16_t* id : { u"cbFormats", u"cbTurnOff", u"cbDirectory" }) {
        SCOPED_TRACE(platform::to_utf8(id));
        SettingsForm form(nullptr, settings_skin, settings);
        auto& combo = control<skinner::ControlComboBox>(form, recording, id);
        // The box's choice: its item, or the folder its face shows.
        const auto choice = [&] {
            if (const auto* items = dynamic_cast<const skinner::ControlComboBoxGenericInterface*>(&combo))
                return liba::number_text(items->get_current());
            return dynamic_cast<skinner::ControlFrame&>(*combo.get_edit_part()).text();
        };
        std::u16string at_open, moved;
        screen->call([&] { combo.take_focus(); }, 50)
            .key(platform::vk::enter, 10)
            .call([&] { at_open = choice(); }, 10)
            .key(platform::vk::down, 10)
            .call([&] { moved = choice(); }, 10)
            .key(platform::vk::escape, 10)
            .call([&] { platform::post_message(form.window().handle(), platform::msg::close); }, 10);
        form.do_modal();
        EXPECT_NE(moved, at_open) << "the choice followed the highlight";
        EXPECT_EQ(choice(), at_open);
        EXPECT_EQ(saved(settings), before);
        EXPECT_FALSE(screen->stalled());
    }
}

}
