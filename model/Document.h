#pragma once

#include "liba/DateTime.h"
#include "liba/Nocopy.h"
#include "model/ActiveMedia.h"
#include "model/DocumentBookmarks.h"
#include "model/Notice.h"
#include "model/PlayFailure.h"
#include "model/PlayMode.h"
#include "model/PlayQueue.h"
#include "model/RangeMarkList.h"
#include "model/RecordingDrain.h"
#include "model/ScheduledStart.h"
#include "model/Settings.h"
#include "model/SettingsStore.h"
#include "playlist/Entry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace audio {
class RecordChain;
class RecorderPCM;
}

class DocumentMedia;
class PlaybackPath;
class RecordingSession;
struct PlayPathDescription;
struct RecordingDescription;

// The one model of the application: it owns the play path, the recording
// session, the play queue, the bookmarks of what plays or records and the
// schedule's starts, keeps the settings, and tells its views what changed.
// The parts do the work; the document chooses which, in what order, and
// notifies. Driven on the GUI
// thread only. Its operations only raise flags; whoever called them
// notifies afterwards (the tick and the scheduled start notify themselves).
class Document : private liba::Nocopy {
public:
    // What changed since the last notification; path names a recording that
    // has just finished.
    struct Changes {
        Changes() = default;
        Changes(bool general, bool position, bool state, bool volume);

        bool general { false };
        bool position { false };
        bool state { false };
        bool volume { false };
        std::u16string path;
    };

    // An observer; it registers with the document while it lives.
    class View {
    public:
        View();
        virtual ~View();
        View(const View&) = delete;
        View& operator=(const View&) = delete;

        virtual void update(const Changes& changes) = 0;
    };

    // A second document while one exists is fatal. Loads the settings file;
    // one that does not read as settings is kept aside (told) and the
    // defaults are saved in its place.
    Document();
    // Stops playback and recording and writes the settings file. It goes as
    // the program closes: a recording is closed whole without its end beep.
    ~Document();

    static Document* instance();

    Settings& get_settings() { return m_settings; }

    void add_view(View* view);
    void remove_view(View* view);
    // Hands the pending changes, merged with these flags, to every view, and
    // clears them first, so that a view's own changes go out next time.
    void notify(const Changes& changes);

    void notify() { notify(Changes()); }

    // The settings applied to the audio objects. What a slider drags (the
    // volume, the input level, the voice threshold, the speed) is stored at
    // every step and written when the change ends, by save_settings: the
    // caller calls it as the pen lets go, or after a key's or a click's step.
    // A switch (the play mode, voice activation) is one change, written at
    // once.
    void set_volume(double volume);
    double get_volume();
    void set_input(double level);
    double get_input();
    void set_input_enabled(bool enabled);
    bool is_input_active();
    void set_vas_enabled(bool enabled);

    bool is_vas_enabled() const { return m_settings.vas_on; }

    void set_vas_threshold(double threshold);

    double get_vas_threshold() const { return m_settings.vas; }

    // With pitch lock only normal and half speed play; whether fast play's speed changed.
    bool set_speed(double speed, bool pitch_lock);

    double get_speed() const { return m_settings.speed; }

    // Links the active equalizer bands between the head of the play path and fast play.
    void apply_equalizer();

    // Each 0..3; a value outside is refused.
    void set_noise_level(int index) { set_level_index(m_settings.noise, index); }

    void set_limiter_level(int index) { set_level_index(m_settings.limiter, index); }

    void set_booster_level(int index) { set_level_index(m_settings.booster, index); }

    void apply_level_filter();
    // Takes the whole record and writes the settings file; rebuilds the play
    // order when it walks another way, and registers the next scheduled
    // start when the schedule or the time of its next start changed.
    void apply_settings(const Settings& settings);
    // The same for a copy of the settings that was edited while the document
    // went on (the settings form): the document's own settings with what the
    // user changed since they read as `opened` (Settings::with_edit), so a
    // folder the explorer went to meanwhile, or a period that started
    // meanwhile, stays as it is now; a period that has ended is dropped.
    void apply_edited_settings(const Settings& edited, const Settings& opened);
    // Writes the settings file when it would hold something new. A file
    // that cannot be written (a full disk, a folder in its place) is told
    // once, until a save succeeds again; the settings stay in force meanwhile.
    bool save_settings();
    void set_can_play(bool can);
    void set_can_record(bool can);

    bool can_play() const { return m_can_play && !is_recording(); }

    bool can_record() const { return m_can_record && !is_playing(); }

    // What plays, else what records, else the idle answer.
    bool is_playing() const;
    bool is_recording() const;

    int get_sample_rate() { return active() ? active()->sample_rate() : 0; }

    int get_bits_per_sample() { return active() ? active()->bits_per_sample() : 0; }

    int get_bitrate_kbps() { return active() ? active()->bitrate() / 1000 : 0; }

    bool is_stereo() { return active() && active()->channels() == 2; }

    std::u16string get_sample_rate_text();
    std::u16string get_bits_text();
    std::u16string get_bitrate_text();

    std::u16string get_codec() { return active() ? active()->format_name() : m_settings.codec; }

    std::u16string get_title() const { return active() ? active()->title() : std::u16string(); }

    std::u16string get_current_file() const;

    const std::u16string& get_record_file() const;

    // Levels 0..1; both channels read the same meter.
    double get_output_level(int channel = 0);
    double get_input_level(int channel = 0);

    double get_vas_level(int channel = 0) { return m_settings.vas_on ? get_input_level(channel) : 0.0; }

    // False once the running path has failed.
    bool is_ok() { return active() ? active()->is_ok() : !m_item_starting; }

    // What the user is to be told, in the order it came about, each once:
    // taking them empties the queue. The user interface tells nothing of the
    // document's but these; its own boxes tell what the document has no part
    // in: the explorer's file operations and its forms' checks (a name refused,
    // a tag not written), the settings pages' (a period refused, a skin that
    // does not load), the start's (a language or skin that does not serve) and
    // a help page no program opens. An item that does not play is told when it
    // is refused, or when it stops after it failed (once for each item asked
    // for; no output device is not told); a recording that failed when it
    // stops; a start that leaves nothing recording as it is refused; a kept
    // insert part, bookmarks kept aside or not saved, the settings file not
    // written or kept aside, and a file whose coding nothing is recorded in, as
    // they happen.
    std::vector<Notice> take_notices() { return std::exchange(m_notices, {}); }

    // A file asked for that never reached the play list (no folder lists
    // it, a playlist that does not load or holds no sound file) plays
    // nothing: told as an item that does not play.
    void tell_unplayable(const std::u16string& path);

    double get_remaining_seconds() { return active() ? active()->remaining_seconds() : 0.0; }

    // Playback.
    // With segments_only an item plays alone, the modes that play all files
    // stopping after it, and only its checked bookmark segments when it has
    // any (the whole file otherwise).
    void set_play_list(
        std::u16string name, std::vector<playlist::Entry> entries, int current, bool segments_only);

    int get_item_count() const { return m_queue.count(); }

    void set_play_mode(PlayMode mode);

    PlayMode get_play_mode() const { return m_settings.play_mode; }

    // From start (reader units); an index outside the list lets the mode choose.
    bool play_item(int index, std::int64_t start = 0) { return start_item(index, start, false); }

    bool play_relative(int step) { return play_item(m_queue.advance(step), 0); }

    bool play_next() { return play_relative(1); }

    bool play_previous() { return play_relative(-1); }

    bool has_next() const { return is_playing() && m_queue.has_next(); }

    bool has_previous() const { return is_playing() && m_queue.has_previous(); }

    playlist::Entry get_current_item() const { return m_queue.current(); }

    // By signed seconds, clamped to the item.
    bool skip(double seconds);
    // To a fraction 0..1 of the item.
    bool seek(double fraction);
    bool pause();
    bool resume();
    bool is_paused();

    double get_position_seconds() { return active() ? active()->position_seconds() : 0.0; }

    double get_position_fraction();

    // Reader units; the data written while recording.
    std::int64_t get_length() { return active() ? active()->length() : 0; }

    std::int64_t get_position() { return active() ? active()->position() : 0; }

    // The 0.2 s tick: the end of an item, voice activation, a scheduled stop (and
    // the task due then), a failed writer; notifies while playing or recording.
    void on_timer();
    // Stops playback, or finishes a recording (the progress of a long drain
    // shown when asked). False when nothing was stopped.
    bool stop(DrainProgress progress = DrainProgress::hidden);

    // Bookmarks of what plays or records.
    RangeMarkList& get_bookmarks() { return m_bookmarks.marks(); }

    // At the current position, saved to the bookmark file at once; a mark
    // that cannot be saved (its audio file is gone, say) is not kept, and is
    // told once for that file, again only after a save of its marks worked
    // in between.
    void add_bookmark(const std::u16string& name = u"Bookmark");
    bool load_bookmarks();
    // Marks edited apart from what plays (the bookmarks form), saved beside
    // their audio file: a file there that did not read is kept aside, and
    // that, or a save that failed, is told.
    bool save_bookmarks_of(const std::u16string& audio_file, const RangeMarkList& marks);

    // Recording. None touches a file before the recording is taken on, and
    // none records into what plays. A start that leaves nothing recording
    // is told (unless why was told: a coding nothing is recorded in).
    // A new file in the folder (or the settings' record folder), named so
    // that nothing existing is recorded over; stops playback, and a running
    // recording (its file closed whole), first.
    bool record(const std::u16string& folder);

    // What the microphone is opened with.
    struct RecordFormat {
        int channels;
        int bits_per_sample;
        int sample_rate;
    };

    // Makes the record chain of the path; null when it cannot.
    using RecordChainMaker = std::function<std::unique_ptr<audio::RecordChain>(const std::u16string& path)>;

    // Records into the path through the chain that `make` gives, in the
    // settings' format unless the chain is made for another. A running
    // recording ends first, its file closed whole; only then is the chain
    // made, so a refused start leaves the file as it was. Refused for what
    // plays and for what the running recording writes.
    bool start_recording(const RecordChainMaker& make, std::u16string path);
    bool start_recording(const RecordChainMaker& make, std::u16string path, const RecordFormat& format);

    // Over, or onto the end of, an existing file, in its own coding; refused
    // while a recording runs, and, told, for a coding nothing is recorded in
    // (Ogg Vorbis, Musepack, Windows Media).
    bool record_overwrite(std::u16string path) { return record_onto(path, false); }

    bool record_append(std::u16string path) { return record_onto(path, true); }

    // A part for the target, put in at the position (reader units) when the
    // recording stops; stops playback, and a running recording (its file
    // closed whole, an insert put in), first, unless the target's coding is
    // one nothing is recorded in, which is told.
    bool record_insert(std::u16string target, std::int64_t position);
    bool record_insert_current();

    // What start_due_recording did.
    using DueStart = ScheduledStart::DueStart;

    // When a task of the schedule covers the present time and nothing
    // records, starts its recording as its timed start would, and takes the
    // task off the schedule (the settings are saved).
    DueStart start_due_recording();
    // The timed start: the due task's recording, giving its file when it
    // started. Otherwise registers the next timed start and gives nothing.
    std::u16string start_scheduled_recording();
    // Null when no reader opens the file or its format cannot be captured.
    std::unique_ptr<audio::RecorderPCM> create_recorder_for(const std::u16string& path);
    // A record chain for the target in the source's coding; null when there
    // is none or its file cannot be written. length gets the source's length
    // and bitrate its bits per second.
    std::unique_ptr<audio::RecordChain> create_record_chain_for(const std::u16string& source,
        const std::u16string& target, bool append, std::int64_t* length = nullptr, int* bitrate = nullptr);
    // Refused while a recording runs.
    bool prepare_record_target(const std::u16string& source, const std::u16string& target, bool append);
    // Whether the path is, or holds, a file that the recording writes to.
    bool is_file_in_use(const std::u16string& path) const;

    // Registers the program's timed start for the next task of the schedule,
    // or cancels it when none is left.
    void schedule_next_start();

    // Replaces where the document gets its chains and files; for tests.
    void set_media(std::unique_ptr<DocumentMedia> media);

    // What the play path and the recording are made of now
    // (model/PlaybackPath.h and model/RecordingSession.h tell the fields).
    PlayPathDescription describe_playback();
    RecordingDescription describe_recording();

private:
    // What plays, else what records; null when idle.
    ActiveMedia* active() const;
    // From the user, or following the item that ended on (the play path
    // then plays out what it holds of that one first).
    bool start_item(int index, std::int64_t start, bool follow_on);
    void set_level_index(int& field, int index);
    // The next item, or a stop once the player has played what it holds.
    void end_of_item();
    // Playback, then a running recording: its file is closed whole, an
    // insert it was put in.
    void stop_all();
    bool stop_recording(DrainProgress progress);
    // Does what the recording's tick asks, and notifies.
    void recording_tick();
    bool may_record_into(const std::u16string& path) const;
    // After a start into a new file or a named path.
    void took_on_new_file();
    bool record_onto(const std::u16string& path, bool append);
    // A new recording in the record folder that stops at the end (the
    // schedule's period); whether it started.
    bool record_until(const liba::DateTime& end);
    // Tells a start that left nothing recording (nothing was recorded), and
    // gives back whether it started: one whose recorder failed records until
    // the tick stops it, and is told then.
    bool tell_if_nothing_records(bool started);
    // Whether a recording can take the coding of the file; told when not.
    bool records_coding_of(const std::u16string& path);
    // Why the item asked for does not play; none while it plays, records or
    // nothing was asked.
    PlayFailure get_play_failure();
    // Queues why the item asked for does not play, once for each item.
    void tell_play_failure();
    void tell(Notice::Kind kind, std::u16string file = {}, std::u16string other = {});

    std::vector<View*> m_views;
    bool m_item_starting { false };
    // The failure of the item asked for was told.
    bool m_play_failure_told { false };
    std::vector<Notice> m_notices;
    PlayQueue m_queue;
    DocumentBookmarks m_bookmarks;
    bool m_can_play { false };
    bool m_can_record { false };
    std::unique_ptr<PlaybackPath> m_playback;
    std::unique_ptr<RecordingSession> m_recording;
    Settings m_settings;
    SettingsStore m_settings_store;
    Changes m_pending;
    std::unique_ptr<DocumentMedia> m_media;
    ScheduledStart m_scheduled_start;
};
