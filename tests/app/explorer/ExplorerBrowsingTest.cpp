/*
 * Tests the explorer panel of the ExplorerTest fixture: how its file list sorts and lists a
 * folder, what it writes to the settings file at once, and how it builds the document's play list
 * from the rows. Each test makes files in the fixture's folder, opens the panel on it and drives
 * it with clicks and commands. It then checks the rows, the document, the settings file or the
 * screen's pixels. Some cases pass a callback that is asked during a listing and can stop it. The
 * last suites compare the list with stored screenshots and check column positions on several
 * screens.
 */
#include "app/explorer/FileItem.h"
#include "model/FileHelpers.h"
#include "tests/app/WidestFileRows.h"
#include "tests/app/explorer/ExplorerFixture.h"
#include "os/PathMacros.h"
#include "platform/ui/WindowManager.h"
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <chrono>
#include <sys/time.h>
#include <thread>

namespace {

using test::ExplorerTest;
using Names = std::vector<std::string>;

// Sets the file's times, so that a file system without birth times orders by them too.
void set_mtime(const std::string& path, long seconds)
{
    // Sets the access time and the modification time to the same number of seconds; if utimes
    // fails, the test fails.
    const timeval times[2] { { seconds, 0 }, { seconds, 0 } };
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

class ExplorerBrowsing : public ExplorerTest {
protected:
    // Made in the order c, a, B (creation times rise, beyond the file
    // system's clock tick), sizes 30, 10, 30.
    void make_sort_fixture()
    {
        // The 20 ms pauses keep the creation times apart. The rising modification times 1000, 2000
        // and 3000 give the same c, a, B order where no birth time is kept.
        set_mtime(make_file("c.wav", 30), 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        set_mtime(make_file("a.mp3", 10), 2000);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        set_mtime(make_file("B.ogg", 30), 3000);
        // notes.txt is in no expected order, so a file that is neither a sound nor a play list is
        // not listed. list.m3u and sub fill the play list and folder groups.
        make_file("list.m3u", 5);
        make_file("notes.txt", 5);
        make_folder("sub");
    }
};

// A sort mode passed to set_sort_mode, and the row names expected after it.
struct SortCase {
    int mode;
    Names order;
};

class ExplorerSorting : public ExplorerBrowsing, public ::testing::WithParamInterface<SortCase> { };

TEST_P(ExplorerSorting, FoldersThenPlaylistsThenFilesInTheModesOrder)
{
    make_sort_fixture();
    open();
    panel->set_sort_mode(GetParam().mode);
    EXPECT_EQ(names(panel->file_list()), GetParam().order);
}

// With c, a, B made in that order and sized 30, 10, 30, mode 1 expects the names without regard to
// case and mode 4 their reverse. Mode 2 expects the creation order c, a, B and mode 5 its reverse.
// In every mode the folder comes first, then the play list.
INSTANTIATE_TEST_SUITE_P(Modes, ExplorerSorting,
    ::testing::Values(SortCase { 1, { "sub", "list.m3u", "a.mp3", "B.ogg", "c.wav" } },
        SortCase { 4, { "sub", "list.m3u", "c.wav", "B.ogg", "a.mp3" } },
        SortCase { 2, { "sub", "list.m3u", "c.wav", "a.mp3", "B.ogg" } },
        SortCase { 5, { "sub", "list.m3u", "B.ogg", "a.mp3", "c.wav" } },
        // Equal sizes go by name ascending in both directions.
        SortCase { 3, { "sub", "list.m3u", "a.mp3", "B.ogg", "c.wav" } },
        SortCase { 6, { "sub", "list.m3u", "B.ogg", "c.wav", "a.mp3" } }));

TEST_F(ExplorerBrowsing, SortButtonsToggleDirectionAndAreWrittenAtOnce)
{
    make_sort_fixture();
    open();
    auto& name = panel->sort_button(0);
    auto& date = panel->sort_button(1);
    // Starting from mode 3, the first click on the name button gives mode 1 and state 1, and the
    // second gives mode 4 and state 2. A click on the date button then gives mode 2, and the name
    // button goes back to state 0.
    panel->set_sort_mode(3);
    panel->on_click(name);
    EXPECT_EQ(panel->file_list().get_sort_mode(), 1);
    EXPECT_EQ(name.get_state(), 1u);
    // The quote after NAME tells the ascending entry apart from NAME_DESC. The settings file is
    // read right after the click, so the value must already be written.
    EXPECT_NE(settings_file().find("NAME\""), std::string::npos) << settings_file();
    panel->on_click(name);
    EXPECT_EQ(panel->file_list().get_sort_mode(), 4);
    EXPECT_EQ(name.get_state(), 2u);
    EXPECT_NE(settings_file().find("NAME_DESC"), std::string::npos);
    panel->on_click(date);
    EXPECT_EQ(panel->file_list().get_sort_mode(), 2);
    EXPECT_EQ(name.get_state(), 0u);
    EXPECT_EQ(date.get_state(), 1u);
}

TEST_F(ExplorerBrowsing, ResortingKeepsTheSelectedRows)
{
    make_sort_fixture();
    open();
    panel->set_sort_mode(1);
    select(panel->file_list(), { "a.mp3", "c.wav" });
    panel->set_sort_mode(4);
    // The selection stays on the same two files, and get_selected_paths returns them in the new
    // display order, c before a.
    EXPECT_EQ(panel->file_list().get_selected_paths(), (std::vector { file("c.wav"), file("a.mp3") }));
}

TEST_F(ExplorerBrowsing, DateTextIsDayMonthYearOfTwoDigits)
{
    liba::DateTime date;
    ASSERT_TRUE(date.set_date(2007, 3, 5));
    // 5 March 2007 becomes 05.03.07: each part is padded to two digits and the year is cut to its
    // last two.
    EXPECT_EQ(FileItem::date_text_of(date), u"05.03.07");
}

TEST_F(ExplorerBrowsing, RowsShowSizesBeyondFourGigabytes)
{
    const std::string big = make_file("big.wav", 0);
    // 5,000,000,000 bytes is more than 2^32, so the size does not fit in 32 bits.
    std::filesystem::resize_file(big, 5'000'000'000ULL);
    open();
    ASSERT_EQ(names(panel->file_list()), Names { "big.wav" });
    EXPECT_EQ(panel->file_list().item(0).size, 5'000'000'000ULL);
    // 5,000,000,000 / 1,048,576 is 4768.37, shown as 4768,3M: one decimal after a comma, with the
    // rest cut off rather than rounded.
    EXPECT_EQ(panel->file_list().item(0).size_text, u"4768,3M");
}

// Each sound type and the playlist show a picture of their own in the icon column.
TEST_F(ExplorerBrowsing, EverySoundFileIsListedWithAnIconOfItsType)
{
    Names expected { "list.m3u" };
    make_file("list.m3u");
    for (std::u16string_view extension : sound_extensions) {
        expected.push_back("tune." + test::narrow(extension));
        make_file(expected.back());
    }
    // The sound rows are sorted by name after the play list, which stays first in mode 1.
    std::sort(expected.begin() + 1, expected.end());
    make_file("notes.txt");
    open();
    panel->set_sort_mode(1);
    ControlListFiles& list = panel->file_list();
    // Nothing is selected, so no selection colour changes the icon pixels read below.
    list.unselect_all();
    run();
    ASSERT_EQ(names(list), expected);
    std::vector<std::vector<platform::ColorRef>> icons;
    for (std::int32_t row = 0; row < list.get_item_count(); ++row) {
        skinner::Size size;
        const skinner::Point corner = list.get_cell_rect(ControlListFiles::column_icon, row, size);
        std::vector<platform::ColorRef> pixels;
        for (std::int32_t y = 0; y < size.height; ++y)
            for (std::int32_t x = 0; x < size.width; ++x)
                pixels.push_back(screen->pixel(
                    platform::client_to_screen(host->window().handle(), { corner.x + x, corner.y + y })));
        // The cell's top-left pixel is taken as its background. More than 20 other pixels show
        // that a picture is drawn, and the comparison with every earlier row shows that no two
        // types share one.
        const auto background = pixels.front();
        EXPECT_GT(
            std::count_if(pixels.begin(), pixels.end(), [&](auto pixel) { return pixel != background; }), 20)
            << expected[std::size_t(row)] << " shows a picture";
        for (const auto& other : icons)
            EXPECT_NE(pixels, other) << expected[std::size_t(row)] << " has a picture of its own";
        icons.push_back(std::move(pixels));
    }
}

// The listing of a large folder gives way to a close (asked while the
// folder is read, while its rows are made and while they sort), and then
// lists nothing. A rebuild of the play list that gave way leaves the
// document's as it was.
TEST_F(ExplorerBrowsing, AListingOrAPlayListThatGivesWayLeavesNothingHalfDone)
{
    for (int i = 0; i < 1000; ++i)
        make_file("f" + std::to_string(i) + ".wav");
    open();
    ControlListFiles& list = panel->file_list();
    ASSERT_EQ(list.get_item_count(), 1000);
    ASSERT_EQ(document->get_item_count(), 1000);

    make_file("more.wav");
    int asked = 0;
    // This callback only counts and never stops, so it records how often a whole listing asks. The
    // comma operator returns false after the count.
    list.set_folder(files(), [&] { return ++asked, false; });
    ASSERT_EQ(list.get_item_count(), 1001);
    const int asked_in_whole_listing = asked;
    // A play list build whose callback stops at once returns -1 and keeps the document's 1000
    // items, not the 1001 the folder now has. A build without a callback takes all 1001.
    EXPECT_EQ(panel->load_play_list(false, [] { return true; }), -1);
    EXPECT_EQ(document->get_item_count(), 1000);
    panel->load_play_list(false, {});
    EXPECT_EQ(document->get_item_count(), 1001);

    // Stopping at the first ask and stopping at the last ask both leave the list empty, and no ask
    // comes after the stop.
    for (int stop_at : { 1, asked_in_whole_listing }) {
        SCOPED_TRACE(stop_at);
        asked = 0;
        list.set_folder(files(), [&] { return ++asked == stop_at; });
        EXPECT_EQ(asked, stop_at);
        EXPECT_EQ(list.get_item_count(), 0);
    }
}

TEST_F(ExplorerBrowsing, ChangingFolderIsWrittenAndTrailingSeparatorsAreOne)
{
    make_folder("sub");
    make_file("sub/x.wav");
    open();
    // The trailing slash is dropped, the new folder is listed, and it is written to the settings
    // as its Folder entry at once.
    panel->change_folder(file("sub") + u"/", false);
    EXPECT_EQ(panel->get_folder(), file("sub"));
    EXPECT_EQ(names(panel->file_list()), Names { "x.wav" });
    EXPECT_NE(settings_file().find("Folder=\"" + test::narrow(file("sub")) + "\""), std::string::npos)
        << settings_file();
    // An empty folder name becomes the root, /.
    panel->change_folder(u"", false);
    EXPECT_EQ(panel->get_folder(), u"/");
}

// Each registration of the timed start ends the waiting process and forks
// another: browsing writes the settings and leaves the waiting start alone.
TEST_F(ExplorerBrowsing, BrowsingWithARecordingScheduledStartsNoProcess)
{
    make_folder("sub");
    open();
    Settings settings = document->get_settings();
    liba::DateTime begin, end;
    ASSERT_TRUE(begin.set_date(2030, 1, 2) && begin.set_time(10, 0, 0));
    ASSERT_TRUE(end.set_date(2030, 1, 2) && end.set_time(11, 0, 0));
    // A task in 2030 is inserted and applied, which gives the timed start a pending entry for this
    // program. The number of calls made so far is kept for comparison.
    ASSERT_GE(settings.schedule.insert(ScheduleTask(begin, end)), 0);
    document->apply_settings(settings);
    const std::u16string program = os::expand_path_macros(u"%app_full_name%");
    ASSERT_TRUE(timed_start->pending(program));
    const std::size_t registered = timed_start->calls().size();

    // Changing folder, going up, a sort click and ShowFolder all write settings. None of them may
    // add a call to the timed start or remove its pending 2030 entry.
    panel->change_folder(file("sub"), false);
    auto* up = panel->get_container()->get_control(u"btnFolderUp");
    ASSERT_NE(up, nullptr);
    panel->on_click(*up);
    panel->on_click(panel->sort_button(2));
    panel->execute_command(u"ShowFolder");
    EXPECT_EQ(panel->get_folder(), files());
    EXPECT_EQ(timed_start->calls().size(), registered) << "no waiting start was ended or made";
    ASSERT_TRUE(timed_start->pending(program));
    EXPECT_EQ(timed_start->pending(program)->year, 2030);
    EXPECT_NE(settings_file().find("ShowFolders=\"false\""), std::string::npos) << "the settings are written";
}

TEST_F(ExplorerBrowsing, TheFolderChosenInTheComboBoxIsShownAndWritten)
{
    make_folder("sub");
    make_file("sub/x.wav");
    open();
    EXPECT_EQ(panel->folder_combo().get_path(), files());
    // Putting the path into the combo's path frame and then closing the drop-down is what moves
    // the panel to the folder.
    panel->folder_combo().path_frame().set_text(file("sub"));
    panel->on_dropdown_closed(panel->folder_combo());
    EXPECT_EQ(panel->get_folder(), file("sub"));
    EXPECT_EQ(names(panel->file_list()), Names { "x.wav" });
    EXPECT_NE(settings_file().find("Folder=\"" + test::narrow(file("sub")) + "\""), std::string::npos);
}

TEST_F(ExplorerBrowsing, GoingUpSelectsTheFolderOneCameFrom)
{
    // Eleven folders put k at row 10 of the parent. After going up, k is selected, and the view
    // must scroll so that the first visible row plus the page rows passes 10.
    for (const char* name : { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k" })
        make_folder(name);
    open(file("k"));
    ASSERT_EQ(panel->get_folder(), file("k"));
    auto* up = panel->get_container()->get_control(u"btnFolderUp");
    ASSERT_NE(up, nullptr);
    panel->on_click(*up);
    EXPECT_EQ(panel->get_folder(), files());
    EXPECT_EQ(panel->file_list().get_selected_path(), file("k"));
    const auto first = panel->file_list().get_first_visible_row();
    EXPECT_GT(first + panel->file_list().get_page_rows(), 10) << "the row is scrolled into view";
}

TEST_F(ExplorerBrowsing, ShowFolderSwitchesFolderRowsAndIsWrittenAtOnce)
{
    make_folder("sub");
    make_file("x.wav");
    open();
    EXPECT_EQ(names(panel->file_list()), (Names { "sub", "x.wav" }));
    // Each ShowFolder toggles the folder rows and writes ShowFolders at once; the second one
    // brings sub back.
    panel->execute_command(u"ShowFolder");
    EXPECT_EQ(names(panel->file_list()), Names { "x.wav" });
    EXPECT_FALSE(document->get_settings().show_folders);
    EXPECT_NE(settings_file().find("ShowFolders=\"false\""), std::string::npos) << settings_file();
    panel->execute_command(u"ShowFolder");
    EXPECT_EQ(names(panel->file_list()), (Names { "sub", "x.wav" }));
}

TEST_F(ExplorerBrowsing, PlayListHoldsOnlyTheSoundFilesInDisplayOrder)
{
    make_folder("sub");
    make_file("list.m3u");
    make_file("a.wav");
    make_file("b.mp3");
    make_file("c.wav");
    open();
    for (const char* name : { "a.wav", "b.mp3", "c.wav" })
        media->add(file(name));
    select(panel->file_list(), { "b.mp3" });
    // The play list skips the folder and the m3u, so it holds a, b and c in display order. b.mp3
    // is its item 1, which is the index returned.
    EXPECT_EQ(panel->load_play_list(false), 1);
    EXPECT_EQ(document->get_item_count(), 3);
    EXPECT_TRUE(panel->play_selection());
    EXPECT_EQ(document->get_current_file(), file("b.mp3"));
}

TEST_F(ExplorerBrowsing, PlayingWithoutCurrentOrSelectedRowLeavesTheChoiceToTheDocument)
{
    make_file("a.wav");
    open();
    panel->file_list().unselect_all();
    panel->file_list().set_current_index(-1);
    // load_play_list returns -1 when there is neither a current row nor a selected row to start
    // from.
    EXPECT_EQ(panel->load_play_list(false), -1);
}

TEST_F(ExplorerBrowsing, RouteSetsTheSingleFlagSoOnlyThatFilePlays)
{
    make_file("a.wav");
    make_file("b.wav");
    open();
    media->add(file("a.wav"));
    media->add(file("b.wav"));
    document->set_play_mode(PlayMode::PlaylistOnce);
    select(panel->file_list(), { "a.wav" });
    // Route plays a.wav alone. In PlaylistOnce mode, the end of a.wav, seen by the next on_timer,
    // must not start b.wav.
    panel->execute_command(u"Route");
    EXPECT_EQ(document->get_current_file(), file("a.wav"));
    media->readers[file("a.wav")]->end = true;
    document->on_timer();
    EXPECT_FALSE(document->is_playing()) << "the next file is not played";
}

TEST_F(ExplorerBrowsing, StoredFolderThatIsGoneFallsBackToTheDocuments)
{
    open(file("gone"));
    // A stored folder that no longer exists gives way to the fixture's home folder.
    EXPECT_EQ(panel->get_folder(), test::wide(dir.file("home")));
}

}

namespace {

TEST_F(ExplorerBrowsing, RestartingShowsTheLastPlaylist)
{
    make_file("a.wav");
    // The play list is written with CRLF line ends and an EXTINF line. Opening the panel on it
    // must show playlist mode with its one entry, and that entry becomes the document's play list.
    dir.write("files/list.m3u", "#EXTM3U\r\n#EXTINF:1,a\r\na.wav\r\n");
    open(file("list.m3u"));
    EXPECT_TRUE(panel->is_playlist_mode());
    EXPECT_EQ(names(panel->playlist_list()), Names { "a.wav" });
    EXPECT_EQ(document->get_item_count(), 1) << "its sound files are the play list";
}

// A play list whose entry's title and path are each of megabytes, as a start finds it: reopened
// from the settings, then played as the command line plays it. The path is longer than any
// file's, so it fails as a missing file does, told once with the ends of its name, and no
// reader ever tries it. (The program itself is tried with 20 MB; two keep this test short
// under the sanitizers.)
TEST_F(ExplorerBrowsing, APlayListEntryTooLongForAFileShowsItsEndsAndFailsUnread)
{
    // 2 MiB of 'a' make up both the title and the path. The path adds a leading slash and .mp3,
    // five characters in all, hence megabytes.size() + 5.
    const std::string megabytes(2 * 1024 * 1024, 'a');
    dir.write("files/long.m3u", "#EXTM3U\n#EXTINF:10," + megabytes + "\n/" + megabytes + ".mp3\n");
    open(file("long.m3u"));
    ASSERT_TRUE(panel->is_playlist_mode());
    ASSERT_EQ(panel->playlist_list().get_item_count(), 1);
    const FileItem& row = panel->playlist_list().item(0);
    EXPECT_EQ(row.entry.path.size(), megabytes.size() + 5) << "the entry is kept whole, for a save";
    // The shown name is cut to at most 1025 characters, with an ellipsis, U+2026, between the kept
    // start and the kept end.
    EXPECT_LE(row.name.size(), 1025U) << "the name keeps its ends";
    EXPECT_TRUE(row.name.starts_with(u"aaaa") && row.name.ends_with(u"aaaa.mp3") && row.name.find(u'\u2026') != std::u16string::npos);
    EXPECT_TRUE(row.size_text.empty()) << "no file is looked for";

    // For the scope of this test, the message box service is replaced by one that keeps the text
    // of each box shown.
    platform::ScopedService<platform::MessageBox, test::KeptBoxes> boxes { platform::message_box_slot() };
    panel->select_path(file("long.m3u"));
    EXPECT_FALSE(panel->play_selection());
    EXPECT_TRUE(media->opened.empty()) << "no reader saw the path";
    ASSERT_EQ(boxes->shown.size(), 1U);
    const std::string& told = boxes->shown.front();
    EXPECT_LT(told.size(), 400U) << "the box names the path by its ends";
    // The kept text begins with Playback and a bar, then the message, which starts with the first
    // characters of the path.
    EXPECT_TRUE(told.starts_with("Playback|/aaaa")) << told.substr(0, 100);
    EXPECT_TRUE(told.ends_with("aaaa.mp3 cannot be played.")) << told.substr(told.size() - std::min<std::size_t>(told.size(), 100));
    EXPECT_NE(told.find("\u2026"), std::string::npos);
}

class ExplorerLooks : public ExplorerTest, public ::testing::WithParamInterface<int> {
protected:
    // Parameter 2 runs on a 480 by 640 screen mode; parameter 1 runs on the fixture's default
    // screen.
    ExplorerLooks()
        : ExplorerTest(GetParam() == 2 ? platform::ScreenMode { { 480, 640 }, 192 } : platform::ScreenMode {})
    {
    }
};

// The widest dates and sizes, the first row bold as the one that plays: each
// column holds its text apart from the next, under its header, and the size
// stays clear of the scroll bar.
TEST_P(ExplorerLooks, DatesAndSizesFitTheirColumnsInTheBoldCurrentRow)
{
    open();
    ControlListFiles& list = panel->file_list();
    const char16_t* sizes[] = { u"9999,9M", u"100,9M", u"1023K", u"1023B", u"4095,9M", u"1,5M", u"888K",
        u"20,0M", u"1000B", u"9,9M" };
    // Ten rows carry the widest size texts and the same date. Each name is numbered so that the
    // rows differ.
    int n = 0;
    for (const char16_t* size : sizes) {
        FileItem item(u"", u"wav", playlist::Entry {});
        item.name = u"Recording of a long meeting " + test::wide(std::to_string(++n)) + u".wav";
        item.date_text = u"28.08.28";
        item.size_text = size;
        list.add_item(std::move(item));
    }
    // Row 0 is made current before the refresh, and run() lets the screen draw the result.
    list.set_current_index(0);
    list.refresh();
    run();
    // The headers and the list: the folder above them is a temporary one, named anew each run.
    const std::int32_t top = panel->sort_button(0).position().y;
    const platform::Point origin = platform::client_to_screen(host->window().handle(), { list.position().x, top });
    // The headers and the list are copied pixel by pixel into a bitmap as wide as the list, from
    // the header top down to the list's bottom. The bitmap is then matched against the screenshot
    // for this scale.
    auto part = platform::Bitmap::create(list.size().width, list.position().y + list.size().height - top);
    ASSERT_NE(part, nullptr);
    for (std::int32_t y = 0; y < part->height(); ++y)
        for (std::int32_t x = 0; x < part->width(); ++x)
            part->row(y)[x] = screen->shown().at(origin.x + x, origin.y + y);
    EXPECT_TRUE(test::matches_screenshot(*part, "app-file-list-x" + std::to_string(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Scales, ExplorerLooks, ::testing::Values(1, 2));

class ExplorerColumns : public ExplorerTest, public ::testing::WithParamInterface<test::NamedScreen> {
protected:
    ExplorerColumns()
        : ExplorerTest(GetParam().mode)
    {
    }
};

// With the scroll bar showing, the dates and the sizes of both lists start
// where their headers' texts start: the size column takes the width left
// over, and that still holds the widest size in the bold current row.
TEST_P(ExplorerColumns, ValuesStartUnderTheirHeadersWithTheScrollBar)
{
    open();
    // Both the file list and the play list are checked. The play list is cast to ControlListFiles
    // so that one loop serves both.
    for (ControlListFiles* list : { &panel->file_list(), static_cast<ControlListFiles*>(&panel->playlist_list()) }) {
        test::fill_with_widest_rows(*list);
        // The widest rows must make the vertical scroll bar show, because the rule is about the
        // narrower room the bar leaves.
        ASSERT_TRUE(list->vscroll().own_visible());
        const struct {
            std::int32_t column;
            std::int32_t header;
        } columns[] = { { ControlListFiles::column_date, 1 }, { ControlListFiles::column_size, 2 } };
        for (const auto& c : columns) {
            SCOPED_TRACE(c.column);
            skinner::Size cell;
            const skinner::Point at = list->get_cell_rect(c.column, 0, cell);
            const skinner::ControlButtonMultistate& header = panel->sort_button(c.header);
            // A column's cells start where its header's text starts: at the header's x plus its
            // border_min offset.
            EXPECT_EQ(at.x, header.position().x + header.border_min().x);
        }
        const auto [size_column, widest] = test::size_column_and_widest_size(*list);
        // The size column's width must be greater than the widest size text measured for it.
        EXPECT_GT(size_column, widest);
    }
}

// Each screen is named for its scale and orientation.
INSTANTIATE_TEST_SUITE_P(Screens, ExplorerColumns,
    ::testing::Values(test::NamedScreen { "x1", {} }, test::NamedScreen { "x2", { { 480, 640 }, 192 } },
        test::NamedScreen { "landscape_x1", { { 320, 240 }, 96 } },
        test::NamedScreen { "landscape_x2", { { 640, 480 }, 192 } }),
    test::screen_param_name);

}
