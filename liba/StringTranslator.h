#pragma once

#include "liba/ResourceReader.h"
#include "platform/core/EndRequest.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace liba {

// One language: every text the user sees, by key, from language files
// (".lng"). A file is UTF-16LE with the mark FF FE, or 8-bit text in the
// ANSI code page. Each entry is a key and a text that runs to the end of its
// line: "Key text", "Key=text" (the text keeps the blank after '='), or a
// key alone on its line with the text on the next non-blank line. Words
// beginning with "//" start a comment line. A later key replaces an earlier one.
// The files themselves are opened by os::load_language_file.
class StringTranslator {
public:
    StringTranslator() = default;
    virtual ~StringTranslator() = default;
    // Moved, not copied, where it can be: a table may hold long texts.
    StringTranslator(const StringTranslator&) = default;
    StringTranslator(StringTranslator&&) = default;
    StringTranslator& operator=(const StringTranslator&) = default;
    StringTranslator& operator=(StringTranslator&&) = default;

    // Adds the entries of the open file to the table and keeps path as the
    // path of the file last loaded. give_way is asked now and then as the file is read; when
    // it says to stop, false, and the table has not changed.
    bool load(ResourceReader& file, std::u16string path, const platform::GiveWay& give_way = {});
    // The text of the key, or the default when the table has none.
    std::u16string translate(std::u16string_view key, std::u16string_view default_text) const;

    // Whether the table has the key; an empty text counts.
    bool has_key(std::u16string_view key) const { return m_table.find(key) != m_table.end(); }

    // The language file last loaded; empty before.
    const std::u16string& path() const { return m_path; }

private:
    // False, adding nothing, when give_way said to stop.
    bool add_entries(std::u16string_view text, const platform::GiveWay& give_way);

    std::map<std::u16string, std::u16string, std::less<>> m_table;
    std::u16string m_path;
};

namespace literals {

// Marks a translation key that the code names outside a translate call (a
// table of items or menu entries, a prompt's caption), so that the language
// file's test finds it. The test also finds the literal that opens a
// translate call; a key put together at run time is found by neither.
consteval std::u16string_view operator""_key(const char16_t* text, std::size_t length)
{
    return { text, length };
}

}

}
