/*
 * Drives the running program's main form through its periodic tick on a headless screen, and
 * checks what the form shows and which message boxes it raises when playback, recording, bookmarks
 * or settings fail. Each test queues work on the screen's script with screen->call, inside_loop or
 * close_when, starts the whole program with Startup::run and a command line, and then checks what
 * the fixture's box, driver and sounds saw. The parameterised suites repeat one scenario over
 * several ways of failing or ending. SecondLaunch and TodayRequests hand the main form what
 * another launch or the IPC channel would, through on_copy_data and the CCommClipboard stack.
 */
#include "app/controls/ControlProgressBookmarks.h"
#include "model/Document.h"
#include "model/RangeMarkList.h"
#include "os/File.h"
#include "model/ipc/CCommClipboard.h"
#include "model/ipc/COrvantaStatus.h"
#include "model/ipc/CSerializableBool.h"
#include "model/ipc/CSerializableString.h"
#include "model/ipc/Comm.h"
#include "platform/core/headless/FakeSleepInhibitor.h"
#include "skinner/widgets/text/ControlFrame.h"
#include "liba/DateTime.h"
#include "model/ScheduleTask.h"
#include "platform/ui/Screen.h"
#include "tests/app/AppScreen.h"
#include "tests/model/DocumentFixture.h"
#include "tests/model/RecordDoubles.h"
#include "tests/support/Edition.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

namespace {

using test::u16;

// Looks up a frame control by id and returns its text. A missing or differently typed control
// yields a marker text instead, so a comparison fails with a readable value rather than
// dereferencing null.
std::u16string frame_text(MainForm& form, std::u16string_view id)
{
    auto* frame = dynamic_cast<skinner::ControlFrame*>(form.get_control(id));
    return frame ? frame->text() : u"<no frame>";
}

// Adds nothing to AppScreen; its empty body only gathers the tick tests under one name.
class MainFormTick : public test::AppScreen {
};

// What Record says when it could not start, whichever part refused: nothing of it is kept.
constexpr std::u16string_view record_failed_text
    = u"The recording could not be started: the sound input cannot be opened, its file cannot be written, "
      u"or its format cannot be recorded. Nothing was recorded.";

TEST_F(MainFormTick, MovesThePositionDisplayAsTheFilePlays)
{
    const std::string wav = make_wav("tone.wav", 10.0);
    double before = -1;
    // The first call checks the bar against the document and then plays on by more than a tenth of
    // the file. The later loop check expects the bar to have followed, passing that start and
    // still matching the document's fraction.
    screen->call(
        [&] {
            MainForm& form = *main_form();
            Document& document = *Document::instance();
            before = progress_value(form, u"pbPosition");
            EXPECT_NEAR(before, document.get_position_fraction(), 1e-9);
            EXPECT_EQ(frame_text(form, u"frmTitle"), u"tone.wav");
            // The info line agrees with 16-bit mono samples at 22050 Hz: 22050 × 16 × 1 = 352800
            // bits a second, shown as 22kHz and 352kbps.
            EXPECT_EQ(frame_text(form, u"frmInfo"), u"22kHz 16bit 352kbps");
            // Through the device: the player reads on.
            ASSERT_TRUE(play_until([&] { return document.get_position_fraction() > before + 0.1; }));
        },
        300);
    inside_loop(
        [&](MainForm& form) {
            const double now = progress_value(form, u"pbPosition");
            EXPECT_GT(now, before + 0.1);
            EXPECT_NEAR(now, Document::instance()->get_position_fraction(), 1e-9);
        },
        400);
    // With the file as its command line, the program plays it from start-up, which is why the
    // first call finds a position to read.
    Startup::run(u16(wav));
}

TEST_F(MainFormTick, AFailedRecordingIsClosedWholeBeforeItIsReported)
{
    std::u16string file;
    bool recording_under_box = true;
    bool closed_under_box = false;
    screen->call([&] {
        Document& document = *Document::instance();
        auto media = std::make_unique<test::FailingMedia>();
        // Room for 44 bytes, the size of a plain PCM WAV header, plus 3000 more. One capture of
        // 16000 bytes is a second at 8000 Hz, 16-bit mono, so the writer runs out partway through
        // it.
        media->disk_room = 44 + 3000;
        document.set_media(std::move(media));
        Settings& settings = document.get_settings();
        settings.codec = u"PCM";
        settings.channels = 1;
        settings.bits = 16;
        settings.samples = 8000;
        main_form()->execute_command(u"Record");
        ASSERT_TRUE(document.is_recording());
        file = document.get_record_file();
        ASSERT_TRUE(driver->capture(std::vector<std::uint8_t>(16000, 0x10)));
        // The writer fails on the recorder's thread, so the test polls until the document reports
        // the error rather than checking at once.
        ASSERT_TRUE(test::eventually([&] { return !document.is_ok(); }));
    });
    // The next tick tells it. While the box is up, the file is no longer held for writing.
    box->while_shown = [&] {
        // Runs while the box is on screen: recording must already be off, and the file must open
        // for reading, which shows it was closed before the message went up.
        recording_under_box = Document::instance()->is_recording();
        closed_under_box = os::File(file, os::File::Mode::read).is_ok();
    };
    // The file still exists after the box, because what was captured before the failure is kept,
    // as the message says.
    inside_loop([&](MainForm&) {
        EXPECT_FALSE(Document::instance()->is_recording());
        EXPECT_TRUE(std::filesystem::exists(platform::to_utf8(file)));
    },
        300);
    Startup::run(u"");
    EXPECT_THAT(box->shown,
        ::testing::ElementsAre(
            "Recording|Recording stopped: the sound could not be recorded or written. What was recorded so far is kept."));
    EXPECT_FALSE(recording_under_box);
    EXPECT_TRUE(closed_under_box);
}

TEST_F(MainFormTick, AnInsertThatCannotGoInNamesWhereItsPartIsKept)
{
    const std::string memo = make_wav("memo.wav", 2.0, 8000);
    const std::string kept = home.file("memo insert1.wav");
    screen->call([&] {
        Document& document = *Document::instance();
        auto media = std::make_unique<test::FailingMedia>();
        // The failure comes only when the part is merged into memo.wav, so the part survives
        // beside it under the kept name.
        media->disk_room = 20000; // the part fits, the merged file does not
        document.set_media(std::move(media));
        ASSERT_TRUE(document.record_insert(u16(memo), 8000));
        ASSERT_TRUE(driver->capture(std::vector<std::uint8_t>(16000, 0x10)));
        // Waits until the capture has been consumed before stopping, so the insert has recorded
        // sound to keep.
        ASSERT_TRUE(test::eventually([&] { return document.get_position_seconds() >= 0.625 - 1e-9; }));
        main_form()->execute_command(u"RecordStop");
    });
    inside_loop([&](MainForm& form) {
        // The kept part is both selected and listed in the explorer, so the user lands on the file
        // that the message names.
        EXPECT_EQ(form.explorer().selection(), u16(kept));
        EXPECT_GE(form.explorer().file_list().find_file(u16(kept)), 0) << "listed";
    },
        600);
    Startup::run(u"");
    EXPECT_THAT(box->shown,
        ::testing::ElementsAre(
            "Insert|The recording could not be inserted into memo.wav. It is kept beside it as memo insert1.wav."))
        << "told once";
    EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST_F(MainFormTick, TheRecordBeepsComeFromTheProgramFolder)
{
    // Record and RecordStop with no capture between them: only the two beeps should reach the
    // sound output.
    screen->call([&] {
        main_form()->execute_command(u"Record");
        ASSERT_TRUE(Document::instance()->is_recording());
        main_form()->execute_command(u"RecordStop");
    });
    inside_loop([&](MainForm&) {});
    Startup::run(u"");
    // The shipped sounds, whole: 0.12 s before, 0.2 s after.
    const auto played = sounds->sounds();
    ASSERT_EQ(played.size(), 2u);
    for (const auto& sound : played)
        EXPECT_EQ(sound.format, (platform::WaveFormat { 1, 16, 22050 }));
    // 0.12 s at 22050 Hz is 2646 frames and 0.2 s is 4410 frames, each frame two bytes at 16-bit
    // mono, so the whole shipped sounds were played.
    EXPECT_EQ(played[0].bytes, 2646u * 2);
    EXPECT_EQ(played[1].bytes, 4410u * 2);
}

// Record's failures: one the tick sees (no input device, or one that does not
// start), and one that leaves nothing for it (no file can be made), which the
// command reports itself. Nothing was recorded, so nothing is said to be kept.
class RecordWithoutInput : public MainFormTick, public ::testing::WithParamInterface<bool> { };

TEST_P(RecordWithoutInput, IsReportedByTheTickAsARecordingThatDidNotStart)
{
    // True makes the input device fail to start, false makes it fail to open. Both must end in the
    // same single message.
    if (GetParam())
        driver->set_start_fails(true);
    else
        driver->set_open_fails(true);
    std::u16string file;
    screen->call([&] {
        main_form()->execute_command(u"Record");
        // The file name is read right after the command, so the end of the test can show that no
        // empty file was left at that path.
        file = Document::instance()->get_record_file();
    });
    inside_loop([&](MainForm&) { EXPECT_FALSE(Document::instance()->is_recording()); }, 300);
    Startup::run(u"");
    EXPECT_THAT(box->shown, ::testing::ElementsAre("Recording|" + platform::to_utf8(record_failed_text)));
    EXPECT_FALSE(file.empty());
    EXPECT_FALSE(std::filesystem::exists(platform::to_utf8(file))) << "no empty file is left";
}

// Names each instance after how the input fails, so the test names say which case broke.
INSTANTIATE_TEST_SUITE_P(Input, RecordWithoutInput, ::testing::Bool(),
    [](const auto& info) { return info.param ? "OpensButDoesNotStart" : "DoesNotOpen"; });

TEST_F(MainFormTick, ARecordingWhoseFolderIsRemovedIsReportedWithWhatWasLost)
{
    const std::string folder = home.file("takes");
    std::filesystem::create_directories(folder);
    std::u16string file;
    screen->call([&] {
        Document& document = *Document::instance();
        Settings& settings = document.get_settings();
        settings.codec = u"PCM";
        settings.channels = 1;
        settings.bits = 16;
        settings.samples = 8000;
        main_form()->explorer().change_folder(u16(folder), false);
        main_form()->execute_command(u"Record");
        ASSERT_TRUE(document.is_recording());
        file = document.get_record_file();
        // 32000 bytes is two seconds at 8000 Hz, 16-bit mono. Waiting for a non-zero length makes
        // sure something was written before the folder goes.
        ASSERT_TRUE(driver->capture(std::vector<std::uint8_t>(32000, 0x10)));
        ASSERT_TRUE(test::eventually([&] { return document.get_length() > 0; }));
        // remove_all deletes the file being written along with its folder. The next capture then
        // makes the writer fail, and the test polls for that.
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(driver->capture(std::vector<std::uint8_t>(16000, 0x10)));
        ASSERT_TRUE(test::eventually([&] { return !document.is_ok(); }));
    });
    inside_loop([&](MainForm&) { EXPECT_FALSE(Document::instance()->is_recording()); }, 600);
    Startup::run(u"");
    ASSERT_EQ(box->shown.size(), 1u) << "told once";
    // The message gives the lost length as a clock time. The captures total three seconds, so only
    // the prefix up to the seconds' first digit is fixed, and EndsWith checks the rest.
    EXPECT_THAT(box->shown[0],
        testing::StartsWith("Recording|Recording stopped: " + platform::to_utf8(file)
            + " was deleted while it was being recorded. What was recorded into it (00:00:0"));
    EXPECT_THAT(box->shown[0], testing::EndsWith(") is lost."));
}

TEST_F(MainFormTick, ABookmarkFileThatDoesNotReadIsKeptAsideAndToldOnce)
{
    const std::string wav = make_wav("tone.wav", 10.0);
    // A bookmark file cut off partway through an element, which cannot be parsed.
    const std::string damaged = "<Bookmarks><Bookmark Name=\"said\" Position=\"4000\" Pl";
    home.write("tone.wav.bm", damaged);
    screen->call([&] {
        ASSERT_TRUE(Document::instance()->is_playing());
        main_form()->execute_command(u"NewBookmark");
        // The count is checked in the same call, right after the command, so the report comes from
        // the command itself and not from a later tick.
        EXPECT_EQ(box->shown.size(), 1u) << "told once the command ran";
    });
    inside_loop([&](MainForm&) {}, 600);
    Startup::run(u16(wav));
    EXPECT_THAT(box->shown,
        ::testing::ElementsAre("Bookmarks|The bookmark file could not be read, so nothing was saved over it: it is kept "
                               "as tone.wav.bm.damaged, and new bookmarks start a new file."))
        << "told once";
    // The damaged text is moved aside byte for byte, and the new .bm file holds only the mark just
    // made.
    EXPECT_EQ(test::read_file(wav + ".bm.damaged"), damaged);
    EXPECT_EQ(RangeMarkList::load(u16(wav + ".bm")).mark_count(), 1);
}

// A bookmark file that cannot be written, and how to let it be written again.
struct UnwritableBookmarks {
    std::string name;
    // Makes the bookmark path unwritable after the held file was written; unblock lets the next
    // save through again.
    std::function<void(const std::string&)> block;
    std::function<void(const std::string&)> unblock;
    int marks_in_file; // what the blocked file holds
};

class UnsavedBookmarks : public MainFormTick, public ::testing::WithParamInterface<UnwritableBookmarks> { };

// New Bookmark on a file whose marks cannot be saved: one box for the file,
// and the bar shows only the marks the file holds. After a save of that file
// worked, the next failure is told again.
TEST_P(UnsavedBookmarks, AreToldOnceAndNotShown)
{
    const std::string wav = make_wav("tone.wav", 10.0);
    const std::string marks = wav + ".bm";
    const std::string held = "<Bookmarks><Bookmark Name=\"said\" Position=\"4000\" Play=\"true\"/></Bookmarks>";
    // The held file has one mark. Whether the blocked path still offers it is what marks_in_file
    // says.
    home.write("tone.wav.bm", held);
    GetParam().block(marks);
    const int in_file = GetParam().marks_in_file;
    // Gives -1 when the bar or its marks are missing, so a failed lookup cannot pass for a count
    // of 0 or 1.
    const auto bar_marks = [](MainForm& form) {
        auto* bar = dynamic_cast<ControlProgressBookmarks*>(form.get_control(u"pbPosition"));
        return bar && bar->marks() ? bar->marks()->mark_count() : -1;
    };
    // Moves on through the file, then marks there; how many boxes were shown by then.
    std::vector<std::size_t> told;
    // Plays on until the position has moved, so each new mark lands at a new place, then notes how
    // many boxes were shown by the time the command returned.
    const auto mark_later = [&] {
        Document& document = *Document::instance();
        const double before = document.get_position_fraction();
        ASSERT_TRUE(play_until([&] { return document.get_position_fraction() > before; }));
        main_form()->execute_command(u"NewBookmark");
        told.push_back(box->shown.size());
    };

    screen->call([&] {
        ASSERT_TRUE(Document::instance()->is_playing());
        EXPECT_EQ(bar_marks(*main_form()), in_file);
        mark_later();
    });
    screen->call([&] {
        EXPECT_EQ(bar_marks(*main_form()), in_file) << "the unsaved mark is not shown";
        mark_later();
    }, 100);
    screen->call([&] {
        EXPECT_EQ(bar_marks(*main_form()), in_file);
        // Writable again: the next mark is saved, without a word.
        GetParam().unblock(marks);
        mark_later();
    }, 100);
    screen->call([&] {
        EXPECT_EQ(RangeMarkList::load(u16(marks)).mark_count(), in_file + 1);
        EXPECT_EQ(bar_marks(*main_form()), in_file + 1);
        // Blocks the file again: the fourth mark is the first failure since a save worked, so it
        // is told once more.
        GetParam().block(marks);
        mark_later();
    }, 100);
    inside_loop([&](MainForm& form) { EXPECT_EQ(bar_marks(form), RangeMarkList::load(u16(marks)).mark_count()); },
        300);
    Startup::run(u16(wav));

    const std::string message
        = "Bookmarks|The bookmark file " + marks + " could not be written, so the changes to these bookmarks are not kept.";
    // The first failure raises a box (1), the repeated failure does not (1), the working save adds
    // none (1), and the failure after it raises the second box (2).
    EXPECT_EQ(told, (std::vector<std::size_t> { 1, 1, 1, 2 })) << "told as the command ran";
    EXPECT_EQ(box->shown, (std::vector<std::string> { message, message })) << "told again only after a save worked";
    // Only the read-only file keeps its held mark: one held plus one saved is 2. In the folder
    // case, unblock removed the directory, so the save started a new file.
    if (GetParam().name == "ReadOnly") {
        EXPECT_EQ(RangeMarkList::load(u16(marks)).mark_count(), 2) << "the file keeps its own and the saved mark";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, UnsavedBookmarks,
    ::testing::Values(
        UnwritableBookmarks { "ReadOnly",
            [](const std::string& path) { std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                              std::filesystem::perm_options::remove); },
            [](const std::string& path) { std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                              std::filesystem::perm_options::add); },
            1 },
        UnwritableBookmarks { "AFolder",
            [](const std::string& path) {
                // A directory takes the file's place, so the blocked path holds no marks (0), and
                // unblock only removes it.
                std::filesystem::remove(path);
                std::filesystem::create_directory(path);
            },
            [](const std::string& path) { std::filesystem::remove(path); }, 0 }),
    [](const auto& info) { return info.param.name; });

// A file deleted while it plays (by another program) takes no mark: New Bookmark says that
// its bookmark file cannot be written, and leaves none behind, which the next file of that
// name would take for its own.
TEST_F(MainFormTick, AMarkOnAFileDeletedWhileItPlaysIsRefused)
{
    const std::string wav = make_wav("a.wav", 10.0);
    screen->call([&] {
        ASSERT_TRUE(Document::instance()->is_playing());
        // Removes the playing file from under the player before the mark is asked for.
        std::filesystem::remove(wav);
        main_form()->execute_command(u"NewBookmark");
    });
    inside_loop([&](MainForm&) { EXPECT_EQ(Document::instance()->get_bookmarks().mark_count(), 0); }, 300);
    Startup::run(u16(wav));
    EXPECT_THAT(box->shown,
        ::testing::ElementsAre("Bookmarks|The bookmark file " + wav
            + ".bm could not be written, so the changes to these bookmarks are not kept."));
    // No .bm is left behind, so a later file of that name does not take up marks that were never
    // its own.
    EXPECT_FALSE(std::filesystem::exists(wav + ".bm"));
}

// A settings file that cannot be written is told once, in the words of the language in use.
TEST_F(MainFormTick, SettingsThatCannotBeSavedAreToldInTheLanguagesWords)
{
    // The language file is copied and given the two message keys, so the box's words can only have
    // come from it.
    const std::string language = test::app_folder() + "/Test.lng";
    std::filesystem::copy_file(test::app_folder() + "/English.lng", language,
        std::filesystem::copy_options::overwrite_existing);
    {
        std::ofstream more(language, std::ios::app);
        // %src% in the message is replaced by the settings file's path, which gives "Not kept: "
        // plus the path in the expected box.
        more << "\non_settings_unsaved Not kept: %src%\non_settings_unsaved_caption Settings\n";
    }
    write_settings([](Settings& s) { s.language = u"Test"; });
    const std::string file = test::app_folder() + "/Orvanta.xml";
    screen->call([&] {
        // A directory under the settings file's name makes every write of the settings fail.
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
        // Two settings changes in a row, each needing a save that fails; only one box may follow.
        for (int i = 0; i < 2; ++i)
            main_form()->execute_command(u"ShowFolder");
        // The directory is removed within the same call, so later saves no longer meet it.
        std::filesystem::remove(file);
    });
    inside_loop([](MainForm&) {}, 300);
    Startup::run(u"");
    std::filesystem::remove(language);
    EXPECT_THAT(box->shown, ::testing::ElementsAre("Settings|Not kept: " + file)) << "told once";
}

TEST_F(MainFormTick, ARecordingWhoseFileCannotBeMadeIsReportedAtOnce)
{
    std::vector<std::string> told;
    // Folders that are files, the documents folder too: nothing can be made inside them.
    const std::string plain = home.write("plain", "a file");
    std::unique_ptr<test::EnvironmentOverride> documents;
    screen->call([&] {
        // HOME points at a plain file from inside the loop. The override lives until the test ends
        // and restores HOME after the run.
        documents = std::make_unique<test::EnvironmentOverride>("HOME", plain.c_str());
        main_form()->explorer().change_folder(u16(plain), false);
        main_form()->execute_command(u"Record");
        // Copied right after the command, which shows the command reported the failure itself.
        told = box->shown;
    });
    inside_loop([&](MainForm&) { EXPECT_FALSE(Document::instance()->is_recording()); }, 300);
    Startup::run(u"");
    const std::string record_failed = "Recording|" + platform::to_utf8(record_failed_text);
    EXPECT_THAT(told, ::testing::ElementsAre(record_failed)) << "as the command ran";
    // The whole run's list is that same one message, so the tick added no second report.
    EXPECT_THAT(box->shown, ::testing::ElementsAre(record_failed)) << "told once";
}

TEST_F(MainFormTick, AWindowsMediaFileThatFailsIsReportedAndStopped)
{
    // Text bytes under a .wma name, which cannot be played as media.
    const std::string wma = home.write("song.wma", "no media here");
    inside_loop([&](MainForm&) { EXPECT_FALSE(Document::instance()->is_playing()); }, 600);
    Startup::run(u16(wma));
    EXPECT_THAT(box->shown, ::testing::ElementsAre("Playback|This Windows Media file cannot be played."))
        << "one box for one failure";
}

// Files that play nothing say so once: the explorer's box when it asks for
// them, and no second box from the tick.
class MainFormTickUnplayable : public MainFormTick, public ::testing::WithParamInterface<const char*> {
protected:
    // Beside a file that plays, which must not play in its place.
    std::string make(const std::string& kind)
    {
        // A playable file sits beside each broken one, so a player that moved on to it would show
        // up in the driver log.
        const std::string tone = make_wav("tone.wav", 0.5);
        if (kind == "rate 318771298")
            return home.write("high.wav", test::with_rate(tone, 318771298u, 637542596u));
        if (kind == "rate 1")
            return home.write("rate1.wav", test::with_rate(tone, 1, 2));
        if (kind == "ADPCM of a hostile rate")
            return home.write("odd.wav", test::read_file(test::fixture("wav/adpcm_table_past_fmt.wav")));
        if (kind == "empty data")
            return make_silent_file(kind, "empty.wav");
        if (kind == "damaged Ogg")
            return make_silent_file(kind, "damaged.ogg");
        // Any kind not matched above, here "a folder named x.mp3", becomes a directory with that
        // name.
        std::filesystem::create_directory(home.file("x.mp3"));
        return home.file("x.mp3");
    }
};

TEST_P(MainFormTickUnplayable, IsToldInOneBox)
{
    // This check skips every parameter, the non-Ogg kinds too, when the Ogg encoder is missing.
    if (!test::have_tool("oggenc"))
        GTEST_SKIP() << "oggenc makes an Ogg file";
    const std::string path = make(GetParam());
    inside_loop([&](MainForm& form) {
        EXPECT_FALSE(Document::instance()->is_playing());
        // The current modal is the form itself, so no box from the tick is still open.
        EXPECT_EQ(skinner::Form::current_modal(), &form) << "no second box from the tick";
    },
        1000);
    Startup::run(u16(path));
    EXPECT_THAT(box->shown, ::testing::ElementsAre("Playback|" + path + " cannot be played."));
    // An empty driver log means no output device was opened and tone.wav was not played in the
    // broken file's place.
    EXPECT_TRUE(driver->log().empty()) << "no device was asked for, nor another file played";
}

INSTANTIATE_TEST_SUITE_P(Files, MainFormTickUnplayable,
    ::testing::Values("rate 318771298", "rate 1", "ADPCM of a hostile rate", "a folder named x.mp3", "empty data",
        "damaged Ogg"));

// An item that follows on and does not play is told by the tick, which alone sees it.
TEST_F(MainFormTick, AFollowingItemThatDoesNotPlayIsToldByTheTick)
{
    write_settings([](Settings& s) { s.play_mode = PlayMode::PlaylistOnce; });
    make_wav("a.wav", 0.2);
    // b.wav is the tone rewritten to a rate of 1, which the player refuses once the list reaches
    // it.
    home.write("b.wav", test::with_rate(make_wav("tone.wav", 0.5), 1, 2));
    const std::string list = home.write("list.m3u", "#EXTM3U\n#EXTINF:1,A\na.wav\n#EXTINF:1,B\nb.wav\n");
    // The loop's time is the fake clock's and does not wait for the player's thread: the
    // first item has played to its end, its device closed, before the ticks go on.
    screen->call(
        [&] {
            // Feeds all queued output until the device closes, so a.wav has ended before the ticks
            // go on.
            ASSERT_TRUE(test::eventually([&] {
                driver->play_queued(1 << 20);
                return driver->count("out close") > 0;
            }));
        },
        200);
    inside_loop([&](MainForm&) { EXPECT_FALSE(Document::instance()->is_playing()); }, 4000);
    Startup::run(u16(list));
    EXPECT_THAT(box->shown, ::testing::ElementsAre("Playback|" + home.file("b.wav") + " cannot be played."))
        << "told once";
}

// A file cut short while it plays ends its item where it gives out, as its end does: the
// next item of the play list plays, and nothing is told.
TEST_F(MainFormTick, AnItemWhoseFileIsCutShortWhileItPlaysGoesOnToTheNext)
{
    write_settings([](Settings& s) { s.play_mode = PlayMode::PlaylistOnce; });
    const std::string first = make_wav("a.wav", 20.0);
    // b.wav is at 11025 Hz, so its device open line tells it apart from a.wav's 22050.
    const std::string next = make_wav("b.wav", 10.0, 11025);
    const std::string list = home.write("list.m3u", "#EXTM3U\n#EXTINF:20,A\na.wav\n#EXTINF:10,B\nb.wav\n");
    std::u16string playing;
    screen->call(
        [&] {
            ASSERT_EQ(Document::instance()->get_current_file(), u16(first));
            driver->play(22050 * 2);
            // Two and a half seconds in, the file keeps its first half second.
            std::filesystem::resize_file(first, 44 + 22050);
            // What the player queued plays; its next read finds nothing.
            ASSERT_TRUE(test::eventually([&] {
                driver->play_queued(1 << 20);
                return driver->count("out close") > 0;
            }));
        },
        200);
    bool playing_next = false;
    close_when([&] {
        playing = Document::instance()->get_current_file();
        // Keeps the loop running until b.wav is current and its device was opened at 11025 Hz, 16
        // bits, mono.
        if (playing != u16(next) || driver->count("out open 11025 16 1") == 0)
            return false;
        playing_next = Document::instance()->is_playing();
        EXPECT_EQ(skinner::Form::current_modal(), main_form()) << "no box";
        return true;
    });
    Startup::run(u16(list));
    EXPECT_EQ(playing, u16(next));
    EXPECT_TRUE(playing_next);
    EXPECT_THAT(driver->log(), ::testing::Contains("out open 11025 16 1"));
    EXPECT_TRUE(box->shown.empty());
}

TEST_F(MainFormTick, ShowsTheBitsTheFileStores)
{
    const std::string wav = home.file("s32.wav");
    // sox makes a three-second 440 Hz sine in 32-bit signed stereo at 44100 Hz.
    ASSERT_EQ(test::run_tool({ "sox", "-n", "-r", "44100", "-c", "2", "-b", "32", "-e", "signed-integer", wav,
                  "synth", "3", "sine", "440" })
                  .exit_code,
        0);
    inside_loop([&](MainForm& form) {
        EXPECT_TRUE(Document::instance()->is_playing());
        // 44100 × 32 × 2 = 2822400 bits a second, shown as 2822kbps. The info line gives the
        // stored 32 bits even though output opens at 16.
        EXPECT_EQ(frame_text(form, u"frmInfo"), u"44kHz 32bit 2822kbps");
        EXPECT_TRUE(driver->wait_for_line("out open 44100 16 2")) << "16 bits play";
    });
    Startup::run(u16(wav));
}

TEST_F(MainFormTick, PlaybackWithoutAnOutputDeviceStopsWithoutAMessage)
{
    const std::string wav = make_wav("tone.wav", 10.0);
    // Every output device open fails, so playback cannot start.
    driver->set_open_fails(true);
    bool stopped = false;
    close_when([&] {
        MainForm* form = main_form();
        const auto log = driver->log();
        // Closes only once a log line ends in " failed" and the document has stopped playing, then
        // checks the bar was put back to zero.
        const bool refused = std::ranges::any_of(log, [](const std::string& line) { return line.ends_with(" failed"); });
        if (!form || !refused || Document::instance()->is_playing())
            return false;
        stopped = true;
        EXPECT_EQ(progress_value(*form, u"pbPosition"), 0.0);
        return true;
    });
    Startup::run(u16(wav));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(box->shown.empty());
}

TEST_F(MainFormTick, HoldsOneSleepLockWhilePlayingOrRecordingAndNoneWhenStopped)
{
    // A fake sleep inhibitor for this test alone, which counts the locks held and taken.
    platform::ScopedService<platform::SleepInhibitor, platform::headless::FakeSleepInhibitor> inhibitor {
        platform::sleep_inhibitor_slot()
    };
    const std::string wav = make_wav("tone.wav", 10.0);
    std::vector<std::string> seen;
    const auto look = [&] {
        seen.push_back(std::to_string(inhibitor->locks()) + " " + platform::to_utf8(inhibitor->reason()));
    };
    // The first look comes while the start-up file plays; each later look follows a stop or a
    // Record.
    screen->call(look, 400);
    screen->call([] { Document::instance()->stop(); });
    screen->call(look, 400);
    screen->call([] { main_form()->execute_command(u"Record"); });
    screen->call([&] {
        EXPECT_TRUE(Document::instance()->is_recording());
        look();
    },
        400);
    screen->call([] { Document::instance()->stop(); });
    screen->call(look, 400);
    close_main_form();
    Startup::run(u16(wav));
    EXPECT_EQ(seen, (std::vector<std::string> { "1 Playing", "0 ", "1 Recording", "0 " }));
    // Taken twice, once for playing and once for recording: the ticks in between only keep the
    // lock they hold.
    EXPECT_EQ(inhibitor->taken(), 2u) << "a lock is taken once, not at every tick";
}

// The ways a run ends inside the tick.
enum class TickEnding { end_of_the_play_list, scheduled_stop, failed_writer };

class MainFormTickEndings : public MainFormTick, public ::testing::WithParamInterface<TickEnding> {
protected:
    // Plays a file that ends when the test says, or records.
    void start(MainForm& form)
    {
        Document& document = *Document::instance();
        switch (GetParam()) {
        // Plays one fake file and keeps its reader, so end() can make the file give out at will.
        case TickEnding::end_of_the_play_list: {
            auto media = std::make_unique<test::FakeMedia>();
            reader = media->add(u"/m/tone.wav");
            document.set_media(std::move(media));
            document.set_play_list(u"/m/", test::entries({ u"/m/tone.wav" }), 0, false);
            ASSERT_TRUE(document.play_item(0));
            document.notify();
            break;
        }
        // Hands the form the scheduled-run request; the schedule written below ends the recording
        // six seconds in.
        case TickEnding::scheduled_stop:
            form.on_copy_data(u"AppRunAtTime");
            break;
        // The same short room as the failed-recording test, so the first capture makes the writer
        // fail.
        case TickEnding::failed_writer: {
            auto media = std::make_unique<test::FailingMedia>();
            media->disk_room = 44 + 3000;
            document.set_media(std::move(media));
            form.execute_command(u"Record");
            break;
        }
        }
    }

    // What the next ticks see; the scheduled recording ends by the time alone.
    void end()
    {
        if (GetParam() == TickEnding::end_of_the_play_list)
            reader->end = true;
        else if (GetParam() == TickEnding::failed_writer) {
            ASSERT_TRUE(driver->capture(std::vector<std::uint8_t>(16000, 0x10)));
            // The writer fails on the recorder's thread: the next tick must see it.
            ASSERT_TRUE(test::eventually([] { return !Document::instance()->is_ok(); }));
        }
    }

    // Set only in the end_of_the_play_list case; end() uses it only there.
    std::shared_ptr<test::FakeReader> reader;
};

// Playback or a recording that ends inside the tick lets go of the sleep lock
// and of its turn-off interval there: the display then stays on while idle.
TEST_P(MainFormTickEndings, ReleaseTheSleepLockAndTheTurnOffInterval)
{
    platform::ScopedService<platform::SleepInhibitor, platform::headless::FakeSleepInhibitor> inhibitor {
        platform::sleep_inhibitor_slot()
    };
    platform::FileTime ten = 0;
    // SYSTEMTIME-style fields, with the day of week third, that put the clock at the scheduled
    // task's start.
    platform::system_time_to_file_time({ 2007, 3, 1, 5, 10, 0, 0, 0 }, ten);
    clock->set_local_time(ten);
    write_settings([&](Settings& settings) {
        // Both turn-off intervals are set, so whichever run is under test has one to apply and
        // then to release.
        settings.play_turn_off = 2;
        settings.record_turn_off = 2;
        settings.folder = u16(home.path());
        settings.codec = u"PCM";
        settings.channels = 1;
        settings.bits = 16;
        settings.samples = 8000;
        // A scheduled recording that ends six seconds in.
        liba::DateTime begin, end;
        begin.set_date(2007, 3, 5);
        begin.set_time(10, 0, 0);
        end.set_date(2007, 3, 5);
        end.set_time(10, 0, 6);
        settings.schedule.insert(ScheduleTask(begin, end));
    });
    platform::set_display_on(true);
    // The scheduled stop and the failed writer both record; only the play-list case plays.
    const bool recording = GetParam() != TickEnding::end_of_the_play_list;
    std::vector<std::string> seen;
    const auto look = [&](const char* when) {
        seen.push_back(std::string(when) + ": " + std::to_string(inhibitor->locks()) + " "
            + platform::to_utf8(inhibitor->reason()));
    };
    bool off_while_running = false;
    bool on_while_idle = false;
    screen->call([&] { start(*main_form()); });
    // Idle for longer than the turn-off interval while it runs.
    screen->call(
        [&] {
            EXPECT_TRUE(recording ? Document::instance()->is_recording() : Document::instance()->is_playing());
            look("running");
            off_while_running = !platform::is_display_on();
            // The run is made to end here, and the next call, 4000 ms on, sees what the ticks did
            // about it.
            end();
        },
        4000);
    if (GetParam() == TickEnding::failed_writer)
        box->while_shown = [&] { look("under the box"); };
    screen->call(
        [&] {
            look("ended");
            platform::set_display_on(true);
            EXPECT_FALSE(Document::instance()->is_playing() || Document::instance()->is_recording());
            // A timer id of zero means the form stopped its tick once nothing runs.
            EXPECT_EQ(main_form()->timer_id(), 0u) << "the tick sleeps";
        },
        4000);
    // A minute of idle time: with the interval released, the display must still be on.
    screen->call([&] { on_while_idle = platform::is_display_on(); }, 60000);
    close_main_form();
    Startup::run(u"");
    platform::set_display_on(true);
    // Each case sees one lock while running and none once ended; the failed writer also sees none
    // under its box.
    std::vector<std::string> wanted { std::string("running: 1 ") + (recording ? "Recording" : "Playing"),
        "ended: 0 " };
    if (GetParam() == TickEnding::failed_writer)
        wanted.insert(wanted.begin() + 1, "under the box: 0 ");
    EXPECT_EQ(seen, wanted);
    // The edition without a touch screen leaves the display to the shell.
    EXPECT_EQ(off_while_running, !test::is_smartphone) << "the turn-off interval applied while it ran";
    EXPECT_TRUE(on_while_idle) << "no turn-off interval is left";
}

INSTANTIATE_TEST_SUITE_P(Endings, MainFormTickEndings,
    ::testing::Values(TickEnding::end_of_the_play_list, TickEnding::scheduled_stop, TickEnding::failed_writer),
    [](const auto& info) {
        switch (info.param) {
        case TickEnding::end_of_the_play_list:
            return "TheEndOfThePlayList";
        case TickEnding::scheduled_stop:
            return "TheScheduledStop";
        default:
            return "AFailedWriter";
        }
    });

TEST_F(MainFormTick, StoppingARecordingShowsTheWaitCursorWhileItDrains)
{
    using platform::CursorShape;
    std::vector<CursorShape> started;
    std::vector<CursorShape> stopped;
    screen->call([&] {
        // The cursor shapes shown so far come from start-up alone: one wait, then the arrow.
        started = screen->cursors();
        main_form()->execute_command(u"Record");
        ASSERT_TRUE(Document::instance()->is_recording());
        main_form()->execute_command(u"Stop");
        EXPECT_FALSE(Document::instance()->is_recording());
        // Stop adds a second wait and arrow pair, shown while the recording drains.
        stopped = screen->cursors();
    });
    close_main_form();
    Startup::run(u"");
    EXPECT_EQ(started, (std::vector { CursorShape::wait, CursorShape::arrow })) << "the start-up's wait";
    EXPECT_EQ(stopped,
        (std::vector { CursorShape::wait, CursorShape::arrow, CursorShape::wait, CursorShape::arrow }));
}

TEST_F(MainFormTick, AChangeRecordUpdatesOnlyWhatItsFlagsName)
{
    const std::string wav = make_wav("tone.wav", 10.0);
    inside_loop([&](MainForm& form) {
        Document& document = *Document::instance();
        document.stop();
        document.set_volume(0.3);
        // Only the fourth flag is set: the volume bar follows the new volume, while the title and
        // buttons keep the playing state.
        form.update(Document::Changes(false, false, false, true));
        EXPECT_NEAR(progress_value(form, u"pbOutput"), 0.3, 1e-9);
        EXPECT_EQ(frame_text(form, u"frmTitle"), u"tone.wav") << "the state flag was not set";
        EXPECT_FALSE(form.get_control(u"btnPlay")->is_enabled() == false) << "still as while playing";
        // The third flag alone brings the stop in: the title and info clear, and Stop is disabled.
        form.update(Document::Changes(false, false, true, false));
        EXPECT_EQ(frame_text(form, u"frmTitle"), u"");
        EXPECT_EQ(frame_text(form, u"frmInfo"), u"");
        EXPECT_FALSE(form.get_control(u"btnStop")->is_enabled());
    });
    Startup::run(u16(wav));
}

// What a second launch hands over.
class SecondLaunch : public test::AppScreen {
};

TEST_F(SecondLaunch, AFileIsPlayedAndTheHiddenFormShown)
{
    const std::string wav = make_wav("tone.wav", 10.0);
    inside_loop([&](MainForm& form) {
        // -hide started the program with its form hidden; handing over a file path shows it and
        // plays the file.
        ASSERT_FALSE(form.is_window_visible());
        form.on_copy_data(u16(wav));
        EXPECT_TRUE(form.is_window_visible());
        EXPECT_TRUE(Document::instance()->is_playing());
        EXPECT_EQ(Document::instance()->get_current_file(), u16(wav));
    });
    Startup::run(u"-hide");
}

TEST_F(SecondLaunch, HideChangesNothing)
{
    inside_loop([&](MainForm& form) {
        form.on_copy_data(u"-hide");
        EXPECT_FALSE(form.is_window_visible());
        EXPECT_FALSE(Document::instance()->is_recording());
    });
    Startup::run(u"-hide");
}

TEST_F(SecondLaunch, AnEmptyLineInTheForegroundStartsARecordingAndThenStopsIt)
{
    inside_loop([&](MainForm& form) {
        Document& document = *Document::instance();
        // An empty line toggles recording: the first hand-over starts it and the second stops it.
        form.on_copy_data(u"");
        EXPECT_TRUE(document.is_recording());
        form.on_copy_data(u"");
        EXPECT_FALSE(document.is_recording());
    });
    Startup::run(u"");
}

// The Today item's requests, as the channel hands them to the main form.
struct RequestCase {
    const char* name;
    CommCommand command;
    std::u16string request; // "%wav%" stands for a playable file
    // The boolean the form pushes back as its reply.
    bool result;
    bool playing;
    // Whether the form must be visible afterwards; a request's trailing y or n picks this.
    bool shown;

    // Prints only the case name, so test output names the case instead of dumping the struct.
    friend void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }
};

class TodayRequests : public test::AppScreen, public ::testing::WithParamInterface<RequestCase> {
};

TEST_P(TodayRequests, AreAnsweredAndActedOn)
{
    const RequestCase& c = GetParam();
    std::u16string request = c.request;
    // 5 is the length of "%wav%", which is replaced by the path of a freshly made tone.
    if (const auto at = request.find(u"%wav%"); at != std::u16string::npos)
        request.replace(at, 5, u16(make_wav("tone.wav", 10.0)));
    inside_loop([&](MainForm& form) {
        CCommClipboard& stack = CCommClipboard::GetInstance();
        stack.Clear();
        // The request goes onto the stack first; comm_invoke returns 1 once a reply has been
        // pushed back onto the same stack.
        ASSERT_TRUE(CSerializableString(request).Write(stack));
        EXPECT_EQ(comm_invoke(static_cast<std::int64_t>(c.command)), 1) << "a reply was pushed";
        CSerializableBool reply;
        ASSERT_TRUE(reply.Read(stack));
        EXPECT_EQ(reply.get_value(), c.result);
        EXPECT_EQ(Document::instance()->is_playing(), c.playing);
        EXPECT_EQ(form.is_window_visible(), c.shown);
    });
    Startup::run(u"-hide");
}

// ",y" plays and shows while ",n" plays hidden; a path cut by its width, text after the last
// field, an unknown or non-number record format, and Next with nothing playing are all refused and
// change nothing.
INSTANTIATE_TEST_SUITE_P(Requests, TodayRequests,
    ::testing::Values(RequestCase { "PlayAndShow", CommCommand::play_file, u"%wav%,y", true, true, true },
        RequestCase { "PlayHidden", CommCommand::play_file, u"%wav%,n", true, true, false },
        RequestCase { "PlayWithAPathCutByItsWidth", CommCommand::play_file, u"/" + std::u16string(250, u'a') + u",y",
            false, false, false },
        RequestCase { "PlayWithTextAfterTheLastField", CommCommand::play_file, u"%wav%,y,more", false, false, false },
        RequestCase { "RecordInAnUnknownFormat", CommCommand::record, u"/tmp/x.wav,9,n", false, false, false },
        RequestCase { "RecordWithANonNumberFormat", CommCommand::record, u"/tmp/x.wav,one,n", false, false, false },
        RequestCase { "NextWithNothingPlaying", CommCommand::play_offset, u"1,n", false, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecondLaunch, AStatusRequestWhilePlayingTellsTheFile)
{
    const std::string wav = make_wav("tone.wav", 10.0);
    inside_loop([&](MainForm&) {
        CCommClipboard& stack = CCommClipboard::GetInstance();
        stack.Clear();
        // The status request is a single false pushed first. The reply is read in order: a done
        // flag, then the status record.
        ASSERT_TRUE(CSerializableBool(false).Write(stack));
        EXPECT_EQ(comm_invoke(static_cast<std::int64_t>(CommCommand::get_status)), 1);
        CSerializableBool done;
        ASSERT_TRUE(done.Read(stack));
        EXPECT_TRUE(done.get_value());
        COrvantaStatus status;
        ASSERT_TRUE(status.Read(stack));
        EXPECT_EQ(status.state, COrvantaStatus::playing);
        EXPECT_EQ(status.get_path(), u16(wav));
        EXPECT_EQ(status.format, COrvantaStatus::format_wav);
        // 22050 Hz mono, the format make_wav gave the tone, as the info line also shows.
        EXPECT_EQ(status.sample_rate, 22050);
        EXPECT_EQ(status.stereo, COrvantaStatus::mono);
    });
    Startup::run(u16(wav));
}

}
