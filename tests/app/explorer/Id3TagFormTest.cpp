/*
 * Tests the ID3 tag form by queuing taps, keys and text on a dialog screen, then running the
 * form's modal edit() on an audio::Id3Tag. The first tests make real MP3 files with sox and lame,
 * edit them through the form, write the tag, and check the result with both audio::Id3Tag and
 * ffprobe. They are skipped when any of the three tools is missing. The record tests build a tag
 * for a file that does not exist and check only what edit() puts into it, plus cursor shapes, Back
 * handling and a screenshot. Each script is queued before edit() is called and runs while its loop
 * runs.
 */
#include "app/explorer/Id3TagForm.h"

#include "audio/Id3Tag.h"
#include "platform/core/Cursor.h"
#include "platform/core/Resources.h"
#include "platform/ui/Input.h"
#include "skinner/menus/MenuBarResources.h"
#include "tests/dialogs/DialogScreen.h"
#include "tests/skinner/EditionOnly.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

using platform::vk::back;
using platform::vk::end;

class Id3TagFormTest : public test::DialogScreen {
protected:
    void SetUp() override
    {
        // All three tools are needed: sox makes the sound, lame encodes and tags it, and ffprobe
        // reads the tags back as a second reader.
        if (!test::have_tool("sox") || !test::have_tool("lame") || !test::have_tool("ffprobe"))
            GTEST_SKIP() << "sox, lame and ffprobe make and read the files";
    }

    // A short MP3 file made by lame, with lame's own ID3v1 tag when arguments for it are given.
    std::u16string lame_mp3(const std::string& name, const std::vector<std::string>& tag_arguments = {})
    {
        const std::string wav = dir.file(name + ".wav");
        // 0.3 s of a 440 Hz sine, 22050 Hz mono 16-bit; a failing tool shows as a failed
        // expectation, and the path is returned anyway.
        EXPECT_EQ(test::run_tool({ "sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "0.3",
                                     "sine", "440" })
                      .exit_code,
            0);
        std::vector<std::string> argv { "lame", "--quiet" };
        // Tag arguments go before the input and output paths on lame's command line.
        argv.insert(argv.end(), tag_arguments.begin(), tag_arguments.end());
        argv.push_back(wav);
        argv.push_back(dir.file(name));
        EXPECT_EQ(test::run_tool(argv).exit_code, 0);
        return platform::from_utf8(dir.file(name));
    }

    // The tags that ffprobe reads from the file, by lower-case name.
    static std::map<std::string, std::string> probed_tags(const std::u16string& path)
    {
        const auto result = test::run_tool({ "ffprobe", "-v", "error", "-show_entries", "format_tags", "-of",
            "default=noprint_wrappers=1", platform::to_utf8(path) });
        EXPECT_EQ(result.exit_code, 0);
        std::map<std::string, std::string> tags;
        std::istringstream lines(result.out);
        // ffprobe prints lines such as TAG:title=New title. The key lies between the
        // four-character prefix and the first '=' (substr(4, 9 - 4) gives title) and is
        // lower-cased, and the value is the rest of the line. Lines without the prefix or an '='
        // are skipped.
        for (std::string line; std::getline(lines, line);) {
            const std::size_t equals = line.find('=');
            if (!line.starts_with("TAG:") || equals == std::string::npos)
                continue;
            std::string key = line.substr(4, equals - 4);
            std::transform(
                key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            tags[key] = line.substr(equals + 1);
        }
        return tags;
    }

    // Scripts typing at the end of a field: a tap on it, End, Backspaces, then the text.
    void retype(const Id3TagForm& form, std::u16string_view id, int erase, std::u16string text)
    {
        // End puts the caret after the current text so the Backspaces erase from its end; erase 0
        // only appends.
        tap(form, id, 50);
        screen->key(end, 10);
        for (int i = 0; i < erase; ++i)
            screen->key(back, 10);
        screen->text(std::move(text), 10);
    }

    void tap_genre_button(const Id3TagForm& form, std::uint32_t after_ms)
    {
        const skinner::Control& combo = *form.get_control(u"cbGenre");
        // Taps 4 pixels inside the combo's right edge, half way down its height, in form
        // coordinates turned to screen ones by on_screen().
        screen->tap(on_screen(form,
                        { combo.position().x + combo.size().width - 4,
                            combo.position().y + combo.size().height / 2 }),
            after_ms);
    }

    test::TempDir dir;
};

}

TEST_F(Id3TagFormTest, EditsReachTheFileAsAnotherReaderSeesThem)
{
    ORVANTA_POCKET_PC_ONLY();
    // Only an ID3v1 tag is written; the genre named Rock reads back as 17.
    const std::u16string path = lame_mp3("tagged.mp3",
        { "--id3v1-only", "--tt", "Old title", "--ta", "Someone", "--tl", "Album", "--ty", "1999", "--tc",
            "note", "--tn", "3", "--tg", "Rock" });
    audio::Id3Tag tag(path);
    ASSERT_TRUE(tag.has_tag);
    ASSERT_EQ(tag.genre, 17);

    Id3TagForm form(nullptr, settings);
    // The genre after "Rock" in the sorted list.
    const auto& items = form.genre().items;
    // With Rock selected from the tag, Down in the opened list moves to the entry after it in the
    // form's sorted list, so that neighbour's id and name are the expected genre.
    const auto rock = std::find_if(items.begin(), items.end(), [](const Genre& g) { return g.id == 17; });
    ASSERT_NE(rock + 1, items.end());
    const Genre next = *(rock + 1);

    // Erase counts match the old text: 9 removes Old title, 1 removes the track 3, and 0 appends
    // to the artist.
    retype(form, u"txtTitle", 9, u"New title");
    retype(form, u"txtArtist", 0, u" & band");
    retype(form, u"txtTrack", 1, u"12");
    tap_genre_button(form, 50);
    screen->key(platform::vk::down, 100).key(platform::vk::enter, 10);
    // Fields left alone still hold the tag's values while the form is shown.
    screen->call(
        [&] {
            EXPECT_EQ(form.title().get_text(), u"New title");
            EXPECT_EQ(form.album().get_text(), u"Album");
            EXPECT_EQ(form.year().get_text(), u"1999");
            EXPECT_EQ(form.comment().get_text(), u"note");
        },
        10);
    tap_title_ok(50);
    // OK makes edit() answer true and copy the fields into tag; the track text 12 becomes the
    // number 12.
    EXPECT_TRUE(form.edit(tag));
    EXPECT_FALSE(screen->stalled());
    EXPECT_EQ(tag.title, u"New title");
    EXPECT_EQ(tag.artist, u"Someone & band");
    EXPECT_EQ(tag.track, 12);
    EXPECT_EQ(tag.genre, std::int32_t(next.id));

    // After writing, ffprobe must see the same fields, with the genre given as the name of the
    // chosen id.
    ASSERT_TRUE(tag.write(path));
    const auto probed = probed_tags(path);
    EXPECT_EQ(probed.at("title"), "New title");
    EXPECT_EQ(probed.at("artist"), "Someone & band");
    EXPECT_EQ(probed.at("album"), "Album");
    EXPECT_EQ(probed.at("track"), "12");
    EXPECT_EQ(probed.at("comment"), "note");
    EXPECT_EQ(probed.at("genre"), platform::to_utf8(next.name));
}

TEST_F(Id3TagFormTest, AFileWithoutATagOpensEmptyWithNoGenre)
{
    ORVANTA_POCKET_PC_ONLY();
    // No tag arguments, so the file has no tag to start with.
    const std::u16string path = lame_mp3("plain.mp3");
    audio::Id3Tag tag(path);
    ASSERT_FALSE(tag.has_tag);

    Id3TagForm form(nullptr, settings);
    retype(form, u"txtTitle", 0, u"Named at last");
    screen->call(
        [&] {
            EXPECT_EQ(form.genre().face().text(), u"<none>");
            EXPECT_EQ(form.artist().get_text(), u"");
            EXPECT_EQ(form.track().get_text(), u"0");
        },
        10);
    tap_title_ok(50);
    EXPECT_TRUE(form.edit(tag));
    EXPECT_EQ(tag.genre, 255);
    ASSERT_TRUE(tag.write(path));

    const audio::Id3Tag again(path);
    EXPECT_TRUE(again.has_tag);
    EXPECT_EQ(again.title, u"Named at last");
    EXPECT_EQ(again.genre, 255);
    const auto probed = probed_tags(path);
    EXPECT_EQ(probed.at("title"), "Named at last");
    EXPECT_EQ(probed.count("genre"), 0u) << "no genre";
}

// Typed past what the tag holds, each field stops there (the comment leaves two bytes to the
// track), so the file gets what the form showed: the skinned fields of the Pocket PC and the
// shell's edit windows of the Smartphone alike.
TEST_F(Id3TagFormTest, EachFieldStopsAtWhatTheTagHolds)
{
    // Each case names a form field by member pointer, how many keys are typed into it, how many
    // letters it must keep, ffprobe's key for it and the tag member it is saved to.
    struct Case {
        skinner::ControlEdit& (Id3TagForm::*field)();
        std::size_t typed;
        std::size_t kept;
        std::string probed;
        std::u16string audio::Id3Tag::*saved;
    };

    // The kept counts are the ID3v1 field sizes: 30 for title and artist, 4 for the year and 28
    // for the comment; for example, 45 keys into the title keep 30 letters.
    const Case cases[] = {
        { &Id3TagForm::title, 45, 30, "title", &audio::Id3Tag::title },
        { &Id3TagForm::artist, 31, 30, "artist", &audio::Id3Tag::artist },
        { &Id3TagForm::comment, 40, 28, "comment", &audio::Id3Tag::comment },
        { &Id3TagForm::year, 6, 4, "date", &audio::Id3Tag::year },
    };
    // Expected text is a, b, c... starting again after z, in step with the virtual-key codes A, B,
    // C... typed below.
    const auto letters = [](std::size_t count) {
        std::u16string text;
        for (std::size_t i = 0; i < count; ++i)
            text += char16_t(u'a' + i % 26);
        return text;
    };
    const std::u16string path = lame_mp3("long.mp3");
    audio::Id3Tag tag(path);
    Id3TagForm form(nullptr, settings);
    std::vector<std::u16string> shown;
    for (const Case& c : cases) {
        skinner::ControlEdit& field = (form.*c.field)();
        // Each field takes focus directly, then gets its keys 5 ms apart, and its text is read
        // once typing is done.
        screen->call([&field] { field.take_focus(); }, 50);
        for (std::size_t i = 0; i < c.typed; ++i)
            screen->key(std::uint32_t('A' + i % 26), 5);
        screen->call([&] { shown.push_back(field.get_text()); }, 10);
    }
    // Closing by message ends the modal loop; the checks below still expect tag to hold the shown
    // text.
    screen->call([&] { platform::post_message(form.window().handle(), platform::msg::close); }, 10);
    form.edit(tag);
    EXPECT_FALSE(screen->stalled());
    ASSERT_EQ(shown.size(), std::size(cases));
    ASSERT_TRUE(tag.write(path));
    const audio::Id3Tag again(path);
    const auto probed = probed_tags(path);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.probed);
        EXPECT_EQ(shown[i], letters(c.kept));
        EXPECT_EQ(tag.*c.saved, shown[i]);
        EXPECT_EQ(again.*c.saved, shown[i]);
        // A key that ffprobe does not list counts as empty text.
        EXPECT_EQ(probed.count(c.probed) ? probed.at(c.probed) : "", platform::to_utf8(shown[i]));
    }
}

// The rest needs no file: the record alone goes through the form.
class Id3TagRecordTest : public test::DialogScreen {
protected:
    audio::Id3Tag record()
    {
        // The path names a file that is never made, so these tests only read and change the
        // record; title T, track 9 and genre 17 are set by hand, with has_tag true.
        audio::Id3Tag tag(platform::from_utf8(dir.file("missing.mp3")));
        tag.title = u"T";
        tag.track = 9;
        tag.genre = 17;
        tag.has_tag = true;
        return tag;
    }

    test::TempDir dir;
};

TEST_F(Id3TagRecordTest, CancellingAnswersFalseButTheRecordTakesTheFields)
{
    ORVANTA_POCKET_PC_ONLY();
    audio::Id3Tag tag = record();
    Id3TagForm form(nullptr, settings);
    screen->call([&] { form.title().set_text(u"changed"); }, 50);
    tap(form, u"btnCancel", 50);
    // Cancel makes edit() answer false, yet the changed title is still copied into the record; the
    // untouched genre stays 17.
    EXPECT_FALSE(form.edit(tag));
    EXPECT_FALSE(screen->stalled()) << "Cancel closes the form";
    EXPECT_EQ(tag.title, u"changed");
    EXPECT_EQ(tag.genre, 17);
}

TEST_F(Id3TagRecordTest, AnUnknownGenreIsSavedAsNone)
{
    ORVANTA_POCKET_PC_ONLY();
    audio::Id3Tag tag = record();
    tag.genre = 200;
    Id3TagForm form(nullptr, settings);
    screen->call([&] { EXPECT_EQ(form.genre().face().text(), u"<none>"); }, 50);
    tap_title_ok(50);
    EXPECT_TRUE(form.edit(tag));
    EXPECT_EQ(tag.genre, 255);
}

TEST_F(Id3TagRecordTest, TrackTextKeepsItsLeadingDigitsOrTheOldNumber)
{
    ORVANTA_POCKET_PC_ONLY();
    struct Case {
        const char16_t* text;
        std::int32_t track;
    };

    // Leading blanks are skipped and leading digits kept, so 12b gives 12 and " 7" gives 7; text
    // with no digits, empty included, keeps the record's 9, while 0 is taken as 0.
    const Case cases[] = { { u"12b", 12 }, { u" 7", 7 }, { u"abc", 9 }, { u"", 9 }, { u"0", 0 } };
    for (const Case& c : cases) {
        audio::Id3Tag tag = record();
        Id3TagForm form(nullptr, settings);
        screen->call([&] { form.track().set_text(c.text); }, 50);
        tap_title_ok(50);
        form.edit(tag);
        EXPECT_EQ(tag.track, c.track) << platform::to_utf8(c.text);
    }
}

// A mouse with no button down shows the text beam over the fields and the
// arrow over their labels.
TEST_F(Id3TagRecordTest, ThePointerShowsTheTextBeamOverTheFields)
{
    audio::Id3Tag tag = record();
    Id3TagForm form(nullptr, settings);
    std::vector<platform::CursorShape> seen;
    // Fields and labels alternate, so the expected shapes alternate between ibeam and arrow.
    for (std::u16string_view id : { u"txtTitle", u"lblTitle", u"txtYear", u"lblArtist", u"txtComment" }) {
        const skinner::Control* control = form.get_control(id);
        ASSERT_NE(control, nullptr);
        // The pointer moves with no button down, and the cursor is read after each move.
        screen->pointer_move(on_screen(form, test::centre(*control)), 20);
        screen->call([&] { seen.push_back(platform::current_cursor()); });
    }
    screen->call([&] { platform::post_message(form.window().handle(), platform::msg::close); }, 20);
    form.edit(tag);
    using platform::CursorShape;
    EXPECT_EQ(seen,
        (std::vector { CursorShape::ibeam, CursorShape::arrow, CursorShape::ibeam, CursorShape::arrow,
            CursorShape::ibeam }));
}

TEST_F(Id3TagRecordTest, BackClosesTheOpenGenreListBeforeTheFormSeesIt)
{
    ORVANTA_SMARTPHONE_ONLY();
    // The soft keys' bar, which takes Back for the form in front.
    skinner::add_menu_bar_resources(platform::program_resources());
    audio::Id3Tag tag = record();
    Id3TagForm form(nullptr, settings);
    // open_after_back starts true and form_after_back false, so a step that never runs fails both
    // checks.
    bool opened = false, open_after_back = true, form_after_back = false;
    // Enter on the focused genre box opens its dropdown; Escape then plays the part of Back.
    screen->call([&] { form.genre().take_focus(); }, 50)
        .key(platform::vk::enter, 10)
        .call([&] { opened = form.genre().dropdown() != nullptr; }, 10)
        .key(platform::vk::escape, 10)
        .call(
            [&] {
                open_after_back = form.genre().dropdown() != nullptr;
                form_after_back = form.is_window_visible();
                platform::post_message(form.window().handle(), platform::msg::close);
            },
            10);
    form.edit(tag);
    EXPECT_TRUE(opened) << "Enter opens the list";
    EXPECT_FALSE(open_after_back) << "Back closes it";
    EXPECT_TRUE(form_after_back) << "the form stays";
    EXPECT_FALSE(screen->stalled());
}

// Back cancels the form as its Cancel does, once the focus has left the edit
// boxes (where the Smartphone's Back deletes a character).
TEST_F(Id3TagRecordTest, BackOnTheGenreBoxCancelsTheForm)
{
    skinner::add_menu_bar_resources(platform::program_resources());
    audio::Id3Tag tag = record();
    // The form has an owner here. close() runs only if Back left the form open, so edit() still
    // returns in that case.
    Id3TagForm form(&owner(), settings);
    bool open = true;
    screen->call([&] { form.genre().take_focus(); }, 50)
        .key(platform::vk::escape, 10)
        .call(
            [&] {
                open = form.is_window_visible();
                if (open)
                    form.close();
            },
            10);
    // Back on the genre box ends edit() as Cancel does, answering false.
    EXPECT_FALSE(form.edit(tag));
    run(); // the check, where Back ended the loop before it
    EXPECT_FALSE(open) << "Back closed it";
    EXPECT_FALSE(screen->stalled());
}

TEST_F(Id3TagRecordTest, Looks)
{
    ORVANTA_POCKET_PC_ONLY();
    audio::Id3Tag tag = record();
    tag.artist = u"An artist";
    tag.album = u"An album of songs";
    tag.year = u"2006";
    tag.comment = u"recorded live";
    Id3TagForm form(nullptr, settings);
    tap(form, u"txtAlbum", 50);
    // The screenshot is taken with the album field focused and part of its text selected.
    screen->call([&] { form.album().set_selection(3, 8); }, 10);
    screen->call([&] { EXPECT_TRUE(test::matches_screenshot(screen->shown(), "dialogs-id3tags")); }, 10);
    tap_title_ok(50);
    form.edit(tag);
}
