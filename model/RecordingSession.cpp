#include "model/RecordingSession.h"

#include "audio/codecs/Encoder.h"
#include "audio/filters/NullProcessor.h"
#include "audio/writers/FileWriter.h"
#include "liba/Path.h"
#include "model/DocumentMedia.h"
#include "model/FileHelpers.h"
#include "model/InsertMerge.h"
#include "model/RecordingDrain.h"
#include "model/RecordingFiles.h"
#include "model/Settings.h"
#include "model/SystemSound.h"
#include "os/FileInfo.h"
#include "os/FileSystem.h"
#include "os/Log.h"

#include <utility>

using audio::PCMData;

namespace {

// A stopped recording with more than this still queued shows its progress.
constexpr int drain_form_bytes = 100000;

// Forgets a provider that is already gone: a stand-in takes its place in
// the consumer and is unlinked again.
void forget_provider(audio::Consumer<PCMData>& consumer)
{
    audio::NullProcessor<PCMData> stand_in;
    audio::connect<PCMData>(&stand_in, &consumer);
    audio::connect<PCMData>(&stand_in, nullptr);
}

}

RecordingSession::RecordingSession()
{
    audio::connect<PCMData>(&m_muter, &m_record_level);
    audio::connect<PCMData>(&m_record_level, &m_record_meter);
    audio::connect<PCMData>(&m_record_meter, &m_time_meter);
    audio::connect<PCMData>(&m_time_meter, &m_active_buffer);
}

RecordingDescription RecordingSession::describe()
{
    return { m_insert_position, m_active_buffer.get_queued_bytes(), m_active_buffer.get_queued_chunks(),
        m_record_meter.get_level(), m_record_meter.is_silent() };
}

bool RecordingSession::is_input_active()
{
    return m_record_level.get_consumer() != nullptr && !m_muter.is_muted();
}

double RecordingSession::input_level()
{
    return is_recording() && is_input_active() ? m_record_meter.get_level() : 0.0;
}

bool RecordingSession::record_new(
    const std::u16string& folder, const Settings& settings, DocumentMedia& media)
{
    // The folder stands in the file's place until the file is named.
    m_file = new_recording_folder(folder, settings);
    const std::u16string path = new_recording_file(m_file, settings);
    if (path.empty()) {
        os::log() << u"RecordingSession: no new file in " << m_file << u"\n";
        return false;
    }
    m_file = path;
    auto chain = media.create_record_chain(
        path, settings.codec, settings.channels, settings.bits, settings.samples, settings.bitrate, false);
    const bool started
        = record_into(path, std::move(chain), settings.channels, settings.bits, settings.samples);
    if (!started && !is_recording())
        remove_if_never_written(path); // the empty file that held the name
    return started;
}

bool RecordingSession::record_into(
    std::u16string path, std::unique_ptr<audio::RecordChain> chain, int channels, int bits, int rate)
{
    RecordingPlan plan = RecordingPlan::into(std::move(path), std::move(chain), channels, bits, rate);
    if (!plan.is_ready())
        return false;
    forget_bookmarks(plan.file);
    link(std::move(plan));
    return start();
}

bool RecordingSession::prepare(
    DocumentMedia& media, const std::u16string& source, std::u16string target, bool append)
{
    if (is_recording())
        return false;
    RecordingPlan plan = RecordingPlan::like(media, source, std::move(target), append);
    if (!plan.is_ready())
        return false;
    if (!append)
        forget_bookmarks(plan.file);
    link(std::move(plan));
    return true;
}

bool RecordingSession::record_insert(DocumentMedia& media, std::u16string target, std::int64_t position)
{
    const std::u16string part = unique_file_path(liba::get_directory(target), u"insert", u"tmp");
    if (part.empty() || !prepare(media, target, part, false))
        return false;
    m_title = liba::get_file_name(m_file) + u" for " + liba::get_file_name(target);
    m_insert_position = position;
    m_insert_target = std::move(target);
    // The part's first and last frames carry the target's audio on, so the joins leave no gap.
    m_insert_join = m_record_chain->join_into(m_insert_target, position);
    if (start())
        return true;
    m_insert_target.clear();
    m_insert_join.reset();
    return false;
}

void RecordingSession::link(RecordingPlan plan)
{
    m_file = std::move(plan.file);
    m_title = std::move(plan.title);
    m_record_chain = std::move(plan.chain);
    m_recorder = std::move(plan.recorder);
    m_started = false;
    m_known_bitrate = plan.bitrate;
    m_stop_time = liba::DateTime();
    m_time_meter.reset();
    audio::connect<PCMData>(m_recorder.get(), &m_muter);
    audio::connect<PCMData>(&m_active_buffer, m_record_chain->get_input());
}

bool RecordingSession::start()
{
    play_system_sound(u"Voicbeep.wav");
    m_started = m_recorder->start();
    return m_started;
}

void RecordingSession::pause()
{
    audio::connect<PCMData>(&m_record_meter, nullptr);
}

void RecordingSession::resume()
{
    audio::connect<PCMData>(&m_record_meter, &m_time_meter);
}

bool RecordingSession::is_paused()
{
    return m_record_meter.get_consumer() == nullptr;
}

RecordingTick RecordingSession::tick(bool voice_activation)
{
    RecordingTick tick;
    if (!is_recording())
        return tick;
    // A silence pauses the recording; sound resumes it, whoever paused.
    const bool silent = m_record_meter.is_silent();
    if (voice_activation && silent && !is_paused())
        tick.voice = RecordingTick::Voice::silence;
    else if (voice_activation && !silent && is_paused())
        tick.voice = RecordingTick::Voice::sound;
    const bool due = m_stop_time.file_time() != 0 && liba::DateTime::now().is_after(m_stop_time);
    tick.stop = due || (writer() && !writer()->is_ok());
    return tick;
}

FinishedRecording RecordingSession::finish(
    DrainProgress progress, DocumentMedia& media, const RangeMarkList& marks)
{
    // Asked before the close lets go of the recorder and the writer.
    const bool failed = !is_ok();
    FinishedRecording done {};
    done.file = m_file;
    done.seconds = position_seconds();
    const std::u16string format = format_name();
    const End end = close(progress);
    // A writer that failed before its first byte (a full disk) and a
    // recorder that never started leave a file with nothing in it; one
    // stopped before any audio came keeps its file.
    const bool removed = (end == End::failed || end == End::never_started) && remove_if_never_written(m_file);
    done.lost = end == End::lost;
    done.recorded_nothing = end == End::never_started || removed;
    if (!m_insert_target.empty())
        put_in(done, format, media, marks);
    tell_end(done, failed);
    return done;
}

void RecordingSession::tell_end(FinishedRecording& done, bool failed)
{
    const auto tell = [&done](Notice::Kind kind, std::u16string file = {}, std::u16string other = {}) {
        done.notices.push_back({ kind, std::move(file), std::move(other) });
    };
    if (done.lost)
        tell(Notice::Kind::recording_lost, done.file, format_duration(done.seconds));
    else if (failed)
        tell(done.recorded_nothing ? Notice::Kind::recording_not_started : Notice::Kind::recording_failed);
    if (!done.kept_part.empty())
        tell(Notice::Kind::insert_kept, done.kept_part, done.target);
    if (!done.kept_marks.empty())
        tell(Notice::Kind::bookmarks_kept_aside, done.kept_marks);
}

RecordingSession::End RecordingSession::close(DrainProgress progress)
{
    // Deleted while still linked, the recorder pushes what it captured last.
    m_recorder.reset();
    forget_provider(m_muter);
    audio::connect<PCMData>(&m_record_meter, &m_time_meter);
    if (m_active_buffer.get_queued_bytes() <= drain_form_bytes || progress == DrainProgress::hidden)
        recording_drain_slot().get().wait(m_active_buffer);
    else
        recording_drain_slot().get().run_completion_form(m_active_buffer);
    m_active_buffer.reset();
    audio::connect<PCMData>(&m_active_buffer, nullptr);
    End end = End::whole;
    if (writer() && writer()->is_unlinked())
        end = End::lost;
    else if (writer() && !writer()->is_ok())
        // A file no longer there went with its folder before its writer saw it.
        end = os::FileInfo(m_file).exists() ? End::failed : End::lost;
    else if (!m_started)
        end = End::never_started;
    if (end == End::lost)
        os::log() << u"RecordingSession: " << m_file << u" lost its name while it was recorded\n";
    m_record_chain.reset();
    m_started = false;
    m_stop_time = liba::DateTime();
    // The beep plays to its end before it returns: a closing program would
    // wait for it, with nobody there to hear it.
    if (!m_closing)
        play_system_sound(u"RecEnd.wav");
    return end;
}

// What the part stands for in its target: the stretch its coder took up
// on either side of the position, as far as it did.
InsertSpan RecordingSession::insert_span() const
{
    if (!m_insert_join)
        return InsertSpan::at(m_insert_position);
    const audio::StreamJoin& join = *m_insert_join;
    return { *join.head_coded ? join.head_end : join.position, join.position,
        *join.tail_coded ? join.tail_start : join.position };
}

// The finished recording is where its audio now is; the session forgets
// the part and the target.
void RecordingSession::put_in(
    FinishedRecording& done, const std::u16string& format, DocumentMedia& media, const RangeMarkList& marks)
{
    const std::u16string target = std::exchange(m_insert_target, {});
    const std::u16string part = std::exchange(m_file, {});
    const InsertSpan span = insert_span();
    m_insert_join.reset();
    // A part that holds nothing has nothing to put in; its marks go with it.
    if (done.lost || !holds_audio(part)) {
        remove_if_never_written(part);
        if (!os::FileInfo(part).exists())
            os::FileInfo(bookmark_file_name(part)).remove();
        return;
    }
    if (merge_insert(media, target, part, span, marks, &done.kept_marks)) {
        done.moved_to = target;
        return;
    }
    done.kept_part = keep_part(part, target, format);
    done.target = target;
    done.moved_to = done.kept_part;
    os::log() << u"RecordingSession: the part for " << target << u" is kept in " << done.kept_part << u"\n";
}

bool RecordingSession::is_file_in_use(const std::u16string& path) const
{
    if (!is_recording() || path.empty())
        return false;
    for (const std::u16string* busy : { &m_file, &m_insert_target }) {
        if (!busy->empty() && liba::is_path_under(path, *busy))
            return true;
    }
    return false;
}

audio::FileWriter* RecordingSession::writer() const
{
    return m_record_chain ? m_record_chain->get_writer() : nullptr;
}

std::u16string RecordingSession::format_name()
{
    return m_record_chain ? m_record_chain->get_format_name() : std::u16string();
}

int RecordingSession::sample_rate()
{
    return m_recorder ? m_recorder->get_sample_rate() : 0;
}

int RecordingSession::bits_per_sample()
{
    return m_recorder ? m_recorder->get_bits_per_sample() : 0;
}

int RecordingSession::channels()
{
    return m_recorder ? m_recorder->get_channels() : 0;
}

// A coder that learns its format from the first block it gets says 0 until
// then, which may be long (voice activation waiting for sound).
int RecordingSession::bitrate()
{
    audio::Encoder* encoder = m_record_chain ? m_record_chain->get_encoder() : nullptr;
    const int coded = encoder ? encoder->get_bitrate() : 0;
    return coded > 0 || !m_record_chain ? coded : m_known_bitrate;
}

std::int64_t RecordingSession::length()
{
    return writer() ? writer()->get_data_size() : 0;
}

double RecordingSession::remaining_seconds()
{
    audio::Encoder* encoder = m_record_chain ? m_record_chain->get_encoder() : nullptr;
    const int bitrate = encoder ? encoder->get_bitrate() : 0;
    if (bitrate <= 0)
        return 0.0;
    return os::get_free_space(liba::get_directory(m_file)) * 8.0 / bitrate;
}

bool RecordingSession::is_ok()
{
    // A full disk stops the writer: the user hears of it as of a failed recorder.
    // A recorder that did not start captures nothing, though its device is open.
    return m_started && m_recorder && m_recorder->is_recording() && m_active_buffer.is_buffering() && writer()
        && writer()->is_ok();
}
