#pragma once

#include "audio/chains/RecordChain.h"
#include "audio/devices/ActiveBuffer.h"
#include "audio/devices/RecorderPCM.h"
#include "audio/filters/LevelMeterRecord.h"
#include "audio/filters/Muter.h"
#include "audio/filters/RecordLevelControl.h"
#include "audio/filters/TimeMeter.h"
#include "liba/DateTime.h"
#include "liba/Nocopy.h"
#include "model/ActiveMedia.h"
#include "model/InsertMerge.h"
#include "model/Notice.h"
#include "model/RecordingDrain.h"
#include "model/RecordingPlan.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DocumentMedia;
class RangeMarkList;
class Settings;

// What the recording is made of now, as tests and traces look at it.
struct RecordingDescription {
    std::int64_t insert_position;
    int queued_bytes;
    int queued_chunks;
    // The input meter's level, 0..1, and whether it hears silence.
    double level;
    bool silent;
};

// What a stopped recording left behind.
struct FinishedRecording {
    // The file it wrote, and how long it ran.
    std::u16string file;
    double seconds { 0 };
    // Its file lost its name while it ran (deleted, or its folder removed),
    // or was gone when its failed writer stopped: what it recorded is gone.
    bool lost { false };
    // It recorded nothing: its recorder never started, or its file held
    // nothing and was removed.
    bool recorded_nothing { false };
    // Where its audio went when it moved: the target an insert went into,
    // or where a part that could not go in is kept. Empty when it stayed.
    std::u16string moved_to;
    // A part that could not go into its target, kept beside it.
    std::u16string kept_part;
    std::u16string target;
    // Where the target's bookmark file that did not read was kept aside.
    std::u16string kept_marks;
    // What the user is to be told of it, in order.
    std::vector<Notice> notices;
};

// What the tick asks of the document for the recording.
struct RecordingTick {
    enum class Voice {
        none,
        silence, // voice activation: pause, with a mark
        sound, // voice activation: resume, whoever paused
    };
    Voice voice { Voice::none };
    // Past its stop time, or its writer failed (a full disk).
    bool stop { false };
};

// The document's recording: the recorder, then the muter, the input level,
// the input meter (which pauses by unlinking what follows it), the time
// meter and the buffer that queues for the record chain's thread; the file
// it writes, its title and stop time and, for an insert, the target and
// the position the part goes to. It starts a new file, a named path, an
// overwrite, an append or an insert, each from a plan; judges its own tick;
// and finishes: the file closed whole, a file never written removed, an
// insert put into its target or kept beside it. The document stops what
// runs first and keeps the marks. Driven on the GUI thread; the recorder's
// and the buffer's threads push through it.
class RecordingSession : public ActiveMedia, private liba::Nocopy {
public:
    RecordingSession();

    RecordingDescription describe();

    bool is_recording() const { return m_recorder != nullptr; }

    void set_input_level(double level) { m_record_level.set_level(level); }

    double get_input_level() { return m_record_level.get_level(); }

    void set_muted(bool muted) { m_muter.set_muted(muted); }

    // Linked and not muted.
    bool is_input_active();

    void set_threshold(double threshold) { m_record_meter.set_threshold(threshold); }

    // The input meter's level, 0..1, while the input is active; else 0.
    double input_level();

    // A start that is refused links nothing; a plan taken on stays linked
    // even when its recorder does not start, so its file is closed at the
    // stop. A recording over a path forgets the marks left under its name.
    // A new file, named by the settings in the folder (or in the settings'
    // record folder), recorded in their coding and format; the empty file
    // that held the name goes again when nothing was taken on.
    bool record_new(const std::u16string& folder, const Settings& settings, DocumentMedia& media);
    // Into the path through the chain, the recorder capturing in the format.
    bool record_into(
        std::u16string path, std::unique_ptr<audio::RecordChain> chain, int channels, int bits, int rate);
    // Links, without starting, a recording into the target in the coding
    // of the source: over the target or onto its end (append). Refused
    // while one records, as its file would be cut short.
    bool prepare(DocumentMedia& media, const std::u16string& source, std::u16string target, bool append);
    // A part in a new file beside the target, put into it at the position
    // (reader units) when the recording finishes; titled for both.
    bool record_insert(DocumentMedia& media, std::u16string target, std::int64_t position);
    // Beeps, then starts the recorder.
    bool start();
    // The input meter unlinks what follows it, or links it again.
    void pause();
    void resume();
    bool is_paused();
    // Stops at the first tick after the time.
    void stop_at(const liba::DateTime& time) { m_stop_time = time; }

    // Voice activation (when on), the stop time and the writer.
    RecordingTick tick(bool voice_activation);
    // Deletes the recorder while it is still linked, so that what it
    // captured last is pushed; waits for the buffer to drain (showing the
    // progress of a long one when asked) and closes the chain. A file never
    // written is removed; an insert's part is put into its target with the
    // marks, or kept beside it, or removed when it holds nothing. Tells a
    // recording that failed (lost, nothing recorded, or what it wrote kept),
    // a kept part and the target's bookmark file kept aside.
    FinishedRecording finish(DrainProgress progress, DocumentMedia& media, const RangeMarkList& marks);
    // The program is closing: a recording finished from now on is closed
    // whole as ever, but without the end beep, which would hold the close up
    // for as long as it plays.
    void set_closing() { m_closing = true; }

    const std::u16string& file() const { return m_file; }

    // Whether the path is, or holds, a file that the recording writes to.
    bool is_file_in_use(const std::u16string& path) const;

    // What records: the position is the length written.
    std::u16string title() const override { return m_title; }

    std::u16string format_name() override;
    int sample_rate() override;
    int bits_per_sample() override;
    int channels() override;
    // The coder's; until a coder that learns its format from the first
    // block knows it, what the file is known to take.
    int bitrate() override;

    // What the time meter has counted since the recording was linked.
    double position_seconds() override { return m_time_meter.get_seconds(); }

    std::int64_t position() override { return length(); }

    std::int64_t length() override;
    // What the room left on the disk holds at the coder's bitrate.
    double remaining_seconds() override;
    // Whether the recorder started and captures, and the chain's writer is well.
    bool is_ok() override;

private:
    // How the recording ended.
    enum class End {
        whole, // closed with all it captured
        failed, // its writer failed (a full disk): the file ends at its last whole unit
        lost, // see FinishedRecording::lost
        never_started, // its recorder did not start: nothing was captured
    };

    // Takes the plan's file, title, recorder and chain, and links them at
    // both ends; the time starts over, without a stop time.
    void link(RecordingPlan plan);
    audio::FileWriter* writer() const;
    End close(DrainProgress progress);
    InsertSpan insert_span() const;
    void put_in(FinishedRecording& done, const std::u16string& format, DocumentMedia& media,
        const RangeMarkList& marks);
    // Fills in the notices of a finished recording; failed: its path had failed as it stopped.
    static void tell_end(FinishedRecording& done, bool failed);

    std::unique_ptr<audio::RecorderPCM> m_recorder;
    audio::ActiveBuffer m_active_buffer;
    std::unique_ptr<audio::RecordChain> m_record_chain;
    audio::LevelMeterRecord m_record_meter { 2.0 };
    audio::TimeMeter m_time_meter;
    audio::RecordLevelControl m_record_level;
    audio::Muter m_muter;
    std::u16string m_file;
    std::u16string m_title;
    std::u16string m_insert_target;
    std::int64_t m_insert_position { 0 };
    // How the part joins the target's stream, when its coding joins one.
    std::optional<audio::StreamJoin> m_insert_join;
    liba::DateTime m_stop_time;
    bool m_started { false };
    bool m_closing { false };
    int m_known_bitrate { 0 };
};
