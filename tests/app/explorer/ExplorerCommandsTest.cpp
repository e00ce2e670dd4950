/*
 * Tests of the explorer panel's commands: which context-menu and menu-bar entries are enabled for
 * a given selection, how Mail, Id3Tags, Infrared and WavToMp3 run or are refused, how keys open
 * folders, and how the file and folder pickers behave. Each test creates files, calls open(),
 * selects rows and runs a command by its id. Boxes the panel shows are answered in the order
 * queued by answer_next() and are recorded in seen. Code given to screen->call reaches the modal
 * form through current_modal(). A test may replace hooks in explorer_dialogs(), and the
 * ExplorerCommands fixture puts them back afterwards.
 */
#include "app/SettingsSkinStore.h"
#include "app/explorer/ExplorerDialogs.h"
#include "app/explorer/Id3TagForm.h"
#include "app/explorer/SelectFileForm.h"
#include "app/explorer/SelectFolderForm.h"
#include "audio/Id3Tag.h"
#include "tests/app/explorer/ExplorerFixture.h"
#include "tests/support/BuildPath.h"
#include "tests/support/Eventually.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using test::ExplorerTest;
using Names = std::vector<std::string>;
using namespace std::string_literals;
namespace fs = std::filesystem;

class ExplorerCommands : public ExplorerTest {
protected:
    // The copy in m_installed is taken when the fixture is built, before the test body runs, so
    // hooks a test replaces (edit_tag, convert, or the whole empty set) do not reach the next
    // test.
    ~ExplorerCommands() override { explorer_dialogs() = m_installed; }

    // What the program installed, put back after each test.
    ExplorerDialogs m_installed = explorer_dialogs();

    // Flattens the menu two levels deep, each entry's id before its children's. A child counts
    // only when both it and its parent are enabled, and deeper levels are ignored. For example, an
    // enabled entry with one enabled and one disabled child yields the entry's id followed by the
    // enabled child's id.
    std::vector<std::string> enabled_entries(const skinner::MenuEntry& menu)
    {
        std::vector<std::string> result;
        for (const auto& entry : menu.children) {
            if (entry.enabled)
                result.push_back(test::narrow(entry.id));
            for (const auto& child : entry.children)
                if (child.enabled && entry.enabled)
                    result.push_back(test::narrow(child.id));
        }
        return result;
    }
};

TEST_F(ExplorerCommands, WithoutSelectionTheFileMenuOffersOnlyWhatNeedsNone)
{
    make_file("a.wav");
    open();
    panel->file_list().unselect_all();
    // With no row selected, only commands that need no selection are enabled. After ShowFolder,
    // NewFolder drops out as well.
    EXPECT_EQ(enabled_entries(panel->build_context_menu(panel->file_list())),
        (Names { "NewFolder", "NewPlaylist", "Refresh" }));
    panel->execute_command(u"ShowFolder");
    EXPECT_EQ(
        enabled_entries(panel->build_context_menu(panel->file_list())), (Names { "NewPlaylist", "Refresh" }));
}

TEST_F(ExplorerCommands, OneSoundFileEnablesItsCommandsByExtension)
{
    // The extensions are in mixed case, so the commands enabled for each extension must match
    // whatever case the name uses.
    make_file("a.WAV");
    make_file("b.Mp3");
    open();
    select(panel->file_list(), { "a.WAV" });
    EXPECT_EQ(enabled_entries(panel->build_context_menu(panel->file_list())),
        (Names { "Cut", "Copy", "Delete", "Rename", "NewFolder", "NewPlaylist", "Beam", "Infrared", "Mail",
            "Bookmarks", "WavToMp3", "Route", "Properties", "Refresh" }));
    select(panel->file_list(), { "b.Mp3" });
    const auto enabled = enabled_entries(panel->build_context_menu(panel->file_list()));
    // Id3Tags is offered for the mp3, and WavToMp3 only for a wav.
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), "Id3Tags"), enabled.end());
    EXPECT_EQ(std::find(enabled.begin(), enabled.end(), "WavToMp3"), enabled.end());
}

TEST_F(ExplorerCommands, MenuBarShowsTheClipboardOrTheRecordCommands)
{
    make_file("a.wav");
    open();
    select(panel->file_list(), { "a.wav" });
    panel->update_menu_bar();
    for (const char16_t* id : { u"ShowFolder", u"RecordOperation", u"Cut", u"Copy", u"Paste", u"Delete" })
        EXPECT_TRUE(panel->menu_button(id)->own_visible()) << test::narrow(id);
    // The clipboard is still empty, so Paste shows but cannot be pressed.
    EXPECT_FALSE(panel->menu_button(u"Paste")->own_enabled());
    EXPECT_FALSE(panel->menu_button(u"Overwrite")->own_visible());
    // RecordOperation swaps the clipboard buttons for the record ones. Insert stays disabled
    // because nothing is playing.
    panel->execute_command(u"RecordOperation");
    panel->update_menu_bar();
    EXPECT_FALSE(panel->menu_button(u"Cut")->own_visible());
    EXPECT_TRUE(panel->menu_button(u"Overwrite")->own_enabled());
    EXPECT_TRUE(panel->menu_button(u"Append")->own_enabled());
    EXPECT_FALSE(panel->menu_button(u"Insert")->own_enabled()) << "nothing plays";
}

TEST_F(ExplorerCommands, MailStartsTheMailProgramWithTheFileAttached)
{
    make_file("memo.wav");
    fs::create_directories(dir.file("bin"));
    // PATH holds only a link named xdg-email that points to the argument recorder, which writes
    // its arguments to the ORVANTA_ARGV_LOG file, each followed by a NUL, as the check below
    // expects.
    fs::create_symlink(ORVANTA_ARGV_RECORDER, dir.file("bin/xdg-email"));
    test::EnvironmentOverride path("PATH", dir.file("bin").c_str());
    test::EnvironmentOverride log("ORVANTA_ARGV_LOG", dir.file("argv").c_str());
    open();
    select(panel->file_list(), { "memo.wav" });
    panel->execute_command(u"Mail");
    // No box is shown, and the program starts in the background, so the log is polled until it
    // appears.
    EXPECT_TRUE(seen.empty());
    test::eventually([&] { return fs::exists(dir.file("argv")); });
    EXPECT_EQ(test::read_file(dir.file("argv")), "--attach\0"s + dir.file("files/memo.wav") + '\0');
}

TEST_F(ExplorerCommands, MailWithoutAMailProgramIsRefusedWithAMessage)
{
    make_file("memo.wav");
    fs::create_directories(dir.file("bin"));
    // The bin folder is empty, so no mail program can be found on PATH.
    test::EnvironmentOverride path("PATH", dir.file("bin").c_str());
    open();
    select(panel->file_list(), { "memo.wav" });
    answer_next();
    panel->execute_command(u"Mail");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, main_skin.translate(u"on_no_mail_program"));
}

// Commands whose forms another part of the program supplies.
TEST_F(ExplorerCommands, CommandsWithoutTheirFormAreRefusedWithAMessage)
{
    // With no forms installed, each of these commands must show the form-missing box instead, and
    // no conversion may leave an mp3 behind.
    explorer_dialogs() = ExplorerDialogs {};
    make_file("a.wav");
    make_file("b.mp3");
    open();
    // Each command shows exactly one box, so one answer is queued before each command runs.
    for (const auto& [name, command] :
        { std::pair { "a.wav", u"WavToMp3" }, { "a.wav", u"Infrared" }, { "b.mp3", u"Id3Tags" } }) {
        select(panel->file_list(), { name });
        answer_next();
        panel->execute_command(command);
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& shown : seen)
        EXPECT_EQ(shown.caption, main_skin.translate(u"on_form_missing_caption"));
    EXPECT_FALSE(fs::exists(dir.file("files/a.mp3")));
}

TEST_F(ExplorerCommands, TagsOfAnMp3InCapitalsAreEditedAndWritten)
{
    make_file("LOUD.MP3", 400, 'm');
    open();
    // The hook changes only the title. Reading the tag back from the file proves it was written to
    // disk and not only edited.
    explorer_dialogs().edit_tag = [](skinner::Form&, audio::Id3Tag& tag) {
        tag.title = u"Loud";
        return true;
    };
    select(panel->file_list(), { "LOUD.MP3" });
    panel->execute_command(u"Id3Tags");
    EXPECT_EQ(audio::Id3Tag(file("LOUD.MP3")).title, u"Loud");
}

TEST_F(ExplorerCommands, TheProgramsTagFormEditsTheTag)
{
    make_file("song.mp3", 400, 'm');
    open();
    select(panel->file_list(), { "song.mp3" });
    // Queued before the command, this code fills in the program's own Id3TagForm and presses its
    // OK button.
    screen->call([] {
        auto* form = dynamic_cast<Id3TagForm*>(skinner::Form::current_modal());
        ASSERT_NE(form, nullptr);
        form->title().set_text(u"Song");
        form->on_click(*form->get_control(u"btnOk"));
    });
    panel->execute_command(u"Id3Tags");
    EXPECT_EQ(audio::Id3Tag(file("song.mp3")).title, u"Song");
}

TEST_F(ExplorerCommands, InfraredOpensTheBeamFormOverTheSelectedFile)
{
    make_file("memo.wav");
    open();
    select(panel->file_list(), { "memo.wav" });
    std::u16string shown;
    screen->call([&shown] {
        skinner::Form* form = skinner::Form::current_modal();
        ASSERT_NE(form, nullptr);
        auto* name = dynamic_cast<skinner::ControlFrame*>(form->get_control(u"frmFileName"));
        shown = name ? name->text() : u"<none>";
        form->close();
    });
    panel->execute_command(u"Infrared");
    EXPECT_EQ(shown, u"memo.wav");
}

TEST_F(ExplorerCommands, ConvertingOntoAnExistingTwinAnsweredNoChangesNeitherFile)
{
    make_file("memo.wav", 40, 'w');
    make_file("memo.mp3", 30, 'm');
    open();
    bool converted = false;
    explorer_dialogs().convert = [&](skinner::Form&, const std::u16string&, const std::u16string&) {
        converted = true;
        return ExplorerDialogs::ConvertResult::done;
    };
    select(panel->file_list(), { "memo.wav" });
    // Answering No to the overwrite question must stop before the convert hook runs, so both files
    // keep their bytes.
    answer_next(u"btnNo");
    panel->execute_command(u"WavToMp3");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, main_skin.translate(u"on_overwrite_caption"));
    EXPECT_FALSE(converted);
    EXPECT_EQ(test::read_file(dir.file("files/memo.mp3")), std::string(30, 'm'));
    EXPECT_EQ(test::read_file(dir.file("files/memo.wav")), std::string(40, 'w'));
}

TEST_F(ExplorerCommands, AnUnreadableSourceIsReportedAndTheOldTargetKept)
{
    make_file("memo.wav", 40, 'w');
    make_file("memo.mp3", 30, 'm');
    open();
    select(panel->file_list(), { "memo.wav" });
    // The installed converter is used, and a file of 'w' bytes holds no readable sound. The first
    // answer says Yes to the overwrite, and the second closes the error box. The old mp3 must
    // survive and no temporary file may remain.
    answer_next(u"btnYes");
    answer_next();
    panel->execute_command(u"WavToMp3");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, main_skin.translate(u"on_overwrite_caption"));
    EXPECT_EQ(seen[1].form, u"Error");
    EXPECT_EQ(seen[1].message, u"memo.wav could not be converted to MP3: it holds no sound that can be read.");
    EXPECT_EQ(test::read_file(dir.file("files/memo.mp3")), std::string(30, 'm'));
    EXPECT_EQ(panel->file_list().get_selected_path(), file("memo.wav"));
    EXPECT_EQ(names(panel->file_list()), (Names { "memo.mp3", "memo.wav" })) << "no temporary file is left";
}

TEST_F(ExplorerCommands, ConversionShowsTheNewFileSelected)
{
    make_file("memo.wav", 40, 'w');
    open();
    // The hook writes the target itself, so the panel can list the new mp3 and select it.
    explorer_dialogs().convert = [&](skinner::Form&, const std::u16string&, const std::u16string& target) {
        std::ofstream(test::narrow(target)) << "mp3";
        return ExplorerDialogs::ConvertResult::done;
    };
    select(panel->file_list(), { "memo.wav" });
    panel->execute_command(u"WavToMp3");
    EXPECT_EQ(panel->file_list().get_selected_path(), file("memo.mp3"));
}

TEST_F(ExplorerCommands, ActionKeyOpensAFolderAndArrowsSelectTheFirstRow)
{
    make_folder("sub");
    make_file("sub/x.wav");
    open();
    panel->file_list().unselect_all();
    // With no row selected, the down arrow selects the first row.
    EXPECT_TRUE(panel->on_key(skinner::key::down));
    EXPECT_EQ(panel->file_list().get_selected_path(), file("sub"));
    // It opens as the key comes up: held, the key would open the list's menu.
    EXPECT_TRUE(panel->on_key(skinner::key::enter));
    EXPECT_EQ(panel->get_folder(), files());
    // The folder opens on release, and only once per press.
    EXPECT_TRUE(panel->on_action_released());
    EXPECT_EQ(panel->get_folder(), file("sub"));
    EXPECT_FALSE(panel->on_action_released()) << "one press opens once";
}

TEST_F(ExplorerCommands, SelectingRowsRaisesTheGeneralAndStateFlags)
{
    make_file("a.wav");
    open();
    // The recording view notes each change notification. A selection change raises the general and
    // state flags but not the position flag.
    test::RecordingView view;
    select(panel->file_list(), { "a.wav" });
    panel->on_selection_changed(panel->file_list());
    ASSERT_FALSE(view.seen.empty());
    EXPECT_TRUE(view.seen.back().general);
    EXPECT_TRUE(view.seen.back().state);
    EXPECT_FALSE(view.seen.back().position);
}

// The picker tests use the plain fixture because they replace no dialog hooks.
class Pickers : public ExplorerTest { };

TEST_F(Pickers, FilePickerListsTheChosenTypeAndReturnsTheSelection)
{
    make_file("a.wav");
    make_file("b.mp3");
    make_folder("sub");
    open();
    SelectFileForm form(host.get(), get_settings_skin());
    // The folder chosen in the combo box's tree.
    form.folder_combo().path_frame().set_text(files());
    form.on_selection_changed(form.folder_combo());
    EXPECT_EQ(form.folder(), files());
    EXPECT_EQ(names(form.file_list()), (Names { "a.wav", "b.mp3" }));
    // Finds the type whose extension list is exactly wav; if several match, the last one wins, and
    // -1 is kept when there is none.
    std::int32_t wav = -1;
    for (std::size_t i = 0; i < form.types().items.size(); ++i)
        if (form.types().items[i].extensions == std::vector<std::u16string> { u"wav" })
            wav = std::int32_t(i);
    ASSERT_GE(wav, 0);
    form.choose_type(wav);
    EXPECT_EQ(names(form.file_list()), Names { "a.wav" });
    select(form.file_list(), { "a.wav" });
    // OK is queued before run(), so run() returns true and the selection can be read afterwards.
    screen->call([&form] { form.on_click(*form.get_control(u"btnOk")); });
    EXPECT_TRUE(form.run());
    EXPECT_EQ(form.get_selected_files(), std::vector { file("a.wav") });
}

TEST_F(Pickers, FilePickerUpAtTheRootStaysThere)
{
    open();
    SelectFileForm form(host.get(), get_settings_skin());
    // The picker starts at the root, and Up there leaves it unchanged.
    EXPECT_EQ(form.folder(), u"/");
    form.on_click(*form.get_control(u"btnUp"));
    EXPECT_EQ(form.folder(), u"/");
    form.set_folder(files());
    form.on_click(*form.get_control(u"btnUp"));
    // Up from the files folder goes to its parent, the fixture's folder.
    EXPECT_EQ(form.folder(), test::wide(dir.path()));
}

TEST_F(Pickers, FolderPickerReturnsTheChosenFolderOrNothing)
{
    make_folder("a");
    make_folder("b");
    open();
    SelectFolderForm form(host.get(), get_settings_skin());
    // OK with no node selected still returns true, but the chosen folder is empty.
    screen->call([&form] { form.on_click(*form.get_control(u"btnOk")); });
    EXPECT_TRUE(form.run());
    EXPECT_EQ(form.get_folder(), u"") << "no folder chosen";
    auto* node = form.tree().find_node(file("b"));
    ASSERT_NE(node, nullptr);
    form.tree().select_node(node);
    EXPECT_EQ(form.get_folder(), file("b"));
    EXPECT_EQ(form.name_frame().text(), file("b"));
}

TEST_F(Pickers, FolderPickerReachesAFolderBelowALinkedFolder)
{
    fs::create_directories(dir.file("elsewhere/deep/deeper"));
    // The link inside files points to a folder outside it. Finding linked/deep means the tree must
    // expand through the link, and deep's one child, deeper, must be listed.
    fs::create_directory_symlink(dir.file("elsewhere"), dir.file("files/linked"));
    open();
    SelectFolderForm form(host.get(), get_settings_skin());
    skinner::ControlTreeFolderNode* node = form.tree().find_node(file("linked/deep"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->children().size(), 1u) << "the folder below the link opens too";
    form.tree().select_node(node);
    screen->call([&form] { form.on_click(*form.get_control(u"btnOk")); });
    EXPECT_TRUE(form.run());
    EXPECT_EQ(form.get_folder(), file("linked/deep"));
}

TEST_F(Pickers, AddFolderAddsItsSoundFilesToTheShownPlaylist)
{
    make_folder("music");
    make_file("music/a.wav");
    make_file("music/b.txt");
    make_file("music/c.m3u");
    // The playlist holds only its header. AddFolder shows a SelectFolderForm; the queued code
    // picks music, and only the wav file is added, while the text file and the nested playlist are
    // skipped.
    dir.write("files/list.m3u", "#EXTM3U\r\n");
    open();
    panel->change_folder(file("list.m3u"), true);
    screen->call([this] {
        auto* form = dynamic_cast<SelectFolderForm*>(skinner::Form::current_modal());
        ASSERT_NE(form, nullptr);
        form->tree().select_node(form->tree().find_node(file("music")));
        form->on_click(*form->get_control(u"btnOk"));
    });
    panel->execute_command(u"AddFolder");
    EXPECT_EQ(names(panel->playlist_list()), Names { "a.wav" });
}

}
