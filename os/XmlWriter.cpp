#include "os/XmlWriter.h"

#include "os/Log.h"
#include "os/PathMacros.h"
#include "os/XmlNode.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>

namespace os {

namespace {

// The most bytes one UTF-16 unit of a value takes: "&quot;" (a character of
// two units takes four bytes).
constexpr std::size_t widest_escape = 6;
// The bytes handed to the file at a time: few enough to stay in the
// processor's cache, enough that the writes' own cost does not count.
constexpr std::size_t part_bytes = 256 * 1024;

// Whether pugixml writes an ASCII character in an attribute as it is.
constexpr std::array<bool, 128> plain_ascii = [] {
    std::array<bool, 128> plain {};
    for (std::size_t c = 32; c < plain.size(); ++c)
        plain[c] = c != '&' && c != '<' && c != '"';
    return plain;
}();

// Writes an ASCII character that is not plain as pugixml writes it in an
// attribute: '&', '<' and '"' as entities ('>' is plain), a control
// character as its number in two digits ("&#09;"); gives the end.
char* put_escaped(char* out, char16_t c)
{
    const auto put = [out](std::string_view text) { return std::copy(text.begin(), text.end(), out); };
    switch (c) {
    case '&':
        return put("&amp;");
    case '<':
        return put("&lt;");
    case '"':
        return put("&quot;");
    default:
        break;
    }
    const char number[] = { '&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';' };
    return std::copy(std::begin(number), std::end(number), out);
}

char* put_utf8(char* out, char32_t c)
{
    if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | c >> 6);
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | c >> 12);
        *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | c >> 18);
        *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

// Writes the character that begins at text[at], not ASCII, as UTF-8 and an
// unpaired surrogate as U+FFFD, as platform::to_valid_utf8 does; moves at
// past it.
char* put_character(char* out, std::u16string_view text, std::size_t& at)
{
    const char16_t unit = text[at++];
    if (unit < 0xD800 || unit > 0xDFFF)
        return put_utf8(out, unit);
    if (unit < 0xDC00 && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF) {
        const char32_t low = text[at++];
        return put_utf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
    }
    return put_utf8(out, platform::replacement_character);
}

}

bool XmlWriter::save_file(const std::u16string& path, std::u16string_view root, const Elements& elements)
{
    bool too_large = false;
    const std::uint32_t error = platform::write_file_atomically_in_parts(
        expand_path_macros(path), [&](const platform::AppendBytes& append) {
            XmlWriter writer(root, append);
            elements(writer);
            const bool whole = writer.finish();
            too_large = writer.m_too_large;
            return whole;
        });
    if (too_large)
        log() << u"XmlWriter: " << path << u" would be larger than a load reads; the file is left as it was\n";
    return error == platform::error_success;
}

XmlWriter::Name::Name(std::u16string_view name)
    : m_utf8(platform::to_valid_utf8(name))
{
}

XmlWriter::XmlWriter(std::u16string_view root, const Append& append)
    : m_append(append)
    , m_root(platform::to_valid_utf8(root))
    , m_part(std::make_unique_for_overwrite<char[]>(part_bytes))
    , m_capacity(part_bytes)
{
    put("<");
    put(m_root);
}

void XmlWriter::element(const Name& name)
{
    // Each of a known length, so that it is copied without a call.
    if (m_has_elements)
        put(" />\n\t<");
    else
        put(">\n\t<");
    m_has_elements = true;
    put(name.m_utf8);
}

void XmlWriter::attribute(const Name& name, std::u16string_view value)
{
    start_attribute(name);
    put_value(value);
    put("\"");
}

void XmlWriter::attribute(const Name& name, std::int64_t value)
{
    start_attribute(name);
    // The widest: a sign and 19 digits, then the quote.
    constexpr std::size_t widest = 21;
    char* const start = room(widest);
    char* const end = std::to_chars(start, start + widest, value).ptr;
    *end = '"';
    m_size += static_cast<std::size_t>(end + 1 - start);
}

void XmlWriter::attribute(const Name& name, bool value)
{
    start_attribute(name);
    if (value)
        put("true\"");
    else
        put("false\"");
}

bool XmlWriter::finish()
{
    if (m_has_elements) {
        put(" />\n</");
        put(m_root);
        put(">\n");
    } else {
        put(" />\n");
    }
    hand_on();
    return !m_failed && !m_too_large;
}

char* XmlWriter::room(std::size_t bytes)
{
    if (m_capacity - m_size < bytes) {
        hand_on();
        // Only a value longer than a part needs more.
        if (m_capacity < bytes) {
            m_part = std::make_unique_for_overwrite<char[]>(bytes);
            m_capacity = bytes;
        }
    }
    return m_part.get() + m_size;
}

void XmlWriter::hand_on()
{
    m_handed += m_size;
    m_too_large = m_too_large || m_handed > XmlNode::get_size_limit();
    if (m_size > 0 && !m_failed && !m_too_large)
        m_failed = !m_append(std::string_view(m_part.get(), m_size));
    m_size = 0;
}

void XmlWriter::put(std::string_view bytes)
{
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    m_size += bytes.size();
}

void XmlWriter::start_attribute(const Name& name)
{
    const std::string& bytes = name.m_utf8;
    char* const start = room(bytes.size() + 3);
    start[0] = ' ';
    std::memcpy(start + 1, bytes.data(), bytes.size());
    start[bytes.size() + 1] = '=';
    start[bytes.size() + 2] = '"';
    m_size += bytes.size() + 3;
}

// pugixml keeps a value as a C string: it ends at a zero character.
void XmlWriter::put_value(std::u16string_view value)
{
    char* const start = room(value.size() * widest_escape);
    char* out = start;
    for (std::size_t at = 0; at < value.size();) {
        const char16_t unit = value[at];
        if (unit >= 0x80) {
            out = put_character(out, value, at);
            continue;
        }
        if (unit == 0)
            break;
        ++at;
        if (plain_ascii[unit])
            *out++ = static_cast<char>(unit);
        else
            out = put_escaped(out, unit);
    }
    m_size += static_cast<std::size_t>(out - start);
}

}
