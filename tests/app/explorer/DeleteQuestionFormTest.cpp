#include "app/explorer/ConfirmForm.h"
#include "platform/ui/WindowManager.h"
#include "skinner/skin/ScreenMetrics.h"
#include "tests/app/explorer/ExplorerFixture.h"
#include "tests/support/Edition.h"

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

    // Where the question stands when it is told of no row.
    platform::Rect question_by_itself()
    {
        ConfirmForm form(host.get(), get_settings_skin(), u"ConfirmYesNo");
        form.set_texts(main_skin.translate(u"on_delete_caption"), main_skin.translate(u"on_delete"));
        return platform::window_rect(form.window().handle());
    }
};

// A question about the selected row leaves the row in view where there is room: the
// delete question, which names no file, and the conversion's whether to replace the MP3
// file of the same name, which does not name the row. The list is full, so that rows lie
// under the question where it stands by itself, and each WAV row is asked about.
TEST_P(DeleteQuestion, LeavesTheSelectedRowInView)
{
    // Asked about each WAV file, whose MP3 twin is there.
    const char* const commands[] = { "Delete", "WavToMp3" };
    for (int i = 0; i < 8; ++i) {
        const std::string name = "take" + std::to_string(100 + i);
        make_file(name + ".wav");
        make_file(name + ".mp3");
    }
    open({}, false);
    ControlListFiles& list = panel->file_list();
    const platform::Rect by_itself = question_by_itself();
    int under = 0;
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
            ASSERT_GT(size.height, 0) << "the row shows";
            platform::Rect asked;
            screen->call([&] {
                skinner::Form* form = skinner::Form::current_modal();
                ASSERT_NE(form, nullptr);
                asked = platform::window_rect(form->window().handle());
                form->on_click(*form->get_control(u"btnNo"));
            });
            panel->execute_command(test::wide(command));
            ASSERT_FALSE(asked.empty());
            // A question too tall for the room above and below the row stays where it stands.
            const skinner::WorkAreaRect work = skinner::get_work_area(true);
            const bool room = selected.top - asked.height() >= work.top_left.y
                || selected.bottom + asked.height() <= work.top_left.y + work.size.height;
            if (room && !by_itself.intersect(selected).empty())
                ++under;
            if (room) {
                EXPECT_TRUE(asked.intersect(selected).empty())
                    << "row " << selected.top << "-" << selected.bottom << ", question " << asked.top << "-" << asked.bottom;
            }
        }
    }
    EXPECT_GT(under, 0) << "question " << by_itself.top << "-" << by_itself.bottom << " over no row with room to move";
    EXPECT_EQ(list.get_item_count(), 16) << "answered no";
}

std::vector<platform::ScreenMode> screens()
{
    std::vector<platform::ScreenMode> modes { { { 240, 320 }, 96 }, { { 320, 240 }, 96 } };
    if (test::is_smartphone)
        modes.push_back({ { 176, 220 }, 96 });
    return modes;
}

INSTANTIATE_TEST_SUITE_P(Screens, DeleteQuestion, ::testing::ValuesIn(screens()),
    [](const ::testing::TestParamInfo<platform::ScreenMode>& info) {
        return std::to_string(info.param.size.width) + "x" + std::to_string(info.param.size.height);
    });

}
