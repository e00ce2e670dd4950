// Recording through the document on the scripted input device: the test
// hands the device what it "captures".
#include "audio/chains/ChainFactory.h"
#include "audio/chains/PlayChain.h"
#include "audio/readers/FileReaderWAVPCM.h"
#include "liba/Path.h"
#include "model/FileManager.h"
#include "os/FileInfo.h"
#include "os/PathMacros.h"
#include "platform/core/Utf8.h"
#include "platform/core/headless/FakeClock.h"
#include "platform/media/headless/ScriptedWaveDriver.h"
#include "tests/audio/CodecFiles.h"
#include "tests/audio/RecordedFile.h"
#include "tests/audio/WavBytes.h"
#include "tests/model/DocumentFixture.h"
#include "tests/model/RecordDoubles.h"
#include "tests/support/StagedFiles.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using test::march_5_at;
using test::march_5_period;
using test::RecordingView;
using test::u16;

namespace {

// 16-bit mono samples at 8000 Hz from sox: a tone, or silence.
std::vector<std::uint8_t> captured(const char* seconds, double volume)
{
    // sox makes signed 16-bit mono raw samples at 8000 Hz on standard output; a volume of 0 gives
    // silence. One second is 8000 samples, 16000 bytes.
    const std::string raw = test::tool({ "sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "-e", "signed",
        "-t", "raw", "-", "synth", seconds, "sine", "440", "vol", std::to_string(volume) });
    return std::vector<std::uint8_t>(raw.begin(), raw.end());
}

// Installs the scripted wave driver in the wave driver slot for each test, so driver->capture
// hands the recorder its audio.
class DocumentRecording : public test::DocumentTest {
protected:
    void SetUp() override
    {
        // The tests make their source files with sox and check recordings with ffprobe, so without
        // them they are skipped.
        if (!test::have_tool("sox") || !test::have_tool("ffprobe"))
            GTEST_SKIP() << "sox and ffprobe make and check the files";
    }

    // Mono at 8000 Hz, so one second of captured() is 8000 frames and, at 16 bits, 16000 bytes of
    // PCM.
    void use_format(Document& document, const std::u16string& codec, int bits = 16)
    {
        Settings& s = document.get_settings();
        s.codec = codec;
        s.channels = 1;
        s.bits = bits;
        s.samples = 8000;
        s.bitrate = 16000;
    }

    // Waits until the recorder has pushed what it was given down the record path.
    static bool recorded_seconds(Document& document, double seconds)
    {
        // The small tolerance absorbs floating-point error in the position, so a wait for exactly
        // 0.625 s ends when that much is recorded.
        return test::eventually([&] { return document.get_position_seconds() >= seconds - 1e-9; });
    }

    // A 16-bit mono 8000 Hz WAV file of sox's with the tone.
    std::string wav(const std::string& name, const char* seconds)
    {
        return test::make_file(dir, name,
            { "sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "%o", "synth", seconds, "sine", "440" });
    }

    platform::ScopedService<platform::WaveDriver, platform::headless::ScriptedWaveDriver> driver {
        platform::wave_driver_slot()
    };
};

}

TEST_F(DocumentRecording, ANewRecordingIsNamedByItsCodecAndNeverOverwrites)
{
    Document document;

    struct Case {
        std::u16string codec;
        std::string name;
        std::string probe;
    } cases[] = {
        { u"PCM", "1.wav", "pcm_s16le,8000,1\n" },
        { u"ADPCM", "2.wav", "adpcm_ms,8000,1\n" },
        { u"GSM", "3.wav", "gsm_ms,8000,1\n" },
        { u"mp3", "1.mp3", "mp3,8000,1\n" },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use_format(document, c.codec);
        // The numbered name skips what the folder holds.
        if (c.codec == u"GSM")
            dir.write("2.wav", "taken");
        // Names are numbered per extension: PCM takes 1.wav, ADPCM 2.wav, GSM skips the taken
        // 2.wav for 3.wav, while mp3 starts again at 1.mp3.
        ASSERT_TRUE(document.record(u16(dir.path())));
        EXPECT_TRUE(document.is_recording());
        EXPECT_EQ(document.get_record_file(), u16(dir.file(c.name)));
        EXPECT_EQ(document.get_title(), u16(c.name));
        EXPECT_EQ(document.get_codec(), c.codec);
        // One second captured; waiting for half of it shows the recorder has started writing.
        ASSERT_TRUE(driver->capture(captured("1", 0.5)));
        ASSERT_TRUE(recorded_seconds(document, 0.5));
        // Notifying before the view exists flushes the start's changes, so the view made next
        // records only the stop's one notification.
        document.notify();
        RecordingView view;
        EXPECT_TRUE(document.stop());
        document.notify();
        ASSERT_EQ(view.seen.size(), 1u);
        EXPECT_EQ(view.seen[0].path, u16(dir.file(c.name)));
        // ffprobe prints codec, sample rate and channel count, which confirms the file was written
        // in the chosen codec.
        EXPECT_EQ(test::probe_stream(dir.file(c.name)), c.probe);
        if (c.codec == u"GSM")
            dir.write("2.wav", ""); // put back for the count
    }
}

TEST_F(DocumentRecording, DatedFoldersNamesAndTheFallbackToTheDocumentsFolder)
{
    platform::FileTime at = 0;
    ASSERT_TRUE(platform::system_time_to_file_time({ 2007, 3, 1, 5, 14, 30, 5, 0 }, at));
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock(platform::clock_slot(), 0, at);
    Document document;
    use_format(document, u"PCM");
    Settings& s = document.get_settings();
    s.default_folder = true;
    s.folder = u16(dir.file("records"));
    s.date_folder = true;
    s.include_date = true;
    s.prefix = u"Memo";
    // With default_folder set, the settings folder is used and the folder passed here plays no
    // part.
    ASSERT_TRUE(document.record(u"/ignored"));
    // The fake clock fixes the time, so the dated subfolder and the name built from prefix, date
    // and time are known exactly.
    EXPECT_EQ(document.get_record_file(), u16(dir.file("records/2007-03-05/Memo 05 mar 07 14-30-05.wav")));
    document.stop();

    // A record folder that cannot hold the file: the documents folder ($HOME here).
    s.default_folder = false;
    // A plain file where the record folder should be cannot hold the recording, so the documents
    // folder, which HOME points at, is used.
    const std::string blocker = dir.write("not-a-folder", "");
    ASSERT_TRUE(document.record(u16(blocker)));
    EXPECT_EQ(document.get_record_file(), u16(dir.file("Memo 05 mar 07 14-30-05.wav")));
    document.stop();
}

TEST_F(DocumentRecording, NoFileThatCanBeMadeRefusesTheRecording)
{
    Document document;
    use_format(document, u"PCM");
    const std::string blocker = dir.write("not-a-folder", "");
    // HOME is the same plain file, so the fallback fails too and record refuses.
    test::EnvironmentOverride nowhere("HOME", blocker.c_str());
    EXPECT_FALSE(document.record(u16(blocker)));
    EXPECT_FALSE(document.is_recording());
    // An encoder that refuses the format: no chain, no recording, no file left.
    use_format(document, u"mp3");
    // At 8000 Hz mono the mp3 encoder does not take 320000 bit/s, so no record chain is made.
    document.get_settings().bitrate = 320000;
    EXPECT_FALSE(document.record(u16(dir.path())));
    EXPECT_FALSE(document.is_recording());
    // The numbered file is not left behind by the refused start.
    EXPECT_FALSE(os::FileInfo(u16(dir.file("1.mp3"))).exists());
}

TEST_F(DocumentRecording, OverwriteAndAppendWaitForARecordingAndNothingRecordsIntoWhatPlays)
{
    const std::string first = wav("first.wav", "1");
    const std::string second = wav("second.wav", "1");
    const std::string first_bytes = test::read_file(first);
    Document document;
    use_format(document, u"PCM");
    ASSERT_TRUE(document.record(u16(dir.path())));
    const std::u16string recording = document.get_record_file();
    // While recording, overwrite and append of another file are refused.
    EXPECT_FALSE(document.record_overwrite(u16(first)));
    EXPECT_FALSE(document.record_append(u16(first)));
    // Nor into the file being recorded: that would empty what it holds.
    int made = 0;
    // Counts the chains made, to prove refusals happen before any chain opens the file.
    auto make = [&made](const std::u16string& path) {
        ++made;
        return audio::create_record_chain(path, u"PCM", 1, 16, 8000, 0, false);
    };
    // The running recording stays as it was: the same file keeps recording.
    EXPECT_FALSE(document.start_recording(make, recording));
    EXPECT_TRUE(document.is_recording());
    EXPECT_EQ(document.get_record_file(), recording);
    // Playback waits for the recording too.
    document.set_play_list(u16(dir.path()), test::entries({ u16(first) }), 0, false);
    // Playback is refused while a recording runs; after stop it succeeds.
    EXPECT_FALSE(document.play_item(0));
    EXPECT_TRUE(document.stop());

    ASSERT_TRUE(document.play_item(0));
    EXPECT_FALSE(document.record_overwrite(u16(first)));
    EXPECT_FALSE(document.record_append(u16(first)));
    // While first.wav plays, no recording may open it, whichever entry point is used.
    EXPECT_FALSE(document.start_recording(make, u16(first)));
    EXPECT_TRUE(document.is_playing());
    // Refused before anything was made: the file is as it was.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(test::read_file(first), first_bytes);
    // Another file may be recorded onto while this one plays.
    EXPECT_TRUE(document.record_append(u16(second)));
    document.stop();
    document.stop();
}

TEST_F(DocumentRecording, ANewRecordingDuringOneClosesTheFirstFileWholeAndStartsTheNext)
{
    Document document;
    use_format(document, u"PCM");
    ASSERT_TRUE(document.record(u16(dir.path())));
    ASSERT_TRUE(driver->capture(captured("1", 0.5)));
    // 0.625 s is one whole recorder buffer of 5000 frames at 8000 Hz; the other 3000 frames of the
    // captured second are still in the buffer being filled.
    ASSERT_TRUE(recorded_seconds(document, 0.625));
    // Marks of an old file of the name the next recording takes do not come back.
    const std::string third = dir.file("third.wav");
    // A stale bookmark file under the name the second case will record into.
    RangeMarkList old_marks;
    old_marks.add(1000, u"old");
    ASSERT_TRUE(old_marks.save(u16(third + ".bm")));

    struct Case {
        std::string name;
        std::function<bool()> start;
        std::string previous;
        std::string next;
    } cases[] = {
        { "a new file", [&] { return document.record(u16(dir.path())); }, "1.wav", "2.wav" },
        { "a file named by the caller",
            [&] {
                // Records into a caller-given path with a chain made by the lambda and the mono
                // 16-bit 8000 Hz format.
                return document.start_recording(
                    [](const std::u16string& path) {
                        return audio::create_record_chain(path, u"PCM", 1, 16, 8000, 0, false);
                    },
                    u16(third), { 1, 16, 8000 });
            },
            "2.wav", "third.wav" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flushes earlier changes so the view sees only the change made by starting the next
        // recording.
        document.notify();
        RecordingView view;
        ASSERT_TRUE(c.start());
        EXPECT_TRUE(document.is_recording());
        EXPECT_EQ(document.get_record_file(), u16(dir.file(c.next)));
        EXPECT_EQ(document.get_title(), u16(c.next));
        document.notify();
        ASSERT_EQ(view.seen.size(), 1u);
        EXPECT_EQ(view.seen[0].path, u16(dir.file(c.next))) << "the views show the new file";
        // The first file is closed and whole: every sample captured, the
        // buffer being filled included.
        EXPECT_EQ(test::probe_stream(dir.file(c.previous)), "pcm_s16le,8000,1\n");
        // 8000 samples is the whole second captured: the full buffer and the 3000 frames that were
        // still being filled when the next recording began.
        EXPECT_EQ(test::decode_s16(dir.file(c.previous)).size(), 8000u);
        ASSERT_TRUE(driver->capture(captured("1", 0.5)));
        // More audio for the new file, so that it in turn holds a second when the next case closes
        // it.
        ASSERT_TRUE(recorded_seconds(document, 0.625));
    }
    // The stale marks were not loaded for third.wav, and their file is gone.
    EXPECT_EQ(document.get_bookmarks().mark_count(), 0);
    EXPECT_FALSE(os::FileInfo(u16(third + ".bm")).exists());
    document.stop();
    // Stopping closes third.wav with the second captured for it.
    EXPECT_EQ(test::decode_s16(third).size(), 8000u);
}

TEST_F(DocumentRecording, TheFileBeingRecordedCannotBeDeletedMovedOrRenamed)
{
    const std::string other = dir.write("other.txt", "x");
    Document document;
    use_format(document, u"PCM");
    ASSERT_TRUE(document.record(u16(dir.path())));
    const std::u16string recording = document.get_record_file();
    // The folder holding the recording counts as in use as well as the file.
    EXPECT_TRUE(document.is_file_in_use(recording));
    EXPECT_TRUE(document.is_file_in_use(u16(dir.path())));
    EXPECT_FALSE(document.is_file_in_use(u16(other)));

    // FileManager asks the document through this callback before every delete, rename or move.
    FileManager manager([&](const std::u16string& path) { return document.is_file_in_use(path); });
    EXPECT_FALSE(manager.delete_files({ recording }));
    EXPECT_FALSE(manager.rename(recording, u"renamed.wav"));
    EXPECT_FALSE(manager.rename(u16(dir.path()), u"elsewhere"));
    // Renaming another file onto the recording's name is refused as well.
    EXPECT_FALSE(manager.rename(u16(other), liba::get_file_name(recording)));
    // Makes the sub folder if it is missing, as the target of the move below.
    ASSERT_TRUE(os::FileInfo(u16(dir.file("sub"))).exists()
        || os::FileInfo(u16(dir.path())).create_directory(u"sub"));
    EXPECT_FALSE(manager.move_files({ recording }, u16(dir.file("sub"))));
    EXPECT_TRUE(os::FileInfo(recording).exists());
    // Files not in use can still be deleted.
    EXPECT_TRUE(manager.delete_files({ u16(other) }));

    // Something written, so that the file stays when the recording stops.
    ASSERT_TRUE(driver->capture(captured("1", 0.5)));
    ASSERT_TRUE(recorded_seconds(document, 0.625));
    document.stop();
    EXPECT_FALSE(document.is_file_in_use(recording));
    // After stop nothing is in use, and the rename succeeds.
    EXPECT_TRUE(manager.rename(recording, u"renamed.wav"));
}

TEST_F(DocumentRecording, StoppingShowsTheCompletionFormOnlyForMoreThan100000BytesWhenAsked)
{
    // bytes is what reaches the chain; drain is the call the watched drain must see: the form only
    // when shown and more than 100000 bytes.
    struct Case {
        std::size_t bytes;
        bool shown;
        std::string drain;
    } cases[] = {
        { 100000, true, "wait 100000" },
        { 100001, true, "form 100001" },
        { 100001, false, "wait 100001" },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.drain);
        // Replaces the recording drain with one that records each call as its kind and byte count.
        platform::ScopedService<RecordingDrain, test::WatchedDrain> drain(recording_drain_slot());
        Document document;
        // 8-bit mono at 8000 Hz: one byte per sample, so a recorder buffer of 5000 frames is 5000
        // bytes.
        use_format(document, u"PCM", 8);
        test::PcmSink sink;
        // The held sink blocks the chain, so the captured bytes stay queued and can be counted.
        sink.hold();
        drain->held = &sink;
        ASSERT_TRUE(document.start_recording(
            [&sink](const std::u16string&) { return std::make_unique<test::SinkChain>(sink); },
            u16(dir.file("held.wav"))));
        // No encoder tells a bitrate: no time is left to tell either.
        EXPECT_EQ(document.get_remaining_seconds(), 0.0);
        // Twenty whole buffers of the recorder, a few at a time as a device
        // fills them, then what goes beyond them.
        for (int queued = 10000; queued <= 100000; queued += 10000) {
            ASSERT_TRUE(driver->capture(test::audio_bytes(10000)));
            // Each capture of 10000 bytes adds exactly that much to the queue, since nothing
            // drains while the sink holds.
            ASSERT_TRUE(test::eventually([&] { return document.describe_recording().queued_bytes == queued; }));
        }
        ASSERT_TRUE(sink.wait_entered(1));
        if (c.bytes > 100000) {
            // One byte beyond the 100000 makes the recording large enough for the form.
            ASSERT_TRUE(driver->capture(test::audio_bytes(c.bytes - 100000)));
        }
        EXPECT_TRUE(document.stop(c.shown ? DrainProgress::shown : DrainProgress::hidden));
        // The call names how the stop drained: "wait" for a hidden drain or at most 100000 bytes,
        // "form" otherwise.
        EXPECT_EQ(drain->calls, (std::vector<std::string> { c.drain }));
        // Every byte reached the chain before it was closed.
        EXPECT_EQ(sink.bytes().size(), c.bytes);
        // The queue is empty once stop returns.
        EXPECT_EQ(document.describe_recording().queued_chunks, 0);
    }
}

TEST_F(DocumentRecording, AppendingMarksTheOldEndAndAddsToTheFile)
{
    // 5 seconds of 16-bit mono at 8000 Hz is 80000 bytes, where the join mark is expected.
    const std::string path = wav("memo.wav", "5"); // 80000 bytes of audio
    Document document;
    ASSERT_TRUE(document.record_append(u16(path)));
    EXPECT_EQ(document.get_title(), u"memo.wav");
    RangeMarkList marks = RangeMarkList::load(u16(path + ".bm"));
    ASSERT_EQ(marks.mark_count(), 1);
    EXPECT_EQ(marks.mark(0).position, 80000);
    EXPECT_EQ(marks.mark(0).name, u"Bookmark");
    ASSERT_TRUE(driver->capture(captured("1", 0.5)));
    ASSERT_TRUE(recorded_seconds(document, 0.625));
    document.stop();
    audio::FileReaderWAVPCM reader(u16(path));
    // The 80000 old bytes plus the one second captured, 16000, make 96000.
    EXPECT_EQ(reader.get_length_bytes(), 96000);
}

TEST_F(DocumentRecording, AnInsertRecordingIsMergedIntoItsFileWhenItStops)
{
    const std::string path = wav("memo.wav", "2");
    Document document;
    document.set_play_list(u16(dir.path()), test::entries({ u16(path) }), 0, false);
    ASSERT_TRUE(document.play_item(0));
    // 0.25 s at 16000 bytes per second is 8000 bytes in.
    ASSERT_TRUE(document.seek(0.25)); // 8000 bytes in
    ASSERT_TRUE(document.record_insert_current());
    // Starting the insert stops playback of the target.
    EXPECT_FALSE(document.is_playing());
    // The part records into a temporary file, and the title names both it and its target.
    EXPECT_EQ(document.get_title(), u"insert1.tmp for memo.wav");
    ASSERT_TRUE(driver->capture(captured("1", 0.5)));
    ASSERT_TRUE(recorded_seconds(document, 0.625));
    document.notify();
    RecordingView view;
    document.stop();
    document.notify();
    // After the merge the views are told of the target, not the temporary part.
    EXPECT_EQ(view.seen.at(0).path, u16(path));
    EXPECT_FALSE(os::FileInfo(u16(dir.file("insert1.tmp"))).exists());
    // No staged file is left in the folder after the merge.
    EXPECT_EQ(test::staged_files_in(dir.path()), 0u);
    audio::FileReaderWAVPCM reader(u16(path));
    // All that was captured, the buffer being filled at the stop included.
    EXPECT_EQ(reader.get_length_bytes(), 32000 + 16000);
    RangeMarkList marks = RangeMarkList::load(u16(path + ".bm"));
    ASSERT_EQ(marks.mark_count(), 2);
    // The marks bound the inserted audio: its start at 8000 and its end at 8000 + 16000.
    EXPECT_EQ(marks.mark(0).position, 8000);
    EXPECT_EQ(marks.mark(1).position, 24000);
}

TEST_F(DocumentRecording, RecordingOverAFileStartsItsBookmarksAfresh)
{
    const std::string path = wav("memo.wav", "5");
    RangeMarkList old_marks;
    old_marks.add(8000, u"early");
    old_marks.add(70000, u"late"); // past the end the new recording will have
    ASSERT_TRUE(old_marks.save(u16(path + ".bm")));
    Document document;
    ASSERT_TRUE(document.record_overwrite(u16(path)));
    // The old marks are dropped at once, not only on save.
    EXPECT_EQ(document.get_bookmarks().mark_count(), 0);
    ASSERT_TRUE(driver->capture(captured("1", 0.5)));
    // 10000 bytes is one whole buffer of 5000 16-bit frames; the bookmark is added at that
    // position.
    ASSERT_TRUE(test::eventually([&] { return document.get_length() == 10000; }));
    document.add_bookmark(u"new");
    document.stop();

    // Opened again: only the mark made while recording.
    document.set_play_list(u16(dir.path()), test::entries({ u16(path) }), 0, false);
    ASSERT_TRUE(document.play_item(0));
    const RangeMarkList& marks = document.get_bookmarks();
    ASSERT_EQ(marks.mark_count(), 1);
    EXPECT_EQ(marks.mark(0).name, u"new");
    // Reopened, only the new mark stands, where the recording stood when it was added.
    EXPECT_EQ(marks.mark(0).position, 10000);
    document.stop();
}

TEST_F(DocumentRecording, AnInsertThatCannotGoInIsKeptBesideItsTargetUnderAListedName)
{
    const std::string path = wav("memo.wav", "2"); // 32000 bytes of audio
    const std::string before = test::read_file(path);
    auto media = std::make_unique<test::FailingMedia>();
    // Room for the part, not for the merged file.
    media->disk_room = 20000;
    Document document;
    document.set_media(std::move(media));
    ASSERT_TRUE(document.record_insert(u16(path), 8000));
    ASSERT_TRUE(driver->capture(captured("1", 0.5)));
    ASSERT_TRUE(recorded_seconds(document, 0.625));
    document.add_bookmark(u"said");
    document.notify();
    RecordingView view;
    document.stop();
    document.notify();

    // The part is kept beside its target under the target's name with "insert1" added.
    const std::string kept = dir.file("memo insert1.wav");
    EXPECT_EQ(view.seen.at(0).path, u16(kept)) << "the explorer shows where the part is";
    // The notice names the kept file and the target it was meant for.
    EXPECT_EQ(document.take_notices(), (std::vector<Notice> { { Notice::Kind::insert_kept, u16(kept), u16(path) } }));
    EXPECT_TRUE(document.take_notices().empty()) << "told once";
    EXPECT_EQ(test::read_file(path), before);
    EXPECT_EQ(test::probe_stream(kept), "pcm_s16le,8000,1\n");
    EXPECT_EQ(test::decode_s16(kept).size(), 8000u);
    // The bookmark made during the insert goes with the kept part.
    EXPECT_EQ(RangeMarkList::load(u16(kept + ".bm")).mark_count(), 1);
    // The temporary part and its bookmark file are gone.
    for (const char* hidden : { "insert1.tmp", "insert1.tmp.bm" })
        EXPECT_FALSE(os::FileInfo(u16(dir.file(hidden))).exists()) << hidden;
    EXPECT_EQ(test::staged_files_in(dir.path()), 0u);
}

TEST_F(DocumentRecording, AFileTheRecordingNeverWroteToIsRemoved)
{
    const std::string target = wav("memo.wav", "1");
    const std::string before = test::read_file(target);
    struct Case {
        std::u16string codec;
        bool insert;
    } cases[] = { { u"PCM", false }, { u"ADPCM", false }, { u"GSM", false }, { u"mp3", false },
        { u"PCM", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::to_utf8(c.codec) + (c.insert ? " insert" : ""));
        auto media = std::make_unique<test::FailingMedia>();
        // With the disk full nothing is ever written to the new file.
        media->disk_full = true;
        Document document;
        document.set_media(std::move(media));
        use_format(document, c.codec);
        ASSERT_TRUE(c.insert ? document.record_insert(u16(target), 0) : document.record(u16(dir.path())));
        const std::u16string file = document.get_record_file();
        ASSERT_TRUE(driver->capture(captured("2", 0.5)));
        // The recorder reports the failure; on_timer acts on it and ends the recording.
        ASSERT_TRUE(test::eventually([&] { return !document.is_ok(); }));
        document.on_timer();
        EXPECT_FALSE(document.is_recording());
        // The empty file is removed rather than left behind.
        EXPECT_FALSE(os::FileInfo(file).exists());
        EXPECT_EQ(document.take_notices(),
            (std::vector<Notice> { { Notice::Kind::recording_not_started, u"", u"" } }))
            << "no part is kept";
        // For the insert case the target is untouched.
        EXPECT_EQ(test::read_file(target), before);
    }
}

TEST_F(DocumentRecording, VoiceActivationPausesInSilenceWithAMarkAndResumesOnSound)
{
    Document document;
    use_format(document, u"PCM");
    document.set_vas_enabled(true);
    // The level above which sound counts as speech and below which the recording pauses.
    document.set_vas_threshold(0.1);
    ASSERT_TRUE(document.record(u16(dir.path())));
    const std::string speech = test::tool({ "espeak-ng", "--stdout", "one two three" });
    ASSERT_FALSE(speech.empty());
    // espeak-ng output converted to signed 16-bit mono raw at 8000 Hz, the format the driver hands
    // on.
    const std::string speech_raw = test::run_tool(
        { "sox", "-t", "wav", "-", "-r", "8000", "-b", "16", "-c", "1", "-e", "signed", "-t", "raw", "-" },
        speech)
                                       .out;
    std::vector<std::uint8_t> spoken(speech_raw.begin(), speech_raw.end());
    // Cut to whole 10000-byte buffers so that none of the speech waits in a partly filled buffer.
    spoken.resize(spoken.size() - spoken.size() % 10000); // whole recorder buffers

    ASSERT_TRUE(driver->capture(spoken));
    // The level rises past the threshold; on_timer then keeps the recording running.
    ASSERT_TRUE(test::eventually([&] { return document.describe_recording().level > 0.1; }));
    document.on_timer();
    EXPECT_FALSE(document.is_paused());

    ASSERT_TRUE(driver->capture(captured("3", 0)));
    // Three seconds of zero volume make the recorder report silence, and on_timer pauses with one
    // mark.
    ASSERT_TRUE(test::eventually([&] { return document.describe_recording().silent; }));
    document.on_timer();
    EXPECT_TRUE(document.is_paused());
    ASSERT_EQ(document.get_bookmarks().mark_count(), 1);
    const double paused_at = document.get_position_seconds();
    // Silence goes on: nothing is written, and no second mark.
    ASSERT_TRUE(driver->capture(captured("2", 0)));
    // Still silent, so the timer neither resumes nor adds a second mark.
    document.on_timer();
    EXPECT_EQ(document.get_bookmarks().mark_count(), 1);

    ASSERT_TRUE(driver->capture(spoken));
    ASSERT_TRUE(test::eventually([&] { return !document.describe_recording().silent; }));
    document.on_timer();
    EXPECT_FALSE(document.is_paused());
    // While paused the position barely moves: at most 0.7 s between the pause and the resumed
    // recording.
    EXPECT_LE(document.get_position_seconds() - paused_at, 0.7);
    document.stop();
}

TEST_F(DocumentRecording, AFullDiskEndsTheRecordingAsAPlayableFileAndIsReported)
{
    auto media = std::make_unique<test::FailingMedia>();
    // A 44-byte WAV header and 30001 data bytes of room.
    media->disk_room = 44 + 30001;
    Document document;
    document.set_media(std::move(media));
    use_format(document, u"PCM");
    ASSERT_TRUE(document.record(u16(dir.path())));
    ASSERT_TRUE(driver->capture(captured("3", 0.5)));
    ASSERT_TRUE(test::eventually([&] { return !document.is_ok(); }));
    document.on_timer();
    EXPECT_FALSE(document.is_recording());
    EXPECT_EQ(document.take_notices(), (std::vector<Notice> { { Notice::Kind::recording_failed, u"", u"" } }))
        << "what it wrote is kept";
    const std::string file = dir.file("1.wav");
    EXPECT_EQ(test::probe_stream(file), "pcm_s16le,8000,1\n");
    // 30001 bytes hold 15000 whole 16-bit samples; the odd byte makes no sample.
    EXPECT_EQ(test::decode_s16(file).size(), 15000u);
}

TEST_F(DocumentRecording, AScheduledRecordingStartsInItsTaskAndStopsAfterItsEnd)
{
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock(
        platform::clock_slot(), 0, march_5_at(9, 59, 0));
    Document document;
    use_format(document, u"PCM");
    document.get_settings().folder = u16(dir.path());
    document.get_settings().schedule.insert(march_5_period(10, 11));
    document.get_settings().schedule.insert(march_5_period(12, 13));

    // Before its task: only the next start is registered.
    EXPECT_EQ(document.start_scheduled_recording(), u"");
    const std::u16string program = os::expand_path_macros(u"%app_full_name%");
    ASSERT_TRUE(timed_start->pending(program));
    EXPECT_EQ(timed_start->pending(program)->hour, 10);

    clock->set_local_time(march_5_at(10, 0, 30));
    RecordingView view;
    // Inside the first period the recording starts at once, into the first numbered file of the
    // folder.
    EXPECT_EQ(document.start_scheduled_recording(), u16(dir.file("1.wav")));
    EXPECT_TRUE(document.is_recording());
    EXPECT_FALSE(view.seen.empty()) << "the scheduled start notifies by itself";
    // The started period leaves the schedule, the next timed start moves to the second period, and
    // the settings file already holds the shortened schedule.
    EXPECT_EQ(document.get_settings().schedule.size(), 1);
    EXPECT_EQ(timed_start->pending(program)->hour, 12);
    Settings saved;
    saved.load(Settings::file_path());
    EXPECT_EQ(saved.schedule.size(), 1);

    // A second start while it records starts nothing.
    EXPECT_EQ(document.start_scheduled_recording(), u"");
    clock->set_local_time(march_5_at(11, 0, 0));
    document.on_timer();
    // At the period's end exactly the recording goes on; one second later on_timer stops it.
    EXPECT_TRUE(document.is_recording()) << "not at the end, only after it";
    clock->set_local_time(march_5_at(11, 0, 1));
    document.on_timer();
    EXPECT_FALSE(document.is_recording());

    // With the schedule empty the timed start is cancelled.
    document.get_settings().schedule.clear();
    // With no periods left, the timed start is cancelled: the last call carries no time.
    document.schedule_next_start();
    EXPECT_FALSE(timed_start->pending(program));
    EXPECT_FALSE(timed_start->calls().back().time);
}

// Periods written into the settings file by hand, out of order and overlapping, all record:
// the earliest first, then what is left of the one it overlaps, from its end, also when that
// one's timed start comes while the earlier still records (it stops only after its end).
TEST_F(DocumentRecording, PeriodsWrittenOutOfOrderAndOverlappingAllRecord)
{
    const auto period = [](const char* begin, const char* end) {
        // Writes one Task element with begin and end in the settings file's own form.
        return std::string("<Task Begin=\"2007 03 05 ") + begin + "\" End=\"2007 03 05 " + end + "\"/>";
    };
    dir.write("Orvanta.xml",
        "<Settings><Schedule>" + period("12 00 00", "13 00 00") + period("10 30 00", "11 30 00")
            + period("10 00 00", "11 00 00") + "</Schedule></Settings>");
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock(
        platform::clock_slot(), 0, march_5_at(9, 59, 0));
    Document document;
    // All three periods load, in the order written.
    ASSERT_EQ(document.get_settings().schedule.size(), 3);
    use_format(document, u"PCM");
    document.get_settings().folder = u16(dir.path());
    const std::u16string program = os::expand_path_macros(u"%app_full_name%");
    // The pending start as "hour:minute", or "none" when no start is armed.
    const auto pending = [&] {
        const auto time = timed_start->pending(program);
        return time ? std::to_string(time->hour) + ":" + std::to_string(time->minute) : std::string("none");
    };

    EXPECT_EQ(document.start_scheduled_recording(), u"");
    EXPECT_EQ(pending(), "10:0");
    clock->set_local_time(march_5_at(10, 0, 0));
    EXPECT_EQ(document.start_scheduled_recording(), u16(dir.file("1.wav")));
    // The next start is armed at the first period's end, where the remainder of the overlapping
    // one begins.
    EXPECT_EQ(pending(), "11:0") << "the rest of the overlapping period";

    clock->set_local_time(march_5_at(11, 0, 0));
    // While the first period still records nothing new starts, even though a start is due.
    EXPECT_EQ(document.start_scheduled_recording(), u"") << "the first still records";
    clock->set_local_time(march_5_at(11, 0, 1));
    // One second after the first period's end on_timer stops it and starts the rest of the
    // overlapping period into 2.wav.
    document.on_timer();
    ASSERT_TRUE(document.is_recording()) << "the rest of the second starts as the first stops";
    EXPECT_EQ(document.get_record_file(), u16(dir.file("2.wav")));
    EXPECT_EQ(pending(), "12:0");
    // Past the second period's end the recording stops.
    clock->set_local_time(march_5_at(11, 30, 1));
    document.on_timer();
    EXPECT_FALSE(document.is_recording());

    clock->set_local_time(march_5_at(12, 0, 0));
    // The last period starts, leaving the schedule empty and no start armed.
    EXPECT_EQ(document.start_scheduled_recording(), u16(dir.file("3.wav")));
    EXPECT_TRUE(document.get_settings().schedule.empty());
    EXPECT_EQ(pending(), "none");
    document.stop();
}

// A due period whose recording cannot start (an encoder that refuses the bitrate) records once
// all the same: it leaves the schedule and the settings file, so that neither the next close
// of the settings nor a timed start tries it again, and the next period's start is armed.
TEST_F(DocumentRecording, ADuePeriodWhoseRecordingCannotStartLeavesTheSchedule)
{
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock(
        platform::clock_slot(), 0, march_5_at(10, 0, 30));
    Document document;
    use_format(document, u"mp3");
    document.get_settings().bitrate = 320000;
    document.get_settings().folder = u16(dir.path());
    document.get_settings().schedule.insert(march_5_period(10, 11));
    document.get_settings().schedule.insert(march_5_period(12, 13));

    // The period was due but its mp3 encoder refused 320000 bit/s.
    EXPECT_EQ(document.start_due_recording(), Document::DueStart::not_started);
    EXPECT_FALSE(document.is_recording());
    EXPECT_FALSE(os::FileInfo(u16(dir.file("1.mp3"))).exists()) << "no file is left";
    // The failed period is removed all the same, leaving only the later one.
    ASSERT_EQ(document.get_settings().schedule.size(), 1);
    EXPECT_EQ(document.get_settings().schedule[0].begin.hour(), 12);
    Settings saved;
    saved.load(Settings::file_path());
    // The settings file matches, so a reload cannot bring the failed period back.
    EXPECT_EQ(saved.schedule, document.get_settings().schedule);
    const std::u16string program = os::expand_path_macros(u"%app_full_name%");
    ASSERT_TRUE(timed_start->pending(program));
    EXPECT_EQ(timed_start->pending(program)->hour, 12);

    // A second try finds nothing due, and the scheduled start records nothing.
    EXPECT_EQ(document.start_due_recording(), Document::DueStart::none_due) << "tried once";
    EXPECT_EQ(document.start_scheduled_recording(), u"");
    EXPECT_FALSE(document.is_recording());
}

TEST_F(DocumentRecording, TheBeepsPlayFromTheSystemFolder)
{
    // The beeps are looked up under this data folder, where the test makes both files.
    test::EnvironmentOverride data("XDG_DATA_HOME", dir.file("data").c_str());
    const std::string system = dir.file("data/orvanta");
    ASSERT_EQ(test::run_tool({ "mkdir", "-p", system }).exit_code, 0);
    test::make_file(dir, "data/orvanta/Voicbeep.wav",
        { "sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "%o", "synth", "0.1", "sine", "1000" });
    test::make_file(dir, "data/orvanta/RecEnd.wav",
        { "sox", "-n", "-r", "11025", "-b", "8", "-c", "1", "%o", "synth", "0.2", "sine", "500" });
    Document document;
    use_format(document, u"PCM");
    ASSERT_TRUE(document.record(u16(dir.path())));
    document.stop();
    auto played = sounds->sounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].format, (platform::WaveFormat { 1, 16, 8000 }));
    // 0.1 s at 8000 Hz with 2 bytes per sample is 1600 bytes.
    EXPECT_EQ(played[0].bytes, 1600u);
    EXPECT_EQ(played[1].format, (platform::WaveFormat { 1, 8, 11025 }));
    // 0.2 s at 11025 Hz with 1 byte per sample is 2205 bytes.
    EXPECT_EQ(played[1].bytes, 2205u);
}

// A program that closes during a recording keeps it whole and ends without the end
// beep, which plays to its end before it returns: only the start's beep was played.
TEST_F(DocumentRecording, ADocumentThatGoesDuringARecordingKeepsItWithoutTheEndBeep)
{
    test::EnvironmentOverride data("XDG_DATA_HOME", dir.file("data").c_str());
    ASSERT_EQ(test::run_tool({ "mkdir", "-p", dir.file("data/orvanta") }).exit_code, 0);
    test::make_file(dir, "data/orvanta/Voicbeep.wav",
        { "sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "%o", "synth", "0.1", "sine", "1000" });
    test::make_file(dir, "data/orvanta/RecEnd.wav",
        { "sox", "-n", "-r", "11025", "-b", "8", "-c", "1", "%o", "synth", "0.2", "sine", "500" });
    std::u16string recording;
    {
        Document document;
        use_format(document, u"PCM");
        ASSERT_TRUE(document.record(u16(dir.path())));
        recording = document.get_record_file();
        ASSERT_TRUE(driver->capture(captured("1", 0.5)));
        ASSERT_TRUE(recorded_seconds(document, 0.625));
        ASSERT_EQ(sounds->sounds().size(), 1u) << "the start's beep";
    }
    const auto played = sounds->sounds();
    ASSERT_EQ(played.size(), 1u) << "no end beep";
    EXPECT_EQ(played[0].format, (platform::WaveFormat { 1, 16, 8000 }));
    // 16000 bytes is the whole second captured, the buffer being filled included.
    EXPECT_EQ(audio::FileReaderWAVPCM(recording).get_length_bytes(), 16000) << "the recording is whole";
}

TEST_F(DocumentRecording, WhileRecordingTheQueriesReadTheRecording)
{
    Document document;
    use_format(document, u"mp3");
    document.get_settings().bitrate = 64000;
    document.get_settings().samples = 22050;
    ASSERT_TRUE(document.record(u16(dir.path())));
    // During a recording the texts come from the record settings: 64000 bit/s, 22050 Hz rounded to
    // 22kHz, 16 bits.
    EXPECT_EQ(document.get_bitrate_text(), u"64kbps");
    EXPECT_EQ(document.get_sample_rate_text(), u"22kHz");
    EXPECT_EQ(document.get_bits_text(), u"16bit");
    EXPECT_FALSE(document.is_stereo());
    EXPECT_EQ(document.get_current_file(), document.get_record_file());
    // The mp3 encoder gives a bitrate, so a remaining time can be computed.
    EXPECT_GT(document.get_remaining_seconds(), 0.0);
    EXPECT_TRUE(document.is_ok());
    EXPECT_TRUE(document.pause());
    EXPECT_TRUE(document.is_paused());
    // Pausing twice fails: the second call finds it already paused.
    EXPECT_FALSE(document.pause());
    EXPECT_TRUE(document.resume());
    document.stop();
    EXPECT_EQ(document.get_record_file(), u16(dir.file("1.mp3")));
    // After stop the record file is still known, but nothing is current.
    EXPECT_EQ(document.get_current_file(), u"");
}

TEST_F(DocumentRecording, AnInsertDuringARecordingClosesItWholeAndThenRecordsThePart)
{
    const std::string memo = wav("memo.wav", "2"); // 32000 bytes of audio
    struct Case {
        std::string name;
        bool into_the_recording;
    } cases[] = { { "into another file", false }, { "into the file being recorded", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        use_format(document, u"PCM");
        ASSERT_TRUE(document.record(u16(dir.path())));
        const std::u16string recording = document.get_record_file();
        ASSERT_TRUE(driver->capture(captured("1", 0.5)));
        ASSERT_TRUE(recorded_seconds(document, 0.625));
        const std::u16string target = c.into_the_recording ? recording : u16(memo);
        // The recording holds one second, 16000 bytes; memo.wav two seconds, 32000.
        const std::int64_t before = c.into_the_recording ? 16000 : 32000;

        // Inserting at 4000 bytes first closes the running recording, then records the part.
        ASSERT_TRUE(document.record_insert(target, 4000));
        EXPECT_TRUE(document.is_recording());
        EXPECT_EQ(document.get_title(), u"insert1.tmp for " + liba::get_file_name(target));
        // Closed whole: every sample captured, the buffer being filled included.
        EXPECT_EQ(test::decode_s16(platform::to_utf8(recording)).size(), 8000u);
        ASSERT_TRUE(driver->capture(captured("1", 0.5)));
        ASSERT_TRUE(recorded_seconds(document, 0.625));
        document.stop();
        // The part adds the one second captured after the insert started, 16000 bytes.
        EXPECT_EQ(audio::FileReaderWAVPCM(target).get_length_bytes(), before + 16000);
        const RangeMarkList marks = RangeMarkList::load(target + u".bm");
        ASSERT_EQ(marks.mark_count(), 2);
        EXPECT_EQ(marks.mark(0).position, 4000);
        // The marks bound the part: 4000 and 4000 + 16000.
        EXPECT_EQ(marks.mark(1).position, 20000);
    }
}

// The coders of PCM and ADPCM learn their format from the first block: until
// then the file's own bitrate is told.
TEST_F(DocumentRecording, AnInsertTellsTheBitrateOfItsFileBeforeAndAfterTheFirstBlock)
{
    struct Case {
        std::string name;
        std::vector<std::string> format;
        std::u16string bitrate;
    } cases[] = {
        { "pcm.wav", { "-b", "16" }, u"128kbps" },
        { "pcm8.wav", { "-b", "8" }, u"64kbps" },
        { "adpcm.wav", { "-e", "ms-adpcm" }, u"32kbps" },
        { "gsm.wav", { "-e", "gsm-full-rate" }, u"13kbps" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv { "sox", "-n", "-r", "8000", "-c", "1" };
        argv.insert(argv.end(), c.format.begin(), c.format.end());
        argv.insert(argv.end(), { "%o", "synth", "1", "sine", "440" });
        const std::string target = test::make_file(dir, c.name, argv);
        Document document;
        // No format is set: the insert records in the target's own format.
        ASSERT_TRUE(document.record_insert(u16(target), 0));
        EXPECT_EQ(document.get_bitrate_text(), c.bitrate) << "before the first block";
        ASSERT_TRUE(driver->capture(captured("1", 0.5)));
        // A length above zero shows the first block has been written.
        ASSERT_TRUE(test::eventually([&] { return document.get_length() > 0; }));
        EXPECT_EQ(document.get_bitrate_text(), c.bitrate) << "after it";
        document.stop();
    }
}

// A killed recording's header counts up to half a second short of its audio;
// appending goes on after the audio, and so does the mark of the join.
TEST_F(DocumentRecording, AnAppendToAKilledRecordingMarksWhereTheAppendedAudioStarts)
{
    struct Case {
        std::string name;
        std::vector<std::string> format;
        double killed_before_end; // seconds the header lags; 0 for no header
    } cases[] = {
        { "pcm8k.wav", { "-r", "8000", "-b", "16" }, 0.45 },
        { "pcm44k.wav", { "-r", "44100", "-b", "16" }, 0.11 },
        { "pcm11k8bit.wav", { "-r", "11025", "-b", "8" }, 0.3 },
        { "adpcm.wav", { "-r", "8000", "-e", "ms-adpcm" }, 0.3 },
        { "gsm.wav", { "-r", "8000", "-e", "gsm-full-rate" }, 0.4 },
        { "memo.mp3", { "-r", "22050", "-C", "32" }, 0 },
    };
    // The header's sizes as a writer killed that long before the end left them.
    auto lag_header = [](std::string bytes, double seconds) {
        // Offsets of the data and fact chunk tags; fact is absent from plain PCM files.
        const std::size_t data = bytes.find("data");
        const std::size_t fact = bytes.find("fact");
        const std::uint32_t size = test::read_le32(bytes, data + 4);
        // In the WAV fmt chunk the byte rate lies at offset 28 and the block alignment at 32.
        const std::uint32_t rate = test::read_le32(bytes, 28); // bytes per second
        const std::uint32_t align = std::uint32_t(std::uint8_t(bytes[32]) | std::uint8_t(bytes[33]) << 8);
        // The declared data size is shortened by the lag and rounded down to whole blocks.
        std::uint32_t declared = size - std::uint32_t(seconds * rate);
        declared -= declared % align;
        bytes = test::patched(bytes, data + 4, test::le32(declared));
        // The RIFF size is the file length minus 8, here the data chunk's end less 8.
        bytes = test::patched(bytes, 4, test::le32(std::uint32_t(data + 8 + declared - 8)));
        if (fact != std::string::npos) {
            const std::uint32_t samples = test::read_le32(bytes, fact + 8);
            // The fact chunk's sample count is scaled in 64 bits by the same ratio as the data
            // size.
            bytes = test::patched(bytes, fact + 8, test::le32(std::uint32_t(std::uint64_t(samples) * declared / size)));
        }
        return bytes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv { "sox", "-n", "-c", "1" };
        argv.insert(argv.end(), c.format.begin(), c.format.end());
        // 1.6 s of tone in each file's format.
        argv.insert(argv.end(), { "%o", "synth", "1.6", "sine", "440" });
        const std::string path = test::make_file(dir, c.name, argv);
        // The length read before damage is where the audio truly ends.
        const std::int64_t audio_end = DocumentMedia().open_play_chain(u16(path), nullptr)->get_reader()->get_length_bytes();
        if (c.killed_before_end > 0) {
            dir.write(c.name, lag_header(test::read_file(path), c.killed_before_end));
            // The patched header now reports less audio than the file holds.
            ASSERT_LT(DocumentMedia().open_play_chain(u16(path), nullptr)->get_reader()->get_length_bytes(), audio_end)
                << "the header counts short";
        }
        Document document;
        ASSERT_TRUE(document.record_append(u16(path)));
        const RangeMarkList marks = RangeMarkList::load(u16(path + ".bm"));
        ASSERT_EQ(marks.mark_count(), 1);
        // The join mark stands at the real end of the audio, not where the header stopped
        // counting.
        EXPECT_EQ(marks.mark(0).position, audio_end);
        EXPECT_EQ(document.get_bookmarks().mark(0).position, audio_end);
        document.stop();
    }
}

// The writer finds its file without a name at its next update: the
// recording stops as a failed one, and the user is told what was lost. A
// file moved elsewhere while it records keeps its audio.
TEST_F(DocumentRecording, ARecordingWhoseFolderIsRemovedStopsAndTellsWhatWasLost)
{
    namespace fs = std::filesystem;
    struct Case {
        std::u16string codec;
        bool removed;
    } cases[] = { { u"PCM", true }, { u"ADPCM", true }, { u"GSM", true }, { u"mp3", true }, { u"PCM", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::to_utf8(c.codec) + (c.removed ? " removed" : " moved"));
        const std::string folder = dir.file("takes");
        fs::create_directories(folder);
        Document document;
        use_format(document, c.codec);
        ASSERT_TRUE(document.record(u16(folder)));
        const std::u16string file = document.get_record_file();
        ASSERT_TRUE(driver->capture(captured("1", 0.5)));
        // The writer must have its file before the folder is taken away.
        ASSERT_TRUE(test::eventually([&] { return document.get_length() > 0; })) << "the writer has its file";
        const std::string moved = dir.file("moved");
        if (c.removed)
            fs::remove_all(folder);
        else
            fs::rename(platform::to_utf8(file), moved);
        // More audio makes the writer update the file, where it meets the missing name.
        ASSERT_TRUE(driver->capture(captured("2", 0.5)));
        if (c.removed) {
            ASSERT_TRUE(test::eventually([&] { return !document.is_ok(); }));
            document.on_timer();
            EXPECT_FALSE(document.is_recording());
            const std::vector<Notice> told = document.take_notices();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].kind, Notice::Kind::recording_lost);
            EXPECT_EQ(told[0].file, file);
            // The other field tells how long it recorded; under ten seconds here.
            EXPECT_EQ(told[0].other.substr(0, 7), u"00:00:0") << "how long it had recorded";
            EXPECT_TRUE(document.take_notices().empty()) << "told once";
        } else {
            // 1.875 s is three whole buffers of 5000 frames at 8000 Hz.
            ASSERT_TRUE(recorded_seconds(document, 1.875));
            EXPECT_TRUE(document.is_ok());
            document.stop();
            EXPECT_TRUE(document.take_notices().empty());
            // Every captured sample, 3 seconds or 24000 samples, is in the moved file.
            EXPECT_EQ(test::decode_s16(moved).size(), 3u * 8000);
            fs::remove(moved);
        }
        fs::remove_all(folder);
    }
}

TEST_F(DocumentRecording, ARecordingThatCannotStartLeavesNoFile)
{
    const std::string wav_target = wav("memo.wav", "1");
    const std::string mp3_target = test::make_file(
        dir, "memo.mp3", { "sox", "-n", "-r", "22050", "-c", "1", "-C", "32", "%o", "synth", "1", "sine", "440" });
    struct Case {
        std::u16string codec;
        std::string insert_into; // empty for a new recording
        std::string left;
    } cases[] = {
        { u"PCM", "", "1.wav" },
        { u"mp3", "", "1.mp3" },
        { u"PCM", wav_target, "insert1.tmp" },
        { u"mp3", mp3_target, "insert1.tmp" },
    };
    // The driver refuses to start capture for every case below.
    driver->set_start_fails(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::to_utf8(c.codec) + " " + c.left);
        Document document;
        use_format(document, c.codec);
        EXPECT_FALSE(c.insert_into.empty() ? document.record(u16(dir.path()))
                                           : document.record_insert(u16(c.insert_into), 0));
        // The tick stops what is not ok.
        EXPECT_FALSE(document.is_ok());
        // Stop clears up the failed start and tells of it once.
        document.stop();
        // No new file or temporary part is left.
        EXPECT_FALSE(os::FileInfo(u16(dir.file(c.left))).exists());
        EXPECT_EQ(document.take_notices(),
            (std::vector<Notice> { { Notice::Kind::recording_not_started, u"", u"" } }))
            << "told once, as it stops";
    }
    // The insert cases put no marks into the target.
    EXPECT_EQ(RangeMarkList::load(u16(wav_target + ".bm")).mark_count(), 0) << "nothing was put in";
}

// Stopped before any audio reached it, an insert's part holds nothing: the
// target stays as it was, and no part is kept or told of.
TEST_F(DocumentRecording, AnInsertStoppedBeforeAnyAudioPutsNothingIn)
{
    const std::string wav_target = wav("memo.wav", "1");
    const std::string mp3_target = test::make_file(
        dir, "memo.mp3", { "sox", "-n", "-r", "22050", "-c", "1", "-C", "32", "%o", "synth", "1", "sine", "440" });
    for (const std::string& target : { wav_target, mp3_target }) {
        SCOPED_TRACE(target);
        const std::string before = test::read_file(target);
        Document document;
        ASSERT_TRUE(document.record_insert(u16(target), 0));
        // A bookmark made before any audio is not saved with the empty part.
        document.add_bookmark(u"at once");
        document.stop();
        EXPECT_EQ(document.take_notices(), std::vector<Notice> {});
        EXPECT_EQ(test::read_file(target), before);
        // The target gets no bookmark file.
        EXPECT_FALSE(os::FileInfo(u16(target + ".bm")).exists());
        for (const char* left : { "insert1.tmp", "insert1.tmp.bm", "memo insert1.wav", "memo insert1.mp3" })
            EXPECT_FALSE(os::FileInfo(u16(dir.file(left))).exists()) << left;
    }
}

// Marks the user made stay on disk: a bookmark file that does not read is
// never saved over, but kept aside byte for byte, and the user is told once.
TEST_F(DocumentRecording, ABookmarkFileThatDoesNotReadIsKeptAsideByEverySave)
{
    const std::string path = wav("memo.wav", "2");
    const std::string marks = path + ".bm";
    RangeMarkList users;
    // The user's marks, whose bookmark file is then damaged.
    users.insert(8000, u"said", true);
    users.insert(16000, u"later", true);
    ASSERT_TRUE(users.save(u16(marks)));
    const std::string whole = test::read_file(marks);
    std::string flipped = whole;
    // Three bytes, at the start, middle and near the end, are changed by XOR with 0x21.
    for (std::size_t at : { std::size_t(0), whole.size() / 2, whole.size() - 2 })
        flipped[at] = char(flipped[at] ^ 0x21);

    struct Case {
        std::string name;
        std::function<void(Document&)> act;
    } cases[] = {
        { "a new bookmark while it plays",
            [&](Document& document) {
                document.set_play_list(u16(dir.path()), test::entries({ u16(path) }), 0, false);
                ASSERT_TRUE(document.play_item(0));
                document.add_bookmark();
                document.stop();
            } },
        { "an append",
            [&](Document& document) {
                ASSERT_TRUE(document.record_append(u16(path)));
                ASSERT_TRUE(driver->capture(captured("1", 0.5)));
                ASSERT_TRUE(recorded_seconds(document, 0.625));
                document.stop();
            } },
        { "an insert",
            [&](Document& document) {
                ASSERT_TRUE(document.record_insert(u16(path), 8000));
                ASSERT_TRUE(driver->capture(captured("1", 0.5)));
                ASSERT_TRUE(recorded_seconds(document, 0.625));
                document.stop();
            } },
    };
    // Two kinds of damage: the last 16 bytes cut off, or the flipped bytes.
    for (const std::string& damaged : { whole.substr(0, whole.size() - 16), flipped }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (damaged == flipped ? ", flipped" : ", cut"));
            dir.write("memo.wav.bm", damaged);
            // Confirms the damage makes the file unreadable before each case acts.
            ASSERT_EQ(RangeMarkList::load(u16(marks)).mark_count(), 0) << "the file does not read";
            Document document;
            c.act(document);
            // Every save that would replace the unreadable file first keeps it byte for byte
            // beside it.
            EXPECT_EQ(test::read_file(marks + ".damaged"), damaged);
            EXPECT_EQ(document.take_notices(),
                (std::vector<Notice> { { Notice::Kind::bookmarks_kept_aside, u16(marks + ".damaged"), u"" } }));
            EXPECT_TRUE(document.take_notices().empty()) << "told once";
            // The marks made by the case are then saved under the usual name.
            EXPECT_GE(RangeMarkList::load(u16(marks)).mark_count(), 1) << "the new marks are saved";
            // Removes the kept copy so the next case starts from the same state.
            std::filesystem::remove(marks + ".damaged");
        }
    }
}
