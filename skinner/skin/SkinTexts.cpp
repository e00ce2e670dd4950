/*
 * Collects the translation keys that a skin's records name. It walks the forms tree, each form's
 * controls tree and the kinds tree, and looks up two string entries in each record's string table.
 */
#include "skinner/skin/SkinTexts.h"

#include <algorithm>

namespace skinner {

using namespace skin_format;

namespace {

void add_texts(const SkinFile& file, std::uint32_t record, std::vector<std::u16string>& keys)
{
    for (const std::u16string_view name : { u"Text", u"CheckedText" }) {
        std::uint32_t comparisons = 0;
        // A missing entry gives 0 and is skipped; the entry's value is a text offset, read through
        // text().
        if (const std::uint32_t entry = file.find_entry(record, Table::strings, name, comparisons))
            keys.emplace_back(file.text(read_node<StringNode>(file.bytes() + entry).value));
    }
}

}

std::vector<std::u16string> skin_text_keys(const SkinFile& file)
{
    std::vector<std::u16string> keys;
    // The tree walks assume a valid file, so an invalid one yields no keys.
    if (!file.is_valid())
        return keys;
    for (const std::uint32_t form : file.tree_records(file.forms_root()))
        for (const std::uint32_t control : file.tree_records(file.controls_root(form)))
            add_texts(file, control, keys);
    for (const std::uint32_t kind : file.tree_records(file.kinds_root()))
        add_texts(file, kind, keys);
    // Sorting comes first because unique drops only adjacent equal keys.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

}
