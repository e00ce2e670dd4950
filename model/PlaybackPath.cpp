/*
 * Runs one opened entry through a filter path that is built once and fed by a PlayChain. open
 * picks and checks the chain. start links the chain's output to the null processor at the head,
 * sets m_heard_chain and starts the player. apply_equalizer relinks the head through the active
 * bands to fast play. The player's thread calls played_through through the position probe, under
 * the player's lock, to learn how far into the file the audio that has left the path reaches. The
 * heard positions, seek and skip all work from that point. A chain without PCM output bypasses the
 * filters and is paused and resumed directly.
 */
#include "model/PlaybackPath.h"

#include "audio/readers/FileReader.h"
#include "liba/Path.h"
#include "liba/Utility.h"
#include "model/DocumentMedia.h"
#include "model/FileHelpers.h"
#include "model/RangeMarkList.h"
#include "os/Log.h"
#include "playlist/Entry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using audio::PCMData;

namespace {

// The level filter's curve values for the level indices.
constexpr std::int32_t level_table[] = { 0, 8, 32, 128 };

// A Windows Media file's failures have a message of their own.
bool is_windows_media(audio::PlayChain& chain)
{
    return chain.get_format_name() == u"WMA";
}

}

PlaybackPath::PlaybackPath()
{
    // The tail from fast play to the player is fixed here. The head, from the null processor
    // through any bands, is linked by apply_equalizer.
    audio::connect<PCMData>(&m_fast_play, &m_stretch_filter);
    audio::connect<PCMData>(&m_stretch_filter, &m_level_filter);
    audio::connect<PCMData>(&m_level_filter, &m_level_meter);
    audio::connect<PCMData>(&m_level_meter, &m_player);
    // The probe captures this, so the destructor clears it before any member is destroyed.
    m_player.set_position_probe([this] { return played_through(); });
}

PlaybackPath::~PlaybackPath()
{
    m_player.set_position_probe(nullptr);
    audio::connect<PCMData>(&m_level_meter, nullptr);
}

PlayPathDescription PlaybackPath::describe()
{
    // Maps each consumer reached to the name it is listed under; an unlisted consumer reads as
    // "?".
    const std::pair<std::string, audio::Consumer<PCMData>*> nodes[] = {
        { "eq1", &m_equalizer[0] },
        { "eq2", &m_equalizer[1] },
        { "eq3", &m_equalizer[2] },
        { "fast", &m_fast_play },
        { "stretch", &m_stretch_filter },
        { "level", &m_level_filter },
        { "meter", &m_level_meter },
        { "player", &m_player },
    };
    // Each filter is both the consumer reached and the provider to follow. The player is absent,
    // so the walk ends there, and the cap of 20 nodes bounds a cycle.
    const std::pair<audio::Consumer<PCMData>*, audio::Provider<PCMData>*> next[] = {
        { &m_equalizer[0], &m_equalizer[0] },
        { &m_equalizer[1], &m_equalizer[1] },
        { &m_equalizer[2], &m_equalizer[2] },
        { &m_fast_play, &m_fast_play },
        { &m_stretch_filter, &m_stretch_filter },
        { &m_level_filter, &m_level_filter },
        { &m_level_meter, &m_level_meter },
    };
    // With only band 2 active the walk gives null, eq2, fast, stretch, level, meter, player.
    PlayPathDescription description { { "null" }, m_fast_play.get_speed(), m_stretch_filter.get_factor(), -1 };
    audio::Provider<PCMData>* at = &m_null_processor;
    while (at && description.nodes.size() < 20) {
        audio::Consumer<PCMData>* consumer = at->get_consumer();
        if (!consumer)
            break;
        std::string name = "?";
        for (const auto& node : nodes) {
            if (node.second == consumer)
                name = node.first;
        }
        description.nodes.push_back(name);
        at = nullptr;
        for (const auto& link : next) {
            if (link.first == consumer)
                at = link.second;
        }
    }
    if (auto* r = reader())
        description.read_position = r->get_position_bytes();
    return description;
}

bool PlaybackPath::set_speed(double& speed, bool pitch_lock)
{
    std::int32_t factor = 1;
    double fast = speed;
    // With pitch lock, fast play stays at 1.0. Speed 0.9 becomes 1.0 with factor 1, and 0.6
    // becomes 0.5 with factor 2, through the stretch. Without the lock, fast play takes the speed
    // and the factor is 1.
    if (pitch_lock) {
        fast = 1.0;
        if (speed > 0.75) {
            speed = 1.0;
        } else if (speed < 0.75) {
            speed = 0.5;
            factor = 2;
        }
    }
    m_stretch_filter.set_factor(factor);
    return m_fast_play.set_speed(fast);
}

void PlaybackPath::apply_equalizer(const std::array<EqualizerBand, 3>& bands)
{
    // The head is relinked from scratch on each call. With bands 1 and 3 active the path runs
    // null, eq1, eq3, fast.
    audio::Provider<PCMData>* running = &m_null_processor;
    for (std::size_t i = 0; i < std::size(m_equalizer); ++i) {
        const EqualizerBand& band = bands[i];
        if (!band.active)
            continue;
        m_equalizer[i].set_gain(band.gain);
        m_equalizer[i].set_frequency(band.frequency);
        m_equalizer[i].set_bandwidth(band.width);
        // A band linked in again must not play what it held when it left.
        if (!m_equalizer[i].get_provider())
            m_equalizer[i].restart();
        audio::connect<PCMData>(running, &m_equalizer[i]);
        running = &m_equalizer[i];
    }
    audio::connect<PCMData>(running, &m_fast_play);
}

bool PlaybackPath::is_level_index(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(level_table));
}

void PlaybackPath::set_levels(int booster, int noise, int limiter)
{
    // An index outside the table gives 0, which turns that stage off: set_levels(2, -1, 5) sets
    // curves 32, 0, 0.
    auto curve_of = [](int index) { return is_level_index(index) ? level_table[index] : 0; };
    // Taken under the filter's own lock, so the reset and the three curves change together for
    // whoever takes that lock.
    liba::MutexLock lock(m_level_filter.get_lock());
    m_level_filter.reset();
    m_level_filter.set_curve(curve_of(booster), curve_of(noise), curve_of(limiter));
}

audio::FileReader* PlaybackPath::reader() const
{
    return m_play_chain ? m_play_chain->get_reader() : nullptr;
}

bool PlaybackPath::has_pcm_output() const
{
    return m_play_chain && m_play_chain->has_pcm_output();
}

bool PlaybackPath::open(
    DocumentMedia& media, const playlist::Entry& entry, const RangeMarkList* segments, std::int64_t start)
{
    // The previous chain is let go and the refusal cleared first, so a failed open leaves no chain
    // and its own reason.
    unlink_play_chain();
    m_playing_out = false;
    m_title.clear();
    m_refusal = PlayFailure::none;
    // A path too long to name a file opens nothing: refused here, unread by every reader.
    if (!liba::fits_path_limits(entry.path)) {
        os::log() << u"play item: the path is too long to name a file\n";
        m_refusal = PlayFailure::unplayable;
        return false;
    }
    os::log() << u"play item: " << entry.path << u"\n";
    if (segments && segments->play_count() > 0)
        m_play_chain = media.open_play_chain(entry.path, segments);
    // With segments that open nothing, or with no segments at all, the whole file is opened.
    if (!m_play_chain)
        m_play_chain = media.open_play_chain(entry.path, nullptr);
    // Decided before the device and emptiness checks, because those may reset the chain that
    // is_windows_media needs.
    const bool windows_media = get_lower_extension(entry.path) == u"wma"
        || (m_play_chain && is_windows_media(*m_play_chain));
    if (m_play_chain && !plays_on_device(*m_play_chain)) {
        os::log() << u"play item: no sound device plays its format\n";
        m_play_chain.reset();
    }
    // An empty data chunk, or a stream whose audio is all damaged, opens and
    // ends at once: it plays nothing, as a file no reader opens.
    if (m_play_chain && reader() && reader()->is_end()) {
        os::log() << u"play item: it holds nothing to play\n";
        m_play_chain.reset();
    }
    if (!m_play_chain) {
        // Each path to a refused open ends here with no chain, so failure() returns this reason.
        m_refusal = windows_media ? PlayFailure::windows_media : PlayFailure::unplayable;
        return false;
    }
    auto title = entry.attributes.find(u"title");
    m_title = title != entry.attributes.end() ? title->second : std::u16string();
    if (m_title.empty())
        m_title = m_play_chain->get_title();
    // start is in reader units, and is applied only when the chain has a reader.
    if (start != 0 && reader())
        reader()->seek_bytes(start);
    return true;
}

bool PlaybackPath::is_at_end() const
{
    audio::FileReader* r = reader();
    return !r || r->is_end();
}

bool PlaybackPath::start(bool follow_on)
{
    if (has_pcm_output()) {
        {
            liba::MutexLock lock(m_player.get_lock());
            // The link and m_heard_chain change together under the player's lock, so the probe
            // never sees one without the other.
            audio::connect<PCMData>(m_play_chain->get_output(), &m_null_processor);
            m_heard_chain = m_play_chain.get();
            // Following on keeps the audio still held from the item before and restarts only the
            // positions. Otherwise the whole path is flushed.
            if (follow_on)
                m_player.restart_positions();
            else
                restart_play_path();
        }
        return m_player.play();
    }
    // A chain without PCM output plays itself, so it is only unpaused.
    m_play_chain->set_paused(false);
    return true;
}

void PlaybackPath::unlink_play_chain()
{
    if (!m_play_chain)
        return;
    {
        liba::MutexLock lock(m_player.get_lock());
        // Cleared under the lock before the chain is destroyed below, so the probe cannot reach a
        // chain that is gone.
        m_heard_chain = nullptr;
        audio::connect<PCMData>(m_play_chain->get_output(), nullptr);
    }
    m_play_chain.reset();
}

void PlaybackPath::restart_play_path()
{
    liba::MutexLock lock(m_player.get_lock());
    // The chain, each band (linked or not), fast play, the stretch and the level filter drop what
    // they hold, then the player flushes.
    if (m_heard_chain)
        m_heard_chain->drop_held();
    for (auto& band : m_equalizer)
        band.restart();
    m_fast_play.restart();
    m_stretch_filter.restart();
    m_level_filter.restart();
    m_player.flush();
    m_player.restart_positions();
}

audio::PlayerPCM::StreamPoint PlaybackPath::played_through()
{
    const double speed = m_fast_play.get_speed();
    // The stretch divides the pace: speed 1.0 with factor 2 plays file time at 0.5.
    const double pace = speed / m_stretch_filter.get_factor();
    // NaN tells the player that no chain is heard.
    if (!m_heard_chain)
        return { std::nan(""), pace };
    double held = m_heard_chain->get_held_seconds();
    for (auto& band : m_equalizer) {
        if (band.get_provider())
            held += band.held_seconds();
    }
    // Past fast play and the stretch, audio runs at their pace, not the file's.
    held += speed * m_stretch_filter.held_seconds();
    held += pace * m_level_filter.held_seconds();
    // Reader position less everything still in the path. With speed 1.5, factor 1 and 0.2 s held
    // by the level filter, 0.3 s of file is taken off.
    return { m_heard_chain->get_reader()->get_position() - held, pace };
}

// Under the player's lock: with nothing pulled since a seek the reader's own
// position stands in, and a pull between the two reads would move it ahead.
double PlaybackPath::heard_seconds(audio::FileReader& r)
{
    liba::MutexLock lock(m_player.get_lock());
    const double length = r.get_length();
    double heard = has_pcm_output() ? m_player.get_heard_position() : std::nan("");
    // When there is no PCM output, or the player has no heard position, the reader's position is
    // used.
    if (std::isnan(heard))
        heard = r.get_position();
    // A negative length is treated as 0, so the result always lies in [0, max(length, 0)].
    return liba::clamp(heard, 0.0, std::max(length, 0.0));
}

// The reader's own position less what the play path holds, so that units
// that do not count time evenly (a VBR table) stay exact where nothing is held.
std::int64_t PlaybackPath::heard_bytes(audio::FileReader& r)
{
    liba::MutexLock lock(m_player.get_lock());
    const std::int64_t position = r.get_position_bytes();
    const double read = r.bytes_to_time(position);
    const double heard = heard_seconds(r);
    // When nothing is held the reader's own byte position is returned unconverted.
    if (heard >= read)
        return position;
    // Read at 10 s, heard at 9 s: the bytes of that second come off the position. If those bytes
    // number 100 at position 1000, the result is 900, and it never goes below 0.
    const std::int64_t held = r.time_to_bytes(read) - r.time_to_bytes(heard);
    return std::max<std::int64_t>(0, position - std::max<std::int64_t>(held, 0));
}

bool PlaybackPath::skip(double seconds)
{
    auto* r = reader();
    // NaN or infinite seconds are refused, since they cannot be clamped to a place.
    if (!r || !std::isfinite(seconds))
        return false;
    liba::MutexLock lock(m_player.get_lock());
    // Heard at 5 s with a skip of -10 lands on 0.
    r->seek(liba::clamp(heard_seconds(*r) + seconds, 0.0, r->get_length()));
    restart_play_path();
    return true;
}

bool PlaybackPath::seek(double fraction)
{
    auto* r = reader();
    // Only NaN is refused; infinite fractions clamp to 0 or 1.
    if (!r || std::isnan(fraction))
        return false;
    liba::MutexLock lock(m_player.get_lock());
    // The span of the audio: an MP3 file's tags before it are none of it.
    const std::int64_t start = std::max<std::int64_t>(r->time_to_bytes(0), 0);
    const std::int64_t span = std::max<std::int64_t>(r->get_length_bytes() - start, 0);
    // With the audio starting at byte 200 and 10200 bytes in all, 0.5 seeks to 200 + 5000 = 5200.
    r->seek_bytes(start + static_cast<std::int64_t>(double(span) * liba::clamp(fraction, 0.0, 1.0)));
    restart_play_path();
    return true;
}

bool PlaybackPath::pause()
{
    if (has_pcm_output())
        return m_player.pause();
    // Without PCM output this assumes an open chain, since m_play_chain is dereferenced.
    m_play_chain->set_paused(true);
    return true;
}

bool PlaybackPath::resume()
{
    if (has_pcm_output())
        return m_player.play();
    m_play_chain->set_paused(false);
    return true;
}

bool PlaybackPath::is_paused()
{
    return has_pcm_output() ? m_player.is_paused() : m_play_chain->is_paused();
}

bool PlaybackPath::play_out()
{
    // False without PCM output or with an idle player, so there is nothing to wait for.
    m_playing_out = has_pcm_output() && !m_player.is_idle();
    return m_playing_out;
}

void PlaybackPath::stop()
{
    // The chain is unlinked before the player stops, so nothing more feeds it.
    unlink_play_chain();
    m_playing_out = false;
    {
        liba::MutexLock lock(m_level_meter.get_lock());
        m_level_meter.expire(std::numeric_limits<double>::infinity());
    }
    m_player.stop();
}

bool PlaybackPath::is_ok()
{
    return reader() && reader()->is_open() && !m_player.has_failed();
}

PlayFailure PlaybackPath::failure()
{
    // Once no chain stands, the reason kept by the last open is returned (none if it opened).
    if (!m_play_chain)
        return m_refusal;
    // A Windows Media file that does not start has its message whatever stopped it.
    const bool windows_media = is_windows_media(*m_play_chain);
    // A reader that is missing or closed is checked before the player, and a Windows Media file
    // keeps its own message in both cases.
    if (!reader() || !reader()->is_open())
        return windows_media ? PlayFailure::windows_media : PlayFailure::unplayable;
    if (!m_player.has_failed())
        return PlayFailure::none;
    return windows_media ? PlayFailure::windows_media : PlayFailure::no_device;
}

// A chain whose audio no device takes (a damaged header's rate, more than
// two channels, 12-bit samples) would play nothing at all.
bool PlaybackPath::plays_on_device(audio::PlayChain& chain)
{
    // A chain without PCM output never reaches the player, so it is not checked against a device.
    if (!chain.has_pcm_output())
        return true;
    audio::FileReader* r = chain.get_reader();
    // A chain without a reader counts as one no device plays.
    return r && audio::PlayerPCM::plays(r->get_channels(), r->get_bits_per_sample(), r->get_sample_rate());
}

double PlaybackPath::position_fraction()
{
    audio::FileReader* r = reader();
    if (!r)
        return 0.0;
    const std::int64_t start = std::max<std::int64_t>(r->time_to_bytes(0), 0);
    const std::int64_t span = r->get_length_bytes() - start;
    // With the audio starting at byte 200, a span of 10000 and 5200 heard, the fraction is 0.5. A
    // span of 0 or less gives 0.
    return span > 0 ? std::max(0.0, double(heard_bytes(*r) - start) / double(span)) : 0.0;
}

std::u16string PlaybackPath::format_name()
{
    return m_play_chain ? m_play_chain->get_format_name() : std::u16string();
}

int PlaybackPath::sample_rate()
{
    return reader() ? reader()->get_sample_rate() : 0;
}

int PlaybackPath::bits_per_sample()
{
    // Reports the stored bits, while plays_on_device checks those the reader delivers.
    return reader() ? reader()->get_stored_bits_per_sample() : 0;
}

int PlaybackPath::channels()
{
    return reader() ? reader()->get_channels() : 0;
}

int PlaybackPath::bitrate()
{
    return reader() ? reader()->get_bitrate() : 0;
}

double PlaybackPath::position_seconds()
{
    return reader() ? heard_seconds(*reader()) : 0.0;
}

std::int64_t PlaybackPath::position()
{
    return reader() ? heard_bytes(*reader()) : 0;
}

std::int64_t PlaybackPath::length()
{
    return reader() ? reader()->get_length_bytes() : 0;
}

double PlaybackPath::remaining_seconds()
{
    audio::FileReader* r = reader();
    // Clamped at 0, so a heard position past the length leaves no negative remainder.
    return r ? std::max(0.0, r->get_length() - heard_seconds(*r)) : 0.0;
}
