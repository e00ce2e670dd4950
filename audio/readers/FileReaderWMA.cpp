/*
 * Reads a WMA file through the platform media decoder, which pulls its bytes from a Source
 * wrapping the file, and reports every time as milliseconds in the slots where other readers count
 * bytes. The constructor opens the file, hands it to the decoder and bounds the believable length
 * by the file's size; when either step fails m_decoder stays null and the calls that reach the
 * decoder check for it and answer with zero or empty data. Positions convert between milliseconds
 * and sample frames at the decoder's rate. Most calls take m_lock; the channel, rate and bitrate
 * getters and skip_bytes do not.
 */
#include "audio/readers/FileReaderWMA.h"

#include "liba/MutexLock.h"
#include "os/File.h"
#include "platform/media/MediaDecoder.h"

#include <algorithm>
#include <limits>

namespace audio {

namespace {

constexpr std::int32_t max_frames_per_call = 8192;
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();

// No codec of the family stores less than a bit a millisecond (1 kbit/s; the voice
// codec goes down to 4): a header that claims more time than that is damaged.
std::int64_t longest_ms(std::uint64_t file_bytes)
{
    // The limit stops the times-eight from overflowing; a file of 1,000,000 bytes allows at most
    // 8,000,000 ms.
    return file_bytes >= std::uint64_t(int64_max / 8) ? int64_max : std::int64_t(file_bytes) * 8;
}

// ms x rate / 1000 without overflow, rounded up so that the frame's own time reads back
// as the same ms; ms >= 0, rate > 0.
std::int64_t ms_to_frames_at(std::int64_t ms, std::int64_t rate)
{
    // Whole seconds are multiplied separately so the overflow check is a single division; the -1
    // leaves room for the remainder term, which is always below rate.
    const std::int64_t seconds = ms / 1000;
    if (seconds > int64_max / rate - 1)
        return int64_max;
    // Rounding up makes the frame read back as the same ms: 1 ms at 44100 Hz gives (44100 + 999) /
    // 1000 = 45 frames, and 45 frames give 45000 / 44100 = 1 ms. 1500 ms gives 44100 + 22050 =
    // 66150.
    return seconds * rate + (ms % 1000 * rate + 999) / 1000;
}

// frames x 1000 / rate, rounded down, without overflow; frames >= 0, rate > 0.
std::int64_t frames_to_ms_at(std::int64_t frames, std::int64_t rate)
{
    const std::int64_t seconds = frames / rate;
    // The -1 leaves room for the remainder's milliseconds, always below 1000.
    if (seconds > int64_max / 1000 - 1)
        return int64_max;
    return seconds * 1000 + frames % rate * 1000 / rate;
}

}

// The file as the decoder's byte source.
class FileReaderWMA::Source final : public platform::MediaSource {
public:
    explicit Source(const std::u16string& path)
        : m_file(path, os::File::Mode::read)
    {
    }

    bool is_ok() const { return m_file.is_ok(); }
    std::size_t read(void* buffer, std::size_t count) override { return m_file.read(buffer, count); }
    bool seek(std::uint64_t position) override { return m_file.seek(position); }
    std::uint64_t tell() override { return m_file.tell(); }
    std::uint64_t size() override { return m_file.size(); }

private:
    os::File m_file;
};

// When the file does not open, neither the decoder nor m_longest_ms is set.
FileReaderWMA::FileReaderWMA(const std::u16string& path)
    : m_source(std::make_unique<Source>(path))
{
    if (m_source->is_ok()) {
        m_decoder = platform::MediaDecoder::open(*m_source);
        m_longest_ms = longest_ms(m_source->size());
    }
}

FileReaderWMA::~FileReaderWMA()
{
    // The decoder goes under the lock, and before m_source, which is declared first and so
    // destroyed last.
    liba::MutexLock lock(m_lock);
    m_decoder.reset();
}

bool FileReaderWMA::is_open()
{
    liba::MutexLock lock(m_lock);
    return m_decoder != nullptr;
}

bool FileReaderWMA::is_end()
{
    liba::MutexLock lock(m_lock);
    return !m_decoder || m_decoder->is_end();
}

int FileReaderWMA::get_channels()
{
    return m_decoder ? m_decoder->get_channels() : 0;
}

int FileReaderWMA::get_sample_rate()
{
    return m_decoder ? m_decoder->get_sample_rate() : 0;
}

int FileReaderWMA::get_bitrate()
{
    return m_decoder ? m_decoder->get_bitrate() : 0;
}

// The reader's "bytes" are milliseconds: 2.5 s becomes 2500.
std::int64_t FileReaderWMA::time_to_bytes(double seconds)
{
    return truncate(seconds * 1000.0);
}

double FileReaderWMA::bytes_to_time(std::int64_t ms)
{
    return double(ms) * 0.001;
}

std::int64_t FileReaderWMA::ms_to_frames(std::int64_t ms) const
{
    // No decoder, a non-positive ms or an unknown rate gives 0 frames; a positive rate is also
    // what ms_to_frames_at needs for its division.
    if (!m_decoder || ms <= 0 || m_decoder->get_sample_rate() <= 0)
        return 0;
    return ms_to_frames_at(ms, m_decoder->get_sample_rate());
}

std::int64_t FileReaderWMA::length_ms() const
{
    // Callers hold a decoder; a stated duration beyond what the file's bits allow is cut to
    // m_longest_ms.
    return std::min(m_decoder->get_duration_ms(), m_longest_ms);
}

std::int64_t FileReaderWMA::get_length_bytes()
{
    liba::MutexLock lock(m_lock);
    return m_decoder ? length_ms() : 0;
}

std::int64_t FileReaderWMA::get_position_bytes()
{
    liba::MutexLock lock(m_lock);
    if (!m_decoder || m_decoder->get_sample_rate() <= 0)
        return 0;
    // A negative decoder position counts as 0.
    std::int64_t ms = frames_to_ms_at(std::max<std::int64_t>(m_decoder->get_position(), 0), m_decoder->get_sample_rate());
    // A stream may run past its stated duration; the position stays within.
    std::int64_t length = length_ms();
    // A length of 0 means no known duration, so the position is then left as it is.
    return length > 0 ? std::min(ms, length) : ms;
}

void FileReaderWMA::seek_bytes(std::int64_t ms)
{
    liba::MutexLock lock(m_lock);
    if (!m_decoder)
        return;
    std::int64_t length = length_ms();
    // Negative targets become 0 and, with a known length, targets past it become the length; the
    // frame count is rounded up so the position reads back as the same ms.
    ms = std::max<std::int64_t>(ms, 0);
    if (length > 0)
        ms = std::min(ms, length);
    m_decoder->seek(ms_to_frames(ms));
}

bool FileReaderWMA::skip_bytes(std::int64_t ms)
{
    // Negative skips become zero frames; the count goes to pass_frames.
    return pass_frames(ms_to_frames(std::max<std::int64_t>(ms, 0)));
}

PCMData FileReaderWMA::get_data(std::int32_t frames)
{
    liba::MutexLock lock(m_lock);
    if (!m_decoder || frames <= 0)
        return {};
    // At most 8192 frames per call; the buffer holds 2 bytes per sample per channel, so 2 channels
    // take 2 × 8192 × 2 = 32768 bytes.
    std::int32_t n = std::min(frames, max_frames_per_call);
    int channels = m_decoder->get_channels();
    liba::SharedBuffer bytes = m_output.take(std::size_t(channels) * std::size_t(n) * 2);
    std::int32_t got = m_decoder->read(reinterpret_cast<std::int16_t*>(OutputBuffer::bytes(bytes)), n);
    // Zero or negative from the decoder gives empty data.
    if (got <= 0)
        return {};
    // The shared buffer is cut to the frames actually decoded.
    return PCMData(liba::SharedBuffer(bytes, 0, std::size_t(got) * channels * 2), channels, 16,
        m_decoder->get_sample_rate());
}

// Only records the flag; nothing here holds the decoder back.
void FileReaderWMA::set_paused(bool paused)
{
    liba::MutexLock lock(m_lock);
    m_paused = paused;
}

bool FileReaderWMA::is_paused()
{
    liba::MutexLock lock(m_lock);
    return m_paused;
}

}
