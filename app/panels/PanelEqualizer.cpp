/*
 * Lets the user shape and switch three equalizer bands, named "Eq1" to "Eq3" in the same order as
 * the settings' equalizer entries. The constructor adds only the active bands to the equalizer
 * control and checks each switch from its band's active flag. A change on the control or a switch
 * runs apply, which copies the control's values of switched-on bands into the settings and applies
 * them. update does nothing, so the panel does not follow later settings changes made elsewhere.
 */
#include "app/panels/PanelEqualizer.h"

#include <string_view>

namespace {

// The settings' bands in order, each with its switch.
constexpr std::u16string_view band_names[] { u"Eq1", u"Eq2", u"Eq3" };

}

PanelEqualizer::PanelEqualizer(skinner::Container& container, std::u16string_view id)
    : ControlPanel(container, id)
    , m_equalizer(*get_container(), u"Equalizer")
    , m_switches { skinner::ControlCheckBox(*get_container(), u"chkEq1"),
        skinner::ControlCheckBox(*get_container(), u"chkEq2"),
        skinner::ControlCheckBox(*get_container(), u"chkEq3") }
{
    const Settings& settings = Document::instance()->get_settings();
    for (std::size_t i = 0; i < std::size(band_names); ++i) {
        const EqualizerBand& band = settings.equalizer[i];
        if (band.active)
            m_equalizer.add_band(band_names[i], band.frequency, band.gain, band.width);
    }
    for (std::size_t i = 0; i < std::size(band_names); ++i)
        m_switches[i].set_checked(settings.equalizer[i].active);
}

PanelEqualizer::~PanelEqualizer() = default;

bool PanelEqualizer::on_click(skinner::Control& sender)
{
    if (&sender == &m_equalizer) {
        apply();
        return true;
    }
    for (std::size_t i = 0; i < std::size(band_names); ++i) {
        if (&sender != &m_switches[i])
            continue;
        // A band switched back on gets the values last stored for it. apply leaves a switched-off
        // band's frequency, gain and width untouched.
        if (m_switches[i].is_checked()) {
            const EqualizerBand& band = Document::instance()->get_settings().equalizer[i];
            m_equalizer.add_band(band_names[i], band.frequency, band.gain, band.width);
        } else {
            m_equalizer.remove_band(band_names[i]);
        }
        // The settings follow the switch at once; invalidate redraws the control after a band was
        // added or removed.
        apply();
        m_equalizer.invalidate();
        return true;
    }
    return ControlPanel::on_click(sender);
}

void PanelEqualizer::apply()
{
    Document& doc = *Document::instance();
    // Changes go into a copy, so the settings are replaced in one apply_settings call, followed by
    // the equalizer.
    Settings copy = doc.get_settings();
    for (std::size_t i = 0; i < std::size(band_names); ++i) {
        EqualizerBand& band = copy.equalizer[i];
        if (m_switches[i].is_checked()) {
            band.frequency = m_equalizer.get_band_frequency(band_names[i]);
            band.gain = m_equalizer.get_band_gain(band_names[i]);
            band.width = m_equalizer.get_band_width(band_names[i]);
            band.active = true;
        } else {
            band.active = false;
        }
    }
    doc.apply_settings(copy);
    doc.apply_equalizer();
    // The main form's tick then tells what the save may have to say.
    doc.notify();
}

void PanelEqualizer::update(const Document::Changes&) { }
