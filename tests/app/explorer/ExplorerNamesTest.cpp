// Files whose names are not UTF-8, as folders copied from older systems hold
// them (Latin-1), or hold line breaks, and play lists edited on two systems:
// real files made by sox, read by the document's own media and played on the
// scripted device, through the explorer's commands.
#include "app/explorer/BookmarksForm.h"
#include "model/DocumentMedia.h"
#include "model/RangeMarkList.h"
#include "platform/core/MessageBox.h"
#include "platform/media/headless/ScriptedWaveDriver.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowManager.h"
#include "playlist/List.h"
#include "tests/app/explorer/ExplorerFixture.h"
#include "tests/support/Tool.h"

#include <filesystem>

namespace {

using test::KeptBoxes;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// "bad" y-diaeresis "name.wav" in Latin-1: the byte 0xFF is never UTF-8.
constexpr const char* latin1_name = "bad\xFFname.wav";

class ExplorerNames : public test::RealMediaExplorerTest {
protected:
    bool exists(const std::string& name) const { return fs::exists(dir.file("files/" + name)); }

    // A double tap on the row of that name, as the pen gives it.
    void double_tap(ControlListFiles& list, const std::string& name)
    {
        std::int32_t row = -1;
        for (std::int32_t r = 0; r < list.get_item_count(); ++r)
            if (test::narrow(list.item(r).name) == name)
                row = r;
        ASSERT_GE(row, 0) << name;
        skinner::Size size;
        const skinner::Point corner = list.get_cell_rect(0, row, size);
        const platform::Point at = platform::client_to_screen(
            host->window().handle(), { corner.x + size.width / 2, corner.y + size.height / 2 });
        screen->tap(at).tap(at, 100);
        run();
    }

    // The list's picture on the screen.
    std::vector<platform::Pixel> list_pixels(ControlListFiles& list)
    {
        const platform::Point at
            = platform::client_to_screen(host->window().handle(), { list.position().x, list.position().y });
        const platform::Bitmap& shown = screen->shown();
        std::vector<platform::Pixel> pixels;
        for (int y = at.y; y < at.y + list.size().height; ++y)
            for (int x = at.x; x < at.x + list.size().width; ++x)
                pixels.push_back(shown.at(x, y));
        return pixels;
    }

    platform::ScopedService<platform::MessageBox, KeptBoxes> boxes { platform::message_box_slot() };
};

// Listed with its size, the byte drawn as U+FFFD (the row looks as that of a
// file really named so), and a double tap plays it.
TEST_F(ExplorerNames, ANameThatIsNotUtf8IsListedShownWithAReplacementCharacterAndPlays)
{
    make_folder("latin1");
    make_folder("replacement");
    const std::string wav = make_wav(std::string("latin1/") + latin1_name);
    fs::copy_file(wav, dir.file("files/replacement/bad\xEF\xBF\xBDname.wav"));
    open_with_real_media();
    panel->change_folder(file("replacement"), false);
    run();
    const auto replacement_row = list_pixels(panel->file_list());
    panel->change_folder(file("latin1"), false);
    run();
    ControlListFiles& list = panel->file_list();
    ASSERT_EQ(names(list), Names { latin1_name });
    EXPECT_EQ(list.item(0).size, fs::file_size(wav));
    EXPECT_FALSE(list.item(0).size_text.empty());
    EXPECT_EQ(list_pixels(list), replacement_row) << "the byte is not drawn as U+FFFD";

    double_tap(list, latin1_name);
    EXPECT_TRUE(document->is_playing());
    EXPECT_EQ(document->get_current_file(), test::wide(wav));
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front();
    document->stop();
}

// The name box shows the name; what the user types goes on from it, and the
// file and its bookmarks keep the byte.
TEST_F(ExplorerNames, RenameKeepsTheBytesOfTheNameAndTheBookmarksFollow)
{
    make_wav(latin1_name);
    dir.write(std::string("files/") + latin1_name + ".bm", "<Bookmarks/>");
    open();
    select(panel->file_list(), { latin1_name });
    panel->execute_command(u"Rename");
    ASSERT_TRUE(panel->file_list().is_editing());
    EXPECT_EQ(panel->file_list().name_edit().get_text(), u"bad\xDCFFname");
    screen->key(platform::vk::end);
    screen->text(u"2");
    screen->key(platform::vk::enter);
    run_keys();
    EXPECT_TRUE(seen.empty()) << test::narrow(seen.front().message);
    EXPECT_TRUE(exists("bad\xFFname2.wav"));
    EXPECT_TRUE(exists("bad\xFFname2.wav.bm"));
    EXPECT_FALSE(exists(latin1_name));
    EXPECT_EQ(names(panel->file_list()), Names { "bad\xFFname2.wav" });
}

// A folder copied from an older system moves and copies whole, bookmark files
// included, and its files delete.
TEST_F(ExplorerNames, FoldersOfSuchNamesCopyMoveAndDelete)
{
    make_folder("fr\xE8re");
    make_folder("to");
    make_wav(std::string("fr\xE8re/") + latin1_name);
    dir.write(std::string("files/fr\xE8re/") + latin1_name + ".bm", "<Bookmarks/>");
    make_wav("caf\xE9.wav");
    open();
    select(panel->file_list(), { "fr\xE8re", "caf\xE9.wav" });
    panel->execute_command(u"Copy");
    panel->change_folder(file("to"), false);
    panel->execute_command(u"Paste");
    EXPECT_TRUE(exists(std::string("to/fr\xE8re/") + latin1_name));
    EXPECT_TRUE(exists(std::string("to/fr\xE8re/") + latin1_name + ".bm"));
    EXPECT_TRUE(exists("to/caf\xE9.wav"));
    EXPECT_EQ(names(panel->file_list()), (Names { "fr\xE8re", "caf\xE9.wav" }));

    panel->change_folder(files(), false);
    select(panel->file_list(), { "fr\xE8re" });
    panel->execute_command(u"Cut");
    panel->change_folder(file("to"), false);
    make_folder("to/moved");
    panel->change_folder(file("to/moved"), false);
    panel->execute_command(u"Paste");
    EXPECT_TRUE(exists(std::string("to/moved/fr\xE8re/") + latin1_name));
    EXPECT_TRUE(exists(std::string("to/moved/fr\xE8re/") + latin1_name + ".bm"));
    EXPECT_FALSE(exists("fr\xE8re"));

    panel->change_folder(file("to/fr\xE8re"), false);
    select(panel->file_list(), { latin1_name });
    answer_next(u"btnYes");
    panel->execute_command(u"Delete");
    EXPECT_FALSE(exists(std::string("to/fr\xE8re/") + latin1_name));
    EXPECT_FALSE(exists(std::string("to/fr\xE8re/") + latin1_name + ".bm"));
    EXPECT_TRUE(names(panel->file_list()).empty());
    ASSERT_EQ(seen.size(), 1u) << "one question, no error";
}

// The bookmark file beside the file is read, played from and written back
// under the file's own bytes.
TEST_F(ExplorerNames, TheBookmarkFileBesideSuchAFileIsReadAndWritten)
{
    const std::string wav = make_wav(latin1_name);
    const std::string marks = wav + ".bm";
    dir.write(std::string("files/") + latin1_name + ".bm",
        "<?xml version=\"1.0\"?>\n<Bookmarks>\n"
        "  <Bookmark Name=\"Intro\" Position=\"0\" Play=\"true\"/>\n"
        "  <Bookmark Name=\"Second half\" Position=\"8000\" Play=\"true\"/>\n"
        "</Bookmarks>\n");
    open_with_real_media();
    select(panel->file_list(), { latin1_name });
    EXPECT_EQ(play_from_bookmark(1), (Names { "Intro", "Second half" }));
    EXPECT_TRUE(document->is_playing());
    EXPECT_EQ(document->get_current_file(), test::wide(wav));
    EXPECT_NEAR(document->get_position_seconds(), 0.5, 0.05) << "from the chosen mark";
    ASSERT_TRUE(document->seek(0.75));
    document->add_bookmark();
    EXPECT_EQ(RangeMarkList::load(test::wide(marks)).mark_count(), 3)
        << "the new mark is written beside the file";
    document->stop();
    EXPECT_EQ(names(panel->file_list()), Names { latin1_name }) << "no bookmark file of another name";
}

// A new play list names the file by its address, which the list reads back
// to the file's own bytes: the row shows and plays.
TEST_F(ExplorerNames, APlaylistNamingSuchAFileIsValidTextAndPlaysIt)
{
    const std::string wav = make_wav(latin1_name);
    open_with_real_media();
    select(panel->file_list(), { latin1_name });
    panel->execute_command(u"NewPlaylist");
    ASSERT_TRUE(panel->file_list().is_editing());
    screen->key(platform::vk::enter);
    run_keys();
    ASSERT_TRUE(panel->is_playlist_mode());
    EXPECT_EQ(names(panel->playlist_list()), Names { latin1_name });

    const std::string bytes = test::read_file(dir.file("files/NewPlaylist1.m3u"));
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8);
    EXPECT_TRUE(platform::is_valid_utf16(text));
    EXPECT_NE(text.find(u"/bad%FFname.wav\n"), std::u16string::npos) << test::narrow(text);

    // Read again from the file: the row names the file, and plays it.
    panel->change_folder(files(), false);
    panel->change_folder(file("NewPlaylist1.m3u"), true);
    run();
    ASSERT_TRUE(panel->is_playlist_mode());
    ASSERT_EQ(names(panel->playlist_list()), Names { latin1_name });
    double_tap(panel->playlist_list(), latin1_name);
    EXPECT_TRUE(document->is_playing());
    EXPECT_EQ(document->get_current_file(), test::wide(wav));
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front();
    document->stop();
}

// A name holding line breaks, in a folder whose name holds one too: a new
// play list keeps it (as the file's address, since an M3U line cannot hold
// it), and after a restart the list read from its file names the file and
// plays it.
TEST_F(ExplorerNames, ANameHoldingLineBreaksSurvivesASavedPlayListAndARestart)
{
    make_folder("h/nl\ndir");
    const std::string wav = make_wav("h/nl\ndir/new\nline.wav");
    const std::u16string list_path = file("h/nl\ndir/NewPlaylist1.m3u");
    open_with_real_media();
    panel->change_folder(file("h/nl\ndir"), false);
    run();
    select(panel->file_list(), { "new\nline.wav" });
    panel->execute_command(u"NewPlaylist");
    ASSERT_TRUE(panel->file_list().is_editing());
    screen->key(platform::vk::enter);
    run_keys();
    ASSERT_TRUE(panel->is_playlist_mode());
    EXPECT_EQ(names(panel->playlist_list()), Names { "new\nline.wav" });
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front();

    panel.reset();
    host.reset();
    document.reset();
    open_with_real_media();
    panel->change_folder(list_path, true);
    run();
    ASSERT_TRUE(panel->is_playlist_mode());
    ASSERT_EQ(names(panel->playlist_list()), Names { "new\nline.wav" }) << "the entry was not saved";
    double_tap(panel->playlist_list(), "new\nline.wav");
    EXPECT_TRUE(document->is_playing());
    EXPECT_EQ(document->get_current_file(), test::wide(wav));
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front();
    document->stop();
}

// A list written on a handheld (Windows-1252) and edited by hand on Linux
// (UTF-8): each line is read in its own coding, and both rows play.
TEST_F(ExplorerNames, AListWithALineInEachCodingPlaysBoth)
{
    const std::string y_diaeresis = make_wav("\xC3\xBF.wav"), e_acute = make_wav("\xC3\xA9.wav");
    dir.write("files/mixed.m3u", "#EXTM3U\r\n#EXTINF:1,\r\n\xFF.wav\r\n#EXTINF:1,\r\n\xC3\xA9.wav\r\n");
    open_with_real_media();
    panel->change_folder(file("mixed.m3u"), true);
    run();
    ASSERT_TRUE(panel->is_playlist_mode());
    ASSERT_EQ(names(panel->playlist_list()), (Names { "\xC3\xBF.wav", "\xC3\xA9.wav" }));
    for (const std::string& wav : { y_diaeresis, e_acute }) {
        SCOPED_TRACE(wav);
        double_tap(panel->playlist_list(), wav.substr(wav.rfind('/') + 1));
        EXPECT_TRUE(document->is_playing());
        EXPECT_EQ(document->get_current_file(), test::wide(wav));
        document->stop();
    }
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front();
}

}
