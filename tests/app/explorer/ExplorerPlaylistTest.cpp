/*
 * Drives the explorer panel through playlist files and checks both what the panel shows and what
 * lands on disk. A fixture writes a mixed list whose entries include a stream and a text file the
 * view hides. The tests open that list by clicking its row, edit rows with panel commands or the
 * playlist control, then read the file back with playlist::List. This shows that hidden entries
 * keep their places and that only viewing a list writes nothing. The last tests make playlists and
 * folders through the name editor, with keys run by run_keys().
 */
#include "platform/ui/Input.h"
#include "playlist/List.h"
#include "tests/app/explorer/ExplorerFixture.h"

#include <filesystem>

namespace {

using test::ExplorerTest;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// A list as another program wrote it: titles, a stream and a text file the
// view does not show, relative paths and a handheld's separators.
constexpr const char* mixed_list = "#EXTM3U\r\n"
                                   "#EXTINF:10,Artist - First\r\n"
                                   "a.wav\r\n"
                                   "#EXTINF:-1,Radio\r\n"
                                   "http://radio.example/stream\r\n"
                                   "#EXTINF:5,Notes\r\n"
                                   "notes.txt\r\n"
                                   "#EXTINF:3,Second\r\n"
                                   "music\\b.mp3\r\n"
                                   "#EXTINF:4,Third\r\n"
                                   "c.ogg\r\n";

// list_path is empty until make_mixed_list() has run, so open_list_row() and entry_paths() rely on
// that setup having run first.
class ExplorerPlaylist : public ExplorerTest {
protected:
    // Makes the three sound files the list names, with b.mp3 under music to match its backslash
    // path, then writes the list and keeps its path.
    void make_mixed_list()
    {
        make_file("a.wav");
        make_folder("music");
        make_file("music/b.mp3");
        make_file("c.ogg");
        list_path = dir.write("files/mixed.m3u", mixed_list);
    }

    // Reads the paths straight from the file on disk, in stored order and as stored (relative,
    // backslashes kept), hidden entries included; a list that fails to open gives an empty vector.
    std::vector<std::u16string> entry_paths() const
    {
        std::vector<std::u16string> paths;
        auto list = playlist::List::open(test::wide(list_path));
        if (list)
            for (const auto& entry : list->entries())
                paths.push_back(entry.path);
        return paths;
    }

    void open_list_row()
    {
        // Selects the list's row, then hands on_item_click an event for that row, found by the
        // list's path, which takes the panel into playlist mode.
        select(panel->file_list(), { "mixed.m3u" });
        panel->on_item_click(
            panel->file_list(), { 2, panel->file_list().find_file(test::wide(list_path)), {}, {}, 0 });
    }

    std::string list_path;
};

TEST_F(ExplorerPlaylist, ViewingAndLeavingAListLeavesItByteForByte)
{
    make_mixed_list();
    open();
    open_list_row();
    ASSERT_TRUE(panel->is_playlist_mode());
    EXPECT_EQ(names(panel->playlist_list()), (Names { "a.wav", "b.mp3", "c.ogg" }));
    EXPECT_FALSE(panel->file_list().is_visible());
    EXPECT_TRUE(panel->playlist_list().is_visible());
    EXPECT_FALSE(panel->sort_button(0).is_enabled());
    EXPECT_FALSE(document->can_record());
    auto* up = panel->get_container()->get_control(u"btnFolderUp");
    // Going up a folder leaves playlist mode; with no edit made, the file must still match
    // mixed_list byte for byte, CRLF endings and titles included.
    panel->on_click(*up);
    EXPECT_FALSE(panel->is_playlist_mode());
    EXPECT_EQ(test::read_file(list_path), mixed_list);
    // The program ends while it shows the list: still untouched.
    open_list_row();
    // Destroying the panel while a list is shown must not rewrite it either.
    panel.reset();
    EXPECT_EQ(test::read_file(list_path), mixed_list);
}

// A long list whose load gives way to a close (asked while it is read and
// while its rows are made) leaves the list shown as it was, edits and all,
// and nothing is written over either file.
TEST_F(ExplorerPlaylist, AListWhoseLoadGivesWayLeavesTheShownOne)
{
    make_mixed_list();
    std::string long_list = "#EXTM3U\n";
    for (int i = 0; i < 1000; ++i)
        long_list += "#EXTINF:1,\na.wav\n";
    const std::u16string long_path = test::wide(dir.write("files/long.m3u", long_list));
    open();
    ControlListPlaylist& shown = panel->playlist_list();
    // The first load never stops and only counts how often its callback is asked, so the loop
    // below can stop at the first ask and at the last one.
    int asked = 0;
    ASSERT_TRUE(shown.load(long_path, [&] { return ++asked, false; }));
    ASSERT_EQ(shown.get_item_count(), 1000);
    const int asked_in_whole_load = asked;

    open_list_row();
    ASSERT_TRUE(panel->is_playlist_mode());
    // Swapping the first two visible rows marks the list changed; the failed loads below must keep
    // that edit and the list's path.
    shown.swap_rows(0, 1);
    for (int stop_at : { 1, asked_in_whole_load }) {
        SCOPED_TRACE(stop_at);
        asked = 0;
        // The callback answers true on its stop_at-th call; load then answers false and asks no
        // more, so stop_at 1 leaves asked at 1.
        EXPECT_FALSE(shown.load(long_path, [&] { return ++asked == stop_at; }));
        EXPECT_EQ(asked, stop_at);
        EXPECT_EQ(names(shown), (Names { "b.mp3", "a.wav", "c.ogg" }));
        EXPECT_EQ(shown.playlist_path(), test::wide(list_path));
        EXPECT_TRUE(shown.is_changed());
    }
    // Destroying the panel saves the changed list. The swap moves b.mp3 into a.wav's slot and
    // a.wav into b.mp3's, while the stream and notes keep their places, and the long list is not
    // written.
    panel.reset();
    EXPECT_EQ(test::read_file(test::narrow(long_path)), long_list);
    EXPECT_EQ(entry_paths(),
        (std::vector<std::u16string> { u"music\\b.mp3", u"http://radio.example/stream", u"notes.txt", u"a.wav",
            u"c.ogg" }));
}

TEST_F(ExplorerPlaylist, DeletingRowsKeepsTheEntriesTheViewDoesNotShowAndTheFiles)
{
    make_mixed_list();
    open();
    open_list_row();
    // Deleting two rows takes out only their entries: the hidden stream and notes keep their order
    // and b.mp3 stays, three entries in all.
    select(panel->playlist_list(), { "a.wav", "c.ogg" });
    panel->execute_command(u"Delete");
    EXPECT_EQ(names(panel->playlist_list()), Names { "b.mp3" });
    EXPECT_EQ(entry_paths(),
        (std::vector<std::u16string> { u"http://radio.example/stream", u"notes.txt", u"music\\b.mp3" }));
    EXPECT_TRUE(fs::exists(dir.file("files/a.wav"))) << "the sound files stay";
    EXPECT_TRUE(fs::exists(dir.file("files/c.ogg")));
}

TEST_F(ExplorerPlaylist, MovingARowDownIsSavedAndKeepsItSelected)
{
    make_mixed_list();
    open();
    open_list_row();
    select(panel->playlist_list(), { "a.wav" });
    panel->update_menu_bar();
    // update_menu_bar() sets these states from the selection: on the first row MoveUp is off and
    // MoveDown on.
    EXPECT_FALSE(panel->menu_button(u"MoveUp")->is_enabled());
    EXPECT_TRUE(panel->menu_button(u"MoveDown")->is_enabled());
    panel->execute_command(u"MoveDown");
    EXPECT_EQ(names(panel->playlist_list()), (Names { "b.mp3", "a.wav", "c.ogg" }));
    EXPECT_EQ(panel->playlist_list().get_selected_path(), file("a.wav"));
    // On disk the moved row trades slots with the next visible one: a.wav goes from slot 0 to slot
    // 3, past the two hidden entries, and b.mp3 takes slot 0.
    auto paths = entry_paths();
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[0], u"music\\b.mp3");
    EXPECT_EQ(paths[3], u"a.wav");
}

TEST_F(ExplorerPlaylist, PasteAddsSoundFilesAsRowsAndKeepsTheClipboard)
{
    make_file("x.wav");
    make_file("y.txt");
    make_file("other.m3u", 0);
    dir.write("files/empty.m3u", "#EXTM3U\r\n");
    open();
    panel->execute_command(u"ShowFolder");
    select(panel->file_list(), { "x.wav", "other.m3u" });
    panel->execute_command(u"Copy");
    // Opening empty.m3u as a folder enters playlist mode; Paste then takes from the copy made in
    // the file list above.
    panel->change_folder(file("empty.m3u"), true);
    ASSERT_TRUE(panel->is_playlist_mode());
    panel->execute_command(u"Paste");
    // Only the sound file becomes a row, and the clipboard still holds both copied paths
    // afterwards.
    EXPECT_EQ(names(panel->playlist_list()), Names { "x.wav" }) << "a playlist is no row";
    EXPECT_EQ(panel->clipboard().size(), 2u);
    // The new entry is stored as the full path from file(), not made relative, and the list stays
    // m3u.
    auto list = playlist::List::open(file("empty.m3u"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries().size(), 1u);
    EXPECT_EQ(list->entries()[0].path, file("x.wav"));
    EXPECT_EQ(list->kind(), u"m3u");
}

TEST_F(ExplorerPlaylist, AnAsxListIsWrittenBackAsAsx)
{
    make_file("x.mp3");
    // ASX content under an .m3u name: saving keeps the format of the content, not the one the
    // extension names, and keeps every entry read before.
    fs::copy_file(test::fixture("playlist/list.asx"), dir.file("files/list.m3u"));
    const auto before = playlist::List::open(file("list.m3u"))->entries().size();
    open();
    panel->change_folder(file("list.m3u"), true);
    ASSERT_TRUE(panel->is_playlist_mode());
    panel->playlist_list().add_file(file("x.mp3"));
    panel->playlist_list().save();
    auto list = playlist::List::open(file("list.m3u"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind(), u"asx");
    EXPECT_EQ(list->entries().size(), before + 1) << "no entry is lost";
}

TEST_F(ExplorerPlaylist, AFileThatIsNoPlaylistLeavesTheViewAsItWas)
{
    make_file("a.wav");
    // Content no reader takes: entering it fails, and the panel stays in the files folder with its
    // file list.
    dir.write("files/broken.m3u", "not a list at all\n\x01\x02");
    open();
    panel->change_folder(file("broken.m3u"), true);
    EXPECT_FALSE(panel->is_playlist_mode());
    EXPECT_EQ(panel->get_folder(), files());
    EXPECT_EQ(names(panel->file_list()), (Names { "broken.m3u", "a.wav" }));
}

// "NewPlaylist" with three files, named by the keys with the proposed name.
TEST_F(ExplorerPlaylist, NewPlaylistOfTheSelectedFilesOpensIt)
{
    for (const char* name : { "a.wav", "b.wav", "c.mp3" })
        make_file(name);
    open();
    select(panel->file_list(), { "a.wav", "b.wav", "c.mp3" });
    panel->execute_command(u"NewPlaylist");
    ASSERT_TRUE(panel->file_list().is_editing());
    EXPECT_EQ(panel->file_list().name_edit().get_text(), u"NewPlaylist1");
    // Making the list leaves no clipboard source behind; Enter then accepts the proposed name,
    // writes the three selected files and opens the list.
    EXPECT_TRUE(panel->clipboard_source().empty());
    screen->key(platform::vk::enter);
    run_keys();
    ASSERT_TRUE(panel->is_playlist_mode());
    EXPECT_EQ(panel->get_folder(), file("NewPlaylist1.m3u"));
    EXPECT_EQ(names(panel->playlist_list()), (Names { "a.wav", "b.wav", "c.mp3" }));
    auto list = playlist::List::open(file("NewPlaylist1.m3u"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->entries().size(), 3u);
    // Nothing stays armed for a paste into a folder.
    panel->change_folder(files(), false);
    EXPECT_FALSE(panel->build_context_menu(panel->file_list()).children[2].enabled);
}

TEST_F(ExplorerPlaylist, NewPlaylistOverAnExistingOneAnsweredNoKeepsIt)
{
    make_file("a.wav");
    const std::string existing = dir.write("files/mine.m3u", "#EXTM3U\r\n#EXTINF:1,x\r\nold.wav\r\n");
    open();
    select(panel->file_list(), { "a.wav" });
    panel->execute_command(u"NewPlaylist");
    // The typed name replaces the proposed one and meets the existing mine.m3u, so one overwrite
    // question appears; No keeps the file and stays out of playlist mode.
    screen->text(u"mine");
    screen->key(platform::vk::enter);
    answer_next(u"btnNo");
    run_keys();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, main_skin.translate(u"on_overwrite_caption"));
    EXPECT_FALSE(panel->is_playlist_mode());
    EXPECT_EQ(test::read_file(existing), "#EXTM3U\r\n#EXTINF:1,x\r\nold.wav\r\n");
}

TEST_F(ExplorerPlaylist, CancellingANewFolderLeavesNoFolderAndNoRow)
{
    make_file("a.wav");
    open();
    panel->execute_command(u"NewFolder");
    ASSERT_TRUE(panel->file_list().is_editing());
    // While the name is edited, the new folder shows as a row with an empty name; Escape removes
    // that row and makes no folder.
    EXPECT_EQ(names(panel->file_list()), (Names { "a.wav", "" }));
    screen->key(platform::vk::escape);
    run_keys();
    EXPECT_EQ(names(panel->file_list()), Names { "a.wav" });
    EXPECT_FALSE(fs::exists(dir.file("files/NewFolder1")));
}

// The proposed name is selected: what is typed replaces it.
TEST_F(ExplorerPlaylist, NewFolderIsMadeWithTheTypedName)
{
    open();
    panel->execute_command(u"NewFolder");
    ASSERT_TRUE(panel->file_list().is_editing());
    EXPECT_EQ(panel->file_list().name_edit().get_text(), u"NewFolder1");
    screen->text(u"zz");
    screen->key(platform::vk::enter);
    run_keys();
    EXPECT_TRUE(fs::is_directory(dir.file("files/zz")));
    // The new folder is the only row, under the typed name.
    EXPECT_EQ(names(panel->file_list()), Names { "zz" });
}

}
