/*
 * Parses skin alignment names into the align_* values, with one name table per axis. A horizontal
 * name is looked up only in the horizontal table and a vertical one only in the vertical. Each
 * function returns what liba::parse_name returns: whether the name matched.
 */
#include "skinner/core/Alignment.h"

#include "liba/NameTable.h"

namespace skinner {

namespace {

constexpr liba::NameTableRow<std::int32_t> h_alignment_names[] = {
    { align_left, u"LEFT" },
    { align_center, u"CENTER" },
    { align_right, u"RIGHT" },
};

constexpr liba::NameTableRow<std::int32_t> v_alignment_names[] = {
    { align_top, u"TOP" },
    { align_vcenter, u"VCENTER" },
    { align_bottom, u"BOTTOM" },
};

}

bool parse_h_alignment(std::u16string_view name, std::int32_t& alignment)
{
    return liba::parse_name<std::int32_t>(h_alignment_names, name, alignment);
}

bool parse_v_alignment(std::u16string_view name, std::int32_t& alignment)
{
    return liba::parse_name<std::int32_t>(v_alignment_names, name, alignment);
}

}
