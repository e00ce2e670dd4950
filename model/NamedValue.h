#pragma once

#include "liba/NameTable.h"
#include "os/XmlNode.h"

#include <span>
#include <string_view>

// An attribute stored by the name a table gives its value: a value without a
// row is not written, a name without a row (compared exactly) is not read.
template<typename T>
bool set_attribute_named(
    const os::XmlNode& node, std::u16string_view attribute, std::span<const liba::NameTableRow<T>> table, T value)
{
    const std::u16string_view name = liba::name_of(table, value);
    if (name.empty())
        return false;
    os::XmlNode::set_attribute_string(node, attribute, name);
    std::u16string written;
    return os::XmlNode::get_attribute_string(node, attribute, written);
}

template<typename T>
bool get_attribute_named(
    const os::XmlNode& node, std::u16string_view attribute, std::span<const liba::NameTableRow<T>> table, T& value)
{
    std::u16string text;
    return os::XmlNode::get_attribute_string(node, attribute, text) && liba::parse_name(table, text, value);
}
