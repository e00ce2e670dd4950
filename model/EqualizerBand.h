#pragma once

namespace os {
class XmlNode;
}

// One band of the equalizer as the user set it.
struct EqualizerBand {
    // The range of each value, as the equalizer chart lets the user set it: the gain spans
    // the chart's height, the width its side handles (half width 0..1), and the centre
    // stays below half the highest rate the device plays (48 kHz).
    static constexpr double max_frequency = 24000.0;
    static constexpr double max_gain = 20.0;
    static constexpr double max_width = 2.0;
    // The band filter's own width: a width of 0 passes the audio unchanged.
    static constexpr double default_width = 1.0;

    EqualizerBand() = default;
    EqualizerBand(double frequency, double gain, double width, bool active);

    // The attributes "Frequency", "Amplitude" (the gain), "Width" and "Active".
    void save(const os::XmlNode& element) const;
    // What is missing, or is no finite number, keeps its value (model/StoredNumber.h); a
    // number out of its range, an infinite one too, is brought to the nearest end.
    void load(const os::XmlNode& element);

    bool operator==(const EqualizerBand&) const = default;

    double frequency { 0 }; // centre, Hz
    double gain { 0 }; // dB
    double width { default_width }; // octaves
    bool active { false }; // in the play chain
};
