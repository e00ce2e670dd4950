/*
 * Holds the program's single Document, which owns the play path, the recording session, the
 * bookmarks, the settings store and the media, and turns user actions and timer ticks into calls
 * on them. Setters and actions mark what changed in m_pending, and notify merges those flags with
 * its own argument, hands one Changes to each registered View, then clears them. Queries ask the
 * play path first and the recording session only when nothing plays. on_timer handles item ends,
 * played-out stops and recording ticks, and the scheduled start calls back into record_until.
 * Notices from the bookmarks, the settings store, the recording and the document's own checks
 * collect in m_notices.
 */
#include "model/Document.h"

#include "liba/Conversion.h"
#include "liba/Path.h"
#include "model/DocumentMedia.h"
#include "model/PlaybackPath.h"
#include "model/RecordingPlan.h"
#include "model/RecordingSession.h"
#include "os/Log.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace {

// Set by the constructor and cleared by the destructor. Views use it to register, so a View made
// while it is null is never updated.
Document* g_instance = nullptr;

using liba::number_text;

}

Document::Changes::Changes(bool general, bool position, bool state, bool volume)
    : general(general)
    , position(position)
    , state(state)
    , volume(volume)
{
}

// Registers only when a Document exists now. A view built before it stays unregistered and gets no
// updates.
Document::View::View()
{
    if (Document* document = Document::instance())
        document->add_view(this);
}

// After the destructor has cleared g_instance, a view going away no longer touches the Document.
Document::View::~View()
{
    if (Document* document = Document::instance())
        document->remove_view(this);
}

// The bookmarks and the settings store report through callbacks that queue a Notice. The scheduled
// start gets three callbacks: whether a recording runs, how to record until a given end, and how
// to save settings.
Document::Document()
    : m_bookmarks([this](Notice notice) { m_notices.push_back(std::move(notice)); })
    , m_playback(std::make_unique<PlaybackPath>())
    , m_recording(std::make_unique<RecordingSession>())
    , m_settings_store([this](Notice notice) { m_notices.push_back(std::move(notice)); })
    , m_media(std::make_unique<DocumentMedia>())
    , m_scheduled_start({ [this] { return is_recording(); },
          [this](const liba::DateTime& end) { return record_until(end); }, [this] { save_settings(); } })
{
    // All four flags are pending, so the first notify updates every part of each view.
    m_pending = Changes(true, true, true, true);
    // A second Document is fatal, because views and callers find the document through the one
    // global pointer.
    if (g_instance)
        os::fatal_error(u"Document::Document()", u"Document is already instantiated");
    g_instance = this;
    // Settings are loaded before anything is applied. Each call after this pushes one stored value
    // into the play path or the recording session, and also writes the same value back into
    // m_settings.
    m_settings_store.load(m_settings);
    // Each association is switched on only when its command text is non-empty.
    m_settings.apply_associations(!m_settings.associate_wav_cmd.empty(),
        !m_settings.associate_mp3_cmd.empty(), !m_settings.associate_m3u_cmd.empty(),
        !m_settings.associate_ogg_cmd.empty(), !m_settings.associate_wma_cmd.empty());
    apply_equalizer();
    m_playback->set_volume(m_settings.volume);
    set_input_enabled(m_settings.input_enabled);
    set_input(m_settings.input);
    set_vas_threshold(m_settings.vas);
    set_speed(m_settings.speed, m_settings.pitch_lock);
}

// The play path lets go of its position probe and its last link as it goes.
Document::~Document()
{
    // The program is closing: a recording is kept whole, without its end beep.
    m_recording->set_closing();
    // Stopping first means a running recording is finished before the settings it may touch are
    // saved.
    stop();
    save_settings();
    // A timed start whose registration failed is tried once more.
    m_scheduled_start.update(m_settings.schedule);
    // Cleared last, so views destroyed later do not call remove_view on a Document that is gone.
    g_instance = nullptr;
}

Document* Document::instance()
{
    return g_instance;
}

void Document::set_media(std::unique_ptr<DocumentMedia> media)
{
    // A null argument puts back a default DocumentMedia, so the *m_media dereferences in this file
    // never meet a null pointer.
    m_media = media ? std::move(media) : std::make_unique<DocumentMedia>();
}

PlayPathDescription Document::describe_playback()
{
    return m_playback->describe();
}

RecordingDescription Document::describe_recording()
{
    return m_recording->describe();
}

// Views and notification.

void Document::add_view(View* view)
{
    // Null and an already-registered view are ignored, so each view is updated at most once per
    // notify.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void Document::remove_view(View* view)
{
    // Removes every entry equal to the view; a view that was never added is a no-op.
    std::erase(m_views, view);
}

void Document::notify(const Changes& changes)
{
    // Flags are ORed with those pending. For example, after set_volume, notify(Changes(false,
    // true, false, false)) gives views position and volume. The path travels only through
    // m_pending.
    Changes merged(changes.general || m_pending.general, changes.position || m_pending.position,
        changes.state || m_pending.state, changes.volume || m_pending.volume);
    merged.path = m_pending.path;
    // Cleared before the views run, so flags set during an update wait for the next notify.
    m_pending = Changes();
    // A view may go while another is updated; one that has gone is skipped.
    const std::vector<View*> views = m_views;
    for (View* view : views) {
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->update(merged);
    }
}

// Settings applied to the audio objects.

void Document::set_volume(double volume)
{
    m_playback->set_volume(volume);
    // Stores what the play path reports back, not the value asked for.
    m_settings.volume = m_playback->get_volume();
    m_pending.volume = true;
}

double Document::get_volume()
{
    return m_playback->get_volume();
}

void Document::set_input(double level)
{
    os::log() << u"Document::set_input" << level << u"\n";
    m_settings.input = level;
    m_recording->set_input_level(level);
    m_pending.state = true;
}

double Document::get_input()
{
    return m_recording->get_input_level();
}

void Document::set_input_enabled(bool enabled)
{
    m_settings.input_enabled = enabled;
    m_recording->set_muted(!enabled);
    m_pending.state = true;
}

bool Document::is_input_active()
{
    return m_recording->is_input_active();
}

void Document::set_vas_enabled(bool enabled)
{
    m_settings.vas_on = enabled;
    m_pending.state = true;
    save_settings();
}

void Document::set_vas_threshold(double threshold)
{
    m_settings.vas = threshold;
    m_recording->set_threshold(threshold);
    m_pending.state = true;
}

bool Document::set_speed(double speed, bool pitch_lock)
{
    // NaN, infinity, zero and negative speeds are refused, and the settings stay untouched. Any
    // accepted speed is stored, even when the play path reports no change.
    if (!std::isfinite(speed) || speed <= 0)
        return false;
    const bool changed = m_playback->set_speed(speed, pitch_lock);
    m_settings.speed = speed;
    m_settings.pitch_lock = pitch_lock;
    m_pending.state = true;
    return changed;
}

void Document::apply_equalizer()
{
    m_playback->apply_equalizer(m_settings.equalizer);
}

void Document::set_level_index(int& field, int index)
{
    // An index the play path does not accept leaves the field, the settings file and the filter as
    // they were.
    if (!PlaybackPath::is_level_index(index))
        return;
    field = index;
    m_pending.state = true;
    save_settings();
    apply_level_filter();
}

void Document::apply_level_filter()
{
    // A file edited by hand may hold any number: it counts as off.
    m_playback->set_levels(m_settings.booster, m_settings.noise, m_settings.limiter);
}

void Document::apply_settings(const Settings& settings)
{
    m_pending.state = true;
    // Replaced wholesale and saved before the queue and the schedule follow it.
    m_settings = settings;
    save_settings();
    // A folder or a sort changes neither the order nor the waiting start.
    m_queue.follow(m_settings.play_mode);
    m_scheduled_start.update(m_settings.schedule);
}

void Document::apply_edited_settings(const Settings& edited, const Settings& opened)
{
    Settings settings = m_settings.with_edit(opened, edited);
    // It would never record, and stay listed.
    settings.schedule.remove_ended(liba::DateTime::now());
    apply_settings(settings);
}

bool Document::save_settings()
{
    return m_settings_store.save(m_settings);
}

void Document::tell(Notice::Kind kind, std::u16string file, std::u16string other)
{
    m_notices.push_back({ kind, std::move(file), std::move(other) });
}

void Document::set_can_play(bool can)
{
    m_can_play = can;
    m_pending.state = true;
}

void Document::set_can_record(bool can)
{
    m_can_record = can;
    m_pending.state = true;
}

// Queries: they ask what plays, else what records.

ActiveMedia* Document::active() const
{
    // Playback wins: while something plays, a recording running alongside it is not what the
    // queries describe.
    if (is_playing())
        return m_playback.get();
    if (is_recording())
        return m_recording.get();
    return nullptr;
}

bool Document::is_playing() const
{
    return m_playback->is_playing();
}

bool Document::is_recording() const
{
    return m_recording->is_recording();
}

const std::u16string& Document::get_record_file() const
{
    return m_recording->file();
}

std::u16string Document::get_sample_rate_text()
{
    // Empty when nothing plays or records, as with the bits and bitrate texts below.
    return active() ? number_text(get_sample_rate() / 1000) + u"kHz" : std::u16string();
}

std::u16string Document::get_bits_text()
{
    return active() ? number_text(get_bits_per_sample()) + u"bit" : std::u16string();
}

std::u16string Document::get_bitrate_text()
{
    return active() ? number_text(get_bitrate_kbps()) + u"kbps" : std::u16string();
}

std::u16string Document::get_current_file() const
{
    // While an item is starting, the queue's current entry names the file, even before the play
    // path reports playing.
    if (is_playing() || m_item_starting)
        return m_queue.current().path;
    return is_recording() ? m_recording->file() : std::u16string();
}

double Document::get_output_level(int)
{
    return is_playing() ? m_playback->output_level() : 0.0;
}

double Document::get_input_level(int)
{
    // While playing, the input meter reads zero.
    return is_playing() ? 0.0 : m_recording->input_level();
}

double Document::get_position_fraction()
{
    return is_playing() ? m_playback->position_fraction() : 0.0;
}

// Playback.

void Document::set_play_list(
    std::u16string name, std::vector<playlist::Entry> entries, int current, bool segments_only)
{
    m_pending.state = true;
    m_queue.set(std::move(name), std::move(entries), current, segments_only, m_settings.play_mode);
}

void Document::set_play_mode(PlayMode mode)
{
    const int number = static_cast<int>(mode);
    // A value cast from outside the enum's range, for example from a hand-edited file, is ignored.
    if (number < static_cast<int>(PlayMode::SingleOnce)
        || number > static_cast<int>(PlayMode::PlaylistShuffle))
        return;
    m_pending.state = true;
    m_settings.play_mode = mode;
    m_queue.rebuild(mode);
    save_settings();
}

bool Document::start_item(int index, std::int64_t start, bool follow_on)
{
    // Set even when refused, so views redraw the state either way.
    m_pending.state = true;
    // One thing at a time: a recording goes on undisturbed.
    if (is_recording())
        return false;
    // The queue may map the request according to the play mode. An index still outside the list
    // clears the title and fails.
    index = m_queue.choose(index, m_settings.play_mode);
    if (index < 0 || index >= get_item_count()) {
        m_playback->clear_title();
        return false;
    }
    // Marks the item as in progress, so on_timer advances when it reaches its end. Resetting
    // m_play_failure_told lets this item's failure be told once.
    m_item_starting = true;
    m_play_failure_told = false;
    const playlist::Entry& item = m_queue.select(index);
    // Loaded before open, because the segments passed to open are these marks.
    m_bookmarks.load(item.path);
    // A file played alone plays its checked segments, if it has any.
    const RangeMarkList* segments = m_queue.segments_only() ? &m_bookmarks.marks() : nullptr;
    // start runs only if open succeeded. Either failure is reported through tell_play_failure.
    const bool started = m_playback->open(*m_media, item, segments, start) && m_playback->start(follow_on);
    if (!started)
        tell_play_failure();
    return started;
}

PlayFailure Document::get_play_failure()
{
    if (is_recording() || is_ok())
        return PlayFailure::none;
    return m_playback->failure();
}

void Document::tell_unplayable(const std::u16string& path)
{
    tell(Notice::Kind::unplayable, path);
}

void Document::tell_play_failure()
{
    // Reports at most once per item: the flag set below turns later calls into no-ops until
    // start_item resets it.
    const PlayFailure failure = m_play_failure_told ? PlayFailure::none : get_play_failure();
    if (failure == PlayFailure::none)
        return;
    m_play_failure_told = true;
    // Failure kinds other than these two mark the failure as told but add no notice.
    if (failure == PlayFailure::unplayable)
        tell(Notice::Kind::unplayable, m_queue.current().path);
    else if (failure == PlayFailure::windows_media)
        tell(Notice::Kind::windows_media, m_queue.current().path);
}

// From what is heard; the play path then starts over from the new place.
bool Document::skip(double seconds)
{
    m_pending.position = true;
    return m_playback->skip(seconds);
}

bool Document::seek(double fraction)
{
    m_pending.position = true;
    return m_playback->seek(fraction);
}

bool Document::pause()
{
    // The meter pause is set even when nothing plays or records.
    m_playback->set_meter_paused(true);
    if (is_playing()) {
        m_pending.state = true;
        return m_playback->pause();
    }
    // A recording already paused returns false here.
    if (is_recording() && !is_paused()) {
        m_pending.state = true;
        m_recording->pause();
        return true;
    }
    return false;
}

bool Document::resume()
{
    m_playback->set_meter_paused(false);
    m_pending.state = true;
    if (is_playing())
        return m_playback->resume();
    if (is_recording()) {
        m_recording->resume();
        return true;
    }
    return false;
}

bool Document::is_paused()
{
    if (is_recording())
        return m_recording->is_paused();
    return is_playing() && m_playback->is_paused();
}

void Document::end_of_item()
{
    // The next item starts at position 0 as a follow-on. With no next item, the play path plays
    // out what it holds, and it stops at once when play_out fails.
    if (const std::optional<int> next = m_queue.after_end(m_settings.play_mode))
        start_item(*next, 0, true);
    else if (!m_playback->play_out())
        stop();
}

void Document::on_timer()
{
    // A played-out path is stopped first. The item-end check below then finds m_item_starting
    // cleared by stop.
    if (m_playback->is_played_out()) {
        stop();
        notify(Changes(false, true, true, false));
    }
    // m_item_starting keeps an item that was stopped by hand from advancing the queue when its end
    // is seen.
    if (m_item_starting && m_playback->is_at_end()) {
        m_item_starting = false;
        end_of_item();
        notify(Changes(false, true, true, false));
    }
    if (is_recording())
        recording_tick();
    if (is_playing() || is_recording())
        notify(Changes(false, true, false, false));
}

void Document::recording_tick()
{
    // With voice activation on, silence pauses and marks a bookmark where the pause starts; sound
    // resumes.
    const RecordingTick tick = m_recording->tick(m_settings.vas_on);
    if (tick.voice == RecordingTick::Voice::silence) {
        pause();
        add_bookmark();
        notify();
    } else if (tick.voice == RecordingTick::Voice::sound) {
        resume();
        notify();
    }
    // Checked again, because the pause and resume above may have changed the state.
    if (tick.stop && is_recording()) {
        stop();
        notify();
        // A period that begins where this one ended: its timed start may have come while this
        // one still recorded, and then started nothing.
        start_due_recording();
    }
}

bool Document::stop(DrainProgress progress)
{
    // An item that failed as it played is told as it stops.
    tell_play_failure();
    m_pending.state = true;
    m_item_starting = false;
    // Stops playback only and returns. A recording running at the same time needs a second call,
    // which is why stop_all exists.
    if (is_playing()) {
        m_playback->stop();
        m_queue.clear_current();
        return true;
    }
    return is_recording() && stop_recording(progress);
}

void Document::stop_all()
{
    stop();
    // The first stop ends playback; this one ends a recording that was running alongside it.
    if (is_recording())
        stop();
}

bool Document::stop_recording(DrainProgress progress)
{
    // Views are told the recording's path, or the path it was moved to on finishing. The
    // recording's notices are moved into the queue.
    m_pending.path = m_recording->file();
    FinishedRecording done = m_recording->finish(progress, *m_media, m_bookmarks.marks());
    if (!done.moved_to.empty())
        m_pending.path = done.moved_to;
    std::ranges::move(done.notices, std::back_inserter(m_notices));
    return true;
}

// Recording.

bool Document::may_record_into(const std::u16string& path) const
{
    // Refused for an empty path, a file the recording session is using, or the file that is
    // playing now.
    return !path.empty() && !is_file_in_use(path)
        && !(is_playing() && liba::paths_equal(path, m_queue.current().path));
}

bool Document::is_file_in_use(const std::u16string& path) const
{
    return m_recording->is_file_in_use(path);
}

bool Document::record(const std::u16string& folder)
{
    m_pending.state = true;
    stop_all();
    const bool started = m_recording->record_new(folder, m_settings, *m_media);
    took_on_new_file();
    return tell_if_nothing_records(started);
}

bool Document::start_recording(const RecordChainMaker& make, std::u16string path)
{
    return start_recording(
        make, std::move(path), { m_settings.channels, m_settings.bits, m_settings.samples });
}

bool Document::start_recording(const RecordChainMaker& make, std::u16string path, const RecordFormat& format)
{
    m_pending.state = true;
    if (!may_record_into(path))
        return tell_if_nothing_records(false);
    // A running recording ends first, whatever plays.
    if (is_recording())
        stop_recording(DrainProgress::hidden);
    // The chain is built from the target path by the caller's maker.
    const bool started = m_recording->record_into(
        path, make(path), format.channels, format.bits_per_sample, format.sample_rate);
    took_on_new_file();
    return tell_if_nothing_records(started);
}

bool Document::tell_if_nothing_records(bool started)
{
    // Told only when nothing records at all. A failed start while an earlier recording still runs
    // adds no notice.
    if (!started && !is_recording())
        tell(Notice::Kind::recording_not_started);
    return started;
}

// Its marks start afresh, and the views show it rather than a file that has just ended.
void Document::took_on_new_file()
{
    if (!is_recording())
        return;
    m_bookmarks.clear();
    // m_pending.path is non-empty only when a recording was just finished. The new file's path
    // then replaces it, so views show the file now being written.
    if (!m_pending.path.empty())
        m_pending.path = m_recording->file();
}

std::unique_ptr<audio::RecorderPCM> Document::create_recorder_for(const std::u16string& path)
{
    return RecordingPlan::recorder_for(*m_media, path);
}

std::unique_ptr<audio::RecordChain> Document::create_record_chain_for(const std::u16string& source,
    const std::u16string& target, bool append, std::int64_t* length, int* bitrate)
{
    return RecordingPlan::chain_for(*m_media, source, target, append, length, bitrate);
}

bool Document::prepare_record_target(const std::u16string& source, const std::u16string& target, bool append)
{
    // When appending, the source file's marks are kept, and a mark is added where the new audio
    // will begin.
    if (!m_recording->prepare(*m_media, source, target, append))
        return false;
    if (!append) {
        m_bookmarks.clear();
        return true;
    }
    m_bookmarks.load(source);
    // Where the writer goes on: after the audio the file really holds,
    // which a header a killed recording left behind counts short.
    m_bookmarks.add(m_recording->length(), u"Bookmark", source, is_recording());
    return true;
}

bool Document::record_onto(const std::u16string& path, bool append)
{
    m_pending.state = true;
    // Unlike start_recording, this refuses while a recording runs instead of ending it.
    if (is_recording())
        return false;
    if (!may_record_into(path))
        return tell_if_nothing_records(false);
    // A coding nothing is recorded in, or a stream a recording cannot go on with, is told as such.
    if (!records_coding_of(path))
        return false;
    // start runs only after prepare_record_target succeeded.
    return tell_if_nothing_records(prepare_record_target(path, path, append) && m_recording->start());
}

bool Document::records_coding_of(const std::u16string& path)
{
    const std::optional<Notice::Kind> refusal = RecordingPlan::refusal_for(*m_media, path);
    if (!refusal)
        return true;
    tell(*refusal, path);
    return false;
}

bool Document::record_insert(std::u16string target, std::int64_t position)
{
    m_pending.state = true;
    // Refused before what plays is stopped for it. What the recording
    // writes is in a coding it records (and is not read while it is written).
    if (target.empty())
        return tell_if_nothing_records(false);
    // The coding check is skipped when the target is the file being recorded.
    if (!is_file_in_use(target) && !records_coding_of(target))
        return false;
    // Before the part is taken from the target.
    stop_all();
    const bool started = m_recording->record_insert(*m_media, std::move(target), position);
    // Marks are cleared only when a recording is now running.
    if (is_recording())
        m_bookmarks.clear();
    return tell_if_nothing_records(started);
}

bool Document::record_insert_current()
{
    m_pending.state = true;
    // Inserts at the current play position of the current item, and needs something playing.
    return is_playing() && record_insert(m_queue.current().path, m_playback->position());
}

Document::DueStart Document::start_due_recording()
{
    return m_scheduled_start.start_due(m_settings.schedule);
}

std::u16string Document::start_scheduled_recording()
{
    // Gives the new file's path only when the timed start actually started a recording.
    const bool started = m_scheduled_start.on_timed_start(m_settings.schedule) == DueStart::started;
    return started ? m_recording->file() : std::u16string();
}

// A period of the schedule: a new recording in the record folder, shown at once.
bool Document::record_until(const liba::DateTime& end)
{
    // record stops playback and any running recording first. The views are notified whether or not
    // it started.
    const bool started = record(m_settings.folder);
    notify();
    if (started)
        m_recording->stop_at(end);
    return started;
}

void Document::schedule_next_start()
{
    m_scheduled_start.register_next(m_settings.schedule);
}

// Bookmarks.

void Document::add_bookmark(const std::u16string& name)
{
    m_pending.position = true;
    // Does nothing unless something plays or records. The position comes from the same media that
    // active() picks.
    if (ActiveMedia* media = active())
        m_bookmarks.add(media->position(), name, is_playing() ? m_queue.current().path : m_recording->file(),
            is_recording());
}

bool Document::save_bookmarks_of(const std::u16string& audio_file, const RangeMarkList& marks)
{
    return m_bookmarks.save_edited(audio_file, marks);
}

bool Document::load_bookmarks()
{
    // Reloads the marks of the file that plays, or else of the one being recorded.
    if (!is_playing() && !is_recording())
        return false;
    m_bookmarks.load(get_current_file());
    return true;
}
