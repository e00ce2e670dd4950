/*
 * Reads and writes the 128-byte ID3v1 trailer of an audio file. id3_find_trailer checks the last
 * 128 bytes for "TAG", and id3_find_tag falls back to the last "TAG" in the final 1000 bytes. Both
 * return the offset of the 125-byte body just after those three letters. The constructor reads
 * that body and decodes its fixed fields. write builds a whole tag from the fields and puts it
 * over the trailer, or appends it.
 */
#include "audio/Id3Tag.h"

#include "liba/Conversion.h"
#include "os/File.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace audio {

namespace {

constexpr std::int64_t trailer_size = 128;
constexpr std::int64_t search_span = 1000;

// A text field's place in the 125-byte body: its first byte and its width.
struct Field {
    std::size_t offset;
    std::size_t width;
};

constexpr Field title_field { 0, Id3Tag::text_size };
constexpr Field artist_field { 30, Id3Tag::text_size };
constexpr Field album_field { 60, Id3Tag::text_size };
constexpr Field year_field { 90, Id3Tag::year_size };
constexpr Field comment_field { 94, 30 };
// The comment leaves its last two bytes to a zero and the track number.
constexpr std::size_t comment_with_track = Id3Tag::comment_size;
constexpr std::size_t track_marker = 122;
constexpr std::size_t track_byte = 123;
constexpr std::size_t genre_byte = 124;

bool is_tag_id(const std::uint8_t* bytes)
{
    return std::memcmp(bytes, "TAG", 3) == 0;
}

void put_field(std::array<std::uint8_t, Id3Tag::body_size>& body, std::size_t offset, std::size_t width,
    const std::u16string& text)
{
    std::string narrow;
    liba::wide_to_narrow(text.data(), text.data() + text.size(), narrow);
    // Copies at most width bytes and adds no terminator; the body starts zeroed, so a shorter text
    // is followed by zeros.
    std::memcpy(body.data() + offset, narrow.data(), std::min(width, narrow.size()));
}

}

std::int64_t id3_find_trailer(os::File& file)
{
    auto size = static_cast<std::int64_t>(file.size());
    std::uint8_t id[3];
    // For example, a 1000-byte file is checked at 872, and with "TAG" there the result is 875,
    // from where the 125 body bytes run to the end.
    if (size < trailer_size || !file.seek(std::uint64_t(size - trailer_size)) || file.read(id, 3) != 3)
        return -1;
    return is_tag_id(id) ? size - trailer_size + 3 : -1;
}

std::int64_t id3_find_tag(os::File& file)
{
    // The trailer first, so that a "TAG" inside its texts (a title "STAGE")
    // is never taken for its start.
    if (std::int64_t trailer = id3_find_trailer(file); trailer >= 0)
        return trailer;
    auto size = static_cast<std::int64_t>(file.size());
    // A file shorter than 1000 bytes is scanned whole; fewer than 3 bytes cannot hold "TAG".
    std::int64_t span = std::min(size, search_span);
    if (span < 3 || !file.seek(std::uint64_t(size - span)))
        return -1;
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(span));
    if (file.read(tail.data(), tail.size()) != tail.size())
        return -1;
    // The scan runs backwards from the last position where "TAG" fits, so the last match wins; the
    // i == 0 test ends the loop before the unsigned index would wrap.
    for (std::size_t i = tail.size() - 3;; --i) {
        if (is_tag_id(&tail[i]))
            return size - span + std::int64_t(i) + 3;
        if (i == 0)
            return -1;
    }
}

void id3_field_to_wide(std::u16string& destination, const std::uint8_t* bytes, std::size_t width)
{
    // Trailing zeros and spaces are dropped first, and the text then stops at any earlier zero.
    while (width > 0 && (bytes[width - 1] == 0 || bytes[width - 1] == ' '))
        --width;
    auto begin = reinterpret_cast<const char*>(bytes);
    auto end = std::find(begin, begin + width, '\0');
    destination.clear();
    liba::narrow_to_wide(begin, end, destination);
}

Id3Tag::Id3Tag(const std::u16string& path)
{
    os::File file(path, os::File::Mode::read);
    if (!file.is_ok())
        return;
    std::int64_t offset = id3_find_tag(file);
    std::array<std::uint8_t, body_size> body;
    if (offset < 0 || !file.seek(std::uint64_t(offset)) || file.read(body.data(), body.size()) != body.size())
        return;
    // The ID3v1.1 track needs a zero at byte 122 and a nonzero byte 123; otherwise track stays 0.
    if (body[track_marker] == 0 && body[track_byte] != 0)
        track = body[track_byte];
    id3_field_to_wide(title, body.data() + title_field.offset, title_field.width);
    id3_field_to_wide(artist, body.data() + artist_field.offset, artist_field.width);
    id3_field_to_wide(album, body.data() + album_field.offset, album_field.width);
    id3_field_to_wide(year, body.data() + year_field.offset, year_field.width);
    // All 30 comment bytes are read, but with the ID3v1.1 zero at byte 122 the text stops there,
    // so the track byte never shows as text.
    id3_field_to_wide(comment, body.data() + comment_field.offset, comment_field.width);
    genre = body[genre_byte];
    // This is set only after every read succeeded; an earlier return leaves it false and the
    // fields empty.
    has_tag = true;
}

bool Id3Tag::write(const std::u16string& path) const
{
    os::File file(path, os::File::Mode::read_write);
    if (!file.is_ok())
        return false;
    // Only the trailer is rewritten in place: a "TAG" met elsewhere may lie
    // inside the audio, which must not be overwritten.
    const std::int64_t offset = id3_find_trailer(file);
    const std::uint64_t size = file.size();
    // offset - 3 is where "TAG" itself starts; without a trailer, the tag goes at the end of the
    // file.
    const std::uint64_t at = offset >= 0 ? std::uint64_t(offset - 3) : size;
    std::array<std::uint8_t, body_size> body {};
    put_field(body, title_field.offset, title_field.width, title);
    put_field(body, artist_field.offset, artist_field.width, artist);
    put_field(body, album_field.offset, album_field.width, album);
    put_field(body, year_field.offset, year_field.width, year);
    // Only 28 comment bytes are written, so byte 122 stays zero as the track marker ahead of byte
    // 123.
    put_field(body, comment_field.offset, comment_with_track, comment);
    body[track_byte] = static_cast<std::uint8_t>(track);
    body[genre_byte] = static_cast<std::uint8_t>(genre);
    std::array<std::uint8_t, trailer_size> tag { 'T', 'A', 'G' };
    std::copy(body.begin(), body.end(), tag.begin() + 3);
    // One write of the whole tag, never of the audio before it: a kill finds
    // the old tag or the new one. A tag a full disk cut short goes again.
    if (file.seek(at) && file.write(tag.data(), tag.size()) == tag.size())
        return true;
    // A failed append is cut back to the file's old size.
    if (offset < 0)
        file.truncate(size);
    return false;
}

}
