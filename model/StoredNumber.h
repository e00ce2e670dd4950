#pragma once

#include <string_view>

namespace os {
class XmlNode;
}

// The numbers of the settings file, read back as the program writes them ("%d", "%f"). A
// text is taken only when it is a number as a whole, blanks around it allowed: one that is
// missing or blank, holds no number, a NaN, or anything after the number ("0,5", "10 s",
// "1e9" for an integer) leaves the field as it was, so a file written by another hand or
// locale never turns a field into 0. "inf" and "infinity" (any case, signed), like a
// number beyond a double, are infinite, and the range brings them to its end.

// Sets the field to the attribute's number brought into low..high, and gives true; false,
// the field untouched, when the text is no number or no finite one once in the range.
bool read_stored_number(
    const os::XmlNode& element, std::u16string_view name, double& field, double low, double high);
// The same for a whole decimal integer (a sign and digits); false also when the value,
// once in the range, does not fit an int.
bool read_stored_integer(
    const os::XmlNode& element, std::u16string_view name, int& field, double low, double high);
