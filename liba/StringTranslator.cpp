#include "liba/StringTranslator.h"

#include "liba/Conversion.h"
#include "liba/TextFile.h"

#include <utility>

namespace liba {

namespace {

const char16_t* end_of_line(const char16_t* p, const char16_t* end)
{
    while (p != end && *p != u'\r' && *p != u'\n')
        ++p;
    return p;
}

}

bool StringTranslator::load(ResourceReader& file, std::u16string path, const platform::GiveWay& give_way)
{
    const std::optional<std::u16string> text = read_text_file(file, std::numeric_limits<std::uint64_t>::max(), give_way);
    if (!text || !add_entries(*text, give_way))
        return false;
    m_path = std::move(path);
    return true;
}

std::u16string StringTranslator::translate(std::u16string_view key, std::u16string_view default_text) const
{
    auto it = m_table.find(key);
    return it != m_table.end() ? it->second : std::u16string(default_text);
}

bool StringTranslator::add_entries(std::u16string_view text, const platform::GiveWay& give_way)
{
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    std::u16string word;
    // Into a table of its own first, so that one that gives way leaves this one as it was.
    std::map<std::u16string, std::u16string, std::less<>> added;
    platform::GiveWayEvery stops(give_way);
    for (;;) {
        if (stops())
            return false;
        p = skip_spaces(p, end);
        if (p == end)
            break;
        p = read_word(word, p, end);
        if (word.size() >= 2 && word.compare(0, 2, u"//") == 0) {
            p = end_of_line(p, end);
            continue;
        }
        // Moved, not copied: a hostile file's word may be of many megabytes.
        if (word.back() == u'=')
            word.pop_back();
        else
            p = skip_spaces(p, end);
        const char16_t* line_end = end_of_line(p, end);
        if (!word.empty())
            added.insert_or_assign(std::move(word), std::u16string(p, line_end));
        p = line_end;
    }
    // The file's entries replace the table's.
    added.merge(m_table);
    m_table = std::move(added);
    return true;
}

}
