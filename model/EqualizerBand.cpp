#include "model/EqualizerBand.h"

#include "os/XmlNode.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

void load_in_range(const os::XmlNode& element, std::u16string_view name, double& field, double low, double high)
{
    // A text that is no number reads as 0, as liba's parsing does.
    double value = field;
    const bool read = os::XmlNode::get_attribute_double(element, name, value);
    if ((read || value != field) && !std::isnan(value))
        field = std::clamp(value, low, high);
}

}

EqualizerBand::EqualizerBand(double frequency, double gain, double width, bool active)
    : frequency(frequency)
    , gain(gain)
    , width(width)
    , active(active)
{
}

void EqualizerBand::save(const os::XmlNode& element) const
{
    os::XmlNode::set_attribute_double(element, u"Frequency", frequency);
    os::XmlNode::set_attribute_double(element, u"Amplitude", gain);
    os::XmlNode::set_attribute_double(element, u"Width", width);
    os::XmlNode::set_attribute_bool(element, u"Active", active);
}

void EqualizerBand::load(const os::XmlNode& element)
{
    load_in_range(element, u"Frequency", frequency, 0.0, max_frequency);
    load_in_range(element, u"Amplitude", gain, -max_gain, max_gain);
    load_in_range(element, u"Width", width, 0.0, max_width);
    os::XmlNode::get_attribute_bool(element, u"Active", active);
}
