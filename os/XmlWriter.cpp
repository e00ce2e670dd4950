#include "os/XmlWriter.h"

#include "os/Log.h"
#include "os/PathMacros.h"
#include "os/XmlNode.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace os {

namespace {

// The most bytes one unit of a value takes: "&quot;".
constexpr std::size_t widest_escape = 6;

// Writes a byte of a value as pugixml writes it in an attribute: '&', '<' and
// '"' as entities ('>' as it is), a control character as its number in two
// digits ("&#09;"); gives the end.
char* put_escaped(char* out, unsigned char byte)
{
    const auto put = [out](std::string_view text) { return std::copy(text.begin(), text.end(), out); };
    switch (byte) {
    case '&':
        return put("&amp;");
    case '<':
        return put("&lt;");
    case '"':
        return put("&quot;");
    default:
        break;
    }
    if (byte >= 32) {
        *out = static_cast<char>(byte);
        return out + 1;
    }
    const char number[] = { '&', '#', static_cast<char>('0' + byte / 10), static_cast<char>('0' + byte % 10), ';' };
    return std::copy(std::begin(number), std::end(number), out);
}

bool is_ascii(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

}

XmlWriter::XmlWriter(std::u16string_view root)
    : m_root(platform::to_valid_utf8(root))
{
    put("<");
    put(m_root);
}

void XmlWriter::reserve(std::size_t bytes)
{
    m_text.reserve(bytes);
}

void XmlWriter::element(std::u16string_view name)
{
    put(m_has_elements ? " />\n\t<" : ">\n\t<");
    m_has_elements = true;
    put_name(name);
}

void XmlWriter::attribute(std::u16string_view name, std::u16string_view value)
{
    start_attribute(name);
    put_value(value);
    put("\"");
}

void XmlWriter::attribute(std::u16string_view name, std::int64_t value)
{
    start_attribute(name);
    char digits[24];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value);
    put(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
    put("\"");
}

void XmlWriter::attribute(std::u16string_view name, bool value)
{
    start_attribute(name);
    put(value ? "true\"" : "false\"");
}

const std::string& XmlWriter::text()
{
    if (!m_closed) {
        if (m_has_elements) {
            put(" />\n</");
            put(m_root);
            put(">\n");
        } else {
            put(" />\n");
        }
        m_text.resize(m_size);
    }
    m_closed = true;
    return m_text;
}

bool XmlWriter::save_file(const std::u16string& path)
{
    const std::string& bytes = text();
    if (bytes.size() > XmlNode::get_size_limit()) {
        log() << u"XmlWriter: " << path << u" would be larger than a load reads; the file is left as it was\n";
        return false;
    }
    return platform::write_file_atomically(expand_path_macros(path), bytes) == platform::error_success;
}

char* XmlWriter::room(std::size_t bytes)
{
    if (m_text.size() - m_size < bytes)
        m_text.resize(std::max(m_text.size() * 2, m_size + bytes));
    return m_text.data() + m_size;
}

void XmlWriter::put(std::string_view bytes)
{
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    m_size += bytes.size();
}

void XmlWriter::start_attribute(std::u16string_view name)
{
    put(" ");
    put_name(name);
    put("=\"");
}

void XmlWriter::put_name(std::u16string_view name)
{
    if (!is_ascii(name)) {
        put(platform::to_valid_utf8(name));
        return;
    }
    char* out = room(name.size());
    for (char16_t c : name)
        *out++ = static_cast<char>(c);
    m_size += name.size();
}

// pugixml keeps a value as a C string: it ends at a zero character. ASCII is
// written unit by unit; other text goes through UTF-8 first.
void XmlWriter::put_value(std::u16string_view value)
{
    value = value.substr(0, value.find(u'\0'));
    if (!is_ascii(value)) {
        const std::string bytes = platform::to_valid_utf8(value);
        char* const start = room(bytes.size() * widest_escape);
        char* out = start;
        for (char byte : bytes)
            out = put_escaped(out, static_cast<unsigned char>(byte));
        m_size += static_cast<std::size_t>(out - start);
        return;
    }
    char* const start = room(value.size() * widest_escape);
    char* out = start;
    for (char16_t c : value)
        out = put_escaped(out, static_cast<unsigned char>(c));
    m_size += static_cast<std::size_t>(out - start);
}

}
