/*
 * Drives the bookmarks form over a ten-second tone and checks its grid rows, its buttons' states,
 * the bookmark file it leads to and the position it answers. Taps, keys and direct calls are
 * queued on the screen before edit is called, and they run while the form is up; the queued steps
 * must close the form, or the screen reports a stall. Positions are byte offsets at 16000 bytes a
 * second, so 32000 bytes are two seconds, shown as 00:02:00. Most tests run only in the Pocket PC
 * edition, and some compare the screen against stored screenshots.
 */
#include "app/explorer/BookmarksForm.h"
#include "audio/chains/PlayChain.h"
#include "audio/readers/FileReader.h"
#include "model/PlayChainFactory.h"
#include "model/RangeMarkList.h"
#include "platform/ui/Input.h"
#include "tests/dialogs/DialogScreen.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"
#include "tests/skinner/EditionOnly.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <limits>

namespace {

// One grid row as the test sees it: start and length in bytes, whether it plays, and the times the
// grid shows for its two ends.
struct Row {
    std::string name;
    std::int64_t start;
    std::int64_t length;
    bool played;
    std::string start_text;
    std::string end_text;

    bool operator==(const Row&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& row)
    {
        return out << "{" << row.name << " " << row.start << "+" << row.length << (row.played ? " played " : " ")
                   << row.start_text << "-" << row.end_text << "}";
    }
};

// A stored bookmark reduced to its name and its byte position, for comparing lists read back from
// the file.
struct Mark {
    std::string name;
    std::int64_t position;
    bool operator==(const Mark&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Mark& mark)
    {
        return out << mark.name << "@" << mark.position;
    }
};

// A ten-second recording of 8 kHz mono 16-bit samples (16000 bytes a
// second) by sox, and its bookmark file written by hand: played marks in
// play order, which follows their places, then the one not played.
class BookmarksFormTest : public test::DialogScreen {
protected:
    // The mode is kept so that SetUp can load the skin at that screen's size, since the base class
    // only receives it.
    explicit BookmarksFormTest(platform::ScreenMode mode = {})
        : DialogScreen(mode)
        , m_mode(mode)
    {
    }

    void SetUp() override
    {
        if (!test::have_tool("sox"))
            GTEST_SKIP() << "sox is missing";
        main_skin.load_skin_and_language(test::program_file("skins/Default/Default.skin"),
            test::program_file("English.lng"), { m_mode.size.width, m_mode.size.height });
        const std::string wav = dir.file("take.wav");
        // Eight thousand samples a second at two bytes each make 16000 bytes a second, so ten
        // seconds give 160000 bytes.
        ASSERT_EQ(test::run_tool({ "sox", "-r", "8000", "-n", "-c", "1", "-b", "16", "-e", "signed", wav, "synth",
                      "10", "sine", "440" })
                      .exit_code,
            0);
        recording = platform::from_utf8(wav);
        // The play order here is Intro then Chorus, while by position Verse falls between them, so
        // grid order and play order differ.
        bookmarks = platform::from_utf8(dir.write("take.wav.bm",
            "<?xml version=\"1.0\"?>\n<Bookmarks>\n"
            "  <Bookmark Name=\"Intro\" Position=\"0\" Play=\"true\"/>\n"
            "  <Bookmark Name=\"Chorus\" Position=\"96000\" Play=\"true\"/>\n"
            "  <Bookmark Name=\"Verse\" Position=\"32000\" Play=\"false\"/>\n"
            "</Bookmarks>\n"));
        chain = open_play_chain(recording, nullptr);
        ASSERT_NE(chain, nullptr);
        // Every expected length and time below is derived from this total of 160000 bytes.
        ASSERT_EQ(chain->get_reader()->get_length_bytes(), 160000);
        form = std::make_unique<BookmarksForm>(nullptr, main_skin, u"Bookmarks", *chain->get_reader(), u"take.wav");
        run();
    }

    // Scripts a tap in a cell of the grid.
    void tap_cell(std::int32_t column, std::int32_t row, std::uint32_t after_ms = 0)
    {
        skinner::Size size;
        // The cell's origin comes back from the call and its size through the out parameter, and
        // the tap lands in its middle.
        const skinner::Point at = form->grid().get_cell_rect(column, row, size);
        screen->tap(on_screen(*form, { at.x + size.width / 2, at.y + size.height / 2 }), after_ms);
    }

    // Copies the grid's items in grid order, converting the names and texts to UTF-8 so that
    // failures print readably.
    std::vector<Row> rows() const
    {
        std::vector<Row> out;
        for (const RangeGridRow& row : form->grid().items)
            out.push_back({ platform::to_utf8(row.name), row.start, row.length, row.played,
                platform::to_utf8(row.start_text), platform::to_utf8(row.end_text) });
        return out;
    }

    // Walks the play slots, which hold only the marks that play, in the order they play.
    static std::vector<Mark> play_order(const RangeMarkList& list)
    {
        std::vector<Mark> out;
        for (int slot = 0; slot < list.play_count(); ++slot)
            out.push_back({ platform::to_utf8(list.play_mark(slot).name), list.play_mark(slot).position });
        return out;
    }

    // Walks every mark, played or not, in the list's index order.
    static std::vector<Mark> marks(const RangeMarkList& list)
    {
        std::vector<Mark> out;
        for (int index = 0; index < list.mark_count(); ++index)
            out.push_back({ platform::to_utf8(list.mark(index).name), list.mark(index).position });
        return out;
    }

    // Edits the file's list, saves it as the explorer does (only when the
    // form changed it), and reads it back.
    RangeMarkList edit_and_reload(std::int64_t* chosen = nullptr)
    {
        RangeMarkList list = RangeMarkList::load(bookmarks);
        // The form's answer is -1 when it is closed with OK or as it is, and the chosen row's
        // start after Go.
        const std::int64_t position = form->edit(list);
        if (chosen)
            *chosen = position;
        EXPECT_FALSE(screen->stalled()) << "the script ends the form";
        // Nothing is written when the form made no change, so a test can compare the file's bytes
        // with what it wrote.
        if (form->changed()) {
            EXPECT_TRUE(list.save(bookmarks));
        }
        return RangeMarkList::load(bookmarks);
    }

    // Writes the bookmark file and shows it in a new form.
    void reopen_with(const std::string& file)
    {
        // Overwrites the file from SetUp, so the new form starts from the given text.
        bookmarks = platform::from_utf8(dir.write("take.wav.bm", file));
        form = std::make_unique<BookmarksForm>(nullptr, main_skin, u"Bookmarks", *chain->get_reader(), u"take.wav");
        run();
    }

    platform::ScreenMode m_mode;
    skinner::Properties main_skin;
    test::TempDir dir;
    std::u16string recording;
    std::u16string bookmarks;
    std::unique_ptr<audio::PlayChain> chain;
    std::unique_ptr<BookmarksForm> form;
};

TEST_F(BookmarksFormTest, OpensWithOneRowPerBookmarkByStart)
{
    ORVANTA_POCKET_PC_ONLY();
    screen->call([&] {
        // Lengths run to the next mark by position: Intro 0 to 32000, Verse 32000 to 96000, and
        // Chorus 96000 to the end at 160000.
        EXPECT_EQ(rows(),
            (std::vector<Row> { { "Intro", 0, 32000, true, "00:00:00", "00:02:00" },
                { "Verse", 32000, 64000, false, "00:02:00", "00:06:00" },
                { "Chorus", 96000, 64000, true, "00:06:00", "00:10:00" } }));
        EXPECT_EQ(frame_text(*form, u"frmName"), u"take.wav");
        for (const char16_t* id : { u"btnUp", u"btnDown", u"btnDelete", u"btnEdit", u"btnGo" })
            EXPECT_FALSE(form->get_control(id)->is_enabled()) << "nothing selected: " << platform::to_utf8(id);
    });
    // Column 1 holds the name; row 2 is Chorus, the last row.
    tap_cell(1, 2, 100);
    screen->call([&] {
        EXPECT_TRUE(test::matches_screenshot(screen->shown(), "dialogs-bookmarks"));
        EXPECT_TRUE(form->get_control(u"btnUp")->is_enabled());
        EXPECT_FALSE(form->get_control(u"btnDown")->is_enabled()) << "the last row cannot go down";
        EXPECT_TRUE(form->get_control(u"btnGo")->is_enabled());
    });
    tap_title_ok(100);
    std::int64_t chosen = 0;
    const RangeMarkList stored = edit_and_reload(&chosen);
    // OK closes without choosing a row, so the answer is -1.
    EXPECT_EQ(chosen, -1);
    EXPECT_EQ(marks(stored), (std::vector<Mark> { { "Intro", 0 }, { "Verse", 32000 }, { "Chorus", 96000 } }));
    EXPECT_EQ(play_order(stored), (std::vector<Mark> { { "Intro", 0 }, { "Chorus", 96000 } }))
        << "the grid order of the played rows is the play order";
}

// The Start row is the form's own: left as it is, it is nothing to store.
TEST_F(BookmarksFormTest, ARecordingWithoutBookmarksHasOneStartRow)
{
    ORVANTA_POCKET_PC_ONLY();
    // The list handed to edit below is empty anyway; with no marks, the form makes one Start row
    // that spans the whole recording.
    std::filesystem::remove(platform::to_utf8(bookmarks));
    screen->call([&] {
        EXPECT_EQ(rows(), (std::vector<Row> { { "Start", 0, 160000, false, "00:00:00", "00:10:00" } }));
    });
    tap_title_ok(50);
    RangeMarkList list;
    // The Start mark the form adds does not play and does not count as a change.
    EXPECT_EQ(form->edit(list), -1);
    EXPECT_EQ(marks(list), (std::vector<Mark> { { "Start", 0 } }));
    EXPECT_TRUE(play_order(list).empty());
    EXPECT_FALSE(form->changed());
}

// A file that plays a later segment first shows its rows in that order, by start
// otherwise; closed as it is, it is no change.
TEST_F(BookmarksFormTest, ShowsThePlayOrderTheFileHolds)
{
    const std::string file = "<?xml version=\"1.0\"?>\n<Bookmarks>\n"
                             "  <Bookmark Name=\"Chorus\" Position=\"96000\" Play=\"true\"/>\n"
                             "  <Bookmark Name=\"Intro\" Position=\"0\" Play=\"true\"/>\n"
                             "  <Bookmark Name=\"Verse\" Position=\"32000\" Play=\"false\"/>\n"
                             "  <Bookmark Name=\"Outro\" Position=\"144000\" Play=\"false\"/>\n"
                             "</Bookmarks>\n";
    reopen_with(file);
    screen->call([&] {
        // Play slots keep the rows that play, at 0 and 2 here, and are filled in play order,
        // Chorus then Intro. Rows that do not play keep their places by start, and Chorus runs
        // only to Outro at 144000, a length of 48000.
        EXPECT_EQ(rows(),
            (std::vector<Row> { { "Chorus", 96000, 48000, true, "00:06:00", "00:09:00" },
                { "Verse", 32000, 64000, false, "00:02:00", "00:06:00" },
                { "Intro", 0, 32000, true, "00:00:00", "00:02:00" },
                { "Outro", 144000, 16000, false, "00:09:00", "00:10:00" } }));
        form->close();
    });
    const RangeMarkList stored = edit_and_reload();
    EXPECT_FALSE(form->changed());
    EXPECT_EQ(play_order(stored), (std::vector<Mark> { { "Chorus", 96000 }, { "Intro", 0 } }));
    // The bytes are compared with the text that was written, which would fail if the form had
    // saved the same marks in another layout.
    EXPECT_EQ(test::read_file(platform::to_utf8(bookmarks)), file) << "nothing was written";
}

// What the file would hold afterwards decides whether the form changed the list, not
// whether the user touched it.
TEST_F(BookmarksFormTest, OnlyWhatChangesTheFileIsAChange)
{
    struct Case {
        const char* name;
        std::function<void(BookmarksForm&)> act;
        bool changed;
    };
    // Clicks the check column of a row directly, without a tap on the screen.
    const auto check = [](std::int32_t row) {
        return [row](BookmarksForm& f) { f.on_item_click(f.grid(), { RangeGrid::column_check, row }); };
    };
    // Selects the row and reports the change before the click, since the buttons act on the
    // selection.
    const auto click = [](std::int32_t row, const char16_t* button) {
        return [row, button](BookmarksForm& f) {
            f.grid().select_only(row);
            f.on_selection_changed(f.grid());
            f.on_click(*f.get_control(button));
        };
    };
    const auto both = [](auto first, auto second) {
        return [first, second](BookmarksForm& f) {
            first(f);
            second(f);
        };
    };
    // Moving Verse up, or Intro down past it, leaves the play order Intro then Chorus. Moving
    // Intro down twice takes it past Chorus, so the order becomes Chorus then Intro.
    const Case cases[] = {
        { "nothing done", [](BookmarksForm&) {}, false },
        { "checked and unchecked again", both(check(1), check(1)), false },
        { "a row not played moved", click(1, u"btnUp"), false },
        { "a played row moved past one not played", click(0, u"btnDown"), false },
        { "a played row moved past a played one", both(click(0, u"btnDown"), click(1, u"btnDown")), true },
        { "checked", check(1), true },
        { "deleted", click(1, u"btnDelete"), true },
        { "renamed",
            [](BookmarksForm& f) {
                f.grid().items[1].name = u"Bridge";
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case saves its list, so each one starts again from the file that SetUp wrote.
        reopen_with(test::read_file(platform::to_utf8(bookmarks)));
        screen->call([&] {
            c.act(*form);
            form->close();
        });
        // The list is loaded but never saved; only the form's verdict is checked.
        RangeMarkList list = RangeMarkList::load(bookmarks);
        form->edit(list);
        EXPECT_EQ(form->changed(), c.changed);
    }
}

TEST_F(BookmarksFormTest, MovingPlayedRowsReordersPlayback)
{
    ORVANTA_POCKET_PC_ONLY();
    tap_cell(1, 2, 100); // Chorus
    tap(*form, u"btnUp", 100);
    tap(*form, u"btnUp", 100);
    screen->call([&] {
        ASSERT_EQ(rows().front().name, "Chorus");
        // Two moves up take Chorus from row 2 to row 0, and the selection follows it there.
        EXPECT_EQ(form->grid().selected_rows(), (std::set<std::int32_t> { 0 })) << "the selection moves along";
        EXPECT_FALSE(form->get_control(u"btnUp")->is_enabled());
    }, 100);
    tap_title_ok(100);
    const RangeMarkList stored = edit_and_reload();
    EXPECT_EQ(play_order(stored), (std::vector<Mark> { { "Chorus", 96000 }, { "Intro", 0 } }));
}

TEST_F(BookmarksFormTest, TappingTheCheckTurnsPlayingOver)
{
    ORVANTA_POCKET_PC_ONLY();
    // Column 0 is the check; a tap turns playing on or off for that row.
    tap_cell(0, 1, 100); // Verse plays now, after Intro
    tap_cell(0, 2, 100); // Chorus no longer
    tap_title_ok(100);
    const RangeMarkList stored = edit_and_reload();
    EXPECT_EQ(play_order(stored), (std::vector<Mark> { { "Intro", 0 }, { "Verse", 32000 } }));
}

// A phone has no pen: the action key, or Space, on the current row turns its
// check over as a tap on the check does.
class BookmarkKeys : public BookmarksFormTest, public ::testing::WithParamInterface<std::uint32_t> { };

TEST_P(BookmarkKeys, TurnTheCurrentRowsCheckOver)
{
    // A phone's keys walk the rows from the first, the pen's edition from the last.
    if (test::uses_soft_keys)
        screen->key(platform::vk::down, 100).key(platform::vk::down, 20);
    else
        screen->key(platform::vk::down, 100).key(platform::vk::up, 20);
    // Both key paths end on Verse, row 1.
    screen->call([&] { EXPECT_EQ(form->grid().selected_rows(), (std::set<std::int32_t> { 1 })); });
    // Turning Verse on gives it the play slot its grid row holds, between Intro and Chorus.
    screen->key(GetParam(), 20); // Verse plays now, after Intro
    screen->call([&] { form->close(); }, 100);
    const RangeMarkList stored = edit_and_reload();
    EXPECT_EQ(play_order(stored),
        (std::vector<Mark> { { "Intro", 0 }, { "Verse", 32000 }, { "Chorus", 96000 } }));
}

// Each key runs the whole test as its own instance.
INSTANTIATE_TEST_SUITE_P(ActionKeyAndSpace, BookmarkKeys, ::testing::Values(platform::vk::enter, platform::vk::space));

TEST_F(BookmarksFormTest, DeletingLengthensTheSegmentBefore)
{
    ORVANTA_POCKET_PC_ONLY();
    tap_cell(1, 1, 100); // Verse
    tap(*form, u"btnDelete", 100);
    screen->call([&] {
        // With Verse gone, Intro runs on to Chorus at 96000, six seconds. The selection empties,
        // so Delete turns off.
        EXPECT_EQ(rows(),
            (std::vector<Row> { { "Intro", 0, 96000, true, "00:00:00", "00:06:00" },
                { "Chorus", 96000, 64000, true, "00:06:00", "00:10:00" } }));
        EXPECT_TRUE(form->grid().selected_rows().empty());
        EXPECT_FALSE(form->get_control(u"btnDelete")->is_enabled());
    }, 100);
    // Both left, selected by a drag: the range bar shows the merged segments.
    screen->call([&] { form->grid().select_range(0, 1); }, 100);
    screen->call([&] { EXPECT_TRUE(test::matches_screenshot(screen->shown(), "dialogs-bookmarks-merged")); }, 100);
    tap_title_ok(100);
    const RangeMarkList stored = edit_and_reload();
    EXPECT_EQ(marks(stored), (std::vector<Mark> { { "Intro", 0 }, { "Chorus", 96000 } }));
}

// Rows deleted together: the first has no row before it, the segment before
// the last runs on to the end.
TEST_F(BookmarksFormTest, DeletingSeveralRowsAtOnce)
{
    ORVANTA_POCKET_PC_ONLY();
    screen->call([&] {
        // Selects rows that are not next to each other, which a single tap cannot do.
        const std::int32_t both[] { 0, 2 }; // Intro and Chorus
        form->grid().add_rows(both);
        form->on_click(*form->get_control(u"btnDelete"));
        // Verse is left alone, running from 32000 to the end, 128000 bytes.
        EXPECT_EQ(rows(), (std::vector<Row> { { "Verse", 32000, 128000, false, "00:02:00", "00:10:00" } }));
    }, 100);
    tap_title_ok(100);
    const RangeMarkList stored = edit_and_reload();
    EXPECT_EQ(marks(stored), (std::vector<Mark> { { "Verse", 32000 } }));
    EXPECT_TRUE(form->changed());
}

TEST_F(BookmarksFormTest, GoAnswersTheRowsStart)
{
    ORVANTA_POCKET_PC_ONLY();
    tap_cell(1, 1, 100);
    tap(*form, u"btnGo", 100);
    std::int64_t chosen = -1;
    edit_and_reload(&chosen);
    // Go answers the start of row 1, Verse, at 32000.
    EXPECT_EQ(chosen, 32000);
}

TEST_F(BookmarksFormTest, EditRenamesARowInPlaceAndEscapeKeepsTheName)
{
    ORVANTA_POCKET_PC_ONLY();
    tap_cell(1, 1, 100);
    tap(*form, u"btnEdit", 100);
    screen->call([&] {
        const skinner::ControlEdit& box = form->grid().edit_box();
        EXPECT_TRUE(box.is_visible());
        EXPECT_EQ(box.get_text(), u"Verse");
        EXPECT_EQ(box.selection_start(), 0);
        // The selection runs from 0 to 5 and covers all five letters of Verse.
        EXPECT_EQ(box.selection_end(), 5);
    }, 10);
    // The whole name is selected: typing replaces it.
    screen->text(u"Bridge", 10).key(platform::vk::enter, 10);
    screen->call([&] { EXPECT_FALSE(form->grid().edit_box().is_visible()); }, 10);
    // Intro's edit is dropped by Escape below, so it keeps its name.
    tap_cell(1, 0, 600);
    tap(*form, u"btnEdit", 100);
    screen->text(u"Dropped", 10).key(platform::vk::escape, 10);
    tap_title_ok(100);
    const RangeMarkList stored = edit_and_reload();
    EXPECT_EQ(marks(stored), (std::vector<Mark> { { "Intro", 0 }, { "Bridge", 32000 }, { "Chorus", 96000 } }));
}

class EmptyRecording : public test::DialogScreen {
};

TEST_F(EmptyRecording, ARecordingOfNoLengthShowsNoSegment)
{
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox is missing";
    test::TempDir dir;
    // Trimming to zero length leaves a valid file with no samples.
    ASSERT_EQ(test::run_tool({ "sox", "-r", "8000", "-n", "-c", "1", "-b", "16", "-e", "signed", dir.file("empty.wav"),
                  "trim", "0", "0" })
                  .exit_code,
        0);
    const auto chain = open_play_chain(platform::from_utf8(dir.file("empty.wav")), nullptr);
    ASSERT_NE(chain, nullptr);
    skinner::Properties main_skin;
    main_skin.load_skin_and_language(
        test::program_file("skins/Default/Default.skin"), test::program_file("English.lng"), { 240, 320 });
    BookmarksForm form(nullptr, main_skin, u"Bookmarks", *chain->get_reader(), u"empty.wav");
    // Selects row 0 of a recording whose only segment has no length.
    screen->call([&] { form.grid().select_only(0); });
    screen->call([&] { form.close(); }, 100);
    RangeMarkList list;
    // Even with no length, edit fills the empty list with its one Start mark.
    EXPECT_EQ(form.edit(list), -1);
    EXPECT_FALSE(screen->stalled());
    ASSERT_EQ(list.mark_count(), 1);
    EXPECT_EQ(list.mark(0).name, u"Start");
}

TEST(RangeGridTimes, MinutesSecondsAndHundredths)
{
    struct Case {
        double seconds;
        const char16_t* text;
    };
    // Hundredths are cut off, not rounded: 59.999 shows 99 hundredths, not a minute. 3725.678
    // seconds are 62 minutes and 5.678 seconds; the minutes show as 02 because the hours are
    // dropped. Negative, NaN and infinite inputs all show zero.
    const Case cases[] = {
        { 0, u"00:00:00" },
        { 59.999, u"00:59:99" },
        { 61.5, u"01:01:50" },
        { 3725.678, u"02:05:67" }, // an hour and more: the hours are not shown
        { -3, u"00:00:00" },
        { std::nan(""), u"00:00:00" },
        { std::numeric_limits<double>::infinity(), u"00:00:00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangeGrid::time_text(c.seconds), c.text) << c.seconds;
}

class BookmarksLooks : public BookmarksFormTest, public ::testing::WithParamInterface<int> {
protected:
    // Parameter 2 doubles the default screen to 480 by 640 at 192 dots an inch; parameter 1 keeps
    // the default. The parameter also names the screenshot.
    BookmarksLooks()
        : BookmarksFormTest(GetParam() == 2 ? platform::ScreenMode { { 480, 640 }, 192 } : platform::ScreenMode {})
    {
    }
};

// The widest times and a name longer than its column: a space's gap parts
// the name from the start and the start from the end.
TEST_P(BookmarksLooks, TheTimeColumnsKeepApart)
{
    ORVANTA_POCKET_PC_ONLY();
    screen->call([&] {
        RangeGrid& grid = form->grid();
        ASSERT_EQ(grid.items.size(), 3u);
        grid.items[0].name = u"A bookmark with a name too long for its column";
        // The widest times a row can show, beside a name longer than its column.
        grid.items[0].start_text = u"58:58:88";
        grid.items[0].end_text = u"59:59:99";
        grid.items[1].start_text = u"00:05:94";
        grid.items[1].end_text = u"00:10:40";
        grid.refresh();
    });
    screen->call([&] {
        EXPECT_TRUE(
            test::matches_screenshot(screen->shown(), "dialogs-bookmarks-times-x" + std::to_string(GetParam())));
    }, 100);
    tap_title_ok(100);
    edit_and_reload();
}

INSTANTIATE_TEST_SUITE_P(Scales, BookmarksLooks, ::testing::Values(1, 2));

// The Smartphone's own small screen, where names soon outgrow their column.
class SmallBookmarks : public BookmarksFormTest {
protected:
    // 176 by 220 pixels at 96 dots an inch.
    SmallBookmarks()
        : BookmarksFormTest({ { 176, 220 }, 96 })
    {
    }

    // Only the Smartphone's skins lay the form out for this screen.
    void SetUp() override
    {
        ORVANTA_SMARTPHONE_ONLY();
        BookmarksFormTest::SetUp();
    }

    // What the name cell of the row shows, column by column.
    std::vector<std::vector<platform::ColorRef>> name_cell(std::int32_t row)
    {
        skinner::Size size;
        const skinner::Point at = form->grid().get_cell_rect(1, row, size);
        const platform::Point origin = on_screen(*form, at);
        // One vector of pixel colours per column of the cell, each running from top to bottom.
        std::vector<std::vector<platform::ColorRef>> columns(std::size_t(size.width));
        for (std::int32_t x = 0; x < size.width; ++x)
            for (std::int32_t y = 0; y < size.height; ++y)
                columns[std::size_t(x)].push_back(screen->pixel({ origin.x + x, origin.y + y }));
        return columns;
    }
};

// A name too long for its column shows its start and leaves the column's edge as an empty
// cell has it: it ends in an ellipsis, not in a letter cut by the edge.
TEST_F(SmallBookmarks, ANameTooLongForItsColumnEndsInAnEllipsis)
{
    std::vector<std::vector<platform::ColorRef>> empty, named;
    const auto rename = [&](std::u16string name) {
        form->grid().items[0].name = std::move(name);
        form->grid().refresh();
    };
    // The empty name gives the cell's background, to compare against below.
    screen->call([&] { rename(u""); }, 100);
    screen->call([&] { empty = name_cell(0); }, 10);
    screen->call([&] { rename(u"Bookmark of the morning meeting"); }, 10);
    screen->call([&] { named = name_cell(0); }, 10);
    // Posts a close message, closing the window the way the platform would rather than calling
    // close.
    screen->call([&] { platform::post_message(form->window().handle(), platform::msg::close); }, 10);
    edit_and_reload();
    ASSERT_FALSE(empty.empty());
    ASSERT_EQ(named.size(), empty.size());
    // The left half of the cell must differ from the empty cell, which shows that the name is
    // drawn.
    const auto first_half = [](const auto& columns) {
        return std::vector(columns.begin(), columns.begin() + std::ptrdiff_t(columns.size() / 2));
    };
    EXPECT_NE(first_half(named), first_half(empty)) << "the name's start shows";
    // The last column matches the empty cell, so no glyph reaches the cell's edge.
    EXPECT_EQ(named.back(), empty.back()) << "a letter reaches the column's edge";
}
}
