/*
 * Writes text to a file as little-endian UTF-16. The constructor opens the file for writing and
 * puts the byte-order mark first, and each write appends the code units low byte first.
 */
#include "os/TextOStreamFile.h"

#include "platform/core/Utf8.h"

#include <string>

namespace os {

TextOStreamFile<char16_t>::TextOStreamFile(std::u16string_view path)
    : m_file(path, File::Mode::write)
{
    static constexpr unsigned char mark[] = { 0xFF, 0xFE };
    m_file.write(mark, sizeof mark);
}

void TextOStreamFile<char16_t>::write(const char16_t* begin, const char16_t* end)
{
    // Well-formed UTF-16 for other programs: a name's escaped byte shows as U+FFFD.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(end - begin) * 2);
    for (char16_t c : platform::to_valid_utf16({ begin, end })) {
        // Low byte first, the order the mark announces.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    m_file.write(bytes.data(), bytes.size());
}

void TextOStreamFile<char16_t>::flush() { m_file.flush(); }

}
