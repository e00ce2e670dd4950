#include "app/SettingsSkinStore.h"
#include "app/explorer/ExplorerManager.h"
#include "liba/Path.h"
#include "platform/core/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowManager.h"
#include "tests/app/explorer/ExplorerFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using test::ExplorerTest;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// A manager whose questions are answered from a list and whose reports are
// kept; it may press its own cancel button once a copy is under way.
class ScriptedManager : public ExplorerManager {
public:
    using ExplorerManager::ExplorerManager;

    std::vector<int> answers;
    std::vector<std::u16string> asked;
    std::vector<std::u16string> reported;
    bool cancel_mid_file = false;
    bool progress_shown = false;
    // Two names that differ in case alone name one file, as where the file system ignores case.
    bool case_ignored = false;

    bool on_progress(const std::u16string& path, const std::u16string& message, double file_fraction,
        double total_fraction) override
    {
        progress_shown = progress_shown || progress_form().is_window_visible();
        if (cancel_mid_file && file_fraction > 0.0 && file_fraction < 1.0)
            progress_form().on_click(*progress_form().get_control(u"btnCancel"));
        return ExplorerManager::on_progress(path, message, file_fraction, total_fraction);
    }

protected:
    int ask(std::u16string_view key, std::u16string_view source, std::u16string_view target) override
    {
        asked.push_back(message_text(key, source, target));
        if (answers.empty())
            return 4;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    void report(std::u16string_view key, std::u16string_view source, std::u16string_view target) override
    {
        reported.push_back(message_text(key, source, target));
    }

    bool one_file(const std::u16string& a, const std::u16string& b) const override
    {
        if (case_ignored && liba::names_equal(a, b))
            return fs::exists(test::narrow(a));
        return ExplorerManager::one_file(a, b);
    }
};

class ExplorerFileOperations : public ExplorerTest {
protected:
    ScriptedManager manager(std::u16string_view confirm = u"Confirm5Way")
    {
        return ScriptedManager(*host, get_settings_skin(), confirm);
    }

    bool exists(const std::string& name) const { return fs::exists(dir.file("files/" + name)); }
};

TEST_F(ExplorerFileOperations, CutAndPasteMovesFilesWithTheirBookmarksAndEmptiesTheClipboard)
{
    make_folder("to");
    make_file("memo.wav");
    make_file("memo.wav.bm", 20, 'b');
    make_file("song.mp3");
    open();
    select(panel->file_list(), { "memo.wav", "song.mp3" });
    panel->execute_command(u"Cut");
    EXPECT_TRUE(panel->clipboard_moves());
    panel->change_folder(file("to"), false);
    EXPECT_TRUE(panel->build_context_menu(panel->file_list()).children[2].enabled) << "Paste is offered";
    panel->execute_command(u"Paste");
    EXPECT_TRUE(exists("to/memo.wav"));
    EXPECT_TRUE(exists("to/memo.wav.bm"));
    EXPECT_TRUE(exists("to/song.mp3"));
    EXPECT_FALSE(exists("memo.wav"));
    EXPECT_FALSE(exists("memo.wav.bm"));
    EXPECT_TRUE(panel->clipboard().empty());
    EXPECT_FALSE(panel->build_context_menu(panel->file_list()).children[2].enabled) << "Paste is not offered";
    EXPECT_EQ(names(panel->file_list()), (Names { "memo.wav", "song.mp3" }));
}

TEST_F(ExplorerFileOperations, PasteIsNotOfferedInTheFolderTheFilesCameFrom)
{
    make_file("a.wav");
    open();
    select(panel->file_list(), { "a.wav" });
    panel->execute_command(u"Copy");
    EXPECT_FALSE(panel->build_context_menu(panel->file_list()).children[2].enabled);
}

TEST_F(ExplorerFileOperations, DeleteAskedYesRemovesRecordingAndBookmarks)
{
    make_file("memo.wav");
    make_file("memo.wav.bm");
    make_file("keep.wav");
    open();
    select(panel->file_list(), { "memo.wav" });
    answer_next(u"btnYes");
    panel->execute_command(u"Delete");
    ASSERT_EQ(seen.size(), 1u) << "one question, none for the bookmark file";
    EXPECT_EQ(seen[0].message, main_skin.translate(u"on_delete"));
    EXPECT_FALSE(exists("memo.wav"));
    EXPECT_FALSE(exists("memo.wav.bm"));
    EXPECT_EQ(names(panel->file_list()), Names { "keep.wav" });
}

TEST_F(ExplorerFileOperations, DeleteAnsweredNoKeepsEverything)
{
    make_file("memo.wav");
    make_file("memo.wav.bm");
    open();
    select(panel->file_list(), { "memo.wav" });
    answer_next(u"btnNo");
    panel->execute_command(u"Delete");
    EXPECT_TRUE(exists("memo.wav"));
    EXPECT_TRUE(exists("memo.wav.bm"));
}

// A file that went while the question showed (another program deleted it) is
// gone as asked: no box, its bookmark file goes too, the rest of the list goes
// on, and its row is dropped.
TEST_F(ExplorerFileOperations, AFileAlreadyGoneIsDeletedWithoutABox)
{
    make_file("memo.wav");
    make_file("memo.wav.bm");
    make_file("other.wav");
    make_file("keep.wav");
    open();
    select(panel->file_list(), { "memo.wav", "other.wav" });
    screen->call([this] { fs::remove(dir.file("files/memo.wav")); });
    answer_next(u"btnYes");
    answer_next(); // a box, were one shown
    panel->execute_command(u"Delete");
    run();
    ASSERT_EQ(seen.size(), 1u) << "the question alone";
    EXPECT_FALSE(exists("memo.wav.bm"));
    EXPECT_FALSE(exists("other.wav"));
    EXPECT_EQ(names(panel->file_list()), Names { "keep.wav" });
}

TEST_F(ExplorerFileOperations, DeletingThePlayingFileStopsPlaybackFirst)
{
    make_file("a.wav");
    open();
    media->add(file("a.wav"));
    select(panel->file_list(), { "a.wav" });
    ASSERT_TRUE(panel->play_selection());
    answer_next(u"btnYes");
    panel->execute_command(u"Delete");
    EXPECT_FALSE(document->is_playing());
    EXPECT_FALSE(exists("a.wav"));
}

TEST_F(ExplorerFileOperations, YesToAllOverwritesTheRestWithoutAsking)
{
    make_folder("to");
    std::vector<std::u16string> sources;
    for (const char* name : { "1.wav", "2.wav", "3.wav", "4.wav", "5.wav" }) {
        make_file(name, 10, 'n');
        make_file(std::string("to/") + name, 10, 'o');
        sources.push_back(file(name));
    }
    open();
    ScriptedManager copier = manager();
    copier.answers = { 2 };
    EXPECT_TRUE(copier.copy_files(sources, file("to")));
    EXPECT_EQ(copier.asked.size(), 1u);
    for (const char* name : { "1.wav", "2.wav", "3.wav", "4.wav", "5.wav" })
        EXPECT_EQ(test::read_file(dir.file(std::string("files/to/") + name)), std::string(10, 'n')) << name;
    EXPECT_TRUE(copier.progress_shown);
    EXPECT_FALSE(copier.progress_form().is_window_visible()) << "hidden once done";
}

TEST_F(ExplorerFileOperations, CancelOnTheOverwriteQuestionStopsAtOnce)
{
    make_folder("to");
    std::vector<std::u16string> sources;
    for (const char* name : { "1.wav", "2.wav" }) {
        make_file(name, 10, 'n');
        make_file(std::string("to/") + name, 10, 'o');
        sources.push_back(file(name));
    }
    open();
    ScriptedManager copier = manager();
    copier.answers = { 4 };
    EXPECT_FALSE(copier.copy_files(sources, file("to")));
    EXPECT_EQ(copier.asked.size(), 1u);
    EXPECT_EQ(test::read_file(dir.file("files/to/2.wav")), std::string(10, 'o'));
}

TEST_F(ExplorerFileOperations, CancelDuringACopyLeavesNoPartialTarget)
{
    make_folder("to");
    make_file("first.wav", 100);
    make_file("long.wav", 200000);
    open();
    ScriptedManager copier = manager();
    copier.cancel_mid_file = true;
    EXPECT_FALSE(copier.copy_files({ file("first.wav"), file("long.wav") }, file("to")));
    EXPECT_TRUE(exists("to/first.wav")) << "what was copied before stays";
    EXPECT_FALSE(exists("to/long.wav")) << "no partial target";
    EXPECT_TRUE(exists("long.wav"));
}

TEST_F(ExplorerFileOperations, MovingAFolderIntoItselfIsReportedWithBothPathsAndNothingMoves)
{
    make_folder("outer/inner");
    make_file("a.wav");
    open();
    ScriptedManager mover = manager();
    EXPECT_FALSE(mover.move_files({ file("a.wav"), file("outer") }, file("outer/inner")));
    ASSERT_EQ(mover.reported.size(), 1u);
    EXPECT_NE(mover.reported[0].find(file("outer")), std::u16string::npos);
    EXPECT_NE(mover.reported[0].find(file("outer/inner")), std::u16string::npos);
    EXPECT_TRUE(exists("a.wav"));
}

struct PasteCase {
    const char* name;
    const char* command; // "Copy" or "Cut"
    const char16_t* answer; // the button of the one question about the audio file
    bool replaced;
    bool own_marks; // the pasted file has a bookmark file
};

class ExplorerPasteOver : public ExplorerFileOperations, public ::testing::WithParamInterface<PasteCase> { };

// A paste onto a file of the same name asks about the audio file alone: its
// bookmark file, which the list never shows, is replaced or kept with it, a
// read-only old one too. A replaced file's marks go with it when the pasted
// file brings none: they marked audio that is gone.
TEST_P(ExplorerPasteOver, TheBookmarkFileTakesItsAudioFilesAnswer)
{
    const PasteCase& c = GetParam();
    make_folder("to");
    make_file("song.mp3", 10, 'n');
    if (c.own_marks)
        make_file("song.mp3.bm", 10, 'N');
    make_file("to/song.mp3", 10, 'o');
    const std::string old_marks = make_file("to/song.mp3.bm", 10, 'O');
    fs::permissions(old_marks, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
        fs::perm_options::remove);
    open();
    select(panel->file_list(), { "song.mp3" });
    panel->execute_command(test::wide(c.command));
    panel->change_folder(file("to"), false);
    answer_next(c.answer);
    answer_next(u"btnNo"); // a second question, were one asked
    panel->execute_command(u"Paste");
    run();

    ASSERT_EQ(seen.size(), 1u) << "one question, about the audio file";
    EXPECT_NE(seen[0].message.find(u"song.mp3"), std::u16string::npos);
    EXPECT_EQ(seen[0].message.find(u".bm"), std::u16string::npos);
    const char fill = c.replaced ? 'n' : 'o';
    EXPECT_EQ(test::read_file(dir.file("files/to/song.mp3")), std::string(10, fill));
    if (c.replaced && !c.own_marks)
        EXPECT_FALSE(exists("to/song.mp3.bm")) << "the replaced file's marks stayed";
    else
        EXPECT_EQ(test::read_file(dir.file("files/to/song.mp3.bm")), std::string(10, char(std::toupper(fill))));
    const bool sources_stay = std::string_view(c.command) == "Copy" || !c.replaced;
    EXPECT_EQ(exists("song.mp3"), sources_stay);
    EXPECT_EQ(exists("song.mp3.bm"), sources_stay && c.own_marks);
    EXPECT_EQ(names(panel->file_list()), Names { "song.mp3" });
}

INSTANTIATE_TEST_SUITE_P(Answers, ExplorerPasteOver,
    ::testing::Values(PasteCase { "CopyNo", "Copy", u"btnNo", false, true },
        PasteCase { "CopyYes", "Copy", u"btnYes", true, true }, PasteCase { "MoveNo", "Cut", u"btnNo", false, true },
        PasteCase { "MoveYes", "Cut", u"btnYes", true, true },
        PasteCase { "CopyNoToAll", "Copy", u"btnNoAll", false, true },
        PasteCase { "MoveYesToAll", "Cut", u"btnYesAll", true, true },
        PasteCase { "CopyNoWithoutMarks", "Copy", u"btnNo", false, false },
        PasteCase { "CopyYesWithoutMarks", "Copy", u"btnYes", true, false },
        PasteCase { "MoveNoWithoutMarks", "Cut", u"btnNo", false, false },
        PasteCase { "MoveYesWithoutMarks", "Cut", u"btnYes", true, false },
        PasteCase { "CopyYesToAllWithoutMarks", "Copy", u"btnYesAll", true, false }),
    [](const auto& info) { return std::string(info.param.name); });

// A bookmark file follows its audio file into a folder where only an old
// bookmark file of that name was left, and no question is asked.
TEST_F(ExplorerFileOperations, AStrayBookmarkFileAtTheTargetGivesWayUnasked)
{
    make_folder("to");
    make_file("memo.wav", 10, 'n');
    make_file("memo.wav.bm", 10, 'N');
    make_file("to/memo.wav.bm", 10, 'O');
    open();
    ScriptedManager copier = manager();
    EXPECT_TRUE(copier.copy_files({ file("memo.wav") }, file("to")));
    EXPECT_TRUE(copier.asked.empty());
    EXPECT_EQ(test::read_file(dir.file("files/to/memo.wav.bm")), std::string(10, 'N'));
}

// Within a pasted folder too: a file that replaces one without bringing marks takes the
// replaced file's away, and one that brings its own leaves them in their place.
TEST_F(ExplorerFileOperations, AFolderPastedOverAnotherTakesTheMarksOfTheFilesItReplaces)
{
    make_folder("x");
    make_folder("to");
    make_folder("to/x");
    make_file("x/tone.wav", 10, 'n');
    make_file("x/memo.wav", 10, 'm');
    make_file("x/memo.wav.bm", 10, 'M');
    make_file("to/x/tone.wav", 10, 'o');
    make_file("to/x/tone.wav.bm", 10, 'O');
    make_file("to/x/memo.wav", 10, 'p');
    make_file("to/x/memo.wav.bm", 10, 'P');
    open();
    ScriptedManager copier = manager();
    copier.answers = { 2 }; // yes to all
    EXPECT_TRUE(copier.copy_files({ file("x") }, file("to")));
    EXPECT_EQ(test::read_file(dir.file("files/to/x/tone.wav")), std::string(10, 'n'));
    EXPECT_FALSE(exists("to/x/tone.wav.bm"));
    EXPECT_EQ(test::read_file(dir.file("files/to/x/memo.wav.bm")), std::string(10, 'M'));
}

TEST_F(ExplorerFileOperations, DeletingARecordingTakesItsReadOnlyBookmarkFileUnasked)
{
    make_file("memo.wav");
    const std::string marks = make_file("memo.wav.bm");
    fs::permissions(marks, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
        fs::perm_options::remove);
    open();
    ScriptedManager remover = manager();
    EXPECT_TRUE(remover.delete_files({ file("memo.wav") }));
    EXPECT_TRUE(remover.asked.empty());
    EXPECT_FALSE(exists("memo.wav"));
    EXPECT_FALSE(exists("memo.wav.bm"));
}

// Their words reach stderr too, as every box's do.
TEST_F(ExplorerFileOperations, ErrorsAreShownInTheErrorFormWithTheirTexts)
{
    make_folder("outer/inner");
    open();
    ExplorerManager real(*host, get_settings_skin(), u"Confirm5Way");
    answer_next();
    ::testing::internal::CaptureStderr();
    real.move_files({ file("outer") }, file("outer/inner"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].form, u"Error");
    EXPECT_EQ(seen[0].caption, main_skin.translate(u"on_recursive_operation_error_caption"));
    EXPECT_NE(said.find(test::narrow(seen[0].caption + u": " + seen[0].message)), std::string::npos) << said;
}

struct RenameCase {
    const char* name;
    const char* typed;
    const char* expected; // the file afterwards, or null when refused
};

class ExplorerRename : public ExplorerFileOperations, public ::testing::WithParamInterface<RenameCase> { };

// The row's name box lies among the list's own controls: a mouse with no
// button down shows the text beam over it and the arrow over the list below.
TEST_F(ExplorerFileOperations, ThePointerShowsTheTextBeamOverTheNameBox)
{
    make_file("song.mp3");
    open();
    select(panel->file_list(), { "song.mp3" });
    panel->execute_command(u"Rename");
    ASSERT_TRUE(panel->file_list().is_editing());
    const skinner::ControlEdit& box = panel->file_list().name_edit();
    const auto on_screen = [&](std::int32_t dy) {
        return platform::client_to_screen(host->window().handle(),
            { box.position().x + box.size().width / 2, box.position().y + box.size().height / 2 + dy });
    };
    screen->pointer_move(on_screen(0));
    run();
    EXPECT_EQ(platform::current_cursor(), platform::CursorShape::ibeam);
    screen->pointer_move(on_screen(3 * box.size().height));
    run();
    EXPECT_EQ(platform::current_cursor(), platform::CursorShape::arrow);
    EXPECT_TRUE(panel->file_list().is_editing()) << "the pointer alone ends nothing";
}

// Renaming by the keys: the row's name box, typed text, Enter.
TEST_P(ExplorerRename, TypedNameKeepsTheExtensionOrIsRefused)
{
    const RenameCase& c = GetParam();
    make_file(c.name);
    make_file(std::string(c.name) + ".bm", 3, 'b');
    open();
    select(panel->file_list(), { c.name });
    panel->execute_command(u"Rename");
    ASSERT_TRUE(panel->file_list().is_editing());
    const skinner::ControlEdit& box = panel->file_list().name_edit();
    EXPECT_EQ(box.get_text(), liba::get_file_title(test::wide(c.name)));
    EXPECT_EQ(box.selection_start(), 0) << "the name is selected, so typing replaces it";
    EXPECT_EQ(box.selection_end(), std::int32_t(box.get_text().size()));
    if (std::string_view(c.typed).empty())
        screen->key(platform::vk::back);
    screen->text(test::wide(c.typed));
    screen->key(platform::vk::enter);
    if (!c.expected)
        answer_next();
    ::testing::internal::CaptureStderr();
    run_keys();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(panel->file_list().is_editing());
    if (c.expected) {
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(exists(c.expected));
        EXPECT_TRUE(exists(std::string(c.expected) + ".bm")) << "the bookmarks follow";
        EXPECT_EQ(names(panel->file_list()), Names { c.expected }) << "the old name is gone";
        EXPECT_EQ(panel->file_list().get_selected_path(), file(c.expected));
    } else {
        ASSERT_EQ(seen.size(), 1u) << "the name is refused with a message";
        EXPECT_EQ(seen[0].caption, main_skin.translate(u"on_invalid_name_caption"));
        EXPECT_NE(said.find(test::narrow(seen[0].caption + u": ")), std::string::npos) << said;
        EXPECT_TRUE(exists(c.name));
        EXPECT_EQ(names(panel->file_list()), Names { c.name });
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ExplorerRename,
    ::testing::Values(RenameCase { "song.mp3", "title", "title.mp3" },
        RenameCase { "song.mp3", "title.wav", "title.wav.mp3" },
        RenameCase { "memo.wav", "Memo", "Memo.wav" }, RenameCase { "memo.wav", "", nullptr },
        RenameCase { "memo.wav", "..", nullptr }, RenameCase { "memo.wav", "a/b", nullptr },
        RenameCase { "memo.wav", "a\\b", nullptr }));

struct NamingCase {
    const char* name;
    const char* command;
    const char* typed; // in place of the proposed or the old name
    const char* expected; // the entry afterwards
};

class ExplorerNaming : public ExplorerFileOperations, public ::testing::WithParamInterface<NamingCase> { };

// In a long folder scrolled to its end, a named entry that sorts to the top
// is selected there and brought into view.
TEST_P(ExplorerNaming, TheNamedEntryIsSelectedAndInView)
{
    const NamingCase& c = GetParam();
    for (int i = 0; i < 30; ++i)
        make_file("file" + std::to_string(10 + i) + ".wav");
    open();
    ControlListFiles& list = panel->file_list();
    const std::int32_t last = list.get_item_count() - 1;
    list.select_only(last);
    list.scroll_into_view(last);
    ASSERT_GT(list.get_first_visible_row(), 0);
    panel->execute_command(test::wide(c.command));
    ASSERT_TRUE(list.is_editing());
    screen->text(test::wide(c.typed));
    screen->key(platform::vk::enter);
    run_keys();

    ASSERT_TRUE(exists(c.expected));
    ASSERT_EQ(list.get_selected_path(), file(c.expected));
    const std::int32_t row = *list.selected_rows().begin();
    EXPECT_EQ(row, 0);
    EXPECT_GE(row, list.get_first_visible_row());
    EXPECT_LT(row, list.get_first_visible_row() + list.get_page_rows());
}

INSTANTIATE_TEST_SUITE_P(Commands, ExplorerNaming,
    ::testing::Values(NamingCase { "NewFolder", "NewFolder", "aaa", "aaa" },
        NamingCase { "Rename", "Rename", "aaa", "aaa.wav" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExplorerFileOperations, RenameOntoAnExistingFileAnsweredNoChangesNothing)
{
    make_file("a.wav", 3, 'a');
    make_file("a.wav.bm", 3, 'm');
    make_file("b.wav", 3, 'b');
    open();
    ScriptedManager renamer = manager(u"ConfirmYesNo");
    renamer.answers = { 1 };
    EXPECT_TRUE(renamer.rename(file("a.wav"), u"b.wav"));
    EXPECT_EQ(test::read_file(dir.file("files/b.wav")), "bbb");
    EXPECT_TRUE(exists("a.wav"));
    EXPECT_TRUE(exists("a.wav.bm")) << "the bookmarks stay with their recording";
}

// Renamed over another file, a recording takes its place with its own
// bookmarks; the replaced file's bookmarks go with it, also when the renamed
// file has none.
TEST_F(ExplorerFileOperations, RenameOntoAnExistingFileAnsweredYesTakesItsPlaceWithItsOwnBookmarks)
{
    open();
    for (bool own_marks : { true, false }) {
        make_file("a.wav", 3, 'a');
        if (own_marks)
            make_file("a.wav.bm", 3, 'm');
        make_file("b.wav", 3, 'b');
        make_file("b.wav.bm", 3, 'o');
        ScriptedManager renamer = manager(u"ConfirmYesNo");
        renamer.answers = { 0 };
        EXPECT_TRUE(renamer.rename(file("a.wav"), u"b.wav"));
        EXPECT_EQ(renamer.asked.size(), 1u);
        EXPECT_EQ(test::read_file(dir.file("files/b.wav")), "aaa");
        EXPECT_FALSE(exists("a.wav"));
        EXPECT_FALSE(exists("a.wav.bm"));
        EXPECT_EQ(exists("b.wav.bm"), own_marks) << "the replaced file's bookmarks stayed";
        if (own_marks) {
            EXPECT_EQ(test::read_file(dir.file("files/b.wav.bm")), "mmm");
        }
    }
}

// What the folder holds: each entry's name and bytes, in name order.
std::map<std::string, std::string> contents(const std::string& folder)
{
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        found[entry.path().filename().string()] = test::read_file(entry.path().string());
    return found;
}

struct CaseRenameCase {
    const char* name;
    const char16_t* answer;
    bool replaced;
};

class ExplorerCaseRename : public ExplorerFileOperations,
                           public ::testing::WithParamInterface<CaseRenameCase> { };

// Tone.wav renamed "tone" beside a tone.wav of its own, where the names are two
// files: the question comes before anything is renamed; No leaves both files
// and both bookmark files, Yes puts Tone.wav and its marks in tone.wav's place.
TEST_P(ExplorerCaseRename, AnotherFileOfThatNameIsAskedAboutFirst)
{
    const CaseRenameCase& c = GetParam();
    make_file("Tone.wav", 3, 'T');
    make_file("Tone.wav.bm", 3, 'M');
    make_file("tone.wav", 3, 't');
    make_file("tone.wav.bm", 3, 'm');
    const auto before = contents(dir.file("files"));
    open();
    select(panel->file_list(), { "Tone.wav" });
    panel->execute_command(u"Rename");
    ASSERT_TRUE(panel->file_list().is_editing());
    screen->text(u"tone");
    screen->key(platform::vk::enter);
    std::map<std::string, std::string> while_asked;
    screen->call([&] {
        ASSERT_NE(skinner::Form::current_modal(), nullptr) << "a question shows";
        while_asked = contents(dir.file("files"));
    });
    answer_next(c.answer);
    run_keys();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, main_skin.translate(u"on_overwrite_caption"));
    EXPECT_NE(seen[0].message.find(u"tone.wav"), std::u16string::npos);
    EXPECT_EQ(while_asked, before) << "nothing was renamed while the question showed";
    if (c.replaced) {
        EXPECT_EQ(contents(dir.file("files")),
            (std::map<std::string, std::string> { { "tone.wav", "TTT" }, { "tone.wav.bm", "MMM" } }));
        EXPECT_EQ(names(panel->file_list()), Names { "tone.wav" });
    } else {
        EXPECT_EQ(contents(dir.file("files")), before);
        EXPECT_EQ(names(panel->file_list()).size(), 2u);
    }
    EXPECT_EQ(panel->file_list().get_selected_path(), file(c.replaced ? "tone.wav" : "Tone.wav"))
        << "the renamed file, or the row the naming began on";
}

INSTANTIATE_TEST_SUITE_P(Answers, ExplorerCaseRename,
    ::testing::Values(CaseRenameCase { "No", u"btnNo", false }, CaseRenameCase { "Yes", u"btnYes", true }),
    [](const auto& info) { return std::string(info.param.name); });

// Where the file system ignores case, Tone.wav and tone.wav are one file: the
// rename goes through a name of its own, asks nothing, and takes the marks along.
TEST_F(ExplorerFileOperations, ACaseChangeWhereCaseIsIgnoredAsksNothing)
{
    make_file("Tone.wav", 3, 'T');
    make_file("Tone.wav.bm", 3, 'M');
    open();
    ScriptedManager renamer = manager(u"ConfirmYesNo");
    renamer.case_ignored = true;
    EXPECT_TRUE(renamer.rename(file("Tone.wav"), u"tone.wav"));
    EXPECT_TRUE(renamer.asked.empty());
    EXPECT_TRUE(renamer.reported.empty());
    EXPECT_EQ(contents(dir.file("files")),
        (std::map<std::string, std::string> { { "tone.wav", "TTT" }, { "tone.wav.bm", "MMM" } }));
}

// A file never takes a folder's place, nor a folder a file's: renaming
// tone.wav to "clash" with a folder clash.wav there, and pasting a file onto a
// same-named folder, are refused in one box that names the folder, before any
// question, and the folder keeps what it holds.
TEST_F(ExplorerFileOperations, RenameAndPasteOntoASameNamedFolderAreRefusedAndKeepIt)
{
    make_file("tone.wav", 3, 't');
    make_file("clash.wav/inside.txt", 3, 'i');
    make_file("from/clash.wav", 3, 'c');
    open();
    select(panel->file_list(), { "tone.wav" });
    panel->execute_command(u"Rename");
    ASSERT_TRUE(panel->file_list().is_editing());
    screen->text(u"clash");
    screen->key(platform::vk::enter);
    answer_next();
    run_keys();

    panel->change_folder(file("from"), false);
    select(panel->file_list(), { "clash.wav" });
    panel->execute_command(u"Copy");
    panel->change_folder(files(), false);
    answer_next();
    panel->execute_command(u"Paste");
    run();

    ASSERT_EQ(seen.size(), 2u) << "one box each, and no question";
    for (const test::ModalSeen& box : seen) {
        EXPECT_EQ(box.form, u"Error");
        EXPECT_EQ(box.caption, main_skin.translate(u"on_folder_in_the_way_caption"));
        EXPECT_NE(box.message.find(u"clash.wav"), std::u16string::npos) << "the folder is named";
    }
    EXPECT_EQ(test::read_file(dir.file("files/clash.wav/inside.txt")), "iii");
    EXPECT_EQ(test::read_file(dir.file("files/tone.wav")), "ttt");
    EXPECT_EQ(test::read_file(dir.file("files/from/clash.wav")), "ccc");
}

// A folder never takes a file's place either: the box names the file.
TEST_F(ExplorerFileOperations, AFolderPastedOntoASameNamedFileIsRefused)
{
    make_file("box", 3, 'f');
    make_file("from/box/inside.wav", 3, 'i');
    open();
    ScriptedManager copier = manager();
    EXPECT_FALSE(copier.copy_files({ file("from/box") }, files()));
    EXPECT_TRUE(copier.asked.empty());
    ASSERT_EQ(copier.reported.size(), 1u);
    EXPECT_EQ(copier.reported[0], copier.message_text(u"on_file_in_the_way", {}, u"box"));
    EXPECT_EQ(test::read_file(dir.file("files/box")), "fff");
}

// A folder in memory (/dev/shm), another file system than the temporary one;
// empty when there is none.
class OtherFileSystem {
public:
    OtherFileSystem()
    {
        char pattern[] = "/dev/shm/orvanta-explorer-XXXXXX";
        struct stat shm { };

        struct stat here { };

        if (stat("/dev/shm", &shm) == 0 && stat(fs::temp_directory_path().c_str(), &here) == 0
            && shm.st_dev != here.st_dev && access("/dev/shm", W_OK) == 0 && mkdtemp(pattern))
            m_path = pattern;
    }

    ~OtherFileSystem()
    {
        if (!m_path.empty())
            fs::remove_all(m_path);
    }

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

struct FullDiskCase {
    const char* name;
    const char* command; // "Copy" or "Cut"
    bool elsewhere; // pasted onto another file system
    const char16_t* key;
};

class ExplorerFullDisk : public ExplorerFileOperations,
                         public ::testing::WithParamInterface<FullDiskCase> { };

// A paste that the disk cannot hold says that the disk is full, in the box and
// on stderr; the source stays and no target is left.
TEST_P(ExplorerFullDisk, APasteOntoAFullDiskSaysSo)
{
    const FullDiskCase& c = GetParam();
    OtherFileSystem other;
    if (c.elsewhere && other.path().empty())
        GTEST_SKIP() << "needs /dev/shm on another file system than the temporary folder";
    make_folder("to");
    const std::string bytes(256 * 1024, 'b');
    make_file("big.wav", bytes.size(), 'b');
    const std::string destination = c.elsewhere ? other.path() : dir.file("files/to");
    open();
    select(panel->file_list(), { "big.wav" });
    panel->execute_command(test::wide(c.command));
    panel->change_folder(test::wide(destination), false);
    answer_next();
    ::testing::internal::CaptureStderr();
    {
        test::FileSizeLimit limit(64 * 1024);
        panel->execute_command(u"Paste");
        run();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();

    const std::u16string message
        = platform::with_names(main_skin.translate(c.key), { { u"%src%", u"big.wav" } });
    EXPECT_NE(message.find(u"the disk is full"), std::u16string::npos) << test::narrow(message);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].form, u"Error");
    EXPECT_EQ(seen[0].message, message);
    EXPECT_NE(said.find(test::narrow(seen[0].caption + u": " + message) + "\n"), std::string::npos) << said;
    EXPECT_EQ(test::read_file(dir.file("files/big.wav")), bytes);
    EXPECT_TRUE(fs::is_empty(destination)) << "no target, and no temporary";
}

INSTANTIATE_TEST_SUITE_P(Pastes, ExplorerFullDisk,
    ::testing::Values(FullDiskCase { "Copy", "Copy", false, u"on_copy_disk_full" },
        FullDiskCase { "CopyElsewhere", "Copy", true, u"on_copy_disk_full" },
        FullDiskCase { "MoveElsewhere", "Cut", true, u"on_move_disk_full" }),
    [](const auto& info) { return std::string(info.param.name); });

// The paste goes where it was asked for, though the folder shown changes while
// the progress form shows (a hand-over selects a file elsewhere).
TEST_F(ExplorerFileOperations, APasteGoesToTheFolderItBeganIn)
{
    make_file("song.wav", 3, 's');
    make_folder("to");
    make_folder("elsewhere");
    open();
    select(panel->file_list(), { "song.wav" });
    panel->execute_command(u"Copy");
    panel->change_folder(file("to"), false);
    screen->set_steps_during_work(true);
    screen->call([this] { panel->change_folder(file("elsewhere"), false); });
    panel->execute_command(u"Paste");
    run();
    EXPECT_EQ(panel->get_folder(), file("elsewhere")) << "the folder did change during the paste";
    EXPECT_TRUE(exists("to/song.wav"));
    EXPECT_FALSE(exists("elsewhere/song.wav"));
}

TEST_F(ExplorerFileOperations, RenamingThePlayingFileStopsItFirst)
{
    make_file("a.wav");
    open();
    media->add(file("a.wav"));
    select(panel->file_list(), { "a.wav" });
    ASSERT_TRUE(panel->play_selection());
    ScriptedManager renamer = manager(u"ConfirmYesNo");
    EXPECT_TRUE(renamer.rename(file("a.wav"), u"b.wav"));
    EXPECT_FALSE(document->is_playing());
    EXPECT_TRUE(exists("b.wav"));
}

}

#include "platform/media/headless/ScriptedWaveDriver.h"

namespace {

class ExplorerRecording : public ExplorerFileOperations {
protected:
    platform::ScopedService<platform::WaveDriver, platform::headless::ScriptedWaveDriver> driver {
        platform::wave_driver_slot()
    };
};

TEST_F(ExplorerRecording, TheFileBeingRecordedIsNeitherDeletedNorRenamed)
{
    open();
    const std::u16string recording = start_recording();
    ASSERT_TRUE(document->is_recording());
    panel->select_path(recording);
    ASSERT_EQ(panel->selection(), recording);
    answer_next(u"btnYes");
    answer_next();
    panel->execute_command(u"Delete");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].caption, main_skin.translate(u"on_delete_error_caption"));
    EXPECT_TRUE(fs::exists(test::narrow(recording)));

    ScriptedManager renamer = manager(u"ConfirmYesNo");
    EXPECT_FALSE(renamer.rename(recording, u"other.wav"));
    // A change of case alone is refused too.
    std::u16string other_case = liba::get_file_name(recording);
    for (char16_t& c : other_case)
        c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    EXPECT_FALSE(renamer.rename(recording, other_case));
    EXPECT_EQ(renamer.reported.size(), 2u);
    EXPECT_TRUE(fs::exists(test::narrow(recording)));
    document->stop();
}

}

#include "app/SkinMessageBox.h"

namespace {

// The boxes of the explorer on a screen on its side, the program's own message box among them.
class LandscapeBoxes : public ExplorerTest {
protected:
    LandscapeBoxes()
        : ExplorerTest({ { 320, 240 }, 96 })
    {
        get_settings_skin().load_language(u"%app_path%/English.lng");
    }

    // What the next box's message shows, line by line; it is answered by the button.
    void read_next_box(std::u16string button)
    {
        screen->call([this, button] {
            skinner::Form* form = skinner::Form::current_modal();
            ASSERT_NE(form, nullptr);
            auto* frame = dynamic_cast<skinner::ControlFrame*>(form->get_control(u"frmMessage"));
            ASSERT_NE(frame, nullptr);
            shown_lines = frame->lines();
            needed = 0;
            for (const std::u16string& line : shown_lines)
                needed += skinner::Control::measure_text(frame->font(), line).height;
            room = frame->size().height;
            form->on_click(*form->get_control(button));
        });
    }

    std::u16string joined() const
    {
        std::u16string text;
        for (const std::u16string& line : shown_lines)
            text += (text.empty() ? u"" : u" ") + line;
        return text;
    }

    platform::ScopedService<platform::MessageBox, SkinMessageBox> skin_box { platform::message_box_slot() };
    std::vector<std::u16string> shown_lines;
    std::int32_t needed = 0;
    std::int32_t room = 0;
};

// A name of 219 characters, too long for a box on a screen on its side: the question or
// message keeps its words and the name its start and its end, and every line shows.
TEST_F(LandscapeBoxes, ALongNameGivesWayToTheWordsOfTheSentence)
{
    const auto long_name = [](std::string start, const std::string& end) {
        while (start.size() < 219 - end.size())
            start += " and more";
        return start.substr(0, 219 - end.size()) + end;
    };
    const std::string name = long_name("Recording of the long meeting of the board", " at its end.wav");
    const std::string folder = long_name("Meetings of the board", " kept");
    ASSERT_EQ(name.size(), 219u);
    make_folder("to");
    make_folder(folder);
    make_file(name);
    make_file("to/" + name);
    make_file(folder + "/" + name);
    open();

    // The question names the file, the box of a file that does not play its path, a folder's
    // long name in it.
    struct Case {
        const char* what;
        const char16_t* button;
        std::u16string start;
        std::u16string ending;
        std::function<void()> ask;
    };

    const Case cases[] = {
        { "Replace", u"btnNo", u"Recording of", u"is there already. Replace it?",
            [&] {
                select(panel->file_list(), { name });
                panel->execute_command(u"Copy");
                panel->change_folder(file("to"), false);
                panel->execute_command(u"Paste");
                panel->change_folder(files(), false);
            } },
        { "cannot be played", u"btnOk", files().substr(0, 8), u"cannot be played.",
            [&] {
                panel->change_folder(file(folder), false);
                select(panel->file_list(), { name });
                EXPECT_FALSE(panel->play_selection());
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown_lines.clear();
        read_next_box(c.button);
        c.ask();
        ASSERT_FALSE(shown_lines.empty()) << "no box";
        EXPECT_LE(needed, room) << "every line shows";
        const std::u16string text = joined();
        EXPECT_TRUE(text.starts_with(c.start)) << test::narrow(text);
        EXPECT_TRUE(text.ends_with(u"its end.wav " + c.ending)) << test::narrow(text);
        EXPECT_NE(text.find(u"\u2026"), std::u16string::npos) << "the name lost its middle";
    }
}

}
