#include "platform/ui/WindowManager.h"
#include "skinner/skin/Edition.h"
#include "tests/app/explorer/ExplorerFixture.h"

#include <string>
#include <vector>

namespace {

// The explorer on each screen the edition lays out.
class DeleteQuestion : public test::ExplorerTest, public ::testing::WithParamInterface<platform::ScreenMode> {
protected:
    DeleteQuestion()
        : ExplorerTest(GetParam())
    {
    }
};

// A question about the selected row leaves the row in view, wherever the row is: the
// delete question, which names no file, and the conversion's whether to replace the MP3
// file of the same name, which does not name the row.
TEST_P(DeleteQuestion, LeavesTheSelectedRowInView)
{
    // Asked about each WAV file, whose MP3 twin is there.
    const char* const commands[] = { "Delete", "WavToMp3" };
    for (const char* name : { "a", "b", "c", "d", "e" }) {
        make_file(std::string(name) + ".wav");
        make_file(std::string(name) + ".mp3");
    }
    open({}, false);
    ControlListFiles& list = panel->file_list();
    for (const char* command : commands) {
        for (std::int32_t row = 0; row < list.get_item_count(); ++row) {
            if (!list.item(row).name.ends_with(u".wav"))
                continue;
            SCOPED_TRACE(std::string(command) + " on row " + std::to_string(row));
            list.select_only(row);
            list.ensure_visible(row);
            run();
            skinner::Size size;
            const skinner::Point corner = list.get_cell_rect(0, row, size);
            const platform::Point on_screen = platform::client_to_screen(host->window().handle(), corner);
            const platform::Rect selected = platform::Rect::from(on_screen, { list.size().width, size.height });
            platform::Rect asked;
            screen->call([&] {
                skinner::Form* form = skinner::Form::current_modal();
                ASSERT_NE(form, nullptr);
                asked = platform::window_rect(form->window().handle());
                form->on_click(*form->get_control(u"btnNo"));
            });
            panel->execute_command(test::wide(command));
            ASSERT_FALSE(asked.empty());
            ASSERT_GT(size.height, 0) << "the row shows";
            EXPECT_TRUE(asked.intersect(selected).empty())
                << "row " << selected.top << "-" << selected.bottom << ", question " << asked.top << "-" << asked.bottom;
        }
    }
    EXPECT_EQ(list.get_item_count(), 10) << "answered no";
}

std::vector<platform::ScreenMode> screens()
{
    std::vector<platform::ScreenMode> modes { { { 240, 320 }, 96 }, { { 320, 240 }, 96 } };
    if constexpr (skinner::is_smartphone)
        modes.push_back({ { 176, 220 }, 96 });
    return modes;
}

INSTANTIATE_TEST_SUITE_P(Screens, DeleteQuestion, ::testing::ValuesIn(screens()),
    [](const ::testing::TestParamInfo<platform::ScreenMode>& info) {
        return std::to_string(info.param.size.width) + "x" + std::to_string(info.param.size.height);
    });

}
