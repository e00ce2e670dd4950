/*
 * Reads and writes extended M3U lists. read checks the header in a short sniff before reading the
 * whole file, so other files are not loaded in full. It then takes the text in pairs of lines, an
 * "#EXTINF" line and a path line, into entries. A pair whose first line is not a valid info line
 * ends the read with the list not loaded, but entries already taken stay. save turns all entries
 * into UTF-16LE bytes in memory and hands them to one atomic write.
 */
#include "playlist/ListM3U.h"

#include "liba/Conversion.h"
#include "liba/TextFile.h"
#include "os/File.h"
#include "os/FileSystem.h"
#include "playlist/EntryPath.h"
#include "playlist/TimeText.h"

#include <optional>

namespace playlist {

namespace {

constexpr std::u16string_view header_line = u"#EXTM3U";
constexpr std::u16string_view info_tag = u"#EXTINF";
// Enough for the header line: larger files of other kinds are not read whole.
constexpr std::uint64_t sniff_bytes = 100;
constexpr std::uint64_t max_bytes = 0x7FFFFFFF;

bool starts_with_header(const std::u16string& text, const char16_t*& position)
{
    std::u16string line;
    position = liba::read_line(line, text.data(), text.data() + text.size());
    return line == header_line;
}

// "#EXTINF:<duration>,<title>"; the title is not kept.
bool parse_info(std::u16string_view line, double& duration)
{
    // Example: "#EXTINF:215,Song" has its colon at 7 and its comma at 11, the tag before the colon
    // matches, and "215" is parsed; a line with no comma after the colon is rejected.
    std::size_t colon = line.find(u':');
    if (colon == std::u16string_view::npos)
        return false;
    std::size_t comma = line.find(u',', colon + 1);
    if (comma == std::u16string_view::npos || line.substr(0, colon) != info_tag)
        return false;
    // The line is accepted whatever parse_number makes of the text between colon and comma, with
    // duration starting at -1.
    duration = -1.0;
    parse_number(line.substr(colon + 1, comma - colon - 1), duration);
    return true;
}

void append_utf16le(std::string& bytes, std::u16string_view text)
{
    // Low byte first: 'A' (0x0041) becomes the bytes 41 00.
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
}

}

ListM3U::ListM3U() = default;

ListM3U::ListM3U(const std::u16string& path, const platform::GiveWay& give_way)
    : List(u"m3u")
{
    read(path, give_way);
}

void ListM3U::read(const std::u16string& path, const platform::GiveWay& give_way)
{
    os::File file(path, os::File::Mode::read);
    if (!file.is_ok())
        return;
    const char16_t* p = nullptr;
    // The sniff moved the file position, so the file is rewound; a failed seek rejects it.
    if (!starts_with_header(liba::read_text_file(file, sniff_bytes), p) || !file.seek(0))
        return;
    const std::optional<std::u16string> read = liba::read_text_file(file, max_bytes, give_way);
    if (!read) {
        m_gave_way = true;
        return;
    }
    const std::u16string& text = *read;
    // The header is checked again on the full text because p must point into this string, not into
    // the sniffed one that is already gone.
    if (!starts_with_header(text, p))
        return;
    const char16_t* end = text.data() + text.size();
    // Views of the text: a line is copied once, into its entry.
    std::u16string_view info, media;
    platform::GiveWayEvery stops(give_way);
    while (p != end) {
        if (stops()) {
            m_gave_way = true;
            return;
        }
        p = liba::read_line(info, p, end);
        Entry entry;
        if (!parse_info(info, entry.duration))
            return;
        p = liba::read_line(media, p, end);
        entry.path.assign(media);
        m_entries.push_back(std::move(entry));
    }
    m_loaded = true;
}

bool ListM3U::save(const std::u16string& path)
{
    std::string bytes = "\xFF\xFE";
    append_utf16le(bytes, u"#EXTM3U\n");
    for (const Entry& entry : m_entries) {
        // Only an address, or a path while the current folder cannot be
        // told, keeps a line break here.
        const std::u16string written = written_entry_path(path, entry.path);
        // A line break would split the path across lines of the file, so the save fails before
        // anything is written.
        if (written.find_first_of(u"\r\n") != std::u16string::npos)
            return false;
        append_utf16le(bytes, u"#EXTINF:");
        append_utf16le(bytes, scaled_int_text(entry.duration, 1));
        append_utf16le(bytes, u",\n");
        append_utf16le(bytes, written);
        append_utf16le(bytes, u"\n");
    }
    return os::write_file_atomically(path, bytes);
}

}
