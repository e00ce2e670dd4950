/*
 * Reads numeric settings attributes strictly and clamps them into a range. Doubles go through
 * liba::parse_double and fall back to the infinity words; integers go through a digit loop of
 * their own. Both then pass through in_range, and any failure leaves the field untouched and gives
 * false.
 */
#include "model/StoredNumber.h"

#include "liba/Conversion.h"
#include "os/XmlNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

bool only_blanks(const char16_t* begin, const char16_t* end)
{
    return liba::skip_spaces(begin, end) == end;
}

// The sign before the rest of the text, blanks skipped: -1 or 1.
double take_sign(const char16_t*& p, const char16_t* end)
{
    p = liba::skip_spaces(p, end);
    if (p == end || (*p != u'-' && *p != u'+'))
        return 1.0;
    // The sign is consumed only when one is there; with none, p stays on the first non-blank, so
    // the caller reads on from there.
    return *p++ == u'-' ? -1.0 : 1.0;
}

// "inf" or "infinity" in any case, signed, with blanks around it.
std::optional<double> infinity_text(std::u16string_view text)
{
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    const double sign = take_sign(p, end);
    std::u16string word;
    for (; p != end && !liba::is_space(*p); ++p)
        word += (*p >= u'A' && *p <= u'Z') ? static_cast<char16_t>(*p - u'A' + u'a') : *p;
    // Anything but blanks after the word rejects the whole text, e.g. "inf x" or "infinite".
    if ((word != u"inf" && word != u"infinity") || !only_blanks(p, end))
        return std::nullopt;
    return sign * infinity;
}

std::optional<double> whole_number(std::u16string_view text)
{
    const char16_t* end = text.data() + text.size();
    double value = 0;
    const char16_t* after = liba::parse_double(text.data(), end, value);
    // A null result, or non-blanks after the number (e.g. "0,5" stops at the comma), falls back to
    // the infinity words, which reject such text as well.
    if (after && only_blanks(after, end))
        return value;
    return infinity_text(text);
}

// Digits add up in a double, exact for every int; a longer run grows to infinity, never wraps.
std::optional<double> whole_integer(std::u16string_view text)
{
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    const double sign = take_sign(p, end);
    // A blank text, or a sign with no digit after it, holds no integer.
    if (p == end || !liba::is_digit(*p))
        return std::nullopt;
    double value = 0;
    for (; p != end && liba::is_digit(*p); ++p)
        value = value * 10 + (*p - u'0');
    if (!only_blanks(p, end))
        return std::nullopt;
    return sign * value;
}

std::optional<double> in_range(std::optional<double> value, double low, double high)
{
    // NaN is refused here because clamping would keep it.
    if (!value || std::isnan(*value))
        return std::nullopt;
    const double kept = std::clamp(*value, low, high);
    // An infinity becomes low or high; the result is refused only when that end is itself
    // infinite, e.g. +inf against high = infinity.
    return std::isfinite(kept) ? std::optional<double>(kept) : std::nullopt;
}

std::optional<std::u16string> attribute(const os::XmlNode& element, std::u16string_view name)
{
    std::u16string text;
    // A missing attribute gives nullopt, and the field is left alone.
    if (!os::XmlNode::get_attribute(element, name, text))
        return std::nullopt;
    return text;
}

}

bool read_stored_number(
    const os::XmlNode& element, std::u16string_view name, double& field, double low, double high)
{
    const std::optional<std::u16string> text = attribute(element, name);
    const std::optional<double> value = in_range(text ? whole_number(*text) : std::nullopt, low, high);
    if (!value)
        return false;
    field = *value;
    return true;
}

bool read_stored_integer(
    const os::XmlNode& element, std::u16string_view name, int& field, double low, double high)
{
    const std::optional<std::u16string> text = attribute(element, name);
    const std::optional<double> value = in_range(text ? whole_integer(*text) : std::nullopt, low, high);
    // The range may be wider than int, so the clamped value is checked before the cast; a cast
    // from out of range would be undefined.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return false;
    field = static_cast<int>(*value);
    return true;
}
