#include "app/MainForm.h"
#include "app/explorer/ControlListFiles.h"
#include "app/explorer/ControlListPlaylist.h"
#include "app/explorer/FileItem.h"
#include "skinner/core/Control.h"
#include "tests/app/SkinScreen.h"

#include <gtest/gtest.h>
#include <string>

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
        for (int n = 0; n < 30; ++n) {
            FileItem item(u"", u"wav", playlist::Entry {});
            item.name = u"Recording " + platform::from_utf8(std::to_string(n)) + u".wav";
            item.date_text = u"28.08.28";
            item.size_text = u"9999,9M";
            list->add_item(std::move(item));
        }
        list->set_current_index(0);
        list->refresh();
        ASSERT_TRUE(list->vscroll().own_visible());
        skinner::Size size_cell;
        list->get_cell_rect(ControlListFiles::column_size, 0, size_cell);
        const skinner::Font bold = list->get_property_font(u"ItemCurrent", {});
        EXPECT_GT(size_cell.width, skinner::Control::measure_text(bold, u"9999,9M").width);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FileListColumns, ::testing::ValuesIn(test::edition_screens()),
    [](const ::testing::TestParamInfo<platform::ScreenMode>& info) { return test::screen_name(info.param); });

}
