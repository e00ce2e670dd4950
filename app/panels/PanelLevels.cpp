/*
 * Ties the levels panel's meters, sliders and switches to the document. update refreshes levels
 * and thresholds on a position or state change, the switches on a state change, and the volume
 * slider on a volume change. Slider moves and switch clicks write back to the document and then
 * notify it with an empty change set; settings are saved only when a slider drag ends. The output
 * switch and the three indicators are disabled here, and the output pair is left unchecked.
 */
#include "app/panels/PanelLevels.h"

namespace {

// The input slider snaps to unity gain near its middle.
double snapped_input(double value)
{
    // Example: 0.48 becomes 0.5. The bounds are open, so 0.45 and 0.55 stay as they are.
    return value > 0.45 && value < 0.55 ? 0.5 : value;
}

}

PanelLevels::PanelLevels(skinner::Container& container, std::u16string_view id)
    : ControlPanel(container, id)
    , m_vas(*get_container(), u"pbVAS")
    , m_input(*get_container(), u"pbInput")
    , m_output(*get_container(), u"pbOutput")
    , m_vas_left(*get_container(), u"pbVASLeft")
    , m_vas_right(*get_container(), u"pbVASRight")
    , m_input_left(*get_container(), u"pbInputLeft")
    , m_output_left(*get_container(), u"pbOutputLeft")
    , m_input_right(*get_container(), u"pbInputRight")
    , m_output_right(*get_container(), u"pbOutputRight")
    , m_vas_switch(*get_container(), u"chkVAS")
    , m_input_switch(*get_container(), u"chkInput")
    , m_output_switch(*get_container(), u"chkOutput")
    , m_vas_indicator(*get_container(), u"chkVASInd")
    , m_input_indicator(*get_container(), u"chkInputInd")
    , m_output_indicator(*get_container(), u"chkOutputInd")
{
    // The output switch and all three indicators only show state; the user cannot change them.
    m_output_switch.set_checked(false);
    m_output_switch.set_enabled(false);
    m_vas_indicator.set_enabled(false);
    m_input_indicator.set_enabled(false);
    m_output_indicator.set_enabled(false);
    m_output_indicator.set_checked(false);
}

PanelLevels::~PanelLevels() = default;

void PanelLevels::update(const Document::Changes& changes)
{
    Document& doc = *Document::instance();
    if (changes.position || changes.state) {
        m_vas.set_value(doc.get_vas_threshold());
        m_input.set_value(doc.get_input());
        // Both voice activation meters show the threshold as their second value, with channel 0 on
        // the left meter and channel 1 on the right.
        m_vas_right.set_second_value(doc.get_vas_threshold());
        m_vas_left.set_second_value(doc.get_vas_threshold());
        m_vas_left.set_value(doc.get_vas_level(0));
        m_vas_right.set_value(doc.get_vas_level(1));
        m_input_left.set_value(doc.get_input_level(0));
        m_input_right.set_value(doc.get_input_level(1));
        m_output_left.set_value(doc.get_output_level(0));
        m_output_right.set_value(doc.get_output_level(1));
    }
    if (changes.state) {
        const bool vas = doc.is_vas_enabled();
        // A switch shows the negation of its function: with voice activation on, the indicator and
        // switch are unchecked.
        m_vas_indicator.set_checked(!vas);
        m_vas_switch.set_checked(!vas);
        const bool input = doc.is_input_active();
        m_input_indicator.set_checked(!input);
        m_input_switch.set_checked(!input);
        // The threshold slider works only while voice activation is on.
        m_vas.set_enabled(vas);
    }
    if (changes.volume)
        m_output.set_value(doc.get_volume());
}

bool PanelLevels::on_value_changed(skinner::Control& sender, double value)
{
    Document& doc = *Document::instance();
    if (&sender == &m_vas)
        doc.set_vas_threshold(value);
    else if (&sender == &m_input)
        doc.set_input(snapped_input(value));
    else if (&sender == &m_output)
        doc.set_volume(value);
    else
        return ControlPanel::on_value_changed(sender, value);
    // The settings are not saved on each move; on_value_chosen saves them when the drag ends.
    doc.notify(Document::Changes {});
    return true;
}

// A drag of a slider is one change of the settings.
bool PanelLevels::on_value_chosen(skinner::Control& sender)
{
    if (&sender != &m_vas && &sender != &m_input && &sender != &m_output)
        return ControlPanel::on_value_chosen(sender);
    // Only the three sliders save here; other controls go to the base.
    Document::instance()->save_settings();
    return true;
}

bool PanelLevels::on_click(skinner::Control& sender)
{
    Document& doc = *Document::instance();
    // Checked means off, so the document gets the negation of the switch's check.
    if (&sender == &m_vas_switch)
        doc.set_vas_enabled(!m_vas_switch.is_checked());
    else if (&sender == &m_input_switch)
        doc.set_input_enabled(!m_input_switch.is_checked());
    else
        return ControlPanel::on_click(sender);
    doc.notify(Document::Changes {});
    return true;
}
