#include "app/explorer/ConfirmForm.h"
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

    // Where the question stands when it is told of no row.
    platform::Rect question_by_itself()
    {
        ConfirmForm form(host.get(), get_settings_skin(), u"ConfirmYesNo");
        form.set_texts(main_skin.translate(u"on_delete_caption"), main_skin.translate(u"on_delete"));
        return platform::window_rect(form.window().handle());
    }
};

// The delete question names no file: it leaves the row it asks about in view,
// wherever the row is. The list is full, so that rows lie under the question
// where it stands by itself, and each of them is asked about.
TEST_P(DeleteQuestion, LeavesTheSelectedRowInView)
{
    for (int i = 0; i < 16; ++i)
        make_file("take" + std::to_string(100 + i) + ".wav");
    open({}, false);
    ControlListFiles& list = panel->file_list();
    const platform::Rect by_itself = question_by_itself();
    int under = 0;
    for (std::int32_t row = 0; row < list.get_item_count(); ++row) {
        SCOPED_TRACE(row);
        list.select_only(row);
        list.ensure_visible(row);
        run();
        skinner::Size size;
        const skinner::Point corner = list.get_cell_rect(0, row, size);
        const platform::Point on_screen = platform::client_to_screen(host->window().handle(), corner);
        const platform::Rect selected = platform::Rect::from(on_screen, { list.size().width, size.height });
        ASSERT_GT(size.height, 0) << "the row shows";
        if (!by_itself.intersect(selected).empty())
            ++under;
        platform::Rect asked;
        screen->call([&] {
            skinner::Form* form = skinner::Form::current_modal();
            ASSERT_NE(form, nullptr);
            asked = platform::window_rect(form->window().handle());
            form->on_click(*form->get_control(u"btnNo"));
        });
        panel->execute_command(u"Delete");
        ASSERT_FALSE(asked.empty());
        EXPECT_TRUE(asked.intersect(selected).empty())
            << "row " << selected.top << "-" << selected.bottom << ", question " << asked.top << "-" << asked.bottom;
    }
    EXPECT_GT(under, 0) << "question " << by_itself.top << "-" << by_itself.bottom << " over no row";
    EXPECT_EQ(list.get_item_count(), 16) << "answered no";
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
