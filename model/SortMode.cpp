/*
 * Reads and writes a SortMode as an XML attribute by name, with one table of upper-case names
 * serving both directions, so a written mode reads back as itself.
 */
#include "model/SortMode.h"

#include "model/NamedValue.h"

namespace {

constexpr liba::NameTableRow<SortMode> sort_mode_names[] = {
    { SortMode::None, u"NONE" },
    { SortMode::Name, u"NAME" },
    { SortMode::Date, u"DATE" },
    { SortMode::Size, u"SIZE" },
    { SortMode::NameDesc, u"NAME_DESC" },
    { SortMode::DateDesc, u"DATE_DESC" },
    { SortMode::SizeDesc, u"SIZE_DESC" },
};

}

bool set_attribute_sort_mode(const os::XmlNode& node, std::u16string_view name, SortMode mode)
{
    // The mode goes through sort_mode_names to its name, which is what the file holds.
    return set_attribute_named<SortMode>(node, name, sort_mode_names, mode);
}

bool get_attribute_sort_mode(const os::XmlNode& node, std::u16string_view name, SortMode& mode)
{
    return get_attribute_named<SortMode>(node, name, sort_mode_names, mode);
}
