/*
 * Connects the playback speed slider, the pitch lock switch and the noise, limiter and booster
 * selectors to the document. All three selectors share one list of four translated level names,
 * filled at construction and again on every load. On state changes only, update sets the slider
 * from the speed, disables it while recording, and sets the selectors and switch from the
 * settings. User changes go straight to the document; the speed is saved only when a drag ends.
 */
#include "app/panels/PanelMoreControls.h"

#include "liba/StringTranslator.h"
#include "skinner/widgets/combos/List.h"

#include <algorithm>

using liba::literals::operator""_key;

namespace {

// A text's position is the level index: a selector's current index goes to the document as the
// level, from 0 for off to 3 for high.
constexpr std::u16string_view level_keys[] {
    u"DynamicProcessorOff"_key,
    u"DynamicProcessorLow"_key,
    u"DynamicProcessorMedium"_key,
    u"DynamicProcessorHigh"_key,
};

}

void PanelMoreControls::Selector::set_items(std::vector<std::u16string> texts)
{
    items = std::move(texts);
    // A drop-down that is open is refreshed so it shows the new texts at once.
    if (skinner::List* open = list())
        open->refresh();
    // The face shows the current item's text, or nothing when the index is not valid.
    face().set_text(current_is_valid() ? std::u16string_view(items[std::size_t(get_current())]) : u"");
}

PanelMoreControls::PanelMoreControls(skinner::Container& container, std::u16string_view id)
    : ControlPanel(container, id)
    , m_speed(*get_container(), u"pbPlaybackSpeed")
    , m_noise(*get_container(), u"cmbNoise")
    , m_limiter(*get_container(), u"cmbLimiter")
    , m_booster(*get_container(), u"cmbBooster")
    , m_pitch_lock(*get_container(), u"chkTone")
{
    fill_selectors();
}

PanelMoreControls::~PanelMoreControls() = default;

double PanelMoreControls::speed_to_value(double speed)
{
    // This inverts value_to_speed and maps speeds 0.5 to 2.0 onto 0 to 1. Example: 1.0 gives 0.5 ×
    // 0.666… ≈ 0.333.
    return (speed - 0.5) * 0.6666666666666666;
}

double PanelMoreControls::value_to_speed(double value)
{
    // Example: 0 gives 0.5×, 1 gives 2.0× and 0.333 gives about 1.0×.
    return value * 1.5 + 0.5;
}

void PanelMoreControls::fill_selectors()
{
    std::vector<std::u16string> texts;
    for (std::u16string_view key : level_keys)
        texts.push_back(translate(key));
    // Each selector gets its own copy of the same texts.
    for (Selector* selector : { &m_noise, &m_limiter, &m_booster })
        selector->set_items(texts);
}

void PanelMoreControls::load()
{
    ControlPanel::load();
    // After the base reloads, the level names are translated and filled again.
    fill_selectors();
}

void PanelMoreControls::update(const Document::Changes& changes)
{
    if (!changes.state)
        return;
    Document& doc = *Document::instance();
    m_speed.set_value(speed_to_value(doc.get_speed()));
    m_speed.set_enabled(!doc.is_recording());
    const Settings& settings = doc.get_settings();
    const std::pair<Selector*, int> levels[] {
        { &m_noise, settings.noise },
        { &m_limiter, settings.limiter },
        { &m_booster, settings.booster },
    };
    for (const auto& [selector, level] : levels)
        selector->set_current(std::min(selector->get_item_count() - 1, level));
    m_pitch_lock.set_checked(settings.pitch_lock);
}

bool PanelMoreControls::on_value_changed(skinner::Control& sender, double value)
{
    if (&sender != &m_speed)
        return ControlPanel::on_value_changed(sender, value);
    double speed = value_to_speed(value);
    // Speeds within 5% of normal snap to 1.0. Example: a value of 0.34 gives 1.01, which becomes
    // 1.0.
    if (speed > 0.95 && speed < 1.05)
        speed = 1.0;
    Document& doc = *Document::instance();
    doc.set_speed(speed, m_pitch_lock.is_checked());
    doc.notify(Document::Changes {});
    return true;
}

// A drag of the speed is one change of the settings.
bool PanelMoreControls::on_value_chosen(skinner::Control& sender)
{
    if (&sender != &m_speed)
        return ControlPanel::on_value_chosen(sender);
    Document::instance()->save_settings();
    return true;
}

bool PanelMoreControls::on_click(skinner::Control& sender)
{
    if (&sender != &m_pitch_lock)
        return ControlPanel::on_click(sender);
    Document& doc = *Document::instance();
    // The pitch lock takes effect by setting the current speed again with the new flag, and it is
    // saved at once.
    doc.set_speed(doc.get_speed(), m_pitch_lock.is_checked());
    doc.save_settings();
    doc.notify(Document::Changes {});
    return true;
}

bool PanelMoreControls::on_dropdown_closed(skinner::Control& sender)
{
    Document& doc = *Document::instance();
    // The selector's current index goes straight to the document as the level.
    if (&sender == &m_noise)
        doc.set_noise_level(m_noise.get_current());
    else if (&sender == &m_limiter)
        doc.set_limiter_level(m_limiter.get_current());
    else if (&sender == &m_booster)
        doc.set_booster_level(m_booster.get_current());
    else
        return ControlPanel::on_dropdown_closed(sender);
    // The main form's tick then tells what the save may have to say.
    doc.notify();
    return true;
}
