/*
 * Runs playback on the device thread as a Closed, Playing, Draining state machine driven by
 * messages. Front calls set atomic request flags and post a kick, and on_kick opens or drains the
 * device. The device's open and buffer-done messages refill the buffers from upstream, and its
 * close message returns the player to Closed and kicks again. Shared state is touched under the
 * owner's lock, but the device is closed and destroyed outside it. Each pull also records a mark
 * pairing the frames pulled with the probe's stream position, and get_heard_position interpolates
 * back from the audio still held.
 */
#include "audio/devices/PlayerPCMImpl.h"

#include "audio/devices/PlayerPCM.h"
#include "liba/MutexLock.h"
#include "liba/SharedBuffer.h"
#include "liba/Utility.h"
#include "os/Log.h"
#include "platform/core/MessageQueue.h"
#include "platform/media/WaveDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio {

using platform::WaveBuffer;

namespace {

    constexpr platform::MessageId kick_message = platform::msg::user;

}

PlayerPCMImpl::PlayerPCMImpl(PlayerPCM& owner)
    : m_owner(owner)
{
    // Without a thread every kick fails instead of waiting for it.
    start_queue();
}

PlayerPCMImpl::~PlayerPCMImpl()
{
    request_stop();
    // The kick gives the thread a message to handle after the stop request; join then waits for
    // the thread to end.
    post(kick_message);
    join();
}

bool PlayerPCMImpl::kick()
{
    return post(kick_message);
}

bool PlayerPCMImpl::play()
{
    // 0 means no standing request, so a counter that wraps to 0 is bumped once more. Each play
    // thus gets a distinct nonzero number that open_device can compare against.
    uint32_t request = ++m_play_requests;
    if (request == 0)
        request = ++m_play_requests;
    m_play_requested = request;
    m_pause_requested = false;
    return kick();
}

bool PlayerPCMImpl::stop()
{
    m_play_requested = 0;
    m_pause_requested = false;
    return kick();
}

bool PlayerPCMImpl::is_idle()
{
    liba::MutexLock lock(m_owner.get_lock());
    return m_state == Closed;
}

void PlayerPCMImpl::set_position_probe(PlayerPCM::PositionProbe probe)
{
    liba::MutexLock lock(m_owner.get_lock());
    m_probe = std::move(probe);
}

void PlayerPCMImpl::flush()
{
    liba::MutexLock lock(m_owner.get_lock());
    m_pending = PCMData();
    // The buffers come back as done and are filled again from upstream.
    if (m_device && m_state != Closed)
        m_device->reset();
}

void PlayerPCMImpl::restart_positions()
{
    liba::MutexLock lock(m_owner.get_lock());
    m_first_mark = 0;
    m_mark_count = 0;
    // Without a probe, or with a NaN answer, the floor stays unknown and pull sets it from the
    // next known position.
    double start = m_probe ? m_probe().position : std::nan("");
    m_floor_known = !std::isnan(start);
    m_floor = { m_pulled, m_floor_known ? start : 0.0, 0.0 };
}

PCMData PlayerPCMImpl::pull()
{
    PCMData chunk = m_owner.pull(pull_frames);
    std::int32_t frames = chunk.get_frames();
    if (frames <= 0)
        return chunk;
    m_pulled += std::uint64_t(frames);
    if (!m_probe)
        return chunk;
    const PlayerPCM::StreamPoint point = m_probe();
    double position = point.position;
    if (std::isnan(position))
        return chunk;
    // frame_seconds is the stream time one pulled frame stands for: at 44100 Hz and pace 2, each
    // frame is 2/44100 s.
    const double frame_seconds = chunk.sample_rate > 0 ? point.pace / chunk.sample_rate : 0.0;
    // Example: a first chunk of 1000 frames answered with position 10.0 at 1/44100 s per frame
    // puts the floor at frame 0, about 0.0227 s earlier, at 9.977.
    if (!m_floor_known) {
        // The first position known: the audio before it counts from there.
        m_floor = { m_pulled - std::uint64_t(frames), position - frames * frame_seconds, 0.0 };
        m_floor_known = true;
    }
    // Held audio is counted at the present speed: a change may make the
    // estimate step back, which the position never does.
    const Mark& last = m_mark_count > 0 ? m_marks[(m_first_mark + m_mark_count - 1) % mark_capacity] : m_floor;
    position = std::max(position, last.position);
    // The ring holds at most mark_capacity marks. When it is full, the oldest mark is retired into
    // the floor, so frames below the remaining marks still have a lower anchor.
    if (m_mark_count == mark_capacity) {
        m_floor = m_marks[m_first_mark];
        m_first_mark = (m_first_mark + 1) % mark_capacity;
        --m_mark_count;
    }
    m_marks[(m_first_mark + m_mark_count) % mark_capacity] = { m_pulled, position, frame_seconds };
    ++m_mark_count;
    return chunk;
}

// Before the first mark of a stream nothing of it has been pulled: the
// caller knows the position better then.
double PlayerPCMImpl::position_at(std::uint64_t frame) const
{
    if (!m_floor_known || m_mark_count == 0)
        return std::nan("");
    Mark before = m_floor;
    if (frame <= before.frames)
        return before.position;
    for (int i = 0; i < m_mark_count; ++i) {
        const Mark& mark = m_marks[(m_first_mark + i) % mark_capacity];
        // Between marks the position runs back from the later mark at that chunk's pace, never
        // below the earlier mark. Example: with the floor at frame 0 (9.977) and a mark at frame
        // 1000 (10.0, 1/44100 s per frame), frame 500 gives 10.0 - 500/44100 ≈ 9.989.
        if (frame <= mark.frames)
            return std::max(before.position, mark.position - double(mark.frames - frame) * mark.frame_seconds);
        before = mark;
    }
    return before.position;
}

double PlayerPCMImpl::get_heard_position()
{
    liba::MutexLock lock(m_owner.get_lock());
    // Held audio is the pending chunk plus what the device has not played yet, turned from bytes
    // into frames by the block alignment.
    std::uint64_t held = std::uint64_t(std::max(m_pending.get_frames(), 0));
    const int block_align = m_device_format.block_align();
    if (m_device && block_align > 0)
        held += m_device->unplayed() / std::uint64_t(block_align);
    // The min keeps the unsigned subtraction from wrapping when more is held than has been counted
    // as pulled.
    return position_at(m_pulled - std::min(held, m_pulled));
}

bool PlayerPCMImpl::pause()
{
    m_pause_requested = true;
    return kick();
}

void PlayerPCMImpl::set_volume(double volume)
{
    liba::MutexLock lock(m_owner.get_lock());
    m_volume = liba::clamp(volume, 0.0, 1.0);
    // NaN passes the clamp; it must not reach the integer conversion.
    if (std::isnan(m_volume))
        m_volume = 0.0;
    apply_volume();
}

double PlayerPCMImpl::get_volume()
{
    liba::MutexLock lock(m_owner.get_lock());
    return m_volume;
}

void PlayerPCMImpl::apply_volume()
{
    if (!m_device)
        return;
    // Scales 0..1 to 0..65535 and puts the same level in both 16-bit halves: 0.5 gives 32767,
    // packed as 0x7FFF7FFF.
    uint32_t v = static_cast<uint32_t>(m_volume * 65535);
    m_device->set_volume(v | v << 16);
}

void PlayerPCMImpl::handle(const platform::Message& message)
{
    switch (message.message) {
    case platform::msg::wave_out_open:
        on_device_opened();
        break;
    case platform::msg::wave_out_close:
        on_device_closed(platform::wave_out_close_message.payload(message));
        break;
    case platform::msg::wave_out_done:
        on_buffer_done(platform::wave_out_done_message.payload(message));
        break;
    case kick_message:
        on_kick();
        break;
    }
}

void PlayerPCMImpl::finish()
{
    // The device is taken out under the lock, then reset and closed without it, as the class
    // requires for any close.
    std::unique_ptr<platform::WaveOut> device;
    {
        liba::MutexLock lock(m_owner.get_lock());
        device = std::move(m_device);
    }
    if (device) {
        device->reset();
        device->close();
    }
}

void PlayerPCMImpl::on_kick()
{
    const uint32_t play_request = m_play_requested.load();
    // Opening needs a pulled chunk, whose format becomes the device format. With no data the
    // player stays Closed and the request stays set, so the next kick tries again.
    if (play_request && m_state == Closed) {
        liba::MutexLock lock(m_owner.get_lock());
        if (m_pending.is_empty())
            m_pending = pull();
        if (!m_pending.is_empty()) {
            m_device_format = { m_pending.channels, m_pending.bits_per_sample, m_pending.sample_rate };
            m_state = Playing;
            // open_device only prepares the buffers; filling starts when the device's open message
            // reaches on_device_opened.
            open_device(play_request);
        }
    } else if (!play_request && m_state == Playing) {
        bool drained;
        {
            liba::MutexLock lock(m_owner.get_lock());
            // Stopping drains instead of closing at once: reset sends the buffers back, and the
            // done message of the last one closes the device.
            m_state = Draining;
            if (m_device)
                m_device->reset();
            m_pending = PCMData();
            // With no buffer out, no buffer's return would close it.
            drained = is_drained();
        }
        if (drained)
            close_device();
    }

    // Pause is handled apart from the state. m_paused records what was last applied, so each
    // change of request reaches the device only once.
    if (m_pause_requested && !m_paused) {
        liba::MutexLock lock(m_owner.get_lock());
        if (m_device)
            m_device->pause();
        m_paused = true;
    } else if (!m_pause_requested && m_paused) {
        liba::MutexLock lock(m_owner.get_lock());
        if (m_device)
            m_device->restart();
        m_paused = false;
    }
}

// No device is a normal state of affairs here: the player goes back to
// stopped, drops what it pulled and can be asked to play again.
void PlayerPCMImpl::open_device(uint32_t play_request)
{
    if (m_device)
        return;
    m_device = platform::wave_driver().open_output(m_device_format, device_post());
    if (!m_device) {
        os::log() << "PlayerPCM: can't open the waveform output device\n";
        m_state = Closed;
        m_device_format = {};
        m_pending = PCMData();
        // Back to stopped, unless a newer play request came meanwhile.
        m_play_requested.compare_exchange_strong(play_request, 0);
        m_failed = true;
        return;
    }
    m_failed = false;
    const int block_align = m_device_format.block_align();
    // Each buffer holds 200 ms of audio. At 44100 Hz with a block_align of 4, that is 44100 * 200
    // / 1000 = 8820 frames, or 35280 bytes.
    const uint32_t size
        = static_cast<uint32_t>((m_device_format.sample_rate * buffer_milliseconds / 1000) * block_align);
    // Blocks are reallocated only when the size changes, but the headers are reset on every open
    // so that none looks busy.
    if (size != m_buffer_size) {
        m_buffer_size = size;
        for (auto& block : m_blocks)
            block = std::make_unique<uint8_t[]>(size);
    }
    for (int i = 0; i < buffer_count; ++i) {
        m_headers[i] = WaveBuffer {};
        m_headers[i].data = m_blocks[i].get();
    }
}

bool PlayerPCMImpl::matches_device(const PCMData& chunk) const
{
    return chunk.channels == m_device_format.channels
        && chunk.bits_per_sample == m_device_format.bits_per_sample
        && chunk.sample_rate == m_device_format.sample_rate;
}

// Returns true when every free buffer was filled completely.
bool PlayerPCMImpl::fill_device()
{
    // A nonzero user marks a buffer handed to the device. Only free buffers are filled, in order,
    // each from as many pending chunks as fit.
    for (WaveBuffer& header : m_headers) {
        if (header.user)
            continue;
        header.length = 0;
        uint32_t room = m_buffer_size;
        // A chunk in another format waits for the device to be reopened.
        while (room > 0 && !m_pending.is_empty() && matches_device(m_pending)) {
            uint32_t n = std::min<uint32_t>(m_pending.size(), room);
            std::memcpy(header.data + header.length, m_pending.bytes(), n);
            header.length += n;
            room -= n;
            // Keeps only the bytes of the pending chunk that were not yet copied.
            m_pending.buffer = liba::SharedBuffer(m_pending.buffer, n, m_pending.size() - n);
            if (m_pending.is_empty())
                m_pending = pull();
        }
        if (header.length > 0) {
            header.user = 1;
            m_device->prepare(header);
            // A refused buffer would never come back; keep it free instead.
            if (!m_device->write(header)) {
                header.user = 0;
                m_device->unprepare(header);
            }
        }
        // A buffer left short means upstream ran dry or the format changed, so the caller moves to
        // Draining; any later free buffers stay unfilled.
        if (room > 0)
            return false;
    }
    return true;
}

void PlayerPCMImpl::on_device_opened()
{
    {
        liba::MutexLock lock(m_owner.get_lock());
        if (!m_device)
            return;
        apply_volume();
        // A device opened without every buffer filled drains at once, and if no buffer is busy it
        // is closed right here.
        if (m_state == Playing && !fill_device())
            m_state = Draining;
        if (!is_drained())
            return;
    }
    close_device();
}

void PlayerPCMImpl::on_buffer_done(WaveBuffer* header)
{
    {
        liba::MutexLock lock(m_owner.get_lock());
        // Only pointers into this player's own header array are accepted, since the pointer comes
        // in with the message.
        if (header < m_headers || header >= m_headers + buffer_count || !m_device)
            return;
        header->user = 0;
        m_device->unprepare(*header);
        // Each returned buffer is refilled while Playing. After a stop or a short fill, the last
        // buffer to come back triggers the close.
        if (m_state == Playing && !fill_device())
            m_state = Draining;
        if (!is_drained())
            return;
    }
    close_device();
}

bool PlayerPCMImpl::any_busy() const
{
    return std::any_of(
        std::begin(m_headers), std::end(m_headers), [](const WaveBuffer& h) { return h.user; });
}

bool PlayerPCMImpl::is_drained() const
{
    return m_device && m_state == Draining && !any_busy();
}

void PlayerPCMImpl::close_device()
{
    if (m_device)
        m_device->close();
}

// Carries playback across a format change and ends it at the end of the data:
// the kick opens the device again when play is still requested and data waits.
void PlayerPCMImpl::on_device_closed(const platform::WaveDevice* device)
{
    std::unique_ptr<platform::WaveOut> closed;
    {
        liba::MutexLock lock(m_owner.get_lock());
        // A close message for a device that is no longer the current one is ignored.
        if (!m_device || device != m_device.get())
            return;
        // Buffers still marked busy are unprepared, so the next open starts with all of them free.
        for (WaveBuffer& header : m_headers) {
            if (header.user) {
                header.user = 0;
                m_device->unprepare(header);
            }
        }
        m_state = Closed;
        m_device_format = {};
        closed = std::move(m_device);
    }
    // The device object is destroyed outside the lock. The kick then lets on_kick reopen with a
    // waiting chunk of a new format if play is still requested.
    closed.reset();
    post(kick_message);
}

}
