/*
 * Reads and writes the RIFF/WAVE header of a wave file: the "fmt " fields, an extension step that
 * here succeeds without touching the file, and the "data" chunk's size and offset. read and write
 * run their three steps in order and stop at the first failure. Chunks are walked by id and size,
 * and a pad byte after an odd size is skipped only when it reads as zero; all numbers are
 * little-endian. The fact and fmt helpers record where fields sit, and fields_in_chunks stays true
 * only while each chunk is exactly as large as its fields.
 */
#include "audio/readers/WAVInfo.h"

#include "os/File.h"

#include <cstring>

namespace audio {

namespace {

// 4 bytes each: 5 × 4 = 20.
constexpr std::int64_t fmt_fields_start = 20; // after "RIFF", its size, "WAVE", "fmt " and its size

}

bool WAVInfo::read(os::File& file)
{
    return read_fmt(file) && read_extension(file) && find_data(file);
}

bool WAVInfo::write(os::File& file)
{
    return write_fmt(file) && write_extension(file) && write_data_header(file);
}

bool WAVInfo::read_extension(os::File&)
{
    return true;
}

bool WAVInfo::write_extension(os::File&)
{
    return true;
}

bool WAVInfo::read_fmt(os::File& file)
{
    if (!file.is_ok())
        return false;
    std::uint16_t tag, chans, align, bits;
    std::uint32_t rate;
    // "fmt " must be the first chunk right after "WAVE"; it is not searched for.
    if (!expect_id(file, "RIFF") || !read_u32(file, riff_size) || !expect_id(file, "WAVE")
        || !expect_id(file, "fmt ") || !read_u32(file, fmt_size) || !read_u16(file, tag)
        || !read_u16(file, chans) || !read_u32(file, rate) || !read_u32(file, avg_bytes_per_sec)
        || !read_u16(file, align) || !read_u16(file, bits))
        return false;
    format_tag = tag;
    channels = chans;
    sample_rate = static_cast<std::int32_t>(rate);
    block_align = align;
    bits_per_sample = bits;
    return true;
}

bool WAVInfo::write_fmt(os::File& file)
{
    return write_id(file, "RIFF") && write_u32(file, riff_size) && write_id(file, "WAVE")
        && write_id(file, "fmt ") && write_u32(file, fmt_size) && write_u16(file, format_tag)
        && write_u16(file, static_cast<std::uint16_t>(channels))
        && write_u32(file, static_cast<std::uint32_t>(sample_rate)) && write_u32(file, avg_bytes_per_sec)
        && write_u16(file, block_align) && write_u16(file, static_cast<std::uint16_t>(bits_per_sample));
}

bool WAVInfo::find_data(os::File& file)
{
    // The walk starts where the fmt fields or the extension left the file.
    if (!find_chunk(file, "data", data_size))
        return false;
    // The first sample byte, just after the data chunk's size.
    data_offset = static_cast<std::int64_t>(file.tell());
    return true;
}

bool WAVInfo::write_data_header(os::File& file)
{
    return write_id(file, "data") && write_u32(file, data_size);
}

bool WAVInfo::data_size_holds(std::uint64_t file_size) const
{
    // A zero size, an offset never found or a chunk past the file's end is not believed.
    return data_size != 0 && data_offset >= 0 && std::uint64_t(data_offset) + data_size <= file_size;
}

std::int64_t WAVInfo::data_bytes_in(std::uint64_t file_size) const
{
    // Otherwise the data runs to the file's end: offset 44 in a 1044-byte file gives 1000.
    if (data_size_holds(file_size))
        return data_size;
    auto end = static_cast<std::int64_t>(file_size);
    return end > data_offset ? end - data_offset : 0;
}

bool WAVInfo::write_u32_at(os::File& file, std::int64_t offset, std::uint32_t value)
{
    // A negative offset, meaning none was recorded, fails without seeking.
    return offset >= 0 && file.seek(static_cast<std::uint64_t>(offset)) && write_u32(file, value);
}

bool WAVInfo::expect_id(os::File& file, const char id[4])
{
    char got[4];
    return file.read(got, 4) == 4 && std::memcmp(got, id, 4) == 0;
}

bool WAVInfo::find_chunk(os::File& file, const char id[4], std::uint32_t& size)
{
    return find_chunk_before(file, id, nullptr, size) == Walk::found;
}

WAVInfo::Walk WAVInfo::find_chunk_before(
    os::File& file, const char id[4], const char stop[4], std::uint32_t& size)
{
    std::uint64_t file_size = file.size();
    for (;;) {
        char got[4];
        // Each step reads an id and a size; a short read ends the walk as failed.
        if (file.read(got, 4) != 4 || !read_u32(file, size))
            return Walk::failed;
        if (std::memcmp(got, id, 4) == 0)
            return Walk::found;
        if (stop && std::memcmp(got, stop, 4) == 0)
            return file.seek(file.tell() - 8) ? Walk::stopped : Walk::failed;
        const std::uint64_t end = file.tell() + size;
        // A chunk that ends at or past the file's end leaves no room for another, so the walk
        // fails.
        if (end >= file_size || !file.seek(next_chunk(file, end, size % 2 == 1)))
            return Walk::failed;
    }
}

std::uint64_t WAVInfo::next_chunk(os::File& file, std::uint64_t end, bool odd)
{
    std::uint8_t pad = 1;
    // A pad byte counts only when it is zero; anything else is taken as the next chunk's first
    // byte.
    if (odd && file.seek(end) && file.read(&pad, 1) == 1 && pad == 0)
        return end + 1;
    return end;
}

bool WAVInfo::skip_rest_of_fmt(os::File& file)
{
    // Some writers give "fmt " more bytes than its format needs (a PCM chunk of
    // 18 bytes, say); the chunk walk has to start after them.
    std::int64_t fmt_end = fmt_fields_start + static_cast<std::int64_t>(fmt_size);
    if (static_cast<std::int64_t>(file.tell()) >= fmt_end) {
        // Already at or past the end, as after an extension that read further; only an exact fit
        // keeps fields_in_chunks.
        fields_in_chunks = fields_in_chunks && static_cast<std::int64_t>(file.tell()) == fmt_end;
        return true;
    }
    return file.seek(static_cast<std::uint64_t>(fmt_end));
}

bool WAVInfo::read_fact(os::File& file, std::uint32_t& samples, bool& present)
{
    std::uint32_t size;
    // The search stops before "data", so a missing fact chunk is no error.
    Walk walk = find_chunk_before(file, "fact", "data", size);
    present = walk == Walk::found;
    samples = 0;
    if (!present)
        return walk == Walk::stopped;
    // Where the sample count sits, for rewriting it with write_u32_at.
    fact_count_offset = static_cast<std::int64_t>(file.tell());
    fields_in_chunks = fields_in_chunks && size >= 4;
    std::uint64_t end = file.tell() + size;
    if (!read_u32(file, samples))
        return false;
    // The rest of a larger fact chunk is skipped.
    return file.tell() >= end || file.seek(end);
}

bool WAVInfo::write_fact(os::File& file, std::uint32_t samples)
{
    return write_id(file, "fact") && write_u32(file, 4) && write_u32(file, samples);
}

bool WAVInfo::read_u16(os::File& file, std::uint16_t& value)
{
    std::uint8_t b[2];
    if (file.read(b, 2) != 2)
        return false;
    value = static_cast<std::uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool WAVInfo::read_u32(os::File& file, std::uint32_t& value)
{
    std::uint8_t b[4];
    if (file.read(b, 4) != 4)
        return false;
    value = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16
        | std::uint32_t(b[3]) << 24;
    return true;
}

bool WAVInfo::write_u16(os::File& file, std::uint16_t value)
{
    std::uint8_t b[2] = { std::uint8_t(value), std::uint8_t(value >> 8) };
    return file.write(b, 2) == 2;
}

bool WAVInfo::write_u32(os::File& file, std::uint32_t value)
{
    std::uint8_t b[4] = { std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
        std::uint8_t(value >> 24) };
    return file.write(b, 4) == 4;
}

bool WAVInfo::write_id(os::File& file, const char id[4])
{
    return file.write(id, 4) == 4;
}

}
