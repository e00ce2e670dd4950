/*
 * Converts between the program's UTF-16 text and UTF-8 bytes, carrying every byte that fails to
 * decode through UTF-16 as a lone surrogate so it can be written back unchanged. from_utf8 decodes
 * with decode_utf8 and escapes each failing byte. to_utf8 walks the text with for_each_character
 * and turns those surrogates back into bytes. The to_valid_ variants and is_valid_utf16 replace or
 * detect every unpaired surrogate instead.
 */
#include "platform/core/Utf8.h"

namespace platform {

namespace {

constexpr char32_t replacement = replacement_character;
// The lone surrogates that stand for the bytes 0x80 to 0xFF.
constexpr char16_t escape_base = 0xDC00;

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void append_utf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when malformed.
size_t decode_utf8(std::string_view text, size_t i, char32_t& c)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t len;
    char32_t min;
    if (lead < 0x80)
        return c = lead, 1;
    // The lead's high bits give the length. min is the smallest value that length may carry, so
    // overlong forms fail: C0 80 gives 0, below 0x80. Continuation bytes and F8 to FF fall to the
    // else.
    if ((lead & 0xE0) == 0xC0)
        len = 2, c = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        len = 3, c = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        len = 4, c = lead & 0x07, min = 0x10000;
    else
        return 0;
    if (i + len > text.size())
        return 0;
    // Each continuation adds six bits: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Encoded surrogates such as ED A0 80 are refused, so every accepted value can be re-encoded.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

// Whether the rest of a text is the start of a sequence that its end cuts
// short: a lead byte of a longer sequence and only continuation bytes.
bool is_cut_sequence(std::string_view rest)
{
    auto lead = static_cast<unsigned char>(rest[0]);
    size_t len = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // A text that is at least as long as the sequence needs was not cut; it failed for another
    // reason. A lone continuation byte gives len 0 and returns false. E2 82 at the end has len 3
    // and two bytes, so it counts as cut.
    if (lead < 0xC2 || lead > 0xF4 || rest.size() >= len)
        return false;
    for (size_t k = 1; k < rest.size(); ++k) {
        if ((static_cast<unsigned char>(rest[k]) & 0xC0) != 0x80)
            return false;
    }
    return true;
}

// Walks the text's characters, each(c, lone) with c the code point or, for
// an unpaired surrogate, the surrogate itself.
template<typename Each>
void for_each_character(std::u16string_view text, Each each)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate at the end or
        // before a non-low unit, and any low one alone, is reported lone.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            each(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00), false);
            ++i;
        } else {
            each(c, c >= 0xD800 && c <= 0xDFFF);
        }
    }
}

bool is_escaped_byte(char32_t c)
{
    return c >= escape_base + 0x80 && c <= escape_base + 0xFF;
}
}

std::string to_utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for_each_character(text, [&](char32_t c, bool lone) {
        // U+DCE9 turns back into byte 0xE9. A lone surrogate outside the escape range, such as
        // U+DC20, becomes U+FFFD.
        if (lone && is_escaped_byte(c))
            out += static_cast<char>(c - escape_base);
        else
            append_utf8(out, lone ? replacement : c);
    });
    return out;
}

std::string to_valid_utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for_each_character(text, [&](char32_t c, bool lone) { append_utf8(out, lone ? replacement : c); });
    return out;
}

std::u16string to_valid_utf16(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for_each_character(text, [&](char32_t c, bool lone) { append_utf16(out, lone ? replacement : c); });
    return out;
}

bool is_valid_utf16(std::u16string_view text)
{
    bool valid = true;
    for_each_character(text, [&](char32_t, bool lone) { valid = valid && !lone; });
    return valid;
}

std::u16string from_utf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        size_t len = decode_utf8(text, i, c);
        if (len == 0) {
            // Only the failing lead byte is escaped, and decoding resumes at the next byte. In E2
            // 41 the E2 becomes U+DCE2 and 41 still decodes as 'A'.
            c = escape_base + static_cast<unsigned char>(text[i]);
            len = 1;
        }
        append_utf16(out, c);
        i += len;
    }
    return out;
}

bool is_utf8(std::string_view text, bool cut)
{
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        size_t len = decode_utf8(text, i, c);
        if (len == 0)
            return cut && is_cut_sequence(text.substr(i));
        i += len;
    }
    return true;
}
}
