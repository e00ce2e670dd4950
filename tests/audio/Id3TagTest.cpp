/*
 * Tests how audio::Id3Tag reads and writes the 128-byte trailer: "TAG" and a 125-byte body at the
 * end of a file. Files come from encoder fixtures or from hand-built trailers written into
 * temporary folders. Each check constructs an Id3Tag from a path, reads its fields at once, then
 * may change them and call write with a path, reading the file back as bytes or as a new Id3Tag.
 */
#include "audio/Id3Tag.h"

#include "os/File.h"
#include "platform/core/Utf8.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <gtest/gtest.h>

using audio::Id3Tag;

namespace {

std::u16string path_of(const std::string& path)
{
    return platform::from_utf8(path);
}

// "TAG" and a body with the given bytes placed at their offsets.
std::string trailer(std::initializer_list<std::pair<std::size_t, std::string>> fields)
{
    // 125 bytes plus "TAG" make the 128-byte trailer. The zero fill leaves any field not placed
    // empty, with track and genre 0. Body offsets, as the write test shows: title 0, artist 30,
    // album 60, year 90, comment 94, track 123, genre 124.
    std::string body(125, '\0');
    for (const auto& [offset, bytes] : fields)
        body.replace(offset, bytes.size(), bytes);
    return "TAG" + body;
}

}

TEST(Id3Tag, ReadsTagsWrittenByLameAndFfmpeg)
{
    // lame's title holds "TAG" ("STAGE"): only the trailer's own "TAG" starts the tag.
    Id3Tag lame(path_of(test::fixture("mp3/lame_mpeg1_stereo.mp3")));
    EXPECT_TRUE(lame.has_tag);
    EXPECT_EQ(lame.title, u"STAGE LIGHTS");
    EXPECT_EQ(lame.artist, u"Orvanta");
    EXPECT_EQ(lame.album, u"Fixtures");
    EXPECT_EQ(lame.year, u"2026");
    EXPECT_EQ(lame.comment, u"");
    EXPECT_EQ(lame.track, 7);
    EXPECT_EQ(lame.genre, 12);

    Id3Tag ffmpeg(path_of(test::fixture("mp3/ffmpeg_mpeg1_stereo.mp3")));
    EXPECT_TRUE(ffmpeg.has_tag);
    EXPECT_EQ(ffmpeg.title, u"Orvanta");
    EXPECT_EQ(ffmpeg.artist, u"ffmpeg");

    Id3Tag bare(path_of(test::fixture("mp3/ffmpeg_layer2_stereo.mp2")));
    EXPECT_FALSE(bare.has_tag);
    EXPECT_EQ(bare.title, u"");
}

TEST(Id3Tag, ReadsEachField)
{
    // 26 blanks fill "Abcd" out to the whole 30-byte title, so the trailing spaces must be
    // stripped.
    const std::string blanks(26, ' ');
    // 28 bytes fill the comment up to byte 122. A zero there marks byte 123 as the track.
    const std::string comment28(28, 'c');

    struct Case {
        const char* what;
        std::string file;
        std::u16string title, comment;
        int track, genre;
    } cases[] = {
        // clang-format off
        { "blank padding", trailer({ { 0, "Abcd" + blanks } }), u"Abcd", u"", 0, 0 },
        { "zero padding", trailer({ { 0, "Abcd" } }), u"Abcd", u"", 0, 0 },
        { "text ends at a zero byte", trailer({ { 0, std::string("ab\0cd", 5) } }), u"ab", u"", 0, 0 },
        { "ANSI text", trailer({ { 0, "Caf\xE9 \x80" } }), u"Caf\u00E9 \u20AC", u"", 0, 0 },
        { "track after a zero byte", trailer({ { 94, comment28 }, { 123, "\x07" } }), u"", std::u16string(28, u'c'), 7, 0 },
        { "30-character comment, no track", trailer({ { 94, comment28 + "d\x07" } }), u"", std::u16string(28, u'c') + u"d\a", 0, 0 },
        { "genre byte", trailer({ { 124, "\xFF" } }), u"", u"", 0, 255 },
        { "junk after the tag", "audio" + trailer({ { 0, "Late" } }) + "20 bytes of anything", u"Late", u"", 0, 0 },
        { "the trailer first", trailer({ { 0, "Early" } }) + trailer({ { 0, "STAGE" }, { 94, "TAG" } }), u"STAGE", u"TAG", 0, 0 },
        // clang-format on
    };

    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Id3Tag tag(path_of(dir.write("case.mp3", c.file)));
        EXPECT_TRUE(tag.has_tag);
        EXPECT_EQ(tag.title, c.title);
        EXPECT_EQ(tag.comment, c.comment);
        EXPECT_EQ(tag.track, c.track);
        EXPECT_EQ(tag.genre, c.genre);
    }
}

TEST(Id3Tag, FindsNoTagWhereThereIsNone)
{
    test::TempDir dir;

    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        { "empty file", "" },
        { "no TAG", std::string(5000, 'x') },
        { "TAG too far from the end", "TAG" + std::string(2000, 'x') },
        { "fewer than 125 bytes after TAG", std::string(10, 'x') + "TAG" + std::string(87, 'x') },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Id3Tag tag(path_of(dir.write("case.mp3", c.file)));
        EXPECT_FALSE(tag.has_tag);
        EXPECT_EQ(tag.title, u"");
        EXPECT_EQ(tag.track, 0);
    }
    EXPECT_FALSE(Id3Tag(path_of(dir.file("missing.mp3"))).has_tag);

    // A 100-byte file is searched whole.
    os::File small(path_of(dir.write("small.mp3", std::string(10, 'x') + "TAG" + std::string(87, 'x'))), os::File::Mode::read);
    // id3_find_tag gives 13, the byte after the "TAG" at offset 10. id3_find_trailer gives -1,
    // since no 128-byte trailer ends the file.
    EXPECT_EQ(audio::id3_find_tag(small), 13);
    EXPECT_EQ(audio::id3_find_trailer(small), -1);
}

TEST(Id3Tag, WritesTheTrailerAndRewritesItInPlace)
{
    test::TempDir dir;
    // Audio that happens to hold "TAG" near its end is not taken for a tag when writing.
    std::string audio = std::string(500, 'a') + "TAG" + std::string(300, 'b');
    std::string path = dir.write("song.mp3", audio);

    Id3Tag tag(path_of(path));
    tag.title = u"STAGE";
    tag.artist = u"An artist whose name runs past thirty characters";
    tag.album = u"Caf\u00E9 \u4E2D";
    tag.year = u"20261";
    tag.comment = std::u16string(40, u'c');
    tag.track = 7;
    tag.genre = 300;
    ASSERT_TRUE(tag.write(path_of(path)));

    std::string bytes = test::read_file(path);
    // The 803 bytes of audio stay whole, and one 128-byte trailer follows them.
    ASSERT_EQ(bytes.size(), audio.size() + 128);
    EXPECT_EQ(bytes.substr(0, audio.size()), audio);
    // Each value is cut to its field. The artist is cut to 30 bytes and the year "20261" to
    // "2026". The comment is cut to 28 bytes because track 7 takes byte 123. 中 has no single byte
    // and becomes '?'. Genre 300 is stored as 0x2C, that is 300 mod 256 = 44.
    EXPECT_EQ(bytes.substr(audio.size()),
        trailer({ { 0, "STAGE" }, { 30, "An artist whose name runs past" }, { 60, "Caf\xE9 ?" },
            { 90, "2026" }, { 94, std::string(28, 'c') }, { 123, "\x07" }, { 124, "\x2C" } }));

    Id3Tag back(path_of(path));
    EXPECT_TRUE(back.has_tag);
    EXPECT_EQ(back.title, u"STAGE");
    EXPECT_EQ(back.year, u"2026");
    EXPECT_EQ(back.comment, std::u16string(28, u'c'));
    EXPECT_EQ(back.track, 7);
    EXPECT_EQ(back.genre, 44);

    // Again and again: the trailer is replaced, the file does not grow.
    back.title = u"Another";
    back.track = 0;
    ASSERT_TRUE(back.write(path_of(path)));
    ASSERT_TRUE(back.write(path_of(path)));
    bytes = test::read_file(path);
    EXPECT_EQ(bytes.size(), audio.size() + 128);
    Id3Tag again(path_of(path));
    EXPECT_EQ(again.title, u"Another");
    EXPECT_EQ(again.track, 0);
    EXPECT_EQ(again.artist, u"An artist whose name runs past");

    // A missing file is created holding the tag alone; a folder cannot be written.
    ASSERT_TRUE(tag.write(path_of(dir.file("new.mp3"))));
    // With no file, the new file holds only the 128-byte tag.
    EXPECT_EQ(test::read_file(dir.file("new.mp3")).size(), 128u);
    EXPECT_FALSE(tag.write(path_of(dir.path())));
}

// A new tag that the disk has no room for whole leaves the file as it was,
// and a tag rewritten in place needs no room.
TEST(Id3Tag, ATagThatDoesNotFitWholeLeavesTheFileAsItWas)
{
    test::TempDir dir;
    const std::string audio(1000, 'a');
    const std::string path = dir.write("song.mp3", audio);
    Id3Tag tag(path_of(path));
    tag.title = u"Title";
    {
        // The limit of 1050 bytes is below the 1128 an appended tag needs. write fails, and the
        // check below shows the audio is untouched.
        test::FileSizeLimit full(audio.size() + 50);
        EXPECT_FALSE(tag.write(path_of(path)));
    }
    EXPECT_EQ(test::read_file(path), audio);
    ASSERT_TRUE(tag.write(path_of(path)));
    tag.title = u"Another";
    {
        // The limit of 1128 bytes is just the tagged size. Overwriting the existing trailer needs
        // no more.
        test::FileSizeLimit full(audio.size() + 128);
        EXPECT_TRUE(tag.write(path_of(path)));
    }
    EXPECT_EQ(Id3Tag(path_of(path)).title, u"Another");
    EXPECT_EQ(test::read_file(path).size(), audio.size() + 128);
}

TEST(Id3Tag, WrittenTagsReadBackInFfprobe)
{
    // The test is skipped where ffprobe is not installed.
    if (!test::have_tool("ffprobe"))
        GTEST_SKIP() << "ffprobe missing";
    test::TempDir dir;
    std::string path = dir.write("song.mp3", test::read_file(test::fixture("mp3/ffmpeg_layer2_stereo.mp2")));
    Id3Tag tag(path_of(path));
    // ffprobe takes these texts for UTF-8, so plain ASCII.
    tag.title = u"STAGE";
    tag.artist = u"Orvanta";
    tag.track = 3;
    ASSERT_TRUE(tag.write(path_of(path)));
    auto probe = test::run_tool({ "ffprobe", "-v", "error", "-show_entries", "format_tags=title,artist,track",
        "-of", "default=nw=1", path });
    EXPECT_EQ(probe.out, "TAG:title=STAGE\nTAG:artist=Orvanta\nTAG:track=3\n");
}
