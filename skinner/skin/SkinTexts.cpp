#include "skinner/skin/SkinTexts.h"

#include <algorithm>

namespace skinner {

using namespace skin_format;

namespace {

// Every record of a tree; a valid file's trees are search trees, so the walk ends.
std::vector<std::uint32_t> tree_records(const SkinFile& file, std::uint32_t root)
{
    std::vector<std::uint32_t> records;
    std::vector<std::uint32_t> pending { root };
    while (!pending.empty()) {
        const std::uint32_t record = pending.back();
        pending.pop_back();
        if (record == 0)
            continue;
        records.push_back(record);
        pending.push_back(file.left(record));
        pending.push_back(file.right(record));
    }
    return records;
}

void add_texts(const SkinFile& file, std::uint32_t record, std::vector<std::u16string>& keys)
{
    for (const std::u16string_view name : { u"Text", u"CheckedText" }) {
        std::uint32_t comparisons = 0;
        if (const std::uint32_t entry = file.find_entry(record, Table::strings, name, comparisons))
            keys.emplace_back(file.text(read_node<StringNode>(file.bytes() + entry).value));
    }
}

}

std::vector<std::u16string> skin_text_keys(const SkinFile& file)
{
    std::vector<std::u16string> keys;
    if (!file.is_valid())
        return keys;
    for (const std::uint32_t form : tree_records(file, file.forms_root()))
        for (const std::uint32_t control : tree_records(file, file.controls_root(form)))
            add_texts(file, control, keys);
    for (const std::uint32_t kind : tree_records(file, file.kinds_root()))
        add_texts(file, kind, keys);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

}
