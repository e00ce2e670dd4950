#include "app/settings/SettingsRecording.h"
#include "platform/ui/Input.h"
#include "skinner/widgets/combos/List.h"
#include "tests/app/settings/SettingsScreen.h"
#include "tests/skinner/EditionOnly.h"

#include <algorithm>
#include <vector>

namespace {

using test::SettingsScreen;

// The Smartphone's own small screen, where the format rows are wider than their list.
class SmallRecordingPage : public SettingsScreen {
protected:
    SmallRecordingPage()
        : SettingsScreen({ { 176, 220 }, 96 })
    {
    }

    // What the text box of a row of the open drop-down list shows, column by column.
    static std::vector<std::vector<platform::ColorRef>> row_text(
        const platform::headless::HeadlessDisplay& shown, const skinner::List& list, std::int32_t row)
    {
        skinner::Size size;
        const skinner::Point at = list.get_cell_rect(0, row, size);
        const std::int32_t left = list.get_border_min().x + list.indent();
        const std::int32_t width = size.width - left - list.get_border_max().x;
        const platform::Point origin = platform::client_to_screen(
            list.get_form().window().handle(), { at.x + left, at.y + list.get_border_min().y });
        std::vector<std::vector<platform::ColorRef>> columns(std::size_t(std::max(width, 0)));
        for (std::int32_t x = 0; x < width; ++x)
            for (std::int32_t y = 0; y < size.height - list.get_border_min().y - list.get_border_max().y; ++y)
                columns[std::size_t(x)].push_back(shown.pixel({ origin.x + x, origin.y + y }));
        return columns;
    }
};

// Rows 2 and 3 differ only at their ends ("(16 kbps)", "(32 kbps)"): too wide for the list,
// they lose their middles, so they still differ, and no letter is cut at the edge, which
// stays as the short first row leaves it.
TEST_F(SmallRecordingPage, FormatRowsTooWideForTheListStayApartInWholeLetters)
{
    ORVANTA_SMARTPHONE_ONLY();
    SettingsForm form(nullptr, settings_skin, settings);
    SettingsRecording::FormatCombo& combo
        = control<SettingsRecording::FormatCombo>(form, recording, u"cbFormats");
    ASSERT_EQ(combo.get_current(), SettingsRecording::default_format);
    std::vector<std::vector<platform::ColorRef>> rows[4];
    skinner::List* list = nullptr;
    bool opened = false;
    screen->call([&] { combo.take_focus(); }, 50)
        .key(platform::vk::enter, 10)
        .call(
            [&] {
                ASSERT_NE(combo.dropdown(), nullptr);
                // The drop-down's list takes its focus; its first rows are to be seen.
                list = dynamic_cast<skinner::List*>(combo.dropdown()->focused());
                ASSERT_NE(list, nullptr);
                list->scroll_to(0);
            },
            50)
        .call(
            [&] {
                opened = list != nullptr;
                if (list)
                    for (std::int32_t row : { 0, 2, 3 })
                        rows[row] = row_text(*screen, *list, row);
            },
            50)
        .key(platform::vk::escape, 10)
        .call([&] { form.close(); }, 10);
    form.do_modal();
    ASSERT_TRUE(opened) << "Enter opens the list";
    ASSERT_FALSE(rows[0].empty());
    EXPECT_NE(rows[2], rows[3]) << "the rows read the same";
    for (std::int32_t row : { 2, 3 })
        EXPECT_EQ(rows[row].back(), rows[0].back()) << "row " << row << " is cut at the edge";
}

}
