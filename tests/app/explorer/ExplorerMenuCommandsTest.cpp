// The explorer's commands that open a dialog, act on the playlist view or
// record onto a file, each run through the panel as its menu runs it.
#include "app/NoticeBox.h"
#include "app/SkinMessageBox.h"
#include "app/explorer/BookmarksForm.h"
#include "app/explorer/SelectFileForm.h"
#include "model/DocumentMedia.h"
#include "model/RangeMarkList.h"
#include "platform/media/headless/ScriptedWaveDriver.h"
#include "playlist/List.h"
#include "tests/app/explorer/ExplorerFixture.h"
#include "tests/audio/devices/DeviceDoubles.h"
#include "tests/support/Tool.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <tuple>

namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// Real files and devices: sox makes the recordings, the document reads them
// through its own media, and the scripted devices play and capture.
class ExplorerMenuCommands : public test::RealMediaExplorerTest {
protected:
    // A second of tone, captured and recorded, then the recording stopped.
    void record_a_second()
    {
        const std::string raw = test::run_tool({ "sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "-e",
                                                   "signed", "-t", "raw", "-", "synth", "1", "sine", "440" })
                                    .out;
        ASSERT_EQ(raw.size(), 16000u);
        ASSERT_TRUE(driver->capture(std::vector<std::uint8_t>(raw.begin(), raw.end())));
        // whole buffers of 10000 bytes go on at once; the part-filled one at the stop
        ASSERT_TRUE(test::eventually([&] { return document->get_position_seconds() >= 0.625 - 1e-9; }));
        document->stop();
    }

    static std::int64_t audio_bytes(const std::string& path)
    {
        return std::int64_t(fs::file_size(path)) - 44;
    }

    static void press_ok(BookmarksForm& form) { form.on_click(*form.get_control(u"btnOk")); }

    // Record's box for a recording that could not start.
    std::string record_failed_box() const
    {
        return test::narrow(main_skin.translate(u"on_record_failed_caption")) + "|"
            + test::narrow(main_skin.translate(u"on_record_failed"));
    }

    static void check_row(BookmarksForm& form, std::int32_t row)
    {
        form.on_item_click(form.grid(), { RangeGrid::column_check, row });
    }
};

TEST_F(ExplorerMenuCommands, BookmarksEditsTheFilesMarksAndGoPlaysFromTheChosenOne)
{
    const std::string wav = make_wav("memo.wav", "4");
    dir.write("files/memo.wav.bm",
        "<?xml version=\"1.0\"?>\n<Bookmarks>\n"
        "  <Bookmark Name=\"Intro\" Position=\"0\" Play=\"true\"/>\n"
        "  <Bookmark Name=\"Chorus\" Position=\"32000\" Play=\"true\"/>\n"
        "</Bookmarks>\n");
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    EXPECT_EQ(play_from_bookmark(1), (Names { "Intro", "Chorus" }));
    EXPECT_TRUE(document->is_playing());
    EXPECT_EQ(document->get_current_file(), test::wide(wav));
    EXPECT_NEAR(document->get_position_seconds(), 2.0, 0.05) << "from the chosen mark";
    const RangeMarkList stored = RangeMarkList::load(test::wide(wav + ".bm"));
    EXPECT_EQ(stored.mark_count(), 2) << "the marks are written back";
    document->stop();
}

// What the form saves when it closes does not go over a bookmark file that
// does not read: that one is kept aside, and the user is told where, in the
// program's message box, which puts the text on stderr too.
TEST_F(ExplorerMenuCommands, BookmarksKeepAFileThatDoesNotReadAsideAndSaySo)
{
    platform::ScopedService<platform::MessageBox, SkinMessageBox> program_box { platform::message_box_slot() };
    const std::string wav = make_wav("memo.wav", "2");
    const std::string damaged = "<Bookmarks>\n  <Bookmark Name=\"Intro\" Position=\"0\" Play=\"tr";
    dir.write("files/memo.wav.bm", damaged);
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    ::testing::internal::CaptureStderr();
    in_bookmarks_form([this](BookmarksForm& form) {
        check_row(form, 0);
        press_ok(form);
        answer_next();
    });
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::u16string message = u"The bookmark file could not be read, so nothing was saved over it: it is kept as "
                                   u"memo.wav.bm.damaged, and new bookmarks start a new file.";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].form, u"Error");
    EXPECT_EQ(seen[0].caption, u"Bookmarks");
    EXPECT_EQ(seen[0].message, message);
    EXPECT_THAT(said, ::testing::HasSubstr("Bookmarks: " + test::narrow(message) + "\n"));
    EXPECT_EQ(test::read_file(wav + ".bm.damaged"), damaged);
}

// The way: two segments checked, the later moved up. The file keeps that order, the
// form shows it again, and leaving the form with nothing changed writes nothing, however it
// is left; nor does a form that only showed a file without marks its Start row.
TEST_F(ExplorerMenuCommands, BookmarksKeepTheChosenOrderAndWriteNothingUnchanged)
{
    const std::string wav = make_wav("memo.wav", "4");
    const std::string marks = dir.write("files/memo.wav.bm",
        "<Bookmarks><Bookmark Name=\"One\" Position=\"0\" Play=\"false\"/>"
        "<Bookmark Name=\"Two\" Position=\"16000\" Play=\"false\"/>"
        "<Bookmark Name=\"Three\" Position=\"32000\" Play=\"false\"/></Bookmarks>");
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    EXPECT_EQ(in_bookmarks_form([](BookmarksForm& form) {
        check_row(form, 1);
        check_row(form, 2);
        form.grid().select_only(2);
        form.on_selection_changed(form.grid());
        form.on_click(*form.get_control(u"btnUp"));
        press_ok(form);
    }),
        (Names { "One", "Two", "Three" }));
    const RangeMarkList stored = RangeMarkList::load(test::wide(marks));
    ASSERT_EQ(stored.play_count(), 2);
    EXPECT_EQ(stored.play_mark(0).name, u"Three");
    EXPECT_EQ(stored.play_mark(1).name, u"Two");
    const std::string saved = test::read_file(marks);

    const std::function<void(BookmarksForm&)> leave[] = {
        press_ok,
        [](BookmarksForm& form) { platform::post_message(form.window().handle(), platform::msg::close, 0, 0); },
    };
    for (const auto& how : leave) {
        EXPECT_EQ(in_bookmarks_form(how), (Names { "One", "Three", "Two" })) << "the order the file holds";
        EXPECT_EQ(test::read_file(marks), saved) << "nothing was written";
    }
    fs::remove(marks);
    for (const auto& how : leave) {
        EXPECT_EQ(in_bookmarks_form(how), (Names { "Start" }));
        EXPECT_FALSE(fs::exists(marks)) << "no file for the form's own Start row";
    }
}

// Two marks at one position (a merge makes them) both come back from the form: a plain OK
// writes nothing, and an edit elsewhere writes both.
TEST_F(ExplorerMenuCommands, BookmarksKeepTwoMarksAtOnePosition)
{
    const std::string wav = make_wav("memo.wav", "4");
    const std::string held = "<Bookmarks><Bookmark Name=\"Intro\" Position=\"0\" Play=\"false\"/>"
                             "<Bookmark Name=\"Take\" Position=\"16000\" Play=\"false\"/>"
                             "<Bookmark Name=\"Inserted\" Position=\"16000\" Play=\"false\"/></Bookmarks>";
    const std::string marks = dir.write("files/memo.wav.bm", held);
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    const Names all { "Intro", "Take", "Inserted" };
    EXPECT_EQ(in_bookmarks_form(press_ok), all);
    EXPECT_EQ(test::read_file(marks), held) << "nothing was written";

    EXPECT_EQ(in_bookmarks_form([](BookmarksForm& form) {
        check_row(form, 0);
        press_ok(form);
    }),
        all);
    const RangeMarkList stored = RangeMarkList::load(test::wide(marks));
    ASSERT_EQ(stored.mark_count(), 3);
    EXPECT_EQ(stored.mark(1).name, u"Take");
    EXPECT_EQ(stored.mark(2).name, u"Inserted");
    EXPECT_EQ(stored.mark(2).position, 16000);
    ASSERT_EQ(stored.play_count(), 1);
    EXPECT_EQ(stored.play_mark(0).name, u"Intro");
}

// A played mark that shares its position with an unplayed one before it (B after A, at 0)
// owns the segment up to C. An edit of another mark leaves what plays as it was, in the
// form and in the file; deleting C, where B's segment ends, lengthens it to D.
TEST_F(ExplorerMenuCommands, AnEditOfAnotherMarkLeavesTheSegmentsThatPlay)
{
    using Segments = std::vector<std::tuple<std::string, std::int64_t, std::int64_t>>;
    const std::string wav = make_wav("memo.wav", "4"); // 64000 bytes of audio
    const std::string held = "<Bookmarks><Bookmark Name=\"A\" Position=\"0\" Play=\"false\"/>"
                             "<Bookmark Name=\"B\" Position=\"0\" Play=\"true\"/>"
                             "<Bookmark Name=\"C\" Position=\"16000\" Play=\"false\"/>"
                             "<Bookmark Name=\"D\" Position=\"48000\" Play=\"false\"/></Bookmarks>";
    const auto select_and = [](std::int32_t row, const char16_t* button) {
        return [row, button](BookmarksForm& form) {
            form.grid().select_only(row);
            form.on_selection_changed(form.grid());
            form.on_click(*form.get_control(button));
        };
    };
    struct Case {
        const char* name;
        std::function<void(BookmarksForm&)> act;
        Segments plays;
    };
    const Case cases[] = {
        { "A deleted", select_and(0, u"btnDelete"), { { "B", 0, 16000 } } },
        { "D deleted", select_and(3, u"btnDelete"), { { "B", 0, 16000 } } },
        { "C deleted", select_and(2, u"btnDelete"), { { "B", 0, 48000 } } },
        { "D checked", [](BookmarksForm& form) { check_row(form, 3); }, { { "B", 0, 16000 }, { "D", 48000, 16000 } } },
        { "C renamed", [](BookmarksForm& form) { form.grid().items[2].name = u"Chorus"; }, { { "B", 0, 16000 } } },
    };
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string marks = dir.write("files/memo.wav.bm", held);
        Segments shown;
        EXPECT_EQ(in_bookmarks_form([&](BookmarksForm& form) {
            c.act(form);
            for (const RangeGridRow& row : form.grid().items) {
                if (row.played)
                    shown.emplace_back(test::narrow(row.name), row.start, row.length);
            }
            press_ok(form);
        }),
            (Names { "A", "B", "C", "D" }));
        EXPECT_EQ(shown, c.plays) << "what the form shows";
        const RangeMarkList stored = RangeMarkList::load(test::wide(marks));
        Segments plays;
        for (int slot = 0; slot < stored.play_count(); ++slot)
            plays.emplace_back(test::narrow(stored.play_mark(slot).name), stored.play_mark(slot).position,
                stored.play_length(slot, 64000));
        EXPECT_EQ(plays, c.plays) << "what plays from the file";
    }
}

// Edits the form cannot save are told; a file whose marks are only looked
// at says nothing, whatever storage it is on.
class ReadOnlyBookmarks : public ExplorerMenuCommands, public ::testing::WithParamInterface<bool> { };

TEST_P(ReadOnlyBookmarks, EditsThatCannotBeSavedAreTold)
{
    const bool edit = GetParam();
    const std::string wav = make_wav("memo.wav", "2");
    const std::string held = "<Bookmarks><Bookmark Name=\"Intro\" Position=\"0\" Play=\"true\"/>"
                             "<Bookmark Name=\"Chorus\" Position=\"16000\" Play=\"true\"/></Bookmarks>";
    const std::string marks = dir.write("files/memo.wav.bm", held);
    fs::permissions(marks, fs::perms::owner_write, fs::perm_options::remove);
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    platform::ScopedService<platform::MessageBox, test::KeptBoxes> boxes { platform::message_box_slot() };
    in_bookmarks_form([edit](BookmarksForm& form) {
        if (edit) {
            form.grid().select_only(1);
            form.on_click(*form.get_control(u"btnDelete"));
        }
        press_ok(form);
    });
    if (edit) {
        EXPECT_EQ(boxes->shown,
            std::vector<std::string> { "Bookmarks|The bookmark file " + marks
                + " could not be written, so the changes to these bookmarks are not kept." });
    } else {
        EXPECT_TRUE(boxes->shown.empty());
    }
    EXPECT_EQ(test::read_file(marks), held);
}

INSTANTIATE_TEST_SUITE_P(Form, ReadOnlyBookmarks, ::testing::Bool(),
    [](const auto& info) { return info.param ? "Edited" : "LookedAt"; });

TEST_F(ExplorerMenuCommands, PropertiesShowsWhatTheFileHolds)
{
    make_wav("memo.wav", "2");
    open();
    select(panel->file_list(), { "memo.wav" });
    std::map<std::string, std::string> shown;
    screen->call([&] {
        skinner::Form* form = skinner::Form::current_modal();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->name(), u"Properties");
        for (const char16_t* id : { u"frmFileName", u"frmDuration", u"frmChannels", u"frmSampleRate", u"frmBits" }) {
            auto* frame = dynamic_cast<skinner::ControlFrame*>(form->get_control(id));
            shown[test::narrow(id)] = frame ? test::narrow(frame->text()) : "<none>";
        }
        form->on_click(*form->get_control(u"btnOk"));
    });
    panel->execute_command(u"Properties");
    EXPECT_EQ(shown["frmFileName"], "memo.wav");
    EXPECT_NE(shown["frmDuration"].find("2"), std::string::npos) << shown["frmDuration"];
    EXPECT_NE(shown["frmSampleRate"].find("8"), std::string::npos) << shown["frmSampleRate"];
    EXPECT_NE(shown["frmBits"].find("16"), std::string::npos) << shown["frmBits"];
}

TEST_F(ExplorerMenuCommands, SelectAllSelectsEveryRowOfThePlaylist)
{
    for (const char* name : { "a.wav", "b.wav", "c.wav" })
        make_file(name);
    dir.write("files/list.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\na.wav\r\n#EXTINF:1,B\r\nb.wav\r\n#EXTINF:1,C\r\nc.wav\r\n");
    open();
    panel->change_folder(file("list.m3u"), true);
    ASSERT_TRUE(panel->is_playlist_mode());
    panel->playlist_list().unselect_all();
    panel->execute_command(u"SelectAll");
    EXPECT_EQ(panel->playlist_list().selected_rows().size(), 3u);
}

TEST_F(ExplorerMenuCommands, AddFileAddsTheChosenFilesToThePlaylistWrittenOnLeavingIt)
{
    make_file("a.wav");
    make_file("b.wav");
    dir.write("files/list.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\na.wav\r\n");
    open();
    panel->change_folder(file("list.m3u"), true);
    ASSERT_TRUE(panel->is_playlist_mode());
    screen->call([this] {
        auto* form = dynamic_cast<SelectFileForm*>(skinner::Form::current_modal());
        ASSERT_NE(form, nullptr);
        form->set_folder(files());
        select(form->file_list(), { "b.wav" });
        form->on_click(*form->get_control(u"btnOk"));
    });
    panel->execute_command(u"AddFile");
    EXPECT_EQ(names(panel->playlist_list()), (Names { "a.wav", "b.wav" }));
    EXPECT_EQ(playlist::List::open(file("list.m3u"))->entries().size(), 1u) << "written when the view is left";
    panel->change_folder(files(), false);
    auto list = playlist::List::open(file("list.m3u"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries().size(), 2u);
    EXPECT_EQ(list->entries()[1].path, file("b.wav"));
}

TEST_F(ExplorerMenuCommands, RefreshShowsTheFolderAsTheDiskHasItNow)
{
    make_file("old.wav");
    open();
    EXPECT_EQ(names(panel->file_list()), Names { "old.wav" });
    fs::remove(dir.file("files/old.wav"));
    make_file("new.wav");
    panel->execute_command(u"Refresh");
    EXPECT_EQ(names(panel->file_list()), Names { "new.wav" });
}

TEST_F(ExplorerMenuCommands, OverwriteRecordsTheSelectedFileAnew)
{
    const std::string wav = make_wav("memo.wav", "3");
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    panel->execute_command(u"Overwrite");
    ASSERT_TRUE(document->is_recording());
    EXPECT_EQ(document->get_record_file(), test::wide(wav));
    record_a_second();
    EXPECT_EQ(audio_bytes(wav), 16000) << "only the new recording";
}

TEST_F(ExplorerMenuCommands, AppendRecordsAtTheEndOfTheSelectedFileAndMarksWhereItBegan)
{
    const std::string wav = make_wav("memo.wav", "3");
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    panel->execute_command(u"Append");
    ASSERT_TRUE(document->is_recording());
    EXPECT_EQ(document->get_record_file(), test::wide(wav));
    record_a_second();
    EXPECT_EQ(audio_bytes(wav), 48000 + 16000);
    const RangeMarkList marks = RangeMarkList::load(test::wide(wav + ".bm"));
    ASSERT_EQ(marks.mark_count(), 1);
    EXPECT_EQ(marks.mark(0).position, 48000);
}

TEST_F(ExplorerMenuCommands, InsertRecordsIntoThePlayingFile)
{
    const std::string wav = make_wav("memo.wav", "3");
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    ASSERT_TRUE(panel->play_selection());
    panel->execute_command(u"Insert");
    ASSERT_TRUE(document->is_recording());
    EXPECT_EQ(document->get_title(), u"insert1.tmp for memo.wav");
    record_a_second();
    EXPECT_EQ(audio_bytes(wav), 48000 + 16000);
    EXPECT_FALSE(fs::exists(dir.file("files/insert1.tmp")));
}

// Without an input device nothing starts, and each command says so in the box
// that Record shows; the file stays as it was. An insert stops the playback it
// was to go into first, and is told all the same.
TEST_F(ExplorerMenuCommands, RecordingCommandsWithoutAnInputDeviceSaySo)
{
    platform::ScopedService<platform::MessageBox, test::KeptBoxes> boxes { platform::message_box_slot() };
    const std::string wav = make_wav("memo.wav", "3");
    const std::string before = test::read_file(wav);
    open_with_real_media();
    for (const char16_t* command : { u"Overwrite", u"Append", u"Insert" }) {
        SCOPED_TRACE(test::narrow(command));
        const bool insert = command == std::u16string_view(u"Insert");
        select(panel->file_list(), { "memo.wav" });
        if (insert) {
            ASSERT_TRUE(panel->play_selection());
        }
        driver->set_open_fails(true);
        boxes->shown.clear();
        panel->execute_command(command);
        driver->set_open_fails(false);
        EXPECT_FALSE(document->is_recording());
        EXPECT_FALSE(document->is_playing());
        EXPECT_EQ(boxes->shown, std::vector<std::string> { record_failed_box() });
    }
    EXPECT_TRUE(seen.empty()) << "no form of the command's own";
    EXPECT_EQ(test::read_file(wav), before);
    EXPECT_EQ(names(panel->file_list()), Names { "memo.wav" }) << "no part or marks are left";
}

// A file whose header the writer cannot continue exactly (sox's ADPCM file
// with a "fact" chunk too short for its count, which the reader still plays)
// is not appended to: Append says that it cannot start, in Record's box, and
// the file stays as it was.
TEST_F(ExplorerMenuCommands, AppendSaysSoWhenTheFileCannotBeContinued)
{
    std::string bytes = test::read_file(test::fixture("wav/adpcm_mono.wav"));
    bytes[74] = '\x02';
    const std::string path = dir.write("files/memo.wav", bytes);
    platform::ScopedService<platform::MessageBox, test::KeptBoxes> boxes { platform::message_box_slot() };
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    panel->execute_command(u"Append");
    EXPECT_FALSE(document->is_recording());
    EXPECT_EQ(boxes->shown, std::vector<std::string> { record_failed_box() });
    EXPECT_EQ(test::read_file(path), bytes);
    EXPECT_EQ(names(panel->file_list()), Names { "memo.wav" }) << "no marks are left";
}

// Ogg Vorbis, Musepack and Windows Media files play but take no recording: Record
// over, Append and Insert each say that it is the file's format, not the input or the
// file, that cannot be recorded, the file and its marks stay as they were, and the
// playback an Insert was to go into plays on.
TEST_F(ExplorerMenuCommands, RecordingIntoAFormatThatCannotBeRecordedSaysSo)
{
    if (!test::have_tool("oggenc") || !test::have_tool("ffmpeg"))
        GTEST_SKIP() << "oggenc and ffmpeg make the files";
    const std::string tone = dir.file("tone.wav");
    ASSERT_EQ(test::run_tool({ "sox", "-n", "-r", "22050", "-b", "16", "-c", "1", tone, "synth", "3", "sine", "440" }).exit_code, 0);
    ASSERT_EQ(test::run_tool({ "oggenc", "-Q", "-o", dir.file("files/song.ogg"), tone }).exit_code, 0);
    ASSERT_EQ(test::run_tool({ "ffmpeg", "-loglevel", "error", "-i", tone, "-c:a", "wmav2", "-y",
                  dir.file("files/talk.wma") })
                  .exit_code,
        0);
    fs::copy_file(test::fixture("musepack/sv7-440hz.mpc"), dir.file("files/tune.mpc"));
    platform::ScopedService<platform::MessageBox, test::KeptBoxes> boxes { platform::message_box_slot() };
    open_with_real_media();
    for (const char* name : { "song.ogg", "talk.wma", "tune.mpc" }) {
        const std::string path = dir.file(std::string("files/") + name);
        const std::string before = test::read_file(path);
        for (const char16_t* command : { u"Overwrite", u"Append", u"Insert" }) {
            SCOPED_TRACE(std::string(name) + " " + test::narrow(command));
            const bool insert = command == std::u16string_view(u"Insert");
            select(panel->file_list(), { name });
            if (insert) {
                ASSERT_TRUE(panel->play_selection());
            }
            boxes->shown.clear();
            panel->execute_command(command);
            EXPECT_FALSE(document->is_recording());
            EXPECT_EQ(document->is_playing(), insert) << "what plays goes on";
            EXPECT_EQ(boxes->shown,
                std::vector<std::string> { "Recording|Nothing can be recorded into " + std::string(name)
                    + ": its format cannot be recorded. Record over, Append and Insert take WAV and MP3 files." });
            EXPECT_FALSE(screen->stalled()) << "no other box waited for an answer";
            document->stop();
            EXPECT_EQ(test::read_file(path), before);
        }
    }
    EXPECT_EQ(names(panel->file_list()), (Names { "song.ogg", "talk.wma", "tune.mpc" })) << "no marks or parts";
}

// A device that opens but does not start leaves a recording that failed, which
// the main form's tick stops and tells: the command adds no box of its own.
TEST_F(ExplorerMenuCommands, ARecordingThatFailsToStartIsLeftToTheTick)
{
    platform::ScopedService<platform::MessageBox, test::KeptBoxes> boxes { platform::message_box_slot() };
    make_wav("memo.wav", "3");
    open_with_real_media();
    select(panel->file_list(), { "memo.wav" });
    driver->set_start_fails(true);
    panel->execute_command(u"Append");
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_FALSE(screen->stalled()) << "no box waited for an answer";
    EXPECT_TRUE(document->is_recording());
    EXPECT_FALSE(document->is_ok());
    // What the tick does with it.
    document->stop();
    tell_notices(*document);
    EXPECT_EQ(boxes->shown, std::vector<std::string> { record_failed_box() }) << "nothing is said to be kept";
}

// A folder or a playlist is nothing to record onto, and without playback
// there is nothing to insert into.
TEST_F(ExplorerMenuCommands, RecordingCommandsWithoutAFileToRecordOntoStartNothing)
{
    make_folder("sub");
    dir.write("files/list.m3u", "#EXTM3U\r\n");
    open_with_real_media();
    for (const char* row : { "sub", "list.m3u" }) {
        for (const char16_t* command : { u"Overwrite", u"Append" }) {
            select(panel->file_list(), { row });
            panel->execute_command(command);
            EXPECT_FALSE(document->is_recording()) << row << " " << test::narrow(command);
        }
    }
    panel->execute_command(u"Insert");
    EXPECT_FALSE(document->is_recording());
}

}
