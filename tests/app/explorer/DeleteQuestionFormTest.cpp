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

// The delete question names no file: it leaves the row it asks about in view,
// wherever the row is.
TEST_P(DeleteQuestion, LeavesTheSelectedRowInView)
{
    for (const char* name : { "a.wav", "b.wav", "c.wav", "d.wav", "e.wav" })
        make_file(name);
    open({}, false);
    ControlListFiles& list = panel->file_list();
    for (std::int32_t row = 0; row < list.get_item_count(); ++row) {
        SCOPED_TRACE(row);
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
        panel->execute_command(u"Delete");
        ASSERT_FALSE(asked.empty());
        ASSERT_GT(size.height, 0) << "the row shows";
        EXPECT_TRUE(asked.intersect(selected).empty())
            << "row " << selected.top << "-" << selected.bottom << ", question " << asked.top << "-" << asked.bottom;
    }
    EXPECT_EQ(list.get_item_count(), 5) << "answered no";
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
