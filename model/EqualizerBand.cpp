/*
 * Writes one equalizer band to the settings XML and reads it back. save stores its four values as
 * attributes, and load reads each number through read_stored_number, limited to the ranges the
 * header declares.
 */
#include "model/EqualizerBand.h"

#include "model/StoredNumber.h"
#include "os/XmlNode.h"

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
    // The gain is stored under "Amplitude", and load reads the same name, so the two must change
    // together.
    os::XmlNode::set_attribute_double(element, u"Amplitude", gain);
    os::XmlNode::set_attribute_double(element, u"Width", width);
    os::XmlNode::set_attribute_bool(element, u"Active", active);
}

void EqualizerBand::load(const os::XmlNode& element)
{
    read_stored_number(element, u"Frequency", frequency, 0.0, max_frequency);
    // The gain's range is symmetric: a stored 30 comes back as 20, and -30 as -20.
    read_stored_number(element, u"Amplitude", gain, -max_gain, max_gain);
    read_stored_number(element, u"Width", width, 0.0, max_width);
    os::XmlNode::get_attribute_bool(element, u"Active", active);
}
