#include "model/InsertMerge.h"

#include "audio/Id3Tag.h"
#include "audio/readers/FileReaderMP3.h"
#include "audio/readers/FileReaderWAVPCM.h"
#include "audio/writers/Mp3InfoFrame.h"
#include "audio/writers/WAVTrailer.h"
#include "model/RangeMarkList.h"
#include "os/File.h"
#include "os/FileInfo.h"
#include "platform/core/Utf8.h"
#include "tests/audio/CodecFiles.h"
#include "tests/audio/DecodedAudio.h"
#include "tests/audio/Mp3Bytes.h"
#include "tests/audio/RecordedFile.h"
#include "tests/audio/WavBytes.h"
#include "tests/model/RecordDoubles.h"
#include "tests/support/KilledChild.h"
#include "tests/support/StagedFiles.h"

#include <gtest/gtest.h>

using test::u16;

namespace {

// 16-bit mono at 8000 Hz: 10000 bytes of target, 5000 of part.
class InsertMerge : public ::testing::Test {
public:
    void SetUp() override
    {
        if (!test::have_tool("sox"))
            GTEST_SKIP() << "sox makes the files";
        target = make("memo.wav", "0.625", "440");
        part = make("insert1.tmp", "0.3125", "880");
        RangeMarkList marks;
        marks.insert(0, u"start", true);
        marks.insert(500, u"early", true);
        marks.insert(4000, u"late", false);
        ASSERT_TRUE(marks.save(u16(target + ".bm")));
        target_bytes = test::read_file(target);
        marks_bytes = test::read_file(target + ".bm");
        part_bytes = test::read_file(part);
    }

    std::string make(const std::string& name, const char* seconds, const char* frequency)
    {
        return test::make_file(dir, name,
            { "sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "-t", "wav", "%o", "synth", seconds, "sine",
                frequency });
    }

    static std::string audio_of(const std::string& path)
    {
        audio::FileReaderWAVPCM reader(u16(path));
        return test::read_all(reader, 1000, 1, 8000);
    }

    // Nothing changed: the target and its marks as they were, the part kept,
    // no new file left behind.
    void expect_untouched()
    {
        EXPECT_EQ(test::read_file(target), target_bytes);
        EXPECT_EQ(test::read_file(target + ".bm"), marks_bytes);
        EXPECT_EQ(test::read_file(part), part_bytes);
        EXPECT_EQ(test::staged_files_in(dir.path()), 0u);
    }

    // An ADPCM target of ffmpeg's and a part of sox's, with the sizes of a
    // recording at 8000 Hz.
    void use_adpcm()
    {
        const std::string pcm = dir.write("pcm.wav", target_bytes);
        test::make_file(dir, "memo.wav", { "ffmpeg", "-loglevel", "error", "-y", "-i", pcm, "-c:a", "adpcm_ms", "%o" });
        test::make_file(dir, "part.wav", { "sox", pcm, "-e", "ms-adpcm", "%o" });
        target_bytes = test::read_file(target);
        part_bytes = test::read_file(dir.write("insert1.tmp", test::read_file(dir.file("part.wav"))));
    }

    test::TempDir dir;
    std::string target, part;
    std::string target_bytes, marks_bytes, part_bytes;
    test::FailingMedia media;
};

}

TEST_F(InsertMerge, ThePartGoesInAtThePositionAndTheMarksMakeRoom)
{
    const std::string head_and_tail = audio_of(target);
    const std::string inserted = audio_of(part);
    ASSERT_EQ(head_and_tail.size(), 10000u);
    ASSERT_EQ(inserted.size(), 5000u);
    RangeMarkList part_marks;
    part_marks.insert(2000, u"said", false);

    ASSERT_TRUE(merge_insert(media, u16(target), u16(part), 1000, part_marks));
    EXPECT_EQ(audio_of(target), head_and_tail.substr(0, 1000) + inserted + head_and_tail.substr(1000));
    EXPECT_FALSE(os::FileInfo(u16(part)).exists());
    EXPECT_EQ(test::staged_files_in(dir.path()), 0u);
    EXPECT_EQ(test::probe_stream(target), "pcm_s16le,8000,1\n");

    RangeMarkList marks = RangeMarkList::load(u16(target + ".bm"));
    std::vector<std::pair<std::int64_t, std::u16string>> seen;
    for (int i = 0; i < marks.mark_count(); ++i)
        seen.emplace_back(marks.mark(i).position, marks.mark(i).name);
    EXPECT_EQ(seen,
        (std::vector<std::pair<std::int64_t, std::u16string>> { { 0, u"start" }, { 500, u"early" },
            { 1000, u"Bookmark" }, { 3000, u"said" }, { 6000, u"Bookmark" }, { 9000, u"late" } }));
}

// Tags of other writers, before the target's audio or after it, follow the
// merged audio: ffprobe still finds the title.
TEST_F(InsertMerge, TheTargetsOtherChunksAreKept)
{
    using namespace std::string_literals;
    const std::string head_and_tail = audio_of(target);
    const std::string inserted = audio_of(part);
    const std::string title = test::chunk("LIST", "INFOINAM\x0d\0\0\0Morning memo\0"s, true);
    const std::string other = test::chunk("cue ", test::le32(0));

    struct Case {
        const char* name;
        bool before_audio;
    } cases[] = { { "after the audio", false }, { "before the audio", true } };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir fresh;
        std::string bytes = target_bytes;
        if (c.before_audio)
            bytes = test::inserted(bytes, bytes.find("data"), title + other);
        else
            bytes += title + other;
        bytes = test::patched(bytes, 4, test::le32(std::uint32_t(bytes.size() - 8)));
        const std::string t = fresh.write("t.wav", bytes), p = fresh.write("p.tmp", part_bytes);

        ASSERT_TRUE(merge_insert(media, u16(t), u16(p), 1000, {}));
        EXPECT_EQ(audio_of(t), head_and_tail.substr(0, 1000) + inserted + head_and_tail.substr(1000));
        const std::string merged = test::read_file(t);
        EXPECT_EQ(merged.substr(merged.size() - title.size() - other.size()), title + other);
        EXPECT_EQ(test::read_le32(merged, 4), merged.size() - 8);
        EXPECT_EQ(test::tool({ "ffprobe", "-v", "error", "-show_entries", "format_tags=title", "-of",
                      "default=nw=1", t }),
            "TAG:title=Morning memo\n");
        EXPECT_EQ(test::sox_decode(t).size(), 15000u);
    }
}

// An MP3 target's ID3v1 tag stays its last bytes, after the merged frames,
// and is no part of the audio the part goes into.
TEST_F(InsertMerge, AnMp3TargetKeepsItsTag)
{
    if (!test::have_tool("lame"))
        GTEST_SKIP() << "lame makes the files";
    const std::string t = test::make_file(
        dir, "memo.mp3", { "lame", "--quiet", "-t", "-b", "16", "--id3v1-only", "--tt", "Memo", target, "%o" });
    const std::string p
        = test::make_file(dir, "part.tmp", { "lame", "--quiet", "-t", "-b", "16", part, "%o" });
    const std::string tagged = test::read_file(t);
    ASSERT_EQ(tagged.compare(tagged.size() - 128, 3, "TAG"), 0);
    const std::int64_t frames = std::int64_t(tagged.size()) - 128 + std::int64_t(test::read_file(p).size());

    ASSERT_TRUE(merge_insert(media, u16(t), u16(p), 0, {}));
    const std::string merged = test::read_file(t);
    EXPECT_EQ(std::int64_t(merged.size()), frames + 128);
    EXPECT_EQ(merged.substr(merged.size() - 128), tagged.substr(tagged.size() - 128));
    EXPECT_EQ(audio::Id3Tag(u16(t)).title, u"Memo");
    EXPECT_EQ(audio::FileReaderMP3(u16(t)).get_length_bytes(), frames);
}

TEST_F(InsertMerge, PositionsOutsideTheFileInsertAtItsEnds)
{
    for (std::int64_t position : { std::int64_t(-50), std::int64_t(999999) }) {
        SCOPED_TRACE(position);
        test::TempDir fresh;
        std::string t = fresh.write("t.wav", target_bytes), p = fresh.write("p.tmp", part_bytes);
        ASSERT_TRUE(merge_insert(media, u16(t), u16(p), position, {}));
        const std::string merged = audio_of(t);
        const std::string inserted = audio_of(part);
        EXPECT_EQ(merged.size(), 15000u);
        EXPECT_EQ(position < 0 ? merged.substr(0, 5000) : merged.substr(10000), inserted);
    }
}

TEST_F(InsertMerge, AFailureAtAnyStepLosesNoFile)
{
    struct Case {
        const char* name;
        void (*arrange)(InsertMerge&);
    } cases[] = {
        { "the part cannot be read", [](InsertMerge& t) { t.media.unreadable.insert(u16(t.part)); } },
        { "the target cannot be read", [](InsertMerge& t) { t.media.unreadable.insert(u16(t.target)); } },
        { "the part is no audio",
            [](InsertMerge& t) {
                t.part_bytes = test::read_file(t.dir.write("insert1.tmp", "not audio at all"));
            } },
        { "the disk fills up", [](InsertMerge& t) { t.media.disk_room = 44 + 8000; } },
        { "the rename fails", [](InsertMerge& t) { t.media.rename_fails = true; } },
        { "the target's other chunks are more than are carried",
            [](InsertMerge& t) {
                std::string bytes
                    = t.target_bytes + test::chunk("junk", std::string(audio::WAVTrailer::max_bytes, 'j'));
                bytes = test::patched(bytes, 4, test::le32(std::uint32_t(bytes.size() - 8)));
                t.target_bytes = test::read_file(t.dir.write("memo.wav", bytes));
            } },
        // ffmpeg's ADPCM blocks are four times those of a recording at 8000 Hz.
        { "the part's blocks are of another size", [](InsertMerge& t) { t.use_adpcm(); } },
    };

    const std::string recorded = part_bytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        media = test::FailingMedia();
        part_bytes = test::read_file(dir.write("insert1.tmp", recorded));
        c.arrange(*this);
        RangeMarkList part_marks;
        part_marks.insert(100, u"said", true);
        EXPECT_FALSE(merge_insert(media, u16(target), u16(part), 1000, part_marks));
        expect_untouched();
    }
}

// The new file is never swept while the merge writes it: not by a sweep
// here or in another process between any two of its steps.
TEST_F(InsertMerge, ASweepAtEveryStepLeavesTheNewFileBeingWritten)
{
    const test::PrivateStagedJournal journal;
    const std::string head_and_tail = audio_of(target);
    const std::string inserted = audio_of(part);
    const test::SweepsBetweenSteps sweeps;
    media.sweeps = true;
    ASSERT_TRUE(merge_insert(media, u16(target), u16(part), 1000, RangeMarkList()));
    EXPECT_EQ(audio_of(target), head_and_tail.substr(0, 1000) + inserted + head_and_tail.substr(1000));
    EXPECT_GE(sweeps.steps(), 4);
    EXPECT_EQ(media.swept + sweeps.removed(), 0u);
    EXPECT_EQ(test::staged_files_in(dir.path()), 0u);
}

// A merge killed (kill -9) as the new file is about to reach the disk leaves
// the target, its marks and the part as they were; the hidden file it was
// writing goes with the next write into that folder.
TEST_F(InsertMerge, AMergeKilledLeavesEverythingAndItsTemporaryGoesWithTheNextWrite)
{
    const test::PrivateStagedJournal journal;
    RangeMarkList part_marks;
    part_marks.insert(100, u"said", true);
    ASSERT_TRUE(test::KilledChild::run([&] { merge_insert(media, u16(target), u16(part), 1000, part_marks); },
        test::KilledChild::Hold::at_sync));
    EXPECT_EQ(test::read_file(target), target_bytes);
    EXPECT_EQ(test::read_file(target + ".bm"), marks_bytes);
    EXPECT_EQ(test::read_file(part), part_bytes);
    EXPECT_EQ(test::staged_files_in(dir.path()), 1u) << "the killed merge's new file";
    ASSERT_TRUE(part_marks.save(u16(dir.file("other.wav.bm"))));
    EXPECT_EQ(test::staged_files_in(dir.path()), 0u);
}

namespace {

// Where each frame that plays begins in an MP3 file, as its reader counts.
std::vector<std::int64_t> frame_starts(const std::string& path)
{
    audio::FileReaderMP3 reader(u16(path));
    std::vector<std::int64_t> starts;
    for (audio::MP3Data frame = reader.get_data(1); !frame.is_empty(); frame = reader.get_data(1))
        starts.push_back(reader.get_position_bytes() - frame.frame_length);
    return starts;
}

}

// LAME puts an info frame before the audio (after an ID3v2 tag when it writes
// one). Neither holds audio; the merged file has the info frame again, not
// the tag: every mark stays on the frame it marked, the join's marks on the
// part's first frame and on the target's frame that follows it, wherever the
// part goes in.
TEST_F(InsertMerge, MarksOnALameMp3StayOnTheirAudio)
{
    if (!test::have_tool("lame"))
        GTEST_SKIP() << "lame makes the files";
    const std::string tone = test::make_file(dir, "tone.wav",
        { "sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "-t", "wav", "%o", "synth", "2", "sine", "440" });
    const std::string said = test::make_file(dir, "said.wav",
        { "sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "-t", "wav", "%o", "synth", "0.5", "sine", "880" });
    struct Case {
        const char* name;
        std::vector<std::string> tag;
        std::size_t insert_frame;
    } cases[] = {
        { "in the middle", {}, 30 },
        { "at the start", {}, 0 },
        { "after an ID3v2 tag", { "--id3v2-only", "--tt", "Memo" }, 30 },
    };
    constexpr std::size_t compared = 417; // a frame at 128 kbit/s and 44100 Hz, without padding
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir fresh;
        std::vector<std::string> lame { "lame", "--quiet", "-b", "128" };
        lame.insert(lame.end(), c.tag.begin(), c.tag.end());
        lame.insert(lame.end(), { tone, "%o" });
        const std::string t = test::make_file(fresh, "memo.mp3", lame);
        const std::string p = test::make_file(fresh, "insert1.tmp", { "lame", "--quiet", "-t", "-b", "128", said, "%o" });
        const std::string before = test::read_file(t);
        const std::string part = test::read_file(p);
        const std::vector<std::int64_t> frames = frame_starts(t);
        ASSERT_GT(frames.size(), 60u);
        ASSERT_NE(before.substr(0, std::size_t(frames[0])).find("Info"), std::string::npos)
            << "the encoder's info frame stands before the audio";
        RangeMarkList marks;
        marks.insert(0, u"start", true);
        marks.insert(frames[5], u"early", true);
        marks.insert(frames[50], u"late", false);
        ASSERT_TRUE(marks.save(u16(t + ".bm")));
        const std::int64_t position = c.insert_frame == 0 ? 0 : frames[c.insert_frame];

        ASSERT_TRUE(merge_insert(media, u16(t), u16(p), position, {}));
        const std::string after = test::read_file(t);
        const RangeMarkList moved = RangeMarkList::load(u16(t + ".bm"));
        const auto at = [&](std::u16string_view name, int nth = 0) -> std::int64_t {
            for (int i = 0; i < moved.mark_count(); ++i) {
                if (moved.mark(i).name == name && nth-- == 0)
                    return moved.mark(i).position;
            }
            ADD_FAILURE() << "no mark " << platform::to_utf8(name);
            return 0;
        };
        const auto audio_at = [](const std::string& bytes, std::int64_t position) {
            return bytes.substr(std::size_t(position), compared);
        };
        EXPECT_EQ(at(u"start"), 0);
        EXPECT_EQ(audio_at(after, at(u"early")), audio_at(before, frames[5]));
        EXPECT_EQ(audio_at(after, at(u"late")), audio_at(before, frames[50]));
        EXPECT_EQ(audio_at(after, at(u"Bookmark")), audio_at(part, 0)) << "the part's first frame";
        EXPECT_EQ(audio_at(after, at(u"Bookmark", 1)),
            audio_at(before, frames[c.insert_frame]))
            << "the target's frame after the part";
    }
}

namespace {

// The lengths of an MP3 file, in frames: as our reader times it, as ffprobe
// does, and as mpg123 decodes it whole and with LAME's delays taken off.
struct Lengths {
    double reader = 0;
    double ffprobe = 0;
    double mpg123 = 0;
    double mpg123_trimmed = 0;
};

Lengths lengths_of(const std::string& path)
{
    audio::FileReaderMP3 reader(u16(path));
    const double frame = double(reader.get_first_header().samples_per_frame);
    const double rate = reader.get_sample_rate();
    const auto decoded = [&](bool gapless) {
        std::vector<std::string> argv { "mpg123", "-q", "-s" };
        if (!gapless)
            argv.push_back("--no-gapless");
        argv.push_back(path);
        return double(test::tool(argv).size()) / 2 / reader.get_channels() / frame;
    };
    return { reader.get_length() * rate / frame,
        std::stod(test::tool(
            { "ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path }))
            * rate / frame,
        decoded(false), decoded(true) };
}

}

// An insert into an MP3 file keeps its info frame (LAME's Info of a CBR file,
// the Xing frame of a VBR one, Fraunhofer's VBRI) and counts what the file
// holds in it: our reader, ffprobe and mpg123 agree on its length within a
// frame, LAME's delays trim what they trimmed before, and the reader's clock
// finds each frame about where it is. (Without the frame, the VBR stream was
// timed by its first frame's bitrate, a third of its length.)
TEST_F(InsertMerge, AnInsertIntoAnMp3KeepsItsInfoFrameCountingTheFile)
{
    if (!test::have_tool("lame") || !test::have_tool("ffprobe") || !test::have_tool("mpg123"))
        GTEST_SKIP() << "lame makes the files, ffprobe and mpg123 time them";

    struct Case {
        const char* name;
        std::vector<std::string> lame;
        bool vbri;
    } cases[] = {
        { "CBR", { "-b", "128" }, false },
        { "VBR", { "-V", "2" }, false },
        { "VBR at 22050 Hz", { "-V", "2", "--resample", "22.05" }, false },
        { "VBRI", { "-V", "2", "-t" }, true },
    };

    const std::string tone = test::make_file(dir, "tone.wav",
        { "sox", "-n", "-r", "44100", "-b", "16", "-c", "2", "%o", "synth", "8", "sine", "300:3000" });
    const std::string said = test::make_file(dir, "said.wav",
        { "sox", "-n", "-r", "44100", "-b", "16", "-c", "2", "%o", "synth", "2", "sine", "880" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir fresh;
        std::vector<std::string> lame { "lame", "--quiet" };
        lame.insert(lame.end(), c.lame.begin(), c.lame.end());
        const std::string t = test::make_file(fresh, "memo.mp3", [&] {
            auto argv = lame;
            argv.insert(argv.end(), { tone, "%o" });
            return argv;
        }());
        if (c.vbri)
            fresh.write("memo.mp3", test::with_vbri_frame(test::read_file(t)));
        std::vector<std::string> part_lame { "lame", "--quiet", "-t", "-b", "128" };
        if (c.lame.back() == "22.05")
            part_lame.insert(part_lame.end(), { "--resample", "22.05" });
        part_lame.insert(part_lame.end(), { said, "%o" });
        const std::string p = test::make_file(fresh, "insert1.tmp", part_lame);
        const std::vector<std::int64_t> frames = frame_starts(t);
        const std::vector<std::int64_t> part_frames = frame_starts(p);
        const Lengths before = lengths_of(t);
        ASSERT_NEAR(before.reader, double(frames.size()), 0.01);

        ASSERT_TRUE(merge_insert(media, u16(t), u16(p), frames[frames.size() / 2], {}));
        const double total = double(frames.size() + part_frames.size());
        ASSERT_EQ(double(frame_starts(t).size()), total);
        const Lengths after = lengths_of(t);
        EXPECT_NEAR(after.reader, total, 0.01);
        EXPECT_NEAR(after.ffprobe, total, 1.01);
        EXPECT_NEAR(after.mpg123, total, 1.01);
        EXPECT_NEAR(after.mpg123 - after.mpg123_trimmed, before.mpg123 - before.mpg123_trimmed, 0.01);

        audio::FileReaderMP3 reader(u16(t));
        const std::vector<std::int64_t> merged = frame_starts(t);
        const double frame_time
            = double(reader.get_first_header().samples_per_frame) / reader.get_sample_rate();
        for (std::size_t k : { merged.size() / 4, merged.size() / 2, 3 * merged.size() / 4 }) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(reader.bytes_to_time(merged[k]) / frame_time, double(k), total / 100 + 1);
        }
        os::File file(u16(t), os::File::Mode::read);
        audio::Mp3InfoFrame info;
        EXPECT_TRUE(info.read(file, reader.get_header_frame(), reader.get_first_header()));
        EXPECT_EQ(info.frames(), std::int64_t(total));
        EXPECT_EQ(info.bytes(), reader.get_length_bytes() - reader.get_header_frame());
    }
}
