/*
 * Keeps the public player a thin front over one PlayerPCMImpl. The impl is built with a reference
 * back to this object and is deleted with it, and every control or query call is passed straight
 * to it. Only the format check and the rejection of pushed data are answered here.
 */
#include "audio/devices/PlayerPCM.h"

#include "audio/devices/PlayerPCMImpl.h"
#include "os/Log.h"
#include "platform/media/Wave.h"

namespace audio {

PlayerPCM::PlayerPCM()
    : m_impl(new PlayerPCMImpl(*this))
{
}

PlayerPCM::~PlayerPCM()
{
    delete m_impl;
}

bool PlayerPCM::plays(int channels, int bits_per_sample, int sample_rate)
{
    // Validity is whatever platform::WaveFormat decides for the three values; no device is opened
    // to check.
    return platform::WaveFormat { channels, bits_per_sample, sample_rate }.is_valid();
}

void PlayerPCM::on_data(const PCMData&)
{
    os::fatal_error(u"PlayerPCM::on_data", u"on_data unexpected - player is active object");
}

bool PlayerPCM::play()
{
    return m_impl->play();
}
bool PlayerPCM::stop()
{
    return m_impl->stop();
}
bool PlayerPCM::pause()
{
    return m_impl->pause();
}
bool PlayerPCM::is_paused()
{
    return m_impl->is_paused();
}
void PlayerPCM::set_volume(double volume)
{
    m_impl->set_volume(volume);
}
double PlayerPCM::get_volume()
{
    return m_impl->get_volume();
}
bool PlayerPCM::has_failed()
{
    return m_impl->has_failed();
}
bool PlayerPCM::is_idle()
{
    return m_impl->is_idle();
}
void PlayerPCM::set_position_probe(PositionProbe probe)
{
    m_impl->set_position_probe(std::move(probe));
}
void PlayerPCM::flush()
{
    m_impl->flush();
}
void PlayerPCM::restart_positions()
{
    m_impl->restart_positions();
}
double PlayerPCM::get_heard_position()
{
    return m_impl->get_heard_position();
}

}
