/*
 * Stands in for the wave drivers in headless tests. It hands out at most one output and one input
 * device at a time, and each device logs its calls as lines such as "out pause" or "in add 512
 * failed". The log, both device slots and the scripted switches share m_lock, and each change
 * notifies m_changed, which wait_for and stop_transport wait on. A test opens a device, drives it
 * through play, play_queued or capture, and reads or awaits the log.
 */
#include "platform/media/headless/ScriptedWaveDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace platform::headless {

// Each overridden call runs the base WaveOut version and logs the outcome, with " failed" appended
// when that returned false.
class ScriptedWaveOut final : public WaveOut {
public:
    ScriptedWaveOut(ScriptedWaveDriver& driver, const WaveFormat& format, WavePost post)
        : WaveOut(format, std::move(post))
        , m_driver(driver)
    {
    }

    ~ScriptedWaveOut() override
    {
        // Clearing the slot first means a play or play_queued from the test finds no output,
        // rather than one that is shutting down.
        m_driver.forget(this);
        shut_down();
    }

    // The driver calls this only after the slot is set and the open line is logged.
    void open() { post_open(); }

    size_t play(uint8_t* out, size_t bytes) { return render(out, bytes); }

    bool write(WaveBuffer& buffer) override
    {
        return log(WaveOut::write(buffer), "out write " + std::to_string(buffer.length));
    }

    bool pause() override { return log(WaveOut::pause(), "out pause"); }

    bool restart() override { return log(WaveOut::restart(), "out restart"); }

    bool reset() override { return log(WaveOut::reset(), "out reset"); }

    bool close() override { return log(WaveOut::close(), "out close"); }

protected:
    // While set_close_waits(true) is in effect, this logs "out stopping" and blocks until the test
    // turns it off, with m_lock released during the wait. Otherwise it returns at once.
    void stop_transport() override
    {
        std::unique_lock lock(m_driver.m_lock);
        if (!m_driver.m_close_waits)
            return;
        m_driver.m_log.push_back("out stopping");
        m_driver.m_changed.notify_all();
        m_driver.m_changed.wait(lock, [this] { return !m_driver.m_close_waits; });
    }

public:
    void set_volume(uint32_t volume) override
    {
        WaveOut::set_volume(volume);
        char text[32];
        // Eight hex digits, so a volume of 0xFFFF logs as "out volume 0000ffff".
        std::snprintf(text, sizeof text, "out volume %08x", volume);
        m_driver.append(text);
    }

private:
    bool log(bool ok, std::string line)
    {
        m_driver.append(ok ? line : line + " failed");
        return ok;
    }

    ScriptedWaveDriver& m_driver;
};

class ScriptedWaveIn final : public WaveIn {
public:
    ScriptedWaveIn(ScriptedWaveDriver& driver, const WaveFormat& format, WavePost post)
        : WaveIn(format, std::move(post))
        , m_driver(driver)
    {
    }

    ~ScriptedWaveIn() override
    {
        m_driver.forget(this);
        shut_down();
    }

    void open() { post_open(); }

    void feed(const uint8_t* bytes, size_t size) { capture(bytes, size); }

    bool add_buffer(WaveBuffer& buffer) override
    {
        return log(WaveIn::add_buffer(buffer), "in add " + std::to_string(buffer.length));
    }

    bool start() override { return log(WaveIn::start(), "in start"); }

    bool stop() override { return log(WaveIn::stop(), "in stop"); }

    bool reset() override { return log(WaveIn::reset(), "in reset"); }

    bool close() override { return log(WaveIn::close(), "in close"); }

protected:
    bool start_transport() override
    {
        // Reports a failed start while set_start_fails(true) is in effect.
        std::lock_guard lock(m_driver.m_lock);
        return !m_driver.m_start_fails;
    }

private:
    bool log(bool ok, std::string line)
    {
        m_driver.append(ok ? line : line + " failed");
        return ok;
    }

    ScriptedWaveDriver& m_driver;
};

namespace {

// For 44100 Hz, 16-bit stereo output this gives "out open 44100 16 2".
std::string describe(const char* direction, const WaveFormat& format)
{
    return std::string(direction) + " open " + std::to_string(format.sample_rate) + " "
        + std::to_string(format.bits_per_sample) + " " + std::to_string(format.channels);
}

}

ScriptedWaveDriver::~ScriptedWaveDriver() = default;

template<typename Device>
std::unique_ptr<Device> ScriptedWaveDriver::open(
    const char* direction, const WaveFormat& format, WavePost post, Device*& slot)
{
    std::string line = describe(direction, format);
    {
        std::lock_guard lock(m_lock);
        // An open is refused while set_open_fails(true) holds, for a format that is_valid rejects,
        // or when this direction's slot is already taken.
        if (m_open_fails || !format.is_valid() || slot) {
            m_log.push_back(line + " failed");
            m_changed.notify_all();
            return nullptr;
        }
    }
    // The device is built outside the lock, then recorded in its slot and logged before its open
    // message is posted.
    auto device = std::make_unique<Device>(*this, format, std::move(post));
    {
        std::lock_guard lock(m_lock);
        slot = device.get();
        m_log.push_back(line);
        m_changed.notify_all();
    }
    device->open();
    return device;
}

std::unique_ptr<WaveOut> ScriptedWaveDriver::open_output(const WaveFormat& format, WavePost post)
{
    return open("out", format, std::move(post), m_output);
}

std::unique_ptr<WaveIn> ScriptedWaveDriver::open_input(const WaveFormat& format, WavePost post)
{
    return open("in", format, std::move(post), m_input);
}

void ScriptedWaveDriver::set_open_fails(bool fails)
{
    std::lock_guard lock(m_lock);
    m_open_fails = fails;
}

void ScriptedWaveDriver::set_start_fails(bool fails)
{
    std::lock_guard lock(m_lock);
    m_start_fails = fails;
}

void ScriptedWaveDriver::set_close_waits(bool waits)
{
    std::lock_guard lock(m_lock);
    m_close_waits = waits;
    m_changed.notify_all();
}

void ScriptedWaveDriver::append(std::string line)
{
    std::lock_guard lock(m_lock);
    m_log.push_back(std::move(line));
    m_changed.notify_all();
}

// Either slot may hold the device, so both are compared. A pointer that matches neither leaves
// both unchanged.
void ScriptedWaveDriver::forget(const void* device)
{
    std::lock_guard lock(m_lock);
    if (m_output == device)
        m_output = nullptr;
    if (m_input == device)
        m_input = nullptr;
    m_changed.notify_all();
}

std::vector<std::string> ScriptedWaveDriver::log() const
{
    std::lock_guard lock(m_lock);
    return m_log;
}

bool ScriptedWaveDriver::wait_for(const std::function<bool(const std::vector<std::string>&)>& done) const
{
    std::unique_lock lock(m_lock);
    // The predicate is checked on the log at once and again on every notify, with m_lock held. The
    // wait returns false after 20 seconds.
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return done(m_log); });
}

bool ScriptedWaveDriver::wait_for_line(const std::string& line, int count) const
{
    return wait_for([&](const std::vector<std::string>& log) {
        // Counts exact matches, so a count of 2 waits for the line's second appearance.
        return std::count(log.begin(), log.end(), line) >= count;
    });
}

int ScriptedWaveDriver::count(const std::string& line) const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(std::count(m_log.begin(), m_log.end(), line));
}

std::vector<uint8_t> ScriptedWaveDriver::play(size_t bytes)
{
    std::lock_guard lock(m_lock);
    if (!m_output)
        return {};
    // The vector starts zeroed and comes back at full size, whatever render reports.
    std::vector<uint8_t> out(bytes);
    m_output->play(out.data(), out.size());
    return out;
}

std::vector<uint8_t> ScriptedWaveDriver::play_queued(size_t max_bytes)
{
    std::lock_guard lock(m_lock);
    if (!m_output)
        return {};
    std::vector<uint8_t> out(max_bytes);
    // Trimmed to what render reports: if it gives 300 of 1024 requested bytes, 300 come back.
    out.resize(m_output->play(out.data(), out.size()));
    return out;
}

bool ScriptedWaveDriver::capture(const std::vector<uint8_t>& bytes)
{
    std::lock_guard lock(m_lock);
    // Returns false, feeding nothing, when no input is open.
    if (!m_input)
        return false;
    m_input->feed(bytes.data(), bytes.size());
    return true;
}

bool ScriptedWaveDriver::has_output() const
{
    std::lock_guard lock(m_lock);
    return m_output != nullptr;
}

bool ScriptedWaveDriver::has_input() const
{
    std::lock_guard lock(m_lock);
    return m_input != nullptr;
}

uint32_t ScriptedWaveDriver::output_volume() const
{
    std::lock_guard lock(m_lock);
    return m_output ? m_output->volume() : 0;
}

}
