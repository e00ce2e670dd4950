#include "app/MainForm.h"
#include "app/explorer/ControlListPlaylist.h"
#include "tests/app/SkinScreen.h"
#include "tests/app/WidestFileRows.h"

#include <gtest/gtest.h>

namespace {

// The file lists of the main screen on each screen the edition lays out.
class FileListColumns : public test::SkinScreen { };

// With the scroll bar showing, the size column, which takes the width the
// others leave, still holds the widest size text in the bold current row.
TEST_P(FileListColumns, TheSizeColumnHoldsTheWidestSizeWithTheScrollBar)
{
    skinner::Properties skin;
    load(skin, "skins/Default/Default.skin");
    document.get_settings().explorer_folder = u"/";
    MainForm form(skin, u"Main");
    for (ControlListFiles* list :
        { &form.explorer().file_list(), static_cast<ControlListFiles*>(&form.explorer().playlist_list()) }) {
        test::fill_with_widest_rows(*list);
        ASSERT_TRUE(list->vscroll().own_visible());
        const auto [size_column, widest] = test::size_column_and_widest_size(*list);
        EXPECT_GT(size_column, widest);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FileListColumns, ::testing::ValuesIn(test::edition_screens()),
    [](const ::testing::TestParamInfo<platform::ScreenMode>& info) { return test::screen_name(info.param); });

}
